// The wizard's entries from the short-key file and from the client store's
// contracts (the in-process simulator's market), and the search over them.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/quote/WizardData.h"
#include "ztwnd/quote/WizardSearch.h"

namespace {

// Two commands of each kind: a bus text and steps that add or replace.
constexpr const char* kShortKeys = R"json({
  "A1": {"desc": "自选品种", "Fn": false, "CanGoBack": false, "cmd": {"m_PageType": 2}},
  "F8": {"desc": "日K线图", "Fn": true, "CanGoBack": true, "cmd": {"m_PageType": 3}},
  "UA": {"desc": "登录", "Fn": false, "CanGoBack": true, "cmd": "ztclientDlg?Wnd=userLoginWnd&Status=Open"}
})json";

// Keeps the order of the entries, since most checks here are about order and not only about
// content.
std::vector<std::wstring> Codes(const CWizardData& data) {
  std::vector<std::wstring> codes;
  for (const WIZARD_DATA& d : data.Get()) codes.push_back(d.strCode);
  return codes;
}

WIZARD_DATA Entry(std::wstring code, std::wstring initials, std::wstring type) {
  WIZARD_DATA d;
  d.strCode = std::move(code);
  d.strInitials = std::move(initials);
  d.strType = std::move(type);
  return d;
}

TEST(WizardDataTest, ListOperations) {
  CWizardData data;
  const WIZARD_DATA a = Entry(L"A", L"", L"SGE");
  const WIZARD_DATA b = Entry(L"B", L"", L"SHFE");
  data.Add(a, true);
  data.Add(a, true);
  data.Add(a, false);
  EXPECT_EQ(data.Size(), 2);
  // Of the three single adds above one was dropped as a duplicate, which left two. The vector form
  // drops nothing, and it puts its block in front of the entries already there.
  data.Add(std::vector<WIZARD_DATA>{b, b});
  EXPECT_EQ(Codes(data), (std::vector<std::wstring>{L"B", L"B", L"A", L"A"}));
  EXPECT_EQ(data.GetByType(L"SGE").size(), 2u);
  // With four entries the valid indexes are 0 to 3. An index on either side gives a default entry
  // instead of failing.
  EXPECT_EQ(data.Get(-1), WIZARD_DATA{});
  EXPECT_EQ(data.Get(4), WIZARD_DATA{});
  WIZARD_DATA caseOnly = a;
  caseOnly.strCode = L"a";
  EXPECT_FALSE(caseOnly == a);
  // Deletes by type, so both SHFE entries go at once.
  data.Delete(L"SHFE");
  EXPECT_EQ(Codes(data), (std::vector<std::wstring>{L"A", L"A"}));
  data.Clear();
  EXPECT_TRUE(data.IsEmpty());
}

// The order of types decides within a group; an unknown type never shows;
// a key matched twice is listed once; Back restores the level before.
TEST(WizardSearchTest, GroupsByPositionThenTypeOrder) {
  CWizardData all;
  all.Add(Entry(L"AGAU", L"", L"SGE"), false);
  all.Add(Entry(L"AU9999", L"hj9999", L"SHFE"), false);
  all.Add(Entry(L"MAU", L"", L"SGE"), false);
  all.Add(Entry(L"AU1", L"", L"GOLD"), false);  // not in the order
  all.Add(Entry(L"AUX", L"AUX", L"SHORT_KEY"), false);
  all.Add(Entry(L"AUTD", L"", L"SGE"), false);
  WizardSearch search;
  search.SetSortRules({L"SGE", L"SHFE", L"SHORT_KEY"});
  search.NewSearch(all);

  const CWizardData a = search.StartOrNarrow(L"a");
  // The first four have the A at 0 and are ordered by type: two of SGE in the order they were
  // added, then SHFE, then the short key. MAU has it at 1 and comes last although it is of SGE.
  EXPECT_EQ(Codes(a), (std::vector<std::wstring>{L"AGAU", L"AUTD", L"AU9999", L"AUX", L"MAU"}));
  const CWizardData au = search.StartOrNarrow(L"au");
  // AGAU was placed by its A at 0, where a G follows. Narrowing drops it, and the "AU" at its
  // position 2 does not bring it back.
  EXPECT_EQ(Codes(au), (std::vector<std::wstring>{L"AUTD", L"AU9999", L"AUX", L"MAU"}));
  // A search without a match is a level too, so the first Back below returns to "au" and the
  // second to "a". The third finds no level left, and a further one does no harm.
  EXPECT_TRUE(search.StartOrNarrow(L"auq").IsEmpty());
  EXPECT_EQ(Codes(search.Back()), Codes(au));
  EXPECT_EQ(Codes(search.Back()), Codes(a));
  EXPECT_TRUE(search.Back().IsEmpty());
  EXPECT_TRUE(search.Back().IsEmpty());

  // A new search starts over whatever was typed before.
  search.NewSearch(all);
  EXPECT_EQ(Codes(search.StartOrNarrow(L"9")), (std::vector<std::wstring>{L"AU9999"}));
  // NewSearch dropped the earlier levels, so only the one for "9" is counted.
  EXPECT_EQ(search.Depth(), 1);
}

