/*
 * Checks what ZtCfg takes from layout.json: font styles by position, window and control sizes by
 * key, and the trade title items. Each test writes its own file into a ProgramFolder, loads it
 * with LoadLayOutFile and reads it back through the getters. GetTradeTitleLayOut is different: it
 * is static, needs no earlier load and opens the file itself. The tests also fix what remains when
 * values are missing or of the wrong type, which is zeros for the loaded records and unchanged
 * fields for a trade title item.
 */
#include <gtest/gtest.h>
#include <cstring>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"

namespace {

std::wstring Face(const LOGFONTW& f) { return f.lfFaceName; }

bool AllZero(const LOGFONTW& f) {
  // Compares raw bytes, so characters left in lfFaceName behind the terminator would count as a
  // difference too.
  LOGFONTW zero{};
  return std::memcmp(&f, &zero, sizeof f) == 0;
}

TEST(LayoutFileTest, FontStylesKeepTheirPositionsAndTakeEveryField) {
  zt_test::ProgramFolder prog;
  std::string longFace(40, 'F');
  // Eight entries, at positions 0 to 7. The callers address a style by its position, so entries
  // that cannot be used must still hold their place.
  zt_test::WriteFile(prog.Cfg("layout.json"), R"({"fontstyles": {"fontstyle": [
      {"fontname": "微软雅黑", "Height": 14, "Width": 7, "Weight": "FW_SEMIBOLD", "Underline": 257,
       "Escapement": 900, "Orientation": -900, "Italic": 1, "StrikeOut": 256, "CharSet": 134,
       "OutPrecision": 3, "ClipPrecision": 2, "Quality": 5, "PitchAndFamily": 34},
      {"Weight": "fw_semibold", "Height": "12"},
      5,
      {"fontname": ")" + longFace + R"(", "Weight": "FW_BOLD"},
      {}, {}, {}, {"Height": 9}]}})");
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadLayOutFile("layout.json"));

  LOGFONTW f = cfg.GetFontStyle(0);
  EXPECT_EQ(Face(f), L"微软雅黑");
  EXPECT_EQ(f.lfHeight, 14);
  EXPECT_EQ(f.lfWidth, 7);
  EXPECT_EQ(f.lfWeight, 600);
  EXPECT_EQ(f.lfUnderline, 1);  // the low 8 bits of 257
  EXPECT_EQ(f.lfEscapement, 900);
  EXPECT_EQ(f.lfOrientation, -900);
  EXPECT_EQ(f.lfItalic, 1);
  // 256 has nothing in its low 8 bits, so the byte field ends up 0.
  EXPECT_EQ(f.lfStrikeOut, 0);
  EXPECT_EQ(f.lfCharSet, 134);
  EXPECT_EQ(f.lfOutPrecision, 3);
  EXPECT_EQ(f.lfClipPrecision, 2);
  EXPECT_EQ(f.lfQuality, 5);
  EXPECT_EQ(f.lfPitchAndFamily, 34);

  // Lower-case weight names are unknown; a height given as text is not read.
  EXPECT_TRUE(AllZero(cfg.GetFontStyle(1)));
  // A number in the array still takes its place.
  EXPECT_TRUE(AllZero(cfg.GetFontStyle(2)));
  LOGFONTW longName = cfg.GetFontStyle(3);
  EXPECT_EQ(longName.lfWeight, 700);
  // lfFaceName has room for 32 characters including the terminator, so the 40 letters are cut to
  // 31.
  EXPECT_EQ(Face(longName), std::wstring(31, L'F'));
  // The three empty objects fill positions 4 to 6, which puts the height of 9 at 7. Position 8 is
  // one past the end.
  EXPECT_EQ(cfg.GetFontStyle(7).lfHeight, 9);
  EXPECT_TRUE(AllZero(cfg.GetFontStyle(8)));
  EXPECT_TRUE(AllZero(cfg.GetFontStyle(-1)));
}

TEST(LayoutFileTest, WeightNames) {
  // Names must match exactly: a trailing space, the Windows alias FW_BLACK and a number given as
  // text all come out as 0.
  const std::pair<const char*, LONG> rows[] = {
      {"FW_DONTCARE", 0},   {"FW_THIN", 100},   {"FW_EXTRALIGHT", 200},
      {"FW_LIGHT", 300},    {"FW_NORMAL", 400}, {"FW_MEDIUM", 500},
      {"FW_SEMIBOLD", 600}, {"FW_BOLD", 700},   {"FW_EXTRABOLD", 800},
      {"FW_HEAVY", 900},    {"FW_BOLD ", 0},    {"FW_BLACK", 0},
      {"700", 0},
  };
  zt_test::ProgramFolder prog;
  std::string list;
  for (const auto& [name, weight] : rows) {
    // The comma goes before every entry but the first, because the loader refuses a trailing
    // comma.
    list += std::string(list.empty() ? "" : ",") + R"({"Weight": ")" + name + R"("})";
  }
  zt_test::WriteFile(prog.Cfg("layout.json"), R"({"fontstyles": {"fontstyle": [)" + list + "]}}");
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadLayOutFile("layout.json"));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(cfg.GetFontStyle(static_cast<int>(i)).lfWeight, rows[i].second) << rows[i].first;
  }
}

