// Navigation steps: the history of the step manager, its posts to the
// registered windows (headless, the test's thread as the UI thread), and
// steps read from JSON over a step that already holds values.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/base/testing/TestWindows.h"
#include "ztwnd/framework/StepManager.h"

namespace {

// Exercises the step history, its posts to windows and the reading of steps from JSON, with small
// helpers that make the results easy to compare. Steps that differ only in page type turn a
// history into a plain list of numbers, and a whole step flattened to text shows a change in any
// member with one comparison. Each history test builds its own manager, so no steps leak from one
// test to the next. The posting test also needs real windows and runs the message loop until idle
// before it counts. The reader tests read JSON over a step that is already filled.
STEP_CONF Page(int pageType) {
  STEP_CONF step;
  step.m_PageType = pageType;
  return step;
}

// Every member of a step, for comparing whole steps.
std::string Dump(const STEP_CONF& s) {
  // A new member of STEP_CONF has to be written here too, or the comparisons below would not
  // notice it changing. Flags run together as digits: the chart part of the unusual step reads
  // 001,12,1,7,6.
  std::wostringstream out;
  const ContractDetailsSC& d = s.m_ContractDetailsSC;
  out << s.m_PageType << L'|' << s.m_strContract.GetString() << L'|' << s.m_ContractListSC.bRightInfoShow
      << s.m_ContractListSC.strExchageId.GetString() << L'|' << s.m_OptionalListSC.bRightInfoShow
      << s.m_OptionalListSC.strExchageId.GetString() << L'|' << d.bRightInfoShow << d.bDownInfoShow << d.bIsKLineWnd
      << L',' << d.emKlineCycle << L',' << d.emKlineMaOrOther << L',' << d.emKlineIndex << L',' << d.emKlineMapCount
      << L'|' << s.m_LiveSC.strURL.GetString() << L'|' << s.m_InformationSC.strURL.GetString() << L'|'
      << s.m_MoreInfoSC.strURL.GetString() << L'|' << s.m_DealDetailSC.bRightInfoShow;
  std::wstring w = out.str();
  // Each wide character is cut to one char, so different non-ASCII texts could dump alike. The
  // UTF-8 test therefore compares the member itself.
  return std::string(w.begin(), w.end());  // the test texts are ASCII
}

// A step unlike the default in every member.
STEP_CONF Unusual() {
  // A member left at its default here could be reset by the reader without any test seeing it, so
  // a new member needs an unlike value as well.
  STEP_CONF s;
  s.m_PageType = 9;
  s.m_strContract = L"Ag(T+D).SGE";
  s.m_ContractListSC.bRightInfoShow = FALSE;
  s.m_ContractListSC.strExchageId = L"SHFE";
  s.m_OptionalListSC.bRightInfoShow = FALSE;
  s.m_OptionalListSC.strExchageId = L"X";
  s.m_ContractDetailsSC.bRightInfoShow = FALSE;
  s.m_ContractDetailsSC.bDownInfoShow = FALSE;
  s.m_ContractDetailsSC.bIsKLineWnd = TRUE;
  s.m_ContractDetailsSC.emKlineCycle = 12;
  s.m_ContractDetailsSC.emKlineMaOrOther = 1;
  s.m_ContractDetailsSC.emKlineIndex = 7;
  s.m_ContractDetailsSC.emKlineMapCount = 6;
  s.m_LiveSC.strURL = L"http://live";
  s.m_InformationSC.strURL = L"http://info";
  s.m_MoreInfoSC.strURL = L"http://more";
  s.m_DealDetailSC.bRightInfoShow = FALSE;
  return s;
}

// The parser gets the step's address and writes into it, so what the step held before the call
// matters. The return value is the parser's own verdict.
bool Read(STEP_CONF& step, const std::string& json) { return CJsonStructParser(&step, "").JsonToStruct(json); }

// Goes back to the oldest step and returns the page types from there on.
std::vector<int> PageTypes(CStepManager& m) {
  while (m.CanGoBack() != 0) m.GoBack();
  // The oldest step is recorded before the loop, which adds a type only after a move. The walk
  // leaves the manager on its newest step, wherever it stood before.
  std::vector<int> types{m.GetCurrentStep().m_PageType};
  while (m.CanGoForward() != 0) {
    m.GoForward();
    types.push_back(m.GetCurrentStep().m_PageType);
  }
  return types;
}

}  // namespace

