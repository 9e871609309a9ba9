// The shipped cfg/ tree and images: every name the windows and controls ask
// for is there, and every catalogued image decodes.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "platform/base/Paths.h"
#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/style/ZtStyle.h"

namespace {

namespace fs = std::filesystem;

// Gives each case a copy of the shipped cfg tree with the layout, the other settings and the
// button colours loaded. The button colours live behind ZtButtonStyle() and not in cfg_, so the
// cases ask for them there.
class ShippedSkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prog_.CopyShippedCfg();
    ASSERT_TRUE(cfg_.LoadLayOutFile("layout.json"));
    ASSERT_TRUE(cfg_.LoadOtherFile());
    ASSERT_TRUE(ZtButtonStyle().LoadButtonColorFile("buttoncolor.json"));
  }
  zt_test::ProgramFolder prog_;
  ZtCfg cfg_;
};

TEST_F(ShippedSkinTest, EveryFileIsStrictJson) {
  size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(prog_.Cfg())) {
    // Other files in the tree are skipped; the JSON files are found in subfolders as well.
    if (entry.path().extension() != ".json") continue;
    rapidjson::Document doc;
    EXPECT_TRUE(ZtCfg::ParseJson(entry.path().string(), doc)) << entry.path();
    EXPECT_TRUE(doc.IsObject()) << entry.path();
    ++count;
  }
  // Without a lower bound the loop would also pass on a tree that was copied empty.
  EXPECT_GE(count, 13u);
}

TEST_F(ShippedSkinTest, NamedColoursAndStylesAreThere) {
  const char* colours[] = {
      "B5",
      "DoubleMinLine",
      "K7",
      "K8",
      "K9",
      "K11",
      "K12",
      "k10",
      "L1",
      "L2",
      "L3",
      "L4",
      "L7",
      "MinPreiodBtn",
      "T1",
      "T2",
      "T3",
      "T4",
      "T6",
      "T9",
      "T10",
      "T14",
      "TextT4",
      "bg1",
      "bg2",
      "bg3",
      "bg4",
      "bg5",
      "bg6",
      "bg8",
      "borderClr",
      "clrBorder",
      "clrBorderEditHot1",
      "clrBorderEditNor1",
      "crossline",
      "fillcolor",
      "line",
      "outlinecolor",
      "vol1",
      "vol2",
  };
  // A configured black reads as "missing" to the chart colour getters, so
  // no colour of the skin may be black.
  for (const char* name : colours) EXPECT_NE(cfg_.GetColor(name), 0u) << name;

  // A default value, used as the mark of a style that was not found.
  TRgbBytes black;
  for (int i = 0; i <= 12; ++i) {
    TButtonStyle b = ZtButtonStyle().GetButtonStyle(i);
    // A single black state is allowed; the check fails just when all three are black, which is how
    // a missing style would look.
    EXPECT_FALSE(b.normal == black && b.hot == black && b.press == black) << "button style " << i;
  }
  for (int i = 0; i <= 1; ++i) EXPECT_FALSE(cfg_.GetTabStyle(i).textnormalclr == black) << "tab style " << i;
  for (int i = 0; i <= 2; ++i) EXPECT_FALSE(cfg_.GetEditStyle(i).bkgndnormal == black) << "edit style " << i;
}