TEST(WizardCfgTest, OrderIsTheRequestedShownMarketsThenShortKeys) {
  zt_test::ProgramFolder program;
  ASSERT_TRUE(zt_test::WriteFile(program.Cfg("config.json"), R"json({"markets": {"market": [
    {"id": "SGE", "name": "a", "bShow": true, "bNeedReq": true},
    {"id": "ZXPZ", "name": "b", "bShow": true, "bNeedReq": false},
    {"id": "GOLD", "name": "c", "bShow": false, "bNeedReq": true},
    {"id": "SHFE", "name": "d", "bShow": true, "bNeedReq": true}]}})json"));
  ASSERT_TRUE(ZtCfg().LoadConfigFile("config.json"));
  CWizardCfg cfg;
  // A market needs both flags: ZXPZ falls out for bNeedReq and GOLD for bShow. SHORT_KEY is no
  // market in the file and is added at the end.
  EXPECT_EQ(cfg.GetSortRules(), (std::vector<std::wstring>{L"SGE", L"SHFE", L"SHORT_KEY"}));
  // The file above sets no layout for the wizard, so these three are the defaults.
  EXPECT_EQ(cfg.GetMaxCol(), 2);
  EXPECT_EQ(cfg.GetFirstColWidth(), 70);
  EXPECT_EQ(cfg.GetOthersColWidth(), 120);
}

TEST(WizardShortKeyTest, EntriesFollowTheFile) {
  zt_test::ProgramFolder program;
  ASSERT_TRUE(zt_test::WriteFile(program.Cfg("config.json"), R"({"ShortKey": {"cfgpath": "keys.json"}})"));
  ASSERT_TRUE(ZtCfg().LoadConfigFile("config.json"));
  CWizardShortKeyData source;
  EXPECT_TRUE(source.Load().IsEmpty());  // no file yet

  ASSERT_TRUE(zt_test::WriteFile(program.Cfg("keys.json"), kShortKeys));
  // The same source object found no file a moment ago, so Load reads the disk on each call and
  // keeps no earlier result.
  const CWizardData data = source.Load();
  ASSERT_EQ(data.Size(), 3);
  EXPECT_EQ(data.Get(0).strCode, L"A1");
  EXPECT_EQ(data.Get(0).strName, L"自选品种");
  EXPECT_EQ(data.Get(0).strType, L"SHORT_KEY");
  EXPECT_TRUE(data.Get(0).strInitials.empty());
  EXPECT_FALSE(data.Get(0).bBusCmd);
  EXPECT_FALSE(data.Get(0).bNewStep);
  // CanGoBack in the file becomes bNewStep, and a cmd that is a text instead of an object becomes
  // bBusCmd.
  EXPECT_TRUE(data.Get(1).bNewStep);
  EXPECT_TRUE(data.Get(2).bBusCmd);
  // The parameters come out in the order of their names: the file has Wnd before Status.
  EXPECT_EQ(data.Get(2).strCmd, "ztclientDlg?Status=Open&Wnd=userLoginWnd");

  // A file cut off in the middle gives an empty list, not the three entries loaded before.
  ASSERT_TRUE(zt_test::WriteFile(program.Cfg("keys.json"), "{\"A1\": "));
  EXPECT_TRUE(source.Load().IsEmpty());
}

TEST(WizardCommandTest, BusAndStepForms) {
  // CreateCmd needs neither sort rules nor a callback, so both are left empty.
  CWizardSrvContractData source({}, {});
  EXPECT_EQ(source.CreateCmd("Au(T+D).SGE", true), "ztclientDlg?Obj=Au(T+D).SGE&Status=Open&Wnd=klineMainWnd");
  EXPECT_EQ(source.CreateCmd("Au(T+D).SGE", false), R"({"m_PageType":3,"m_strContract":"Au(T+D).SGE"})");
}

class WizardStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(zt_test::WriteFile(session.Program().Cfg("shortkey.json"), kShortKeys)); }

  // The wizard's entries as the window gathers them: the contracts first.
  CWizardData Entries() {
    CWizardData all;
    // Adding a list puts it in front of what is there, so the short keys go in first for the
    // contracts to end up ahead of them.
    all.Add(shortKeys.Load().Get());
    all.Add(contracts.Load().Get());
    return all;
  }

  // Members are built in this order and destroyed in reverse: the session exists before the
  // contract source and outlives it, and so does the counter that the source's callback raises.
  zt_test::StoreSession session;
  int updates = 0;
  CWizardShortKeyData shortKeys;
  CWizardSrvContractData contracts{{}, [this] { ++updates; }};
};