TEST(StepManager, AFreshManagerHoldsTheDefaultStep) {
  CStepManager m;
  STEP_CONF current = m.GetCurrentStep();
  // The history is never empty: this default step counts as the first one, and it is the 2 that
  // heads the page lists in the tests below.
  EXPECT_EQ(current.m_PageType, 2);
  EXPECT_EQ(current.m_strContract, CString(L"Au(T+D).SGE"));
  EXPECT_EQ(current.m_ContractListSC.strExchageId, CString(L"SGE"));
  EXPECT_EQ(current.m_OptionalListSC.strExchageId, CString(L"ZXPZ"));
  EXPECT_EQ(current.m_ContractDetailsSC.emKlineMapCount, 4);
  EXPECT_EQ(m.CanGoBack(), 0);
  EXPECT_EQ(m.CanGoForward(), 0);
  EXPECT_EQ(m.GetStepCount(), 1);
  EXPECT_EQ(&AfxGetStepManager(), &AfxGetStepManager());
}

TEST(StepManager, SixtyStepsKeepTheNewestFifty) {
  CStepManager m;
  // With the default step, 61 steps go in. The oldest 11 fall out, the default and 101 to 110,
  // which leaves 111 to 160.
  for (int i = 1; i <= 60; ++i) m.GoStep(Page(100 + i));
  EXPECT_EQ(m.GetStepCount(), 50);
  // The answer is the number of steps behind the current one, not just yes or no.
  EXPECT_EQ(m.CanGoBack(), 49);
  EXPECT_EQ(m.CanGoForward(), 0);
  EXPECT_EQ(m.GetCurrentStep().m_PageType, 160);
  std::vector<int> types = PageTypes(m);
  ASSERT_EQ(types.size(), 50u);
  EXPECT_EQ(types.front(), 111);
  EXPECT_EQ(types.back(), 160);
}

TEST(StepManager, AStepAfterGoingBackDropsTheForwardHistory) {
  CStepManager m;
  m.GoStep(Page(1));
  m.GoStep(Page(3));
  m.GoStep(Page(10));
  m.GoBack();
  m.GoBack();
  EXPECT_EQ(m.GetCurrentStep().m_PageType, 1);
  // Pages 3 and 10 both lie ahead, yet the answer is 1, so unlike CanGoBack this is no distance.
  EXPECT_EQ(m.CanGoForward(), 1);
  // The history 2, 1, 3, 10 is cut after the current page 1 before 9 is added, so the count falls
  // from 4 to 3.
  m.GoStep(Page(9));
  EXPECT_EQ(m.GetStepCount(), 3);
  EXPECT_EQ(m.CanGoForward(), 0);
  EXPECT_EQ(PageTypes(m), (std::vector<int>{2, 1, 9}));
}

// A replacing step replaces the newest one, also after GoBack (the page
// shown stays in the history), and is what the windows then read as the
// current step.
TEST(StepManager, SetStepReplacesTheNewestStepAndShowsIt) {
  CStepManager m;
  m.GoStep(Page(1));
  m.GoStep(Page(3));
  m.GoBack();
  m.GoBack();
  // The manager stands on the oldest step, page 2, of 2, 1, 3. The 3 is replaced, not the 2, and
  // the position jumps to the new step at the end.
  m.SetStep(Page(6), 0);
  EXPECT_EQ(PageTypes(m), (std::vector<int>{2, 1, 6}));
  EXPECT_EQ(m.GetCurrentStep().m_PageType, 6);
  EXPECT_EQ(m.CanGoForward(), 0);
  m.GoBack();
  EXPECT_EQ(m.GetCurrentStep().m_PageType, 1);
  // Without Back it is the current step itself.
  m.GoForward();
  m.SetStep(Page(9), 0);
  EXPECT_EQ(PageTypes(m), (std::vector<int>{2, 1, 9}));
}

