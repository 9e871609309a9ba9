/*
 * Checks how the trade skin is read from skin.ini into the global TradeSkin. The fixture writes
 * the file into its program folder, LoadTradeSkinIni reads it, and the test then compares fields
 * of the global. That global outlives a single test, so each test loads before it compares.
 * ExpectDefaults holds the fallback values that both a missing and a malformed file must give.
 */
#include "ztwnd/trade/TradeSkin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Profile.h"
#include "platform/base/testing/TestSupport.h"
#include "ztbase/text/Encoding.h"

namespace {

using Names = std::vector<std::string>;

// The loaded lists hold GBK bytes while the literals here are UTF-8, so expected names are
// converted before comparing.
Names Gbk(std::initializer_list<const char*> utf8) {
  Names out;
  for (const char* n : utf8) out.push_back(zt::Utf8ToGbk(n));
  return out;
}

void ExpectFont(const LOGFONTW& f, LONG height, LONG weight, const wchar_t* face, const char* what) {
  EXPECT_EQ(f.lfHeight, height) << what;
  EXPECT_EQ(f.lfWidth, 0) << what;
  EXPECT_EQ(f.lfWeight, weight) << what;
  EXPECT_EQ(f.lfUnderline, 0) << what;
  EXPECT_STREQ(f.lfFaceName, face) << what;
}

class TradeSkinTest : public testing::Test {
 protected:
  void Write(const std::string& utf8) {
    ASSERT_TRUE(zt_test::WriteFile(folder_.Path() + "skin.ini", zt::Utf8ToGbk(utf8)));
  }
  // Stores the bytes unconverted, for malformed content and for text that is already GBK.
  void WriteBytes(const std::string& bytes) { ASSERT_TRUE(zt_test::WriteFile(folder_.Path() + "skin.ini", bytes)); }

  void ExpectDefaults() {
    const TTradeSkin& s = TradeSkin;
    for (const LOGFONTW* f : {&s.NormalFont, &s.AppBarTxtFont, &s.font1, &s.font4, &s.TabFont, &s.NormalBtnFont})
      ExpectFont(*f, 10, 100, L"Microsoft Yahei", "font");
    // Unlike the other fonts, whose default height is 10, font3 has -14 even without a file.
    ExpectFont(s.font3, -14, 100, L"Microsoft Yahei", "font3");
    EXPECT_EQ(s.CancelBtnBkHover, RGB(255, 0, 0));
    EXPECT_EQ(s.AppBarBorder, RGB(255, 255, 255));
    EXPECT_EQ(s.GridLineColor, RGB(255, 255, 255));
    for (int v : {s.AppBarWidth, s.BtnHight, s.IntervalOpen, s.Interval, s.ProxyCheckerTopMargin, s.ProxyCheckerGap,
                  s.ProcxyBtnBttomMargin, s.DropDownListItemHight})
      EXPECT_EQ(v, 15);
    EXPECT_EQ(s.AuTDMaxNumHand, 1000);
    EXPECT_EQ(s.AgTDMaxNumHand, 2000);
    EXPECT_EQ(s.mAuTDMaxNumHand, 2000);
    EXPECT_EQ(s.PositionColName,
              Gbk({"合约代码", "持仓量", "方向", "开仓均价", "持仓均价", "浮动盈亏", "占用保证金", "止损盈"}));
    // Stops before the index below could read past the end of a short list.
    ASSERT_GT(s.OrderColNames.size(), 2u);
    EXPECT_EQ(s.OrderColNames[2], zt::Utf8ToGbk("合约代码"));
    ASSERT_GT(s.TradeColNames.size(), 3u);
    EXPECT_EQ(s.TradeColNames[3], zt::Utf8ToGbk("合约代码"));
    EXPECT_TRUE(s.HistoryOrderColNames.empty());
  }

