/*
 * Checks the table of global keys as text and as the file global.txt in the program folder. The
 * first test fixes the byte layout of the text, and the later ones compare the file with that same
 * text. Loading a module is enough to write the file, and writing it again replaces the content. A
 * place that cannot be written is passed over silently.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdlib>

#include <string>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/text/Encoding.h"

namespace {

// Splits at CR LF and drops the line ends. For "a\r\nb\r\n" the search leaves start at 6, the size
// of the text; a last line without its line end leaves start short and fails the check, though the
// complete lines are still returned.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0, end;
  while ((end = text.find("\r\n", start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(start, text.size()) << "text after the last line end";
  return lines;
}

TEST(GlobalKeyCatalogTest, TableHasFixedWidthGbkColumnsAndCrLf) {
  std::string text = zt::GlobalKeyCatalogText();
  // The first LF must directly follow the first CR. A text without line ends fails too, as npos is
  // not equal to npos + 1.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 39u);
  // Sizes are in GBK bytes: three headings of 4 bytes plus 28 blanks make 96, and the last one
  // adds 5.
  EXPECT_EQ(lines[0].size(), 101u);
  EXPECT_EQ(zt::GbkToWide(lines[0]), L"类型" + std::wstring(28, L' ') + L"字段" + std::wstring(28, L' ') + L"描述" +
                                         std::wstring(28, L' ') + L"key值");
  for (size_t i = 1; i < lines.size(); ++i) {
    // A row is four columns of 30 bytes, so its columns do not line up with the 32-byte ones of
    // the heading. The offsets 60 and 90 below follow from this.
    EXPECT_EQ(lines[i].size(), 120u) << "row " << i;
  }
  EXPECT_EQ(lines[1], "TradeUserInfo" + std::string(17, ' ') + "UserName" + std::string(22, ' ') + "\"" +
                          zt::Utf8ToGbk("用户名称") + "\"" + std::string(20, ' ') + "TradeUserInfoUserName" +
                          std::string(9, ' '));
  // An empty description is the two quotes and 28 blanks.
  EXPECT_EQ(lines[8].substr(60, 30), "\"\"" + std::string(28, ' '));
  EXPECT_EQ(lines[38].substr(0, 6), "IpAddr");
  EXPECT_EQ(lines[38].substr(90), "IpAddrConfig" + std::string(18, ' '));
  EXPECT_EQ(zt::gkey::kCatalogSize, 38u);
  EXPECT_STREQ(zt::gkey::QuoteCurObjID, "QuoteCurObjID");
}

TEST(GlobalKeyCatalogTest, LoadingAModuleWritesTheSameTableIntoTheProgramFolder) {
  zt_test::ProgramFolder prog("elsewhere");
  std::string path = prog.Path() + "global.txt";
  ASSERT_FALSE(zt_test::FileExists(path));
  // No function of the module is called: the file has to be there once dlopen returns.
  void* module = dlopen(ZT_CATALOG_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  std::string afterModule = zt_test::ReadFile(path);
  EXPECT_EQ(afterModule, zt::GlobalKeyCatalogText());
  // Not beside the module itself.
  std::string moduleDir = std::string(ZT_CATALOG_MODULE).substr(0, std::string(ZT_CATALOG_MODULE).rfind('/') + 1);
  EXPECT_FALSE(zt_test::FileExists(moduleDir + "global.txt"));

  // Another write (another module loading) leaves the same bytes, not twice them.
  zt::WriteGlobalKeyCatalog();
  EXPECT_EQ(zt_test::ReadFile(path), afterModule);
  zt_test::WriteFile(path, "stale");
  zt::WriteGlobalKeyCatalog();
  EXPECT_EQ(zt_test::ReadFile(path), afterModule);
  dlclose(module);
}

TEST(GlobalKeyCatalogTest, PlaceThatCannotBeWrittenIsNoError) {
  zt_test::ProgramFolder prog;
  // A directory under the file's name makes opening it for writing fail even for a privileged
  // user, whom permission bits would not stop.
  ASSERT_EQ(::mkdir((prog.Path() + "global.txt").c_str(), 0700), 0);
  zt::WriteGlobalKeyCatalog();
  struct stat st {};
  ASSERT_EQ(::stat((prog.Path() + "global.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));

  ::setenv("ZT_PROGRAM_DIR", (prog.Path() + "missing/").c_str(), 1);
  zt::WriteGlobalKeyCatalog();
  EXPECT_FALSE(zt_test::FileExists(prog.Path() + "missing"));
}

}  // namespace