class StepManagerPosts : public zt_test::WindowTest {};

TEST_F(StepManagerPosts, EveryChangePostsToEachRegisteredWindowOnce) {
  HWND a = zt_test::MakePopup({0, 0, 50, 50});
  HWND b = zt_test::MakePopup({60, 0, 110, 50});
  zt::headless::MessageSpy spy{a, b};
  spy.Only({WM_STEP_MANAGER});
  CStepManager m;
  // Window a is added twice but must get one post per change. Adding b first also makes the order
  // check below tell handle order from order of registration whenever a has the lower handle.
  m.AddHwnd(b);
  m.AddHwnd(a);
  m.AddHwnd(a);
  // Clearing first keeps earlier posts out of the count, and running until idle lets the new ones
  // arrive. The pair holds the count for a, then for b.
  auto posts = [&](const std::function<void()>& change) {
    spy.Clear();
    change();
    zt::headless::RunUntilIdle();
    return std::make_pair(spy.Count(WM_STEP_MANAGER, a), spy.Count(WM_STEP_MANAGER, b));
  };
  using Posts = std::pair<int, int>;
  // A move with nowhere to go still posts, although the position stays the same.
  EXPECT_EQ(posts([&] { m.GoBack(); }), Posts(1, 1)) << "at the oldest step";
  EXPECT_EQ(m.CanGoBack(), 0);
  EXPECT_EQ(posts([&] { m.GoForward(); }), Posts(1, 1)) << "at the newest step";
  EXPECT_EQ(posts([&] { m.GoStep(Page(1)); }), Posts(1, 1));
  // The second argument decides about the post: 0 replaces the step silently, 1 also tells the
  // windows.
  EXPECT_EQ(posts([&] { m.SetStep(Page(3), 0); }), Posts(0, 0));
  EXPECT_EQ(posts([&] { m.SetStep(Page(3), 1); }), Posts(1, 1));
  EXPECT_EQ(posts([&] { m.PostMsg(); }), Posts(1, 1));
  EXPECT_EQ(posts([&] {}), Posts(0, 0));

  spy.Clear();
  m.GoBack();
  zt::headless::RunUntilIdle();
  std::vector<zt::headless::SpiedMessage> seen = spy.Messages();
  ASSERT_EQ(seen.size(), 2u);
  // std::less gives a total order over handles even where they are pointers, which a plain
  // comparison does not promise.
  EXPECT_EQ(seen[0].hwnd, std::min(a, b, std::less<HWND>())) << "ascending handle order";
  for (const auto& s : seen) {
    // The message carries no data, so a window has to ask the manager for the current step.
    EXPECT_EQ(s.wParam, 0u);
    EXPECT_EQ(s.lParam, 0);
  }
}

TEST(StepConf, MembersTheJsonLacksKeepTheirValues) {
  const STEP_CONF before = Unusual();
  STEP_CONF step = before;
  ASSERT_TRUE(Read(step, R"({"m_PageType": 3})"));
  STEP_CONF expected = before;
  expected.m_PageType = 3;
  EXPECT_EQ(Dump(step), Dump(expected));

  // Starting again from the full step drops the page type 3 of the first read.
  step = before;
  ASSERT_TRUE(Read(step, R"({"m_strContract": "Pt9995.SGE",
      "m_ContractDetailsSC": {"bIsKLineWnd": false, "emKlineCycle": 2},
      "m_OptionalListSC": {"strExchageId": "ZXPZ"}})"));
  // Scenes are merged member by member: two of the seven chart members are given, and the other
  // five, such as emKlineIndex 7, must survive.
  expected = before;
  expected.m_strContract = L"Pt9995.SGE";
  expected.m_ContractDetailsSC.bIsKLineWnd = FALSE;
  expected.m_ContractDetailsSC.emKlineCycle = 2;
  expected.m_OptionalListSC.strExchageId = L"ZXPZ";
  EXPECT_EQ(Dump(step), Dump(expected));
}

