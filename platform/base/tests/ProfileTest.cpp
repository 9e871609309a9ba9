/*
 * Tests reading strings and integers from INI files. The fixture writes one small file before each
 * of its tests, holding the awkward cases: repeated keys and sections, comments, an empty value
 * and a line without an equals sign. The last test brings its own paths, for a missing file and
 * for one full of binary bytes.
 */
#include "platform/base/Profile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/testing/TestSupport.h"

namespace {

const char* kIni =
    "; a comment line\r\n"
    "top=outside any section\r\n"
    "[Fonts]\r\n"
    "  Name  =   Microsoft Yahei   \r\n"
    "name=second match\r\n"
    ";Name=commented\r\n"
    "Size=12px\r\n"
    "Neg= -7\r\n"
    "Empty=\r\n"
    "Junk=abc\r\n"
    "NoEquals\r\n"
    "[ fonts ]\r\n"
    "Late=in the second section of the name\r\n"
    "[Other]\r\n"
    "Name=other\r\n";

class ProfileTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(zt_test::WriteFile(path_, kIni)); }

  // Checks on every read that the returned count is the length of the text without its terminator.
  // The size told to the function may be smaller than the real buffer, but must not exceed 300.
  std::string Str(const char* section, const char* key, const char* def = "dflt", DWORD size = 64) {
    char buffer[300];
    DWORD n = GetPrivateProfileStringA(section, key, def, buffer, size, path_.c_str());
    EXPECT_EQ(n, std::string(buffer).size());
    return buffer;
  }

  std::string path_ = zt_test::TempDir() + "t.ini";
};

TEST_F(ProfileTest, StringsFollowTheWindowsRules) {
  struct Case {
    const char* section;
    const char* key;
    std::string want;
  } cases[] = {
      {"Fonts", "Name", "Microsoft Yahei"},  // trimmed, first match
      {"FONTS", "NAME", "Microsoft Yahei"},  // names ignore case
      {"Fonts", "Empty", ""},                // present but empty: not the default
      {"Fonts", "NoEquals", "dflt"},
      {"Fonts", "Late", "dflt"},  // only the first section of a name
      {"Fonts", "top", "dflt"},
      {"Other", "Name", "other"},
      {"Missing", "Name", "dflt"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(c.section, c.key), c.want) << c.section << "/" << c.key;
}

TEST_F(ProfileTest, ValuesAndDefaultsAreCutToTheBuffer) {
  // The size includes the terminator: 10 leaves nine characters, just "Microsoft", and 1 leaves
  // none.
  EXPECT_EQ(Str("Fonts", "Name", "", 10), "Microsoft");
  // Trailing blanks are trimmed from a default too.
  EXPECT_EQ(Str("Fonts", "Missing", "default text  ", 64), "default text");
  EXPECT_EQ(Str("Fonts", "Missing", "default text", 5), "defa");
  EXPECT_EQ(Str("Fonts", "Name", "", 1), "");
}

TEST_F(ProfileTest, IntegersReadTheirLeadingDigits) {
  struct Case {
    const char* key;
    UINT want;
  } cases[] = {{"Size", 12u}, {"Neg", static_cast<UINT>(-7)}, {"Junk", 0u}, {"Empty", 0u}, {"Missing", 99u}};
  for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileIntA("fonts", c.key, 99, path_.c_str()), c.want) << c.key;
}

TEST(ProfileFileTest, MissingOrBinaryFilesGiveTheDefaults) {
  std::string missing = zt_test::TempDir() + "none.ini";
  char buffer[64];
  EXPECT_EQ(GetPrivateProfileStringA("a", "b", "x", buffer, sizeof buffer, missing.c_str()), 1u);
  EXPECT_STREQ(buffer, "x");
  EXPECT_EQ(GetPrivateProfileIntA("a", "b", 15, missing.c_str()), 15u);

  std::string binary = zt_test::TempDir() + "bin.ini";
  // Neither the long run of 0xff bytes nor the zero byte within it may hide the section that
  // follows. The value of 100000 characters is then cut to the 64-byte buffer, 63 and the
  // terminator.
  std::string bytes(5000, '\xff');
  bytes[100] = '\0';
  bytes += "\n[a]\nb=" + std::string(100000, 'v') + "\n";
  ASSERT_TRUE(zt_test::WriteFile(binary, bytes));
  EXPECT_EQ(GetPrivateProfileStringA("a", "b", "x", buffer, sizeof buffer, binary.c_str()), 63u);
  EXPECT_EQ(GetPrivateProfileIntA("a", "c", 15, binary.c_str()), 15u);
}

}  // namespace
