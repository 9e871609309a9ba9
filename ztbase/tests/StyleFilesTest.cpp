/*
 * Checks how colour texts in the style files become colours: named ones as COLORREF, and those of
 * tabs, edits and buttons as red, green and blue bytes. Each test writes small JSON files into a
 * ProgramFolder, loads them through ZtCfg or ZtButtonStyle, and asks for entries by name or by
 * index. Bad or absent input shows up as zero bytes, not as an error.
 */
#include <gtest/gtest.h>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/style/StyleFiles.h"

namespace {

// The casts are needed because an int variable may not narrow to a byte inside braces.
TRgbBytes Rgb(int r, int g, int b) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

TEST(StyleFilesTest, NamedColoursAreCOLORREFAndTheFirstNameWins) {
  zt_test::ProgramFolder prog;
  // T1 appears twice on purpose: the first text, 0x0000FF, must win over the second, 0xFF0000.
  zt_test::WriteFile(prog.Style("colorstyle.json"), R"({
      "T1": "0x0000FF", "T1": "0xFF0000", "bg1": "0x102030", "hash": "#FF0000", "num": 255,
      "upper": "0X00FF00", "long": "0xAB102030", "empty": ""})");
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadOtherFile());
  // A COLORREF holds red in its lowest byte, so the text 0x102030 (red 0x10, green 0x20, blue
  // 0x30) becomes 0x302010.
  const std::pair<const char*, COLORREF> rows[] = {
      {"T1", 0xFF0000},                         // pure blue: blue sits in bits 16-23
      {"bg1", 0x302010},   {"hash", 0},         // no "0x" prefix
      {"num", 0},                               // not a text: not in the map
      {"upper", 0x00FF00}, {"long", 0x302010},  // only the lowest six digits count
      {"empty", 0},        {"t1", 0},           // names are case-sensitive
      {"missing", 0},
  };
  for (const auto& [name, expected] : rows) EXPECT_EQ(cfg.GetColor(name), expected) << name;
}

TEST(StyleFilesTest, TabAndEditStylesKeepPositions) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Style("tabstyle.json"), R"({"Tabstyles": {"style": ["0x112233",
      {"backgroundclr": "0x010203", "normalclr": "0x040506", "hoverclr": "0x070809",
       "textnormalclr": "0x0A0B0C", "clickclr": "0x0D0E0F", "textclickclr": "0x101112"}]}})");
  zt_test::WriteFile(prog.Style("editstyle.json"), R"({"editstyles": {"editstyle": [
      {"bkgndfocus": "0xFFFFFF", "fatherback": "#123456"}]}})");
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadOtherFile());

  // Element 0 is a bare text, not an object. It still takes up its index with zero colours, so the
  // real style stays at index 1.
  TTabStyle t0 = cfg.GetTabStyle(0);
  EXPECT_EQ(t0.backgroundclr, Rgb(0, 0, 0));
  EXPECT_EQ(t0.textclickclr, Rgb(0, 0, 0));
  TTabStyle t1 = cfg.GetTabStyle(1);
  EXPECT_EQ(t1.backgroundclr, Rgb(1, 2, 3));
  EXPECT_EQ(t1.normalclr, Rgb(4, 5, 6));
  EXPECT_EQ(t1.hoverclr, Rgb(7, 8, 9));
  EXPECT_EQ(t1.textnormalclr, Rgb(10, 11, 12));
  EXPECT_EQ(t1.clickclr, Rgb(13, 14, 15));
  EXPECT_EQ(t1.textclickclr, Rgb(16, 17, 18));
  // An index past the end gives zero colours as well.
  EXPECT_EQ(cfg.GetTabStyle(2).normalclr, Rgb(0, 0, 0));

  TEditStyle e = cfg.GetEditStyle(0);
  EXPECT_EQ(e.bkgndfocus, Rgb(255, 255, 255));
  EXPECT_EQ(e.bkgndnormal, Rgb(0, 0, 0));
  // "#123456" lacks the 0x prefix and so counts as zero, just like bkgndnormal, which the file
  // does not name.
  EXPECT_EQ(e.fatherback, Rgb(0, 0, 0));
  EXPECT_EQ(cfg.GetEditStyle(-1).bkgndfocus, Rgb(0, 0, 0));
}

TEST(StyleFilesTest, ButtonColoursReloadWholeOrNotAtAll) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Style("buttoncolor.json"), R"({"buttoncolors": {"styles": {"style": [
      {"normal": "0x3D8BFD", "hot": "0x5FA0FF", "press": "0x2A6FD6"}, {"hot": "0x010203"}]}}})");
  zt_test::WriteFile(prog.Style("other.json"), R"({"colors": {}})");
  ZtButtonStyle buttons;
  ASSERT_TRUE(buttons.LoadButtonColorFile("buttoncolor.json"));
  TButtonStyle b0 = buttons.GetButtonStyle(0);
  EXPECT_EQ(b0.normal, Rgb(0x3D, 0x8B, 0xFD));
  EXPECT_EQ(b0.hot, Rgb(0x5F, 0xA0, 0xFF));
  EXPECT_EQ(b0.press, Rgb(0x2A, 0x6F, 0xD6));
  TButtonStyle b1 = buttons.GetButtonStyle(1);
  EXPECT_EQ(b1.hot, Rgb(1, 2, 3));
  // Members the second style leaves out are zero; they are not taken over from the style before
  // it.
  EXPECT_EQ(b1.normal, Rgb(0, 0, 0));
  EXPECT_EQ(b1.press, Rgb(0, 0, 0));

  // A missing file keeps what was loaded.
  EXPECT_FALSE(buttons.LoadButtonColorFile("missing.json"));
  // A new object sees the colours that the other one loaded, so the list is shared between
  // ZtButtonStyle objects and a load through one changes them all.
  EXPECT_EQ(ZtButtonStyle().GetButtonStyle(1).hot, Rgb(1, 2, 3));
  // A file without the expected objects empties the list.
  EXPECT_TRUE(buttons.LoadButtonColorFile("other.json"));
  // The load reports success because the file parses; only the entries are gone, so an index that
  // worked before now gives zero.
  EXPECT_EQ(buttons.GetButtonStyle(0).normal, Rgb(0, 0, 0));
  EXPECT_EQ(buttons.GetButtonStyle(11).hot, Rgb(0, 0, 0));
}

}  // namespace