TEST(StepConf, TextsAreUtf8) {
  STEP_CONF step;
  // The narrow literal holds UTF-8 bytes and the wide one the decoded text, so widening byte by
  // byte would fail here.
  ASSERT_TRUE(Read(step, R"({"m_LiveSC": {"strURL": "http://127.0.0.1/直播"}})"));
  EXPECT_EQ(step.m_LiveSC.strURL, CString(L"http://127.0.0.1/直播"));
}

// The list scene alone leaves a member given as an object; the others
// read it with the boolean getter (false).
TEST(StepConf, AnObjectForAListSceneMemberIsIgnored) {
  STEP_CONF step;
  ASSERT_TRUE(Read(step, R"({"m_ContractListSC": {"bRightInfoShow": {"x": 0}, "strExchageId": {"id": "SHFE"}},
      "m_OptionalListSC": {"bRightInfoShow": {"x": 0}}})"));
  EXPECT_EQ(step.m_ContractListSC.bRightInfoShow, TRUE);
  EXPECT_EQ(step.m_ContractListSC.strExchageId, CString(L"SGE"));
  EXPECT_EQ(step.m_OptionalListSC.bRightInfoShow, FALSE);

  // Plain values for the same two members are taken, so it was the object type that made the
  // reader skip them above.
  ASSERT_TRUE(Read(step, R"({"m_ContractListSC": {"bRightInfoShow": false, "strExchageId": "SHFE"}})"));
  EXPECT_EQ(step.m_ContractListSC.bRightInfoShow, FALSE);
  EXPECT_EQ(step.m_ContractListSC.strExchageId, CString(L"SHFE"));
}

TEST(StepConf, TheInformationSceneIsReadUnderEitherName) {
  struct Case {
    const char* json;
    bool result;
    const wchar_t* url;
  };
  // With both names present the one with m_ wins, even when it comes second in the text. If its
  // value is not an object, the other name is used.
  const Case cases[] = {
      {R"({"m_InformationSC": {"strURL": "http://a"}})", true, L"http://a"},
      {R"({"InformationSC": {"strURL": "http://b"}})", true, L"http://b"},
      {R"({"InformationSC": {"strURL": "http://b"}, "m_InformationSC": {"strURL": "http://a"}})", true, L"http://a"},
      {R"({"m_InformationSC": "http://a", "InformationSC": {"strURL": "http://b"}})", true, L"http://b"},
      // Without "strURL" the scene says false, which is the step's result
      // unless a later scene ran.
      {R"({"m_InformationSC": {}})", false, L"old"},
      {R"({"m_InformationSC": {}, "DealDetailSC": {"bRightInfoShow": true}})", true, L"old"},
  };
  for (const Case& c : cases) {
    STEP_CONF step;
    // The old address shows whether the scene wrote anything, even where the overall result is
    // true because of another scene.
    step.m_InformationSC.strURL = L"old";
    EXPECT_EQ(Read(step, c.json), c.result) << c.json;
    EXPECT_EQ(step.m_InformationSC.strURL, CString(c.url)) << c.json;
  }
}

TEST(StepConf, TextsThatAreNoStepChangeNothing) {
  // The last two texts hold a complete m_PageType before the error. The page must still be 9
  // afterwards, so nothing may be written until the whole text has parsed.
  for (const char* text : {"", "{", "[1, 2]", "3", R"({"m_PageType": 3,})", "{\"m_PageType\": 3} x"}) {
    STEP_CONF step = Unusual();
    EXPECT_FALSE(Read(step, text)) << text;
    EXPECT_EQ(Dump(step), Dump(Unusual())) << text;
  }
}
