/*
 * Checks that ZtCfg reads the two image catalogs, img0.json and img.json, into their structures.
 * Each test writes one of the files, loads it with LoadOtherFile and compares members with the
 * text under the matching key. Absent keys, entries of the wrong type and a missing catalog leave
 * members empty and are not reported as errors.
 */
#include <gtest/gtest.h>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"

namespace {

TEST(ImageCatalogTest, NewCatalogIsReadByKeyWithIconsInPlace) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Cfg("img0.json"), R"({"imgs": {
      "upanddown": {"bigup": "a", "smlup": "c", "midup": "b", "bigdown": "d", "smldown": "f", "middown": "e"},
      "navigation": {"user": "nav-user", "live": {"live_down": "img0\\navigation\\zhibo_down.png"}},
      "user": "top-user",
      "window": "img0\\window\\all.png",
      "searchbtn": "img0\\sousuo.png",
      "icons": {"icon": [{"normal": "n0", "light": "l0", "press": "p0", "disabled": "d0"}, 7, {"press": "p2"}]},
      "maxminicon": {"leftup": "lu", "rightdown": "rd"},
      "indentbtn": {"left": "L"}}})");
  ZtCfg cfg;
  // Loading succeeds although only img0.json was written; the other catalog is not required.
  ASSERT_TRUE(cfg.LoadOtherFile());

  TZtImgInfoNew m;
  EXPECT_TRUE(cfg.GetZtNewImg(m));
  const auto& u = m.upanddown;
  // The JSON lists "smlup" before "midup" and "smldown" before "middown". Filling the members by
  // position would give a, c, b, so this order proves they are found by key.
  EXPECT_EQ(std::vector<std::string>({u.bigup, u.midup, u.smlup, u.bigdown, u.middown, u.smldown}),
            std::vector<std::string>({"a", "b", "c", "d", "e", "f"}));
  // "user" lives twice: inside navigation and directly under imgs.
  EXPECT_EQ(m.navigation.user, "nav-user");
  EXPECT_EQ(m.user, "top-user");
  // The doubled backslash in the JSON stands for a single one, which comes out as a forward slash.
  EXPECT_EQ(m.navigation.live.live_down, "img0/navigation/zhibo_down.png");
  EXPECT_EQ(m.searchbtn, "img0/sousuo.png");
  // A window entry that is not an object gives nothing.
  EXPECT_EQ(m.window.bigwindows.bigwindows_nor, "");
  EXPECT_EQ(m.window.normal, "");

  // The 7 is no icon but keeps its place as an empty one, so the entry after it is still found at
  // index 2.
  ASSERT_EQ(m.icons.size(), 3u);
  TImgIcon first = cfg.GetZtNewImgIcon(0);
  EXPECT_EQ(first.normal + first.light + first.press + first.disabled, "n0l0p0d0");
  TImgIcon second = cfg.GetZtNewImgIcon(1);
  EXPECT_EQ(second.normal + second.light + second.press + second.disabled, "");
  EXPECT_EQ(cfg.GetZtNewImgIcon(2).press, "p2");
  // An index past the end or below zero gives an empty icon.
  EXPECT_EQ(cfg.GetZtNewImgIcon(3).normal, "");
  EXPECT_EQ(cfg.GetZtNewImgIcon(-1).normal, "");

  TMaxMinIcon corners = cfg.GetMaxMinIcon();
  EXPECT_EQ(corners.leftup, "lu");
  EXPECT_EQ(corners.rightdown, "rd");
  EXPECT_EQ(corners.leftdown, "");
  EXPECT_EQ(m.indentbtn.left, "L");
}

TEST(ImageCatalogTest, OldCatalogGroupsAndMissingFiles) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Cfg("img.json"), R"({"imgs": {
      "scroll-bar": {"uppress": "img\\up_p.png", "downbacknornal": "db"},
      "systembtn": {"minbtn1": "m1"},
      "checkbox": {"s_normal": 3, "normal": "cn"},
      "back": "not-a-group"}})");
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadOtherFile());
  TZtImgInfo m;
  EXPECT_TRUE(cfg.GetZtImg(m));
  // The key is written with a hyphen, "scroll-bar", while the member has an underscore.
  EXPECT_EQ(m.scroll_bar.uppress, "img/up_p.png");
  EXPECT_EQ(m.scroll_bar.downbacknornal, "db");
  EXPECT_EQ(m.systembtn.minbtn1, "m1");
  EXPECT_EQ(m.checkbox.normal, "cn");
  // A number where a path belongs leaves the member empty without affecting its neighbour
  // "normal".
  EXPECT_EQ(m.checkbox.s_normal, "");
  EXPECT_EQ(m.back.img, "");

  // "img0.json" is missing: everything stays empty.
  TZtImgInfoNew n;
  // The result is true even without the file, so callers cannot use it to detect a missing
  // catalog.
  EXPECT_TRUE(cfg.GetZtNewImg(n));
  EXPECT_TRUE(n.icons.empty());
  EXPECT_EQ(n.downarrow, "");
  EXPECT_EQ(cfg.GetZtNewImgIcon(0).normal, "");
}

}  // namespace