  zt_test::ProgramFolder folder_;
};

TEST_F(TradeSkinTest, MissingFileGivesEveryDefault) {
  EXPECT_TRUE(LoadTradeSkinIni());
  ExpectDefaults();
}

TEST_F(TradeSkinTest, BadFilesGiveTheDefaults) {
  // A file without usable keys is no failure: the load still returns true and gives the same
  // defaults as no file.
  for (const std::string& bytes : {std::string(), std::string(70000, '\x01') + "\n\xff\xfe\x00[[[\n",
                                   "[TradeSystem]\n" + std::string(100000, '=') + "\n"}) {
    WriteBytes(bytes);
    EXPECT_TRUE(LoadTradeSkinIni());
    ExpectDefaults();
  }
}

TEST_F(TradeSkinTest, FileValuesOverrideAndFont3KeepsItsHeight) {
  Write(
      "[TradeSystem]\n"
      "AppBarTxtFont=-14,0,400,0,宋体\n"
      "AppBarWidth=140\n"
      "AppbarTxtHot=0x1E,145,245\n"
      "BtnWidth=90px\n"
      "BtnHight=abc\n"
      "[TabVeneerBar]\n"
      "font3=20,0,700,0,SimSun\n"
      "font1=-16,2\n"
      "AuTDMaxNumHand=500\n"
      "[TradePorxySetting]\n"
      "ProxyCheckerTopMargin=7\n"
      "[TabListArea]\n"
      "OrderColNames=委托时间|委托状态||合约代码\n"
      "TradeColNames=\n");
  LoadTradeSkinIni();
  const TTradeSkin& s = TradeSkin;
  ExpectFont(s.AppBarTxtFont, -14, 400, L"宋体", "AppBarTxtFont");
  // The file asks for height 20, but only its weight and face are taken.
  ExpectFont(s.font3, -14, 700, L"SimSun", "font3");
  // Missing fields come from the key's default.
  EXPECT_EQ(s.font1.lfHeight, -16);
  EXPECT_EQ(s.font1.lfWidth, 2);
  EXPECT_EQ(s.font1.lfWeight, 100);
  EXPECT_STREQ(s.font1.lfFaceName, L"Microsoft Yahei");
  EXPECT_EQ(s.AppBarWidth, 140);
  // Hex and decimal parts may be mixed: 0x1E is 30.
  EXPECT_EQ(s.AppbarTxtHot, RGB(30, 145, 245));
  // The number ends at the first character that is not a digit, so 90px gives 90.
  EXPECT_EQ(s.BtnWidth, 90);
  // A key with text that is no number counts as present: it gives 0, not the default 15.
  EXPECT_EQ(s.BtnHight, 0);
  EXPECT_EQ(s.AuTDMaxNumHand, 500);
  EXPECT_EQ(s.ProxyCheckerTopMargin, 7);
  // The file sets only ProxyCheckerTopMargin; the gap takes the same 7.
  EXPECT_EQ(s.ProxyCheckerGap, 7);
  // The empty name between two bars is kept, so the columns after it hold their index.
  EXPECT_EQ(s.OrderColNames, Gbk({"委托时间", "委托状态", "", "合约代码"}));
  // An empty list is missing: the default keeps the contract at index 3.
  EXPECT_EQ(s.TradeColNames[3], zt::Utf8ToGbk("合约代码"));
}

TEST_F(TradeSkinTest, LongValuesAreCutTo63And255Bytes) {
  const std::string face(100, 'F');
  // The two whole names and their bars take 242 of the 255 bytes, which leaves 13. A LOGFONTW face
  // has room for 31 characters and the terminator.
  Write("[TradeSystem]\nNormalFont=1,0,400,0," + face + "\n[TabListArea]\nPositionColName=" + std::string(120, 'a') +
        "|" + std::string(120, 'b') + "|" + std::string(120, 'c') + "\n");
  LoadTradeSkinIni();
  // 63 bytes hold "1,0,400,0," and 53 face bytes, of which 31 are kept.
  EXPECT_EQ(std::wstring(TradeSkin.NormalFont.lfFaceName), std::wstring(31, L'F'));
  // 255 bytes: two whole names, and 13 bytes of the third.
  EXPECT_EQ(TradeSkin.PositionColName, (Names{std::string(120, 'a'), std::string(120, 'b'), std::string(13, 'c')}));
}

TEST_F(TradeSkinTest, ReloadingReplacesTheLists) {
  Write("[TabListArea]\nPositionColName=A|B\n");
  LoadTradeSkinIni();
  // The second load is the point: a loader that appended would give A, B, A, B.
  LoadTradeSkinIni();
  EXPECT_EQ(TradeSkin.PositionColName, (Names{"A", "B"}));
}

TEST_F(TradeSkinTest, ShippedFileGivesEveryKey) {
  std::string shipped = zt_test::ReadFile(zt_test::SourceDir() + "ztwnd/trade/ship/skin.ini");
  ASSERT_FALSE(shipped.empty());
  WriteBytes(shipped);
  // Every key the loader reads is there, with a value.
  const std::string path = folder_.Path() + "skin.ini";
  for (const auto& [section, key] : TradeSkinKeys()) {
    char value[64];
    // The fallback text tells a missing key from an empty one. Values cut to the buffer's size do
    // no harm, as only these two cases are checked.
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "<none>", value, sizeof value, path.c_str());
    EXPECT_STRNE(value, "<none>") << section << "/" << key;
    EXPECT_STRNE(value, "") << section << "/" << key;
  }
  // A key added to or removed from the loader changes this count, and a new one needs a value in
  // the shipped file too.
  EXPECT_EQ(TradeSkinKeys().size(), 84u);
  LoadTradeSkinIni();
  const TTradeSkin& s = TradeSkin;
  EXPECT_EQ(s.AppBarWidth, 140);
  EXPECT_EQ(s.font3.lfHeight, -14);
  EXPECT_STREQ(s.AppBarTxtFont.lfFaceName, L"Microsoft Yahei");
  EXPECT_EQ(s.PositionColName,
            Gbk({"合约代码", "持仓量", "方向", "开仓均价", "持仓均价", "浮动盈亏", "占用保证金", "止损盈"}));
  EXPECT_EQ(s.OrderColNames[2], zt::Utf8ToGbk("合约代码"));
  EXPECT_EQ(s.TradeColNames[3], zt::Utf8ToGbk("合约代码"));
  EXPECT_EQ(s.HistoryMoneyChangeColNames.size(), 7u);
  // 15 is the built-in default, so another value shows that the file's own was read.
  EXPECT_NE(s.ProxyCheckerTopMargin, 15);
  EXPECT_EQ(s.ProxyCheckerGap, s.ProxyCheckerTopMargin);
}

}  // namespace
