/*
 * Tests where the program and product folders are found, how the product folder is guarded, and
 * the slash and folder helpers. The product folder is expected under the test's own temporary
 * folder, so these tests leave the user's real one alone.
 */
#include "platform/base/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/base/testing/TestSupport.h"

TEST(PathsTest, ProgramFolderIsTheExecutablesFolderUnlessOverridden) {
  ::unsetenv(zt::kProgramFolderEnv);
  std::string folder = zt::GetProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // Holds only while the test program is built somewhere below a folder named tests.
  EXPECT_NE(folder.find("/tests/"), std::string::npos);

  ::setenv(zt::kProgramFolderEnv, "/opt/zt", 1);
  // The override was given without a final slash; the lookup adds it.
  EXPECT_EQ(zt::GetProgramFolder(), "/opt/zt/");
  ::unsetenv(zt::kProgramFolderEnv);
}

TEST(PathsTest, ProductFolderIsPrivateToTheUser) {
  std::string folder = zt::GetProductFolder();
  ASSERT_EQ(folder, zt_test::TempDir() + "Velmorinth/");
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A folder left open to others is closed again.
  ::chmod(folder.c_str(), 0777);
  EXPECT_EQ(zt::GetProductFolder(), folder);
  ::stat(folder.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(PathsTest, ProductFolderRefusesAFileOrALinkInItsPlace) {
  std::string path = zt_test::TempDir() + "Velmorinth";
  ASSERT_TRUE(zt_test::WriteFile(path, "x"));
  EXPECT_EQ(zt::GetProductFolder(), "");
  ::unlink(path.c_str());
  // The link leads to a real folder, so a check that followed it would accept it.
  ASSERT_EQ(::symlink(zt_test::TempDir().c_str(), path.c_str()), 0);
  EXPECT_EQ(zt::GetProductFolder(), "");
}

TEST(PathsTest, SlashesAndFolders) {
  EXPECT_EQ(zt::NormalizeSlashes("skin\\modules\\format\\format.json"), "skin/modules/format/format.json");
  std::string deep = zt_test::TempDir() + "a/b/c";
  EXPECT_TRUE(zt::MakeFolders(deep));
  // A folder that exists already counts as success.
  EXPECT_TRUE(zt::MakeFolders(deep));
  EXPECT_TRUE(zt_test::FileExists(deep));
}
