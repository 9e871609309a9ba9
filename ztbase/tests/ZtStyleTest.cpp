/*
 * Checks ZtStyle, the process-wide store of skin colours and fonts. It reads style.json for the
 * list of skins and the default one, then loads that skin's own file into tables which the getters
 * search by name. SetColor changes the table in memory, ChangeStyle loads another skin's file, and
 * SaveStyleInfo merges the tables into the current skin's file. The tests must write their files
 * before the first getInstance, and they check both the fallbacks and what a save leaves alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/base/Paths.h"
#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/style/ZtStyle.h"

namespace {

// Each test runs in its own process, so the store is created afresh from the
// files the test writes before its first getInstance.
constexpr const char* kStyles = R"({"globals": {"default": "dark", "style": [
    {"name": "light", "colorfont": "light.json", "des": "L", "img": "l.png"},
    7,
    {"name": "dark", "colorfont": "skins\\dark.json", "des": "D"}]}})";

// Holds one entry for each odd case: a repeated name, a value without the 0x prefix, an element
// that is not an object, a number where a text belongs, and the entries DEFCOLOR and DEFAULT that
// serve unknown names.
constexpr const char* kDark = R"({"globals": {
    "colors": {"color": [
        {"name": "argb", "value": "0xFF3366CC", "des": "eight digits"},
        {"name": "rgb", "value": "0x3366CC"},
        {"name": "empty", "value": ""},
        {"name": "hash", "value": "#FF3366CC"},
        {"name": "argb", "value": "0xFF000001", "des": "second"},
        5,
        {"name": "DEFCOLOR", "value": "0xFF000000"}]},
    "fonts": {"font": [
        {"ztfontname": "NORMAL_FONT", "facename": "微软雅黑", "height": "-12", "width": "6", "weight": "700",
         "itatic": "1", "underline": "257", "quality": "5", "charset": "134", "outprecision": "3",
         "pitchandfamily": "34", "des": "normal"},
        {"ztfontname": "NUMBER", "height": 12},
        {"ztfontname": "DEFAULT", "facename": "Arial", "height": "9"}]}},
    "other": 1})";

// Turns the fixed character array into a string, so that a comparison looks at the text and not at
// addresses.
std::wstring Face(const LOGFONTW& f) { return f.lfFaceName; }

TEST(ZtStyleTest, TheDefaultSkinGivesItsColoursAndFonts) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Style("style.json"), kStyles);
  zt_test::WriteFile(prog.Style("skins/dark.json"), kDark);
  ZtStyle& style = ZtStyle::getInstance();

  std::vector<std::string> names{"x"};
  ASSERT_TRUE(style.GetAllStyleName(names));
  // The old "x" is gone, and the number 7 keeps its place in the list as an empty name.
  EXPECT_EQ(names, (std::vector<std::string>{"light", "", "dark"}));
  std::string current;
  ASSERT_TRUE(style.GetCurrentStyleName(current));
  // The colours below also show that the backslash in "skins\\dark.json" led to the file in the
  // skins folder.
  EXPECT_EQ(current, "dark");

  const std::pair<const char*, Gdiplus::ARGB> colours[] = {
      {"argb", 0xFF3366CC},                            // the first entry of a name counts
      {"rgb", 0x003366CC},                             // six digits: fully transparent
      {"empty", 0xFFFFFFFF},                           // no prefix: opaque white
      {"hash", 0xFFFFFFFF},  {"unknown", 0xFF000000},  // the DEFCOLOR fallback
      {"ARGB", 0xFF000000},
  };
  // The lookup is case-sensitive, so "ARGB" misses and gets the DEFCOLOR value.
  for (const auto& [name, argb] : colours) EXPECT_EQ(style.GetColor(name).GetValue(), argb) << name;
  Gdiplus::Color c = style.GetColor("argb");
  // 0xFF3366CC splits into alpha 0xFF = 255, red 0x33 = 51, green 0x66 = 102 and blue 0xCC = 204.
  EXPECT_EQ(c.GetA(), 255);
  EXPECT_EQ(c.GetR(), 51);
  EXPECT_EQ(c.GetG(), 102);
  EXPECT_EQ(c.GetB(), 204);

  ASSERT_TRUE(style.GetAllColorName(names));
  EXPECT_EQ(names, (std::vector<std::string>{"argb", "rgb", "empty", "hash", "argb", "", "DEFCOLOR"}));
  std::string des = "kept";
  // An unknown name still returns true and leaves the text alone, so true does not mean that the
  // name was found.
  EXPECT_TRUE(style.GetColorDes("nope", des));
  EXPECT_EQ(des, "kept");
  EXPECT_TRUE(style.GetColorDes("argb", des));
  EXPECT_EQ(des, "eight digits");

  // Setting an unknown name adds no entry; the list of names compared below stays the same.
  style.SetColor("nope", Gdiplus::Color(0x12345678));
  style.SetColor("argb", Gdiplus::Color(0x12345678));
  EXPECT_EQ(style.GetColor("argb").GetValue(), 0x12345678u);
  std::vector<std::string> after;
  ASSERT_TRUE(style.GetAllColorName(after));
  EXPECT_EQ(after, names);

  LOGFONTW f = style.GetFont("NORMAL_FONT");
  EXPECT_EQ(Face(f), L"微软雅黑");
  EXPECT_EQ(f.lfHeight, -12);
  EXPECT_EQ(f.lfWidth, 6);
  EXPECT_EQ(f.lfWeight, 700);
  EXPECT_EQ(f.lfItalic, 1);
  // The text is "257", but the field is one byte: 257 - 256 = 1.
  EXPECT_EQ(f.lfUnderline, 1);
  EXPECT_EQ(f.lfQuality, 5);
  EXPECT_EQ(f.lfCharSet, 134);
  EXPECT_EQ(f.lfOutPrecision, 3);
  EXPECT_EQ(f.lfPitchAndFamily, 34);
  // The fixture has no entry for strike-out, so the field stays 0.
  EXPECT_EQ(f.lfStrikeOut, 0);
  EXPECT_EQ(style.GetFont("NUMBER").lfHeight, 0);  // a JSON number is not a font number
  LOGFONTW fallback = style.GetFont("PLUG_STDFONT");
  // An unknown font name gets the entry called DEFAULT.
  EXPECT_EQ(Face(fallback), L"Arial");
  EXPECT_EQ(fallback.lfHeight, 9);
  EXPECT_TRUE(style.GetFontDes("NORMAL_FONT", des));
  EXPECT_EQ(des, "normal");
}

TEST(ZtStyleTest, WithoutStyleFileEverythingFallsBack) {
  zt_test::ProgramFolder prog;
  ZtStyle& style = ZtStyle::getInstance();
  std::vector<std::string> names{"x"};
  EXPECT_FALSE(style.GetAllStyleName(names));
  EXPECT_FALSE(style.GetAllColorName(names));
  EXPECT_FALSE(style.GetAllFontName(names));
  // The failed calls leave the caller's list untouched.
  EXPECT_EQ(names, std::vector<std::string>{"x"});
  std::string s;
  EXPECT_FALSE(style.GetCurrentStyleName(s));
  EXPECT_FALSE(style.GetColorDes("a", s));
  // With no table loaded there is no DEFCOLOR entry either, and the result is opaque white.
  EXPECT_EQ(style.GetColor("LST_COLNAME").GetValue(), 0xFFFFFFFFu);
  LOGFONTW zero{};
  LOGFONTW f = style.GetFont("NORMAL_FONT");
  // Compares the whole structure, so every field of the fallback font must be zero.
  EXPECT_EQ(std::memcmp(&f, &zero, sizeof f), 0);
  EXPECT_FALSE(style.ChangeStyle("dark"));
  EXPECT_FALSE(style.SaveStyleInfo(true, true));
}

TEST(ZtStyleTest, ChangeStyleSwitchesOrReloadsAndKeepsTablesOnFailure) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Style("style.json"), R"({"globals": {"default": "a", "style": [
      {"name": "a", "colorfont": "a.json"}, {"name": "b", "colorfont": "b.json"},
      {"name": "gone", "colorfont": "gone.json"}]}})");
  // Builds a skin file with one colour "c" of the given value and one font "f" of height 11, so
  // the colour tells which file was loaded.
  auto skin = [](const char* value) {
    return std::string(R"({"globals": {"colors": {"color": [{"name": "c", "value": ")") + value +
           R"("}]}, "fonts": {"font": [{"ztfontname": "f", "height": "11"}]}}})";
  };
  zt_test::WriteFile(prog.Style("a.json"), skin("0xFF0000AA"));
  zt_test::WriteFile(prog.Style("b.json"), skin("0xFF0000BB"));
  ZtStyle& style = ZtStyle::getInstance();
  EXPECT_EQ(style.GetColor("c").GetValue(), 0xFF0000AAu);

  EXPECT_TRUE(style.ChangeStyle("b"));
  EXPECT_EQ(style.GetColor("c").GetValue(), 0xFF0000BBu);

  // A name no skin has reloads the current skin's file.
  zt_test::WriteFile(prog.Style("b.json"), skin("0xFF0000CC"));
  EXPECT_TRUE(style.ChangeStyle("nope"));
  std::string current;
  ASSERT_TRUE(style.GetCurrentStyleName(current));
  // The failed name match did not change the current skin; the new value of "c" shows that b.json
  // was read again.
  EXPECT_EQ(current, "b");
  EXPECT_EQ(style.GetColor("c").GetValue(), 0xFF0000CCu);

  // A skin whose file is missing fails and leaves the tables as they were.
  EXPECT_FALSE(style.ChangeStyle("gone"));
  // The file gone.json was never written. Both tables must survive, so the colour is still the one
  // from b.json and the font is still found.
  EXPECT_EQ(style.GetColor("c").GetValue(), 0xFF0000CCu);
  EXPECT_EQ(style.GetFont("f").lfHeight, 11);
}

TEST(ZtStyleTest, SavingWritesBesideTheProgramAndKeepsTheRestOfTheFile) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Style("style.json"), kStyles);
  zt_test::WriteFile(prog.Style("skins/dark.json"), kDark);
  // The save must not depend on the current directory.
  std::string elsewhere = zt_test::TempDir() + "elsewhere";
  ASSERT_TRUE(zt::MakeFolders(elsewhere));
  // A path taken relative to the current directory would now lead into this other folder, which
  // the last check looks at.
  ASSERT_EQ(::chdir(elsewhere.c_str()), 0);

  ZtStyle& style = ZtStyle::getInstance();
  style.SetColor("rgb", Gdiplus::Color(0x0A0B0C0D));
  ASSERT_TRUE(style.SaveStyleInfo(true, false));

  rapidjson::Document doc;
  ASSERT_TRUE(ZtCfg::ParseJson(prog.Style("skins/dark.json"), doc));
  const rapidjson::Value& colours = doc["globals"]["colors"]["color"];
  // All seven elements are written in their old order, so the indexes below match those of the
  // fixture.
  ASSERT_EQ(colours.Size(), 7u);
  EXPECT_STREQ(colours[0]["value"].GetString(), "0xFF3366CC");
  // Colours are written with eight digits, alpha first; "rgb" had only six in the file.
  EXPECT_STREQ(colours[1]["value"].GetString(), "0x0A0B0C0D");
  // The number 5 was loaded as an entry with no name and no value, which reads as opaque white,
  // and is saved as an object.
  EXPECT_STREQ(colours[5]["value"].GetString(), "0xFFFFFFFF");  // the number element, as loaded
  auto member = colours[0].MemberBegin();
  // The members must come in the order name, value, des.
  EXPECT_STREQ((member++)->name.GetString(), "name");
  EXPECT_STREQ((member++)->name.GetString(), "value");
  EXPECT_STREQ(member->name.GetString(), "des");
  // The fonts section and the other members are untouched.
  EXPECT_EQ(doc["globals"]["fonts"]["font"][1]["height"].GetInt(), 12);
  EXPECT_EQ(doc["other"].GetInt(), 1);
  EXPECT_FALSE(zt_test::FileExists(elsewhere + "/cfg/skin/style/skins/dark.json"));
}

TEST(ZtStyleTest, SavingIntoAMissingFileCreatesEachSection) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Style("style.json"), kStyles);
  zt_test::WriteFile(prog.Style("skins/dark.json"), kDark);
  ZtStyle& style = ZtStyle::getInstance();
  // The tables are already in memory, so the save has to build the file from them alone.
  std::remove(prog.Style("skins/dark.json").c_str());

  ASSERT_TRUE(style.SaveStyleInfo(true, false));
  rapidjson::Document doc;
  ASSERT_TRUE(ZtCfg::ParseJson(prog.Style("skins/dark.json"), doc));
  // Only the colours were asked for, so neither a fonts section nor the old "other" member
  // appears.
  EXPECT_EQ(doc.MemberCount(), 1u);
  EXPECT_EQ(doc["globals"].MemberCount(), 1u);
  EXPECT_EQ(doc["globals"]["colors"]["color"].Size(), 7u);

  // The fonts section is added to the file made above.
  ASSERT_TRUE(style.SaveStyleInfo(true, true));
  ASSERT_TRUE(ZtCfg::ParseJson(prog.Style("skins/dark.json"), doc));
  const rapidjson::Value& font = doc["globals"]["fonts"]["font"][0];
  // The order matters: the loop below pairs the written members with these names by position.
  // "itatic" is the spelling the files use.
  const char* keys[] = {"ztfontname", "facename", "height",  "width",        "weight",         "itatic",
                        "underline",  "quality",  "charset", "outprecision", "pitchandfamily", "des"};
  // Values are saved from the loaded font, not from the old text, so the underline of "257" comes
  // back as "1".
  const char* values[] = {"NORMAL_FONT", "微软雅黑", "-12", "6", "700", "1", "1", "5", "134", "3", "34", "normal"};
  // An equal count rules out extra members and keeps the index within both lists.
  ASSERT_EQ(font.MemberCount(), std::size(keys));
  size_t i = 0;
  for (auto it = font.MemberBegin(); it != font.MemberEnd(); ++it, ++i) {
    EXPECT_STREQ(it->name.GetString(), keys[i]);
    EXPECT_STREQ(it->value.GetString(), values[i]) << keys[i];
  }

  // A section of another type is not overwritten.
  zt_test::WriteFile(prog.Style("skins/dark.json"), R"({"globals": {"fonts": [1]}})");
  // "fonts" is an array here where an object is needed; the save reports failure and leaves the
  // file exactly as it was.
  EXPECT_FALSE(style.SaveStyleInfo(false, true));
  EXPECT_EQ(zt_test::ReadFile(prog.Style("skins/dark.json")), R"({"globals": {"fonts": [1]}})");
}

}  // namespace