TEST_F(ShippedSkinTest, LayoutGivesFontStylesAndTradeTitleItems) {
  for (int i = 0; i <= 6; ++i) {
    LOGFONTW f = cfg_.GetFontStyle(i);
    EXPECT_NE(f.lfHeight, 0) << "font style " << i;  // a cell height, or (negative) the em size
    // Besides light fonts this catches a misspelt weight name, because unknown names are read as
    // 0.
    EXPECT_GE(f.lfWeight, 400) << "font style " << i;
    EXPECT_NE(f.lfFaceName[0], L'\0') << "font style " << i;
  }
  const char* items[] = {"drawItemKT",       "drawItemFDYK", "drawItemFXD",       "drawItemDTQY", "drawItemTOOLTIP",
                         "drawItemBrushBtn", "drawItemLogo", "drawItemSeparator", "drawItemText"};
  rapidjson::Document doc;
  ASSERT_TRUE(ZtCfg::ParseJson(prog_.Cfg("layout.json"), doc));
  for (const char* item : items) {
    // Looked up in the document itself because GetTradeTitleLayOut returns true for an absent item
    // as well.
    EXPECT_TRUE(doc["tradetitle"].HasMember(item)) << item;
    // Start values that the file should replace: a field missing from the file would leave them in
    // place and fail the checks below.
    TLayOutTradeTitle t{-1, -1, "unset"};
    EXPECT_TRUE(ZtCfg::GetTradeTitleLayOut(item, t));
    EXPECT_GE(t.left, 0) << item;
    EXPECT_NE(t.text, "unset") << item;
  }
  TLayOutTradeTitle kt;
  ZtCfg::GetTradeTitleLayOut("drawItemKT", kt);
  // Of the nine items just this one must have a text that is not empty; for the others it is
  // enough that one is given.
  EXPECT_FALSE(kt.text.empty());
  TButtonInfo buttons;
  cfg_.GetButton(buttons);
  EXPECT_FALSE(buttons.style.empty());
}

TEST_F(ShippedSkinTest, SkinGivesItsNamedFontsAndColours) {
  ZtStyle& style = ZtStyle::getInstance();
  std::string current;
  ASSERT_TRUE(style.GetCurrentStyleName(current));
  std::vector<std::string> fontNames, colourNames;
  ASSERT_TRUE(style.GetAllFontName(fontNames));
  ASSERT_TRUE(style.GetAllColorName(colourNames));
  // Sets make the lookups by name below short; the order of the names does not matter.
  std::set<std::string> fonts(fontNames.begin(), fontNames.end());
  std::set<std::string> colours(colourNames.begin(), colourNames.end());
  for (const char* name : {"NORMAL_FONT", "NORMAL_TITLE_FONT", "TITLE_STK_NAME", "PLUG_STDFONT"}) {
    // The name list is checked as well as the font, so a failure tells a name missing from the
    // list from one with unusable values.
    EXPECT_TRUE(fonts.count(name)) << name;
    LOGFONTW f = style.GetFont(name);
    EXPECT_NE(f.lfHeight, 0) << name;  // a cell height, or (negative) the em size
    EXPECT_NE(f.lfFaceName[0], L'\0') << name;
  }
  for (const char* name : {"LST_COLNAME", "PLUG_TEXT", "TITLE_STK_NAME"}) {
    EXPECT_TRUE(colours.count(name)) << name;
    // 255 is full alpha: these colours must be opaque.
    EXPECT_EQ(style.GetColor(name).GetA(), 255) << name;
  }
}

TEST_F(ShippedSkinTest, CataloguesNameEveryImageTheWindowsAskFor) {
  TZtImgInfoNew m;
  // Fills the whole image catalogue at once, and the fields below are then read from m.
  cfg_.GetZtNewImg(m);
  const auto& w = m.window;
  const std::string named[] = {
      m.downarrow,
      w.bigwindows.bigwindows_nor,
      w.bigwindows.bigwindows_down,
      w.minwindows.miniwindow_nor,
      w.minwindows.miniwindow_down,
      w.closewindows.closewindow_nor,
      m.upanddown.bigup,
      m.upanddown.midup,
      m.upanddown.smlup,
      m.upanddown.bigdown,
      m.upanddown.middown,
      m.upanddown.smldown,
      m.indentbtn.left,
      m.indentbtn.right,
      m.indentbtn.up,
      m.indentbtn.down,
      m.maxminicon.leftdown,
      m.maxminicon.rightdown,
      m.maxminicon.rightup,
      m.maxminicon.leftup,
      m.btnicon.btn_list,
      m.btnicon.btn_press,
  };
  for (const std::string& path : named) EXPECT_FALSE(path.empty());
  // The highest icon index used below is 26, so 27 entries are needed. The case stops here if
  // there are fewer.
  ASSERT_GE(m.icons.size(), 27u);
  // Just the positions listed here must be complete; the gaps between them are not checked.
  for (int i : {0, 1, 2, 3, 5, 6, 13, 15, 17, 18, 19, 20, 21, 24, 25, 26}) {
    TImgIcon icon = cfg_.GetZtNewImgIcon(i);
    // One empty path among the four states is enough to fail the icon.
    EXPECT_FALSE(icon.normal.empty() || icon.light.empty() || icon.press.empty() || icon.disabled.empty()) << i;
  }
  std::vector<std::string> contracts;
  ASSERT_TRUE(cfg_.GetWarningContract(contracts));
  std::set<std::string> warn(contracts.begin(), contracts.end());
  for (const char* code : {"Au(T+D)", "Ag(T+D)", "mAu(T+D)", "Au99.99", "Au99.95", "Au100g", "Pt99.95"}) {
    EXPECT_TRUE(warn.count(code)) << code;
  }
  for (const char* id : {"au2702.SHFE", "au2706.SHFE", "ag2702.SHFE", "ag2706.SHFE"}) {
    EXPECT_EQ(cfg_.GetTradeTime(id), "555") << id;
  }
  EXPECT_FALSE(cfg_.GetBlackStaticCodes().empty());
}