TEST(LayoutFileTest, SizesAndControlsAreReadByKey) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Cfg("layout.json"), R"({
      "mainframe": {"topmenu": {"w": 1280, "h": 40}, "rightsidebar": {"space": 3}, "wordnavigation": [1, 2]},
      "popup-box": {"title-word": 14, "content-box": {"y": 20, "x": 10}, "btnspace": 8},
      "button": {"word-contrl_h": 6, "word-contrl_w": 10, "style": [{"w": 80}, 5, {"w": 60, "h": 24}]},
      "inputbox": {"word-contrl_w": 8, "style": {"w": 1}},
      "controls": {"checkcontrol": {"word-contrl_w": 4, "w": 16, "h": 17}, "radiocontrol": "x"}})");
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadLayOutFile("layout.json"));

  TMainFrame m;
  EXPECT_TRUE(cfg.GetMainFrame(m));
  EXPECT_EQ(m.topmenu_w, 1280);
  EXPECT_EQ(m.topmenu_h, 40);
  EXPECT_EQ(m.rightsidebar_space, 3);
  // An array stands where an object is expected, so the size stays 0 and the rest of the record is
  // still read.
  EXPECT_EQ(m.wordnavigation_w, 0);
  TPopUpBox p;
  EXPECT_TRUE(cfg.GetPopUpBox(p));
  EXPECT_EQ(p.title_word, 14);
  EXPECT_EQ(p.content_box_x, 10);
  EXPECT_EQ(p.content_box_y, 20);
  EXPECT_EQ(p.btnspace, 8);

  TButtonInfo b;
  EXPECT_TRUE(cfg.GetButton(b));
  EXPECT_EQ(b.word_contrl_w, 10);
  EXPECT_EQ(b.word_contrl_h, 6);
  // The number 5 holds its place as {0, 0}, which keeps {60, 24} at index 2. The missing "h" of
  // the first entry reads as 0.
  EXPECT_EQ(b.style, (std::vector<TBaseInfo>{{80, 0}, {0, 0}, {60, 24}}));
  EXPECT_EQ(cfg.GetButtonWH(2), (TBaseInfo{60, 24}));
  EXPECT_EQ(cfg.GetButtonWH(3), (TBaseInfo{0, 0}));
  EXPECT_EQ(cfg.GetButtonWH(-1), (TBaseInfo{0, 0}));

  TInputBox in;
  EXPECT_TRUE(cfg.GetInputBox(in));
  EXPECT_EQ(in.word_contrl_w, 8);
  EXPECT_TRUE(in.style.empty());  // "style" is not an array
  EXPECT_EQ(cfg.GetInputBoxWH(0), (TBaseInfo{0, 0}));

  TControls c;
  EXPECT_TRUE(cfg.GetControls(c));
  EXPECT_EQ(c.checkcontrol_w, 16);
  EXPECT_EQ(c.checkcontrol_h, 17);
  EXPECT_EQ(c.checkcontrol_word_contrl_w, 4);
  EXPECT_EQ(c.radiocontrol_w, 0);
}

TEST(LayoutFileTest, MissingOrBrokenFileLeavesZeros) {
  zt_test::ProgramFolder prog;
  ZtCfg cfg;
  EXPECT_FALSE(cfg.LoadLayOutFile("layout.json"));
  // The comma before the last brace makes the whole text invalid, so the height of 12 in front of
  // it is not taken either.
  zt_test::WriteFile(prog.Cfg("layout.json"), R"({"fontstyles": {"fontstyle": [{"Height": 12}]},})");
  EXPECT_FALSE(cfg.LoadLayOutFile("layout.json"));
  EXPECT_TRUE(AllZero(cfg.GetFontStyle(0)));
  TButtonInfo b;
  // The getter returns true even though no load succeeded; the empty style list is what shows that
  // nothing was read.
  EXPECT_TRUE(cfg.GetButton(b));
  EXPECT_TRUE(b.style.empty());
}

TEST(LayoutFileTest, TradeTitleItemsAreReadFromTheFileOnEveryCall) {
  zt_test::ProgramFolder prog;
  TLayOutTradeTitle item{7, 7, "old"};
  EXPECT_FALSE(ZtCfg::GetTradeTitleLayOut("drawItemKT", item));
  EXPECT_EQ(item.text, "old");

  zt_test::WriteFile(prog.Cfg("layout.json"), R"({"tradetitle": {
      "drawItemKT": {"left": "12", "top": "x5", "text": "K"},
      "drawItemLogo": {"left": " -3px", "top": "40"},
      "drawItemText": "plain"}})");
  // The positions are given as text and the leading number is taken: "12" gives 12, while "x5" has
  // none and overwrites the old 7 with 0.
  EXPECT_TRUE(ZtCfg::GetTradeTitleLayOut("drawItemKT", item));
  EXPECT_EQ(item.left, 12);
  EXPECT_EQ(item.top, 0);
  EXPECT_EQ(item.text, "K");

  item = {7, 7, "old"};
  EXPECT_TRUE(ZtCfg::GetTradeTitleLayOut("drawItemLogo", item));
  // The leading blank is skipped and reading stops at the "p".
  EXPECT_EQ(item.left, -3);
  EXPECT_EQ(item.top, 40);
  EXPECT_EQ(item.text, "old");  // not given: unchanged

  item = {7, 7, "old"};
  // True tells that the file could be read, not that the item was found: an absent item and one
  // that is not an object both leave the caller's values alone.
  EXPECT_TRUE(ZtCfg::GetTradeTitleLayOut("drawItemFXD", item));
  EXPECT_TRUE(ZtCfg::GetTradeTitleLayOut("drawItemText", item));
  EXPECT_EQ(item.left, 7);
  EXPECT_EQ(item.text, "old");
}

}  // namespace