TEST_F(WizardStoreTest, ContractsOfTheStoreAreFoundByCodeAndInitials) {
  ASSERT_TRUE(session.LogIn());
  ASSERT_TRUE(session.PassUntil([&] { return updates > 0; }));
  const int loaded = contracts.Load().Size();
  EXPECT_EQ(loaded, 17);

  const WIZARD_DATA au = contracts.Load().Get(0);
  EXPECT_EQ(au.strCode, L"Au(T+D)");
  EXPECT_EQ(au.strName, L"黄金延期");
  EXPECT_EQ(au.strInitials, L"hjyq");
  EXPECT_EQ(au.strType, L"SGE");
  // The code shown drops the market suffix, but the command keeps the full id, which is what the
  // chart page is opened with.
  EXPECT_EQ(au.strCmd, R"({"m_PageType":3,"m_strContract":"Au(T+D).SGE"})");
  EXPECT_FALSE(au.bBusCmd);
  EXPECT_TRUE(au.bNewStep);

  // The same contracts again: nothing new, but the wizard hears of it.
  const int before = updates;
  // Called directly, without passing time, so the callback must run within Update for the count to
  // be one higher. The unchanged size shows that the contracts are not added a second time.
  contracts.Update(ZTM_CONTRACTS_LOADED);
  EXPECT_EQ(contracts.Load().Size(), loaded);
  EXPECT_EQ(updates, before + 1);

  WizardSearch search;
  search.SetSortRules(CWizardCfg().GetSortRules());
  auto type = [&](const std::wstring& text) {
    // Only a text of one character starts a new search. A longer one narrows the search before it,
    // so its first letter has to be typed first, as with "h" before "hj".
    if (text.size() == 1) search.NewSearch(Entries());
    return Codes(search.StartOrNarrow(text));
  };
  const std::vector<std::wstring> a = type(L"A");
  // SGE's group at 0, SHFE's, the short keys, then the codes with A second.
  EXPECT_EQ(a,
            (std::vector<std::wstring>{L"Au(T+D)", L"Ag(T+D)", L"Au99.99", L"Au99.95", L"Au100g", L"au2702", L"au2706",
                                       L"ag2702", L"ag2706", L"A1", L"mAu(T+D)", L"XAU", L"XAG", L"XAP", L"UA"}));
  EXPECT_EQ(type(L"AU"), (std::vector<std::wstring>{L"Au(T+D)", L"Au99.99", L"Au99.95", L"Au100g", L"au2702", L"au2706",
                                                    L"mAu(T+D)", L"XAU"}));
  // 黄金延期, 黄金99.99 ... by their initials; mini gold by "mnhjyq".
  type(L"h");
  const std::vector<std::wstring> hj = type(L"hj");
  EXPECT_EQ(hj.front(), L"Au(T+D)");
  EXPECT_NE(std::find(hj.begin(), hj.end(), L"au2702"), hj.end());
  EXPECT_NE(std::find(hj.begin(), hj.end(), L"mAu(T+D)"), hj.end());
  EXPECT_EQ(std::find(hj.begin(), hj.end(), L"Ag(T+D)"), hj.end());
  // 白银延期 (byyq) only by its initials; 铂金 (bj) parts at the second letter.
  type(L"B");
  EXPECT_EQ(type(L"BY"), (std::vector<std::wstring>{L"Ag(T+D)", L"ag2702", L"ag2706", L"XAG"}));
  // 黄金99.99 has the 9 at 2 in its code and its initials: listed once.
  const std::vector<std::wstring> nine = type(L"9");
  EXPECT_EQ(std::count(nine.begin(), nine.end(), L"Au99.99"), 1);
}

TEST_F(WizardStoreTest, ShortKeyTypeZeroMakesBusCommands) {
  std::string config = zt_test::ReadFile(session.Program().Cfg("config.json"));
  const std::string from = "\"type\": 1";
  ASSERT_NE(config.find(from), std::string::npos);
  // Swaps the first match in the text. The assertion above is needed because replace throws when
  // it is given npos.
  config.replace(config.find(from), from.size(), "\"type\": 0");
  ASSERT_TRUE(zt_test::WriteFile(session.Program().Cfg("config.json"), config));
  // Loaded again before the login, so that the contracts' commands are built under the new
  // setting.
  ASSERT_TRUE(ZtCfg().LoadConfigFile("config.json"));

  ASSERT_TRUE(session.LogIn());
  ASSERT_TRUE(session.PassUntil([&] { return updates > 0; }));
  const WIZARD_DATA au = contracts.Load().Get(0);
  EXPECT_EQ(au.strCmd, "ztclientDlg?Obj=Au(T+D).SGE&Status=Open&Wnd=klineMainWnd");
  EXPECT_TRUE(au.bBusCmd);
}

}  // namespace
