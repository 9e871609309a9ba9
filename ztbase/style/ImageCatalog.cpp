// Readers and getters of the image catalogues "img.json" and "img0.json".
// Fields are found by key, never by position.

#include "ztbase/style/ImageCatalog.h"

#include "ztbase/config/CfgReaders.h"
#include "ztbase/config/JsonMembers.h"
#include "ztbase/config/ZtCfg.h"

namespace {

using rapidjson::Value;
namespace js = zt::cfg::json;

// Filled by ReadImgFile and handed out as copies by GetZtImg. Neither this table nor the next has
// a lock here, so both files have to be read before other threads call the getters.
TZtImgInfo g_img;
// Filled by ReadImg0File; GetZtNewImg, GetZtNewImgIcon and GetMaxMinIcon all copy from it.
TZtImgInfoNew g_newImg;

// Both files keep their groups under one "imgs" object; null stops the reader, which then leaves
// its table as it was.
const Value* Imgs(const Value& root) { return js::ObjectMember(root, "imgs"); }

// Runs fn on the object under key, at most once and before returning, so callers may capture
// locals by reference. Without such an object fn is skipped, and the fields it would fill keep
// what they held.
template <typename Fn>
void WithGroup(const Value& parent, const char* key, Fn&& fn) {
  if (const Value* obj = js::ObjectMember(parent, key)) fn(*obj);
}

void ReadIcon(const Value& element, TImgIcon& icon) {
  js::ReadPath(element, "normal", icon.normal);
  js::ReadPath(element, "light", icon.light);
  js::ReadPath(element, "press", icon.press);
  js::ReadPath(element, "disabled", icon.disabled);
}

}  // namespace