// Every string of a catalogue is an image path.
void CollectPaths(const rapidjson::Value& v, std::vector<std::string>& out) {
  // Walks the tree depth first. Member names are ignored, and so are numbers, booleans and nulls.
  // An empty string is collected like any other, so that the caller can reject it.
  if (v.IsString()) {
    out.push_back(zt::NormalizeSlashes(v.GetString()));
  } else if (v.IsObject()) {
    for (const auto& m : v.GetObject()) CollectPaths(m.value, out);
  } else if (v.IsArray()) {
    for (const auto& e : v.GetArray()) CollectPaths(e, out);
  }
}

// The signature, then an IHDR chunk with a non-zero size.
bool LooksLikePng(const std::string& bytes) {
  // The length 8 is passed to the comparison explicitly, so the terminator of the literal takes no
  // part.
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  // 33 bytes are the 8 of the signature plus the whole IHDR chunk: 4 for the length, 4 for the
  // type, 13 of data and 4 for the checksum. Testing the size first keeps every later index within
  // the string.
  if (bytes.size() < 33 || bytes.compare(0, 8, kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    return false;
  }
  // Reads a big-endian number: the bytes 00 00 00 0D give 13. The step through unsigned char is
  // needed where char is signed, since a byte such as 0x89 would otherwise be extended with one
  // bits and spoil the higher places.
  auto u32 = [&](size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3]));
  };
  // Offset 8 holds the length of the chunk data, which is 13 for IHDR; the width follows at 16 and
  // the height at 20.
  return u32(8) == 13 && u32(16) > 0 && u32(20) > 0;
}

TEST_F(ShippedSkinTest, EveryCataloguedImageIsAPngThatDecodes) {
  std::vector<std::string> paths;
  for (const char* name : {"img.json", "img0.json"}) {
    rapidjson::Document doc;
    ASSERT_TRUE(ZtCfg::ParseJson(prog_.Cfg(name), doc));
    CollectPaths(doc, paths);
  }
  // Sets a floor of 162 paths over both catalogues, so that one with missing entries cannot pass
  // just because the remaining images decode.
  EXPECT_GE(paths.size(), 54u + 108u);
  for (const std::string& rel : paths) {
    // An empty path would name the images folder itself in the next step.
    ASSERT_FALSE(rel.empty());
    // The images are read from the source tree, while the catalogues come from the copied cfg
    // folder.
    std::string path = zt_test::SourceDir() + "cfg/images/" + rel;
    std::string bytes = zt_test::ReadFile(path);
    // The header check insists on the PNG format; gdk-pixbuf alone would also load other formats
    // under the same file name.
    EXPECT_TRUE(LooksLikePng(bytes)) << rel;
    GError* error = nullptr;
    // On failure the result is null and error is set, and the caller owns whichever it gets. That
    // is why the image is unreferenced and the error freed within each round.
    GdkPixbuf* image = gdk_pixbuf_new_from_file(path.c_str(), &error);
    EXPECT_NE(image, nullptr) << rel << ": " << (error != nullptr ? error->message : "");
    if (image != nullptr) {
      EXPECT_GT(gdk_pixbuf_get_width(image), 0);
      g_object_unref(image);
    }
    if (error != nullptr) g_error_free(error);
  }
}

}  // namespace
