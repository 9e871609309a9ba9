// The watch-list service: the guest's default list, the list that follows
// the client store's ids, the callbacks, and the toggle against the
// simulated configuration server. Each test runs in a process of its own,
// so each gets a fresh service.
#include <gtest/gtest.h>

#include <utility>

#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/store/Warner.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/quote/ZXPZ.h"

namespace {

const std::vector<std::string> kDefaults = {"Au(T+D).SGE", "Ag(T+D).SGE", "mAu(T+D).SGE",
                                            "XAU.GOLD",    "XAG.GOLD",    "USD.FOREX"};

std::vector<std::string> List() {
  std::vector<std::string> out;
  CZXPZ::getInstance()->GetZXPZs(out);
  return out;
}

TEST(ZXPZ, AGuestSeesTheDefaultsAndIsAskedToLogInToChangeThem) {
  zt_test::StoreSession session;
  CZXPZ& zxpz = *CZXPZ::getInstance();
  EXPECT_EQ(List(), kDefaults);
  EXPECT_TRUE(zxpz.IsZXPZ("xau.gold"));
  EXPECT_FALSE(zxpz.IsZXPZ("XAU"));
  for (const auto& [id, exchange] :
       std::vector<std::pair<std::string, std::string>>{{"Au(T+D).SGE", "SGE"}, {"Au99.99.SGE", "SGE"}, {"Au", ""}}) {
    EXPECT_EQ(CZXPZ::GetXchgID(id), exchange) << id;
  }

  zt_test::BoxAnswers boxes;
  boxes.Answer(1, zt_test::BoxAnswers::kEscape);
  EXPECT_TRUE(zxpz.HandleZXPZ("Au(T+D).SGE"));
  ASSERT_TRUE(boxes.Done());
  EXPECT_EQ(List(), kDefaults);
  EXPECT_EQ(CWarner::AfxGetWarnManager()->GetCurInstStateforWarn("Au(T+D).SGE"), CWarner::EmWarnGuest);
}

class ZXPZSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CZXPZ::getInstance();  // hears the store's ids from the login on
    ASSERT_TRUE(session.LogIn(zt_test::WithoutStartingWatchLists));
    ASSERT_TRUE(session.PassUntil([&] { return ids.Count(ZTM_OPTIONAL_UPDATED) > 0; }));
    ids.Take();
  }
  bool Listed(const std::string& id) {
    return session.PassUntil([&] { return CZXPZ::getInstance()->IsZXPZ(id); });
  }

  zt_test::StoreSession session;
  zt_test::IdRecorder ids;
};

TEST_F(ZXPZSimTest, TheListFollowsTheStoreAndCallsEveryLiveCallback) {
  CZXPZ& zxpz = *CZXPZ::getInstance();
  CDataStorage& store = session.Store();
  std::vector<std::pair<char, unsigned>> calls;
  const int a = zxpz.Register([&](unsigned id, long) { calls.emplace_back('A', id); });
  const int b = zxpz.Register([&](unsigned id, long) { calls.emplace_back('B', id); });
  zxpz.Cancel(a);
  const int c = zxpz.Register([&](unsigned id, long) { calls.emplace_back('C', id); });
  EXPECT_NE(c, b);

  // A code with a point keeps it; the store's entry is numbered after the others.
  const size_t entries = store.GetOptionalContractMap().size();
  ASSERT_TRUE(zxpz.HandleZXPZ("Au99.99.SGE"));
  ASSERT_TRUE(session.PassUntil([&] { return store.GetOptionalContractMap().count("Au99.99") != 0; }));
  ASSERT_TRUE(Listed("Au99.99.SGE"));
  const ztwnd_data::OptionalContract& entry = store.GetOptionalContractMap().at("Au99.99");
  EXPECT_EQ(entry.strMarketCode, "SGE");
  EXPECT_EQ(entry.strContractName, "黄金99.99");
  EXPECT_EQ(entry.nOrderBy, static_cast<int>(entries));
  EXPECT_EQ(List().size(), store.GetOptionalContractVec().size());
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), std::make_pair('B', static_cast<unsigned>(b)));
  EXPECT_EQ(calls.back(), std::make_pair('C', static_cast<unsigned>(c)));
  for (const auto& call : calls) EXPECT_NE(call.first, 'A');

  // Toggling again removes it by its code; an unknown contract changes nothing.
  ASSERT_TRUE(zxpz.HandleZXPZ("Au99.99.SGE"));
  ASSERT_TRUE(session.PassUntil([&] { return !zxpz.IsZXPZ("Au99.99.SGE"); }));
  EXPECT_FALSE(zxpz.HandleZXPZ("Nothing.SGE"));

  // Logging out brings the defaults back, each window hears it once.
  calls.clear();
  CMsgDipatch::GetInstance()->Dispatch(ZTM_STORAGE_UNINITED);
  ASSERT_TRUE(session.PassUntil([&] { return calls.size() >= 2; }));
  EXPECT_EQ(List(), kDefaults);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ZXPZSimTest, TheWarningStateOfAContractComesFromTheStore) {
  CWarner& warner = *CWarner::AfxGetWarnManager();
  EXPECT_EQ(warner.GetCurInstStateforWarn("Au(T+D).SGE"), CWarner::EmWarnNone);
  ztwnd_data::TWarningInfo info;
  info.strContract = "Au(T+D).SGE";
  info.bPriceUp = true;
  info.dPriceUp = 100000;
  session.Store().WarningAdd(info);
  ASSERT_TRUE(session.PassUntil([&] { return warner.GetCurInstStateforWarn("Au(T+D).SGE") != CWarner::EmWarnNone; }));
  const bool active = session.Store().GetWarnInfosMap().at("Au(T+D).SGE")->bActive;
  EXPECT_EQ(warner.GetCurInstStateforWarn("Au(T+D).SGE"), active ? CWarner::EmWarnOn : CWarner::EmWarnOff);

  std::string opened;
  warner.SetSettingWndOpener([&](const std::string& id) { opened = id; });
  warner.ShowWarningSettingWnd("Ag(T+D).SGE");
  EXPECT_EQ(opened, "Ag(T+D).SGE");
}

}  // namespace