namespace zt::cfg {

// Each group of the file is read by a lambda of its own, so a missing group costs only its own
// fields. Keys and fields bear the same names nearly throughout; the keys are the file's, so
// renaming a field must leave its string alone.
void ReadImgFile(const Value& root) {
  const Value* imgs = Imgs(root);
  if (imgs == nullptr) return;
  TZtImgInfo& m = g_img;
  WithGroup(*imgs, "back", [&](const Value& g) { js::ReadPath(g, "img", m.back.img); });
  WithGroup(*imgs, "btn", [&](const Value& g) {
    js::ReadPath(g, "style_01_d", m.btn.style_01_d);
    js::ReadPath(g, "style_01_h", m.btn.style_01_h);
    js::ReadPath(g, "style_01_n", m.btn.style_01_n);
    js::ReadPath(g, "style_01_p", m.btn.style_01_p);
  });
  WithGroup(*imgs, "button", [&](const Value& g) {
    js::ReadPath(g, "hover", m.button.hover);
    js::ReadPath(g, "normal", m.button.normal);
    js::ReadPath(g, "pressed", m.button.pressed);
    js::ReadPath(g, "disabled", m.button.disabled);
  });
  WithGroup(*imgs, "checkbox", [&](const Value& g) {
    // The key is "disable" here, but "disabled" in the button, editbox and input groups.
    js::ReadPath(g, "disable", m.checkbox.disable);
    js::ReadPath(g, "hover", m.checkbox.hover);
    js::ReadPath(g, "normal", m.checkbox.normal);
    js::ReadPath(g, "part_normal", m.checkbox.part_normal);
    js::ReadPath(g, "pressed", m.checkbox.pressed);
    js::ReadPath(g, "s_disabled", m.checkbox.s_disabled);
    js::ReadPath(g, "s_hover", m.checkbox.s_hover);
    js::ReadPath(g, "s_normal", m.checkbox.s_normal);
    js::ReadPath(g, "s_pressed", m.checkbox.s_pressed);
  });
  WithGroup(*imgs, "editbox", [&](const Value& g) {
    js::ReadPath(g, "disabled", m.editbox.disabled);
    js::ReadPath(g, "focus", m.editbox.focus);
    js::ReadPath(g, "normal", m.editbox.normal);
  });
  WithGroup(*imgs, "heart", [&](const Value& g) { js::ReadPath(g, "img", m.heart.img); });
  WithGroup(*imgs, "icon_on", [&](const Value& g) { js::ReadPath(g, "img", m.icon_on.img); });
  WithGroup(*imgs, "info", [&](const Value& g) { js::ReadPath(g, "img", m.info.img); });
  WithGroup(*imgs, "input", [&](const Value& g) {
    js::ReadPath(g, "disabled", m.input.disabled);
    js::ReadPath(g, "hover", m.input.hover);
    js::ReadPath(g, "normal", m.input.normal);
    js::ReadPath(g, "pressed", m.input.pressed);
  });
  WithGroup(*imgs, "live", [&](const Value& g) { js::ReadPath(g, "img", m.live.img); });
  WithGroup(*imgs, "quot", [&](const Value& g) { js::ReadPath(g, "img", m.quot.img); });
  WithGroup(*imgs, "radiobox", [&](const Value& g) {
    js::ReadPath(g, "normalex", m.radiobox.normalex);
    js::ReadPath(g, "selectedex", m.radiobox.selectedex);
  });
  WithGroup(*imgs, "refresh", [&](const Value& g) { js::ReadPath(g, "img", m.refresh.img); });
  // A hyphen cannot stand in a C++ name, so "scroll-bar" fills scroll_bar.
  WithGroup(*imgs, "scroll-bar", [&](const Value& g) {
    auto& s = m.scroll_bar;
    // Spelled "nornal" in key and field, unlike "midbacknormal" and "upbacknormal"; changing the
    // string alone would stop it matching a file that uses this spelling.
    js::ReadPath(g, "downbacknornal", s.downbacknornal);
    js::ReadPath(g, "downhover", s.downhover);
    js::ReadPath(g, "downnormal", s.downnormal);
    js::ReadPath(g, "downpress", s.downpress);
    js::ReadPath(g, "midbacknormal", s.midbacknormal);
    js::ReadPath(g, "midhover", s.midhover);
    js::ReadPath(g, "midnormal", s.midnormal);
    js::ReadPath(g, "midpress", s.midpress);
    js::ReadPath(g, "upbacknormal", s.upbacknormal);
    js::ReadPath(g, "uphover", s.uphover);
    js::ReadPath(g, "upnormal", s.upnormal);
    js::ReadPath(g, "uppress", s.uppress);
  });
  WithGroup(*imgs, "searchbtn", [&](const Value& g) { js::ReadPath(g, "img", m.searchbtn.img); });
  WithGroup(*imgs, "style", [&](const Value& g) { js::ReadPath(g, "img", m.style.img); });
  WithGroup(*imgs, "user", [&](const Value& g) { js::ReadPath(g, "img", m.user.img); });
  WithGroup(*imgs, "systembtn", [&](const Value& g) {
    js::ReadPath(g, "minbtn", m.systembtn.minbtn);
    js::ReadPath(g, "normalbtn", m.systembtn.normalbtn);
    js::ReadPath(g, "closebtn", m.systembtn.closebtn);
    js::ReadPath(g, "maxbtn", m.systembtn.maxbtn);
    js::ReadPath(g, "normalbtn1", m.systembtn.normalbtn1);
    js::ReadPath(g, "minbtn1", m.systembtn.minbtn1);
  });
}

// Works like ReadImgFile on the other table, but the groups here can nest: "navigation" and
// "window" hold objects of their own, and some paths lie directly under "imgs".
void ReadImg0File(const Value& root) {
  const Value* imgs = Imgs(root);
  if (imgs == nullptr) return;
  TZtImgInfoNew& m = g_newImg;
  WithGroup(*imgs, "btnicon", [&](const Value& g) {
    js::ReadPath(g, "btn_list", m.btnicon.btn_list);
    js::ReadPath(g, "btn_add", m.btnicon.btn_add);
    js::ReadPath(g, "btn_sub", m.btnicon.btn_sub);
    js::ReadPath(g, "btn_press", m.btnicon.btn_press);
  });
  WithGroup(*imgs, "navigation", [&](const Value& g) {
    auto& n = m.navigation;
    js::ReadPath(g, "user", n.user);
    // The inner group is looked up in g, not in imgs, so the way to the first path is imgs,
    // navigation, live, live_nor.
    WithGroup(g, "live", [&](const Value& s) {
      js::ReadPath(s, "live_nor", n.live.live_nor);
      js::ReadPath(s, "live_down", n.live.live_down);
    });
    WithGroup(g, "heart", [&](const Value& s) {
      js::ReadPath(s, "heart_nor", n.heart.heart_nor);
      js::ReadPath(s, "heart_down", n.heart.heart_down);
    });
    WithGroup(g, "info", [&](const Value& s) {
      js::ReadPath(s, "info_nor", n.info.info_nor);
      js::ReadPath(s, "info_down", n.info.info_down);
    });
    WithGroup(g, "quot", [&](const Value& s) {
      js::ReadPath(s, "quot_nor", n.quot.quot_nor);
      js::ReadPath(s, "quot_down", n.quot.quot_down);
    });
  });
  WithGroup(*imgs, "scroll", [&](const Value& g) {
    js::ReadPath(g, "mid", m.scroll.mid);
    js::ReadPath(g, "up", m.scroll.up);
    js::ReadPath(g, "down", m.scroll.down);
  });
  WithGroup(*imgs, "upanddown", [&](const Value& g) {
    auto& u = m.upanddown;
    js::ReadPath(g, "bigup", u.bigup);
    js::ReadPath(g, "midup", u.midup);
    js::ReadPath(g, "smlup", u.smlup);
    js::ReadPath(g, "bigdown", u.bigdown);
    js::ReadPath(g, "middown", u.middown);
    js::ReadPath(g, "smldown", u.smldown);
  });
  WithGroup(*imgs, "lock", [&](const Value& g) {
    // The group and one of its members share a name: "lock" under "imgs" is an object, "lock"
    // inside that is a path.
    js::ReadPath(g, "lock", m.lock.lock);
    js::ReadPath(g, "unlock", m.lock.unlock);
  });
  WithGroup(*imgs, "net", [&](const Value& g) {
    js::ReadPath(g, "network", m.net.network);
    js::ReadPath(g, "nonetwork", m.net.nonetwork);
  });
  // A path directly under "imgs" here, whereas ReadImgFile looks for "searchbtn" as an object with
  // an "img" member.
  js::ReadPath(*imgs, "searchbtn", m.searchbtn);
  WithGroup(*imgs, "logo", [&](const Value& g) {
    js::ReadPath(g, "menubarlogo", m.logo.menubarlogo);
    js::ReadPath(g, "popupboslogo", m.logo.popupboslogo);
  });
  js::ReadPath(*imgs, "downarrow", m.downarrow);
  js::ReadPath(*imgs, "pic", m.pic);
  // Not the "user" under "navigation", which fills navigation.user.
  js::ReadPath(*imgs, "user", m.user);
  WithGroup(*imgs, "window", [&](const Value& g) {
    auto& w = m.window;
    WithGroup(g, "bigwindows", [&](const Value& s) {
      js::ReadPath(s, "bigwindows_nor", w.bigwindows.bigwindows_nor);
      js::ReadPath(s, "bigwindows_highlight", w.bigwindows.bigwindows_highlight);
      js::ReadPath(s, "bigwindows_down", w.bigwindows.bigwindows_down);
    });
    WithGroup(g, "minwindows", [&](const Value& s) {
      js::ReadPath(s, "miniwindow_nor", w.minwindows.miniwindow_nor);
      // Capital H, unlike the highlight keys of the two neighbouring groups; JSON keys are matched
      // by case.
      js::ReadPath(s, "miniwindow_Highlight", w.minwindows.miniwindow_Highlight);
      js::ReadPath(s, "miniwindow_down", w.minwindows.miniwindow_down);
    });
    WithGroup(g, "closewindows", [&](const Value& s) {
      js::ReadPath(s, "closewindow_nor", w.closewindows.closewindow_nor);
      js::ReadPath(s, "closewindow_highlight", w.closewindows.closewindow_highlight);
      js::ReadPath(s, "closewindow_down", w.closewindows.closewindow_down);
    });
    js::ReadPath(g, "normal", w.normal);
    js::ReadPath(g, "normalhight", w.normalhight);
  });
  WithGroup(*imgs, "icons", [&](const Value& g) {
    const Value* list = js::ArrayMember(g, "icon");
    // Leaves only this lambda; the groups after it are still read.
    if (list == nullptr) return;
    // An icon's number is its position, so every element gives one.
    for (const Value& element : list->GetArray()) {
      // A new icon for each element, so a state missing in one does not take over the path of the
      // one before.
      TImgIcon icon;
      ReadIcon(element, icon);
      // Appends: positions agree with the file when the list was empty before, so the file is to
      // be read once.
      m.icons.push_back(std::move(icon));
    }
  });
  WithGroup(*imgs, "maxminicon", [&](const Value& g) {
    js::ReadPath(g, "leftdown", m.maxminicon.leftdown);
    js::ReadPath(g, "rightdown", m.maxminicon.rightdown);
    js::ReadPath(g, "rightup", m.maxminicon.rightup);
    js::ReadPath(g, "leftup", m.maxminicon.leftup);
  });
  WithGroup(*imgs, "indentbtn", [&](const Value& g) {
    js::ReadPath(g, "left", m.indentbtn.left);
    js::ReadPath(g, "right", m.indentbtn.right);
    js::ReadPath(g, "up", m.indentbtn.up);
    js::ReadPath(g, "down", m.indentbtn.down);
  });
}

}  // namespace zt::cfg

// Replaces the whole of out with a copy. The result is true even when no file has been read; out
// then holds the table's initial values.
bool ZtCfg::GetZtImg(TZtImgInfo& out) {
  out = g_img;
  return true;
}

// The copy takes in the whole icon list; GetZtNewImgIcon is the cheaper way to a single icon.
bool ZtCfg::GetZtNewImg(TZtImgInfoNew& out) {
  out = g_newImg;
  return true;
}

TImgIcon ZtCfg::GetZtNewImgIcon(const EmImgIcon& index) {
  // With 3 icons read, 0 to 2 are found, while 3 or -1 gives a default TImgIcon instead of reading
  // outside the list; before the file is read that holds for every index. The sign is tested ahead
  // of the cast, which would make a negative number huge.
  if (index < 0 || static_cast<size_t>(index) >= g_newImg.icons.size()) return TImgIcon{};
  return g_newImg.icons[static_cast<size_t>(index)];
}

TMaxMinIcon ZtCfg::GetMaxMinIcon() { return g_newImg.maxminicon; }
