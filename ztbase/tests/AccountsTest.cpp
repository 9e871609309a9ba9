/*
 * Checks how account data travels between the account structs and config.json: the setters of
 * ZtCfg protect the texts with AesBase and write the file, and the getters read and unprotect
 * them. Each test creates its ProgramFolder first, because the configuration and key files are
 * looked up there. The stored form is checked by parsing the file again and decrypting fields with
 * a separate AesBase, so an error that setter and getter share still shows.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/crypto/AesBase.h"

namespace {

// Reads config.json from disk, not what a ZtCfg may hold in memory. A failed parse is recorded but
// does not stop the test, since gtest's ASSERT macros cannot be used in a function that returns a
// value; the caller then gets a null document.
rapidjson::Document ReadConfig(const zt_test::ProgramFolder& prog) {
  rapidjson::Document doc;
  EXPECT_TRUE(ZtCfg::ParseJson(prog.Cfg("config.json"), doc));
  return doc;
}

// Returns the member names in the order they stand in the file, so comparing the list checks order
// as well as presence. The value must be an object.
std::vector<std::string> Keys(const rapidjson::Value& obj) {
  std::vector<std::string> keys;
  for (auto it = obj.MemberBegin(); it != obj.MemberEnd(); ++it) keys.emplace_back(it->name.GetString());
  return keys;
}

TEST(AccountsTest, NothingStoredGivesTheDefaults) {
  zt_test::ProgramFolder prog;
  ZtCfg cfg;
  TUserInfo user;
  user.remember = false;
  cfg.GetUserInfo(user);
  EXPECT_EQ(user.userIcon, "img/custom_user.jpg");
  EXPECT_TRUE(user.remember);
  EXPECT_TRUE(user.isTourist);
  EXPECT_EQ(user.mxtusername, "");
  TradeUserInfo trade;
  // The getter must replace the list, not append to it: the stale "x" has to be gone.
  trade.HistoryNameList = {"x"};
  cfg.GetTradeUserInfo(trade);
  EXPECT_TRUE(trade.IsRemember);
  EXPECT_TRUE(trade.HistoryNameList.empty());
}

TEST(AccountsTest, QuoteAccountRoundTripsProtected) {
  zt_test::ProgramFolder prog;
  // The neighbouring "BL" section must survive the save, whereas "userinfo" is replaced as a
  // whole, so its unknown member "old" disappears.
  zt_test::WriteFile(prog.Cfg("config.json"), R"({"BL": {"port": 17000}, "userinfo": {"old": 1}})");
  ZtCfg cfg;
  TUserInfo user;
  user.mxtusername = "trader01";
  user.mxtpasswad = "Secr3t!pw";
  user.token = "tok-0123456789abcdef";
  user.remember = false;
  user.nickName = "金手指";
  user.userIcon = "img/me.png";
  user.isTourist = false;
  user.cascookie = "CAS=abc";
  user.isBindingWx = true;  // email, tgt and the rest stay empty
  ASSERT_TRUE(cfg.SetUserInfo(user));

  rapidjson::Document doc = ReadConfig(prog);
  const rapidjson::Value& s = doc["userinfo"];
  EXPECT_EQ(Keys(doc), (std::vector<std::string>{"BL", "userinfo"}));
  EXPECT_EQ(Keys(s), (std::vector<std::string>{"mxtusername", "mxtpasswad", "token", "remember", "nickName", "userIcon",
                                               "userIconUrl", "lastAcess", "isTourist", "id", "email", "tgt", "mobile",
                                               "cascookie", "isBindingQq", "isBindingWb", "isBindingWx"}));
  EXPECT_TRUE(s["remember"].IsFalse());
  EXPECT_TRUE(s["isBindingWx"].IsTrue());
  // An empty text is stored as an empty string, not as the protected form of one.
  EXPECT_STREQ(s["email"].GetString(), "");
  AesBase aes;
  EXPECT_EQ(aes.DecrptyAESAndBase64(s["mxtpasswad"].GetString()), "Secr3t!pw");
  EXPECT_EQ(aes.DecrptyAESAndBase64(s["nickName"].GetString()), "金手指");
  std::string file = zt_test::ReadFile(prog.Cfg("config.json"));
  for (const char* clear : {"trader01", "Secr3t", "tok-0123", "CAS=abc", "img/me.png"}) {
    EXPECT_EQ(file.find(clear), std::string::npos) << clear;
  }

  TUserInfo back;
  cfg.GetUserInfo(back);
  EXPECT_EQ(back.mxtusername, "trader01");
  EXPECT_EQ(back.mxtpasswad, "Secr3t!pw");
  EXPECT_EQ(back.token, "tok-0123456789abcdef");
  EXPECT_EQ(back.nickName, "金手指");
  EXPECT_EQ(back.userIcon, "img/me.png");
  EXPECT_EQ(back.email, "");
  EXPECT_FALSE(back.remember);
  EXPECT_FALSE(back.isTourist);
  EXPECT_TRUE(back.isBindingWx);
  EXPECT_FALSE(back.isBindingQq);
}

TEST(AccountsTest, LoadedTextsAreUnprotectedByTheGetters) {
  zt_test::ProgramFolder prog;
  AesBase aes;
  // The file mixes proper and improper values: a name in clear, a number where a boolean belongs,
  // an empty icon path, and a history whose last three entries have no usable "name".
  zt_test::WriteFile(prog.Cfg("config.json"),
                     R"({"userinfo": {"mxtusername": "john smith", "token": ")" + aes.EncrptyAESAndBase64("t1") +
                         R"(", "remember": 1, "isTourist": false, "userIcon": ""},
                         "TradeUserInfo": {"Account": ")" +
                         aes.EncrptyAESAndBase64("8800123") +
                         R"(", "IsRemember": false,
                             "HistoryNameList": [{"name": ")" +
                         aes.EncrptyAESAndBase64("A") + R"("}, "bare", {"other": 1}, {"name": 5}]}})");
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
  TUserInfo user;
  cfg.GetUserInfo(user);
  EXPECT_EQ(user.mxtusername, "");  // a text written in clear by hand
  EXPECT_EQ(user.token, "t1");
  // Only a real boolean counts: the stored 1 is a number and reads as false, although with nothing
  // stored the answer is true.
  EXPECT_FALSE(user.remember);
  EXPECT_FALSE(user.isTourist);
  EXPECT_EQ(user.userIcon, "img/custom_user.jpg");
  TradeUserInfo trade;
  cfg.GetTradeUserInfo(trade);
  EXPECT_EQ(trade.Account, "8800123");
  EXPECT_FALSE(trade.IsRemember);
  // Entries that cannot be read keep their place as empty texts, so four stored entries give four
  // names.
  EXPECT_EQ(trade.HistoryNameList, (std::vector<std::string>{"A", "", "", ""}));
}

// A file of an earlier version, protected under the built-in key: read
// after the installation got its own key, and then written again under it,
// private, so that the built-in key opens nothing of it.
TEST(AccountsTest, FieldsStoredUnderTheBuiltInKeyMoveToTheInstallationsKey) {
  zt_test::ProgramFolder prog;
  AesBase aes;
  // Protects with whichever key is in force when it is called, so the file has to be built before
  // MakeInstallationKey.
  auto p = [&aes](const char* text) { return aes.EncrptyAESAndBase64(text); };
  zt_test::WriteFile(prog.Cfg("config.json"),
                     R"({"userinfo": {"mxtusername": ")" + p("demo") + R"(", "mxtpasswad": ")" + p("demo123") +
                         R"(", "token": ")" + p("tok-1") + R"(", "cascookie": ")" + p("cas-1") +
                         R"(", "remember": true, "isTourist": false},
                         "TradeUserInfo": {"Account": ")" +
                         p("1008600001") + R"(", "HistoryNameList": [{"name": ")" + p("1008600001") + R"("}]},
                         "proxy": {"bproxy": true, "ip": "10.0.0.1", "testuser": "u", "testpwd": ")" +
                         p("proxy-pw") + R"("}})");
  ::chmod(prog.Cfg("config.json").c_str(), 0644);
  const std::string before = zt_test::ReadFile(prog.Cfg("config.json"));

  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
  ASSERT_TRUE(AesBase::MakeInstallationKey());
  TUserInfo user;
  cfg.GetUserInfo(user);
  EXPECT_EQ(user.mxtpasswad, "demo123");  // still read
  ASSERT_TRUE(cfg.ReprotectStoredFields());

  struct stat st {};
  ASSERT_EQ(::stat(prog.Cfg("config.json").c_str(), &st), 0);
  // The rewrite narrows the mode from the 0644 set above to owner-only access; the mask drops the
  // file-type bits that stat returns as well.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  rapidjson::Document doc = ReadConfig(prog);
  std::vector<std::string> stored = {
      doc["userinfo"]["mxtusername"].GetString(),  doc["userinfo"]["mxtpasswad"].GetString(),
      doc["userinfo"]["token"].GetString(),        doc["userinfo"]["cascookie"].GetString(),
      doc["TradeUserInfo"]["Account"].GetString(), doc["TradeUserInfo"]["HistoryNameList"][0]["name"].GetString(),
      doc["proxy"]["testpwd"].GetString()};
  EXPECT_TRUE(doc["userinfo"]["remember"].IsTrue());
  // The file above had no "userIcon"; the rewrite adds it as an empty text, and the getter's
  // default picture path is not stored in its place.
  EXPECT_STREQ(doc["userinfo"]["userIcon"].GetString(), "");
  for (const std::string& text : stored) {
    // A changed text shows that the field was protected again, but not under which key; that is
    // settled below by taking the key file away.
    EXPECT_EQ(before.find(text), std::string::npos) << "not protected again: " << text;
    EXPECT_FALSE(aes.DecrptyAESAndBase64(text).empty());
  }
  const std::string protect = zt_test::ReadFile(prog.Cfg("protect.json"));
  ::unlink(prog.Cfg("protect.json").c_str());
  // The same AesBase opened these texts a moment ago, so the key is looked up at decryption and
  // not fixed at construction. With protect.json gone, none of them may open.
  for (const std::string& text : stored) EXPECT_EQ(aes.DecrptyAESAndBase64(text), "") << text;
  zt_test::WriteFile(prog.Cfg("protect.json"), protect);

  // What the getters give is what was stored.
  ZtCfg again;
  // A new object with no LoadConfigFile call: the getters fetch the stored data themselves, so
  // nothing here comes from the memory of cfg.
  again.GetUserInfo(user);
  EXPECT_EQ(user.mxtusername, "demo");
  EXPECT_EQ(user.mxtpasswad, "demo123");
  EXPECT_EQ(user.cascookie, "cas-1");
  TradeUserInfo trade;
  again.GetTradeUserInfo(trade);
  EXPECT_EQ(trade.Account, "1008600001");
  EXPECT_EQ(trade.HistoryNameList, (std::vector<std::string>{"1008600001"}));
  TProxyInfo proxy;
  again.GetProxyInfo(proxy);
  EXPECT_EQ(proxy.testpwd, "proxy-pw");
}

TEST(AccountsTest, TradeAccountAndHistoryRoundTrip) {
  zt_test::ProgramFolder prog;
  ZtCfg cfg;
  TradeUserInfo trade;
  trade.UserName = "张三";
  trade.Account = "8800123";
  trade.ExchDate = "20240105";
  trade.IsRemember = false;
  // Gives acct1000 to acct1011, all eight characters long, which is why one expected size fits
  // every stored entry below.
  for (int i = 0; i < 12; ++i) trade.HistoryNameList.push_back("acct" + std::to_string(1000 + i));
  ASSERT_TRUE(cfg.SetTradeUserInfo(trade));

  rapidjson::Document doc = ReadConfig(prog);
  const rapidjson::Value& s = doc["TradeUserInfo"];
  EXPECT_EQ(Keys(s), (std::vector<std::string>{"UserName", "UserId", "AcctType", "MemberId", "MemberName", "BranchId",
                                               "BranchName", "MSysStat", "BSysStat", "ExchDate", "SysDate", "ExchTime",
                                               "LastExchDate", "Account", "IsRemember", "HistoryNameList"}));
  EXPECT_STREQ(s["UserId"].GetString(), "");
  EXPECT_TRUE(s["IsRemember"].IsFalse());
  const rapidjson::Value& list = s["HistoryNameList"];
  ASSERT_EQ(list.Size(), 12u);
  AesBase aes;
  for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
    // Base64 turns each started group of three bytes into four characters: 34 bytes make 12
    // groups, hence 48. Protecting twice would give a longer text.
    std::string stored = list[i]["name"].GetString();
    // Each entry protected once: 8 bytes + marker = 34 bytes, 48 characters.
    EXPECT_EQ(stored.size(), 48u) << i;
    EXPECT_EQ(aes.DecrptyAESAndBase64(stored), trade.HistoryNameList[i]);
  }
  std::string file = zt_test::ReadFile(prog.Cfg("config.json"));
  for (const char* clear : {"acct1000", "acct1011", "8800123", "20240105"}) {
    EXPECT_EQ(file.find(clear), std::string::npos) << clear;
  }

  TradeUserInfo back;
  cfg.GetTradeUserInfo(back);
  EXPECT_EQ(back.UserName, "张三");
  EXPECT_EQ(back.Account, "8800123");
  EXPECT_EQ(back.UserId, "");
  EXPECT_FALSE(back.IsRemember);
  EXPECT_EQ(back.HistoryNameList, trade.HistoryNameList);
}

}  // namespace
