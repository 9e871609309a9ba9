// The wizard over a test main window on the headless backend, with input
// injected as a user types: the main window hands every message it
// pre-translates to the wizard, as the client's main window does.
#include <gtest/gtest.h>

#include <memory>

#include "ZTControls/grid/GridCtrl.h"
#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestSupport.h"
#include "platform/headless/Headless.h"
#include "platform/mfc/Edit.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztwnd/Resource.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/quote/WizardWnd.h"

namespace {

using zt::headless::PressKey;
using zt::headless::RunUntilIdle;
using zt::headless::TypeText;

// Stands in for the client's main window: a list pane, another pane's
// edit, and the pre-translate hand-over to the wizard.
class CTestMainWnd : public CWnd {
 public:
  // The list covers x 0 to 500 and the edit starts at 520, so the two panes never overlap and each
  // can take the focus on its own.
  BOOL Make(const CRect& screen) {
    if (!CreateEx(0, nullptr, L"main", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, screen, nullptr, 0)) return FALSE;
    list.Create(CRect(0, 0, 500, 560), this, 10, WS_CHILD | WS_VISIBLE);
    list.SetListMode(TRUE);
    list.SetColumnCount(2);
    list.SetRowCount(3);
    for (int row = 0; row < 3; ++row) {
      list.SetItemText(row, 0, std::vector<const wchar_t*>{L"Au(T+D)", L"Ag(T+D)", L"au2702"}[row]);
      list.SetItemText(row, 1, std::vector<const wchar_t*>{L"黄金延期", L"白银延期", L"黄金2702"}[row]);
      list.SetRowHeight(row, 25);
    }
    list.SetColumnWidth(0, 120);
    list.SetColumnWidth(1, 160);
    return order.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(520, 20, 700, 44), this, 11);
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    // The wizard sees the message first, but its answer does not stop the base class from handling
    // it too. Without a wizard the window works as a plain one.
    if (wizard != nullptr) wizard->PreProcessMsg(msg);
    return CWnd::PreTranslateMessage(msg);
  }

  CGridCtrl list;
  CEdit order;  // the order entry of another pane
  // Not owned. The fixture sets it once the wizard's window exists and clears it before that
  // window goes.
  CWizardWnd* wizard = nullptr;
};

class FixedSource : public CWizardSource {
 public:
  // Gives the same entries on each Load, so these tests depend neither on a file nor on the store.
  explicit FixedSource(CWizardData data) : data_(std::move(data)) {}
  CWizardData Load() override { return data_; }

 private:
  CWizardData data_;
};

// The id with its market goes into the command only, while the code is what is searched and shown.
// bNewStep makes the contract open as a new page instead of replacing one.
WIZARD_DATA Contract(const wchar_t* code, const wchar_t* initials, const wchar_t* type, const wchar_t* name,
                     const char* id) {
  WIZARD_DATA d;
  d.strCode = code;
  d.strInitials = initials;
  d.strType = type;
  d.strName = name;
  d.strCmd = std::string(R"({"m_PageType":3,"m_strContract":")") + id + "\"}";
  d.bNewStep = true;
  return d;
}

class WizardWndTest : public ::testing::Test {
 protected:
  // 800 by 600 and away from the screen's origin, so a mix-up of screen and client coordinates
  // shows in the checks.
  static constexpr RECT kMain{100, 100, 900, 700};

  void SetUp() override {
    ASSERT_TRUE(main.Make(CRect(kMain)));
    // The wizard is created with the main window as its parent, so that window has to be made
    // first.
    wizard = std::make_unique<CWizardWnd>(IDD_WIZARD_WND, &main);
    ASSERT_TRUE(wizard->Create(IDD_WIZARD_WND, &main));
    main.wizard = wizard.get();
    wizard->SetCfgObj(std::make_shared<CWizardCfg>());
  }
  void TearDown() override {
    // Cleared first, because destroying the windows may still send messages through the main
    // window's pre-translate, which would reach for a wizard that is gone.
    main.wizard = nullptr;
    wizard.reset();
    main.DestroyWindow();
  }

  // Three SGE contracts, one of SHFE and a short key that replaces the step.
  void UseFixedEntries() {
    CWizardData contracts;
    contracts.Add(Contract(L"Au(T+D)", L"hjyq", L"SGE", L"黄金延期", "Au(T+D).SGE"), true);
    contracts.Add(Contract(L"Ag(T+D)", L"byyq", L"SGE", L"白银延期", "Ag(T+D).SGE"), true);
    contracts.Add(Contract(L"mAu(T+D)", L"mnhjyq", L"SGE", L"迷你黄金延期", "mAu(T+D).SGE"), true);
    contracts.Add(Contract(L"au2702", L"hj2702", L"SHFE", L"黄金2702", "au2702.SHFE"), true);
    WIZARD_DATA key;
    // bNewStep is left unset for this entry, which is what makes its step replace instead of add.
    key.strCode = L"A6";
    key.strType = L"SHORT_KEY";
    key.strName = L"自选品种";
    key.strCmd = R"({"m_PageType":2})";
    CWizardData keys;
    keys.Add(key, true);
    wizard->SetDataSrc(std::make_shared<FixedSource>(keys));
    wizard->SetDataSrc(std::make_shared<FixedSource>(contracts));
  }

  std::wstring EditText() const {
    CString text;
    wizard->GetEdit()->GetWindowText(text);
    return text.GetString();
  }
  std::vector<std::wstring> Candidates() const {
    std::vector<std::wstring> codes;
    for (const WIZARD_DATA& d : wizard->GetCandidates().Get()) codes.push_back(d.strCode);
    return codes;
  }
  void Type(const std::wstring& text) {
    // The input is only injected here. Running until idle lets the windows handle it, so a check
    // after Type or Press sees the result.
    TypeText(text);
    RunUntilIdle();
  }
  void Press(UINT vk) {
    PressKey(vk);
    RunUntilIdle();
  }

  zt_test::StoreSession session;
  CTestMainWnd main;
  std::unique_ptr<CWizardWnd> wizard;
};

TEST_F(WizardWndTest, ACharacterTypedInAListOpensTheWizardAtTheCorner) {
  UseFixedEntries();
  main.list.SetFocus();
  Type(std::wstring(1, 3));  // Ctrl+C copies in the list
  EXPECT_FALSE(wizard->IsWindowVisible());
  EXPECT_EQ(::GetFocus(), main.list.m_hWnd);
  main.order.SetFocus();
  Type(L"a");  // an order typed in another pane stays there
  EXPECT_FALSE(wizard->IsWindowVisible());
  CString order;
  main.order.GetWindowText(order);
  EXPECT_EQ(order, L"a");

  main.list.SetFocus();
  // The character that opens the wizard is not lost: it becomes the first letter in the wizard's
  // edit.
  Type(L"a");
  ASSERT_TRUE(wizard->IsWindowVisible());
  CRect rc;
  wizard->GetWindowRect(&rc);
  // The wizard is 230 by 270 and stands 55 from the right and 6 from the bottom of the main
  // window, whose corner is at 900, 700. That gives 615, 424 to 845, 694.
  EXPECT_EQ(rc, CRect(900 - 55 - 230, 700 - 6 - 270, 900 - 55, 700 - 6));
  EXPECT_EQ(EditText(), L"a");
  EXPECT_EQ(::GetFocus(), wizard->GetEdit()->m_hWnd);
  // Four codes start with A, ordered SGE, SHFE, short key; mAu(T+D) has it second and so comes
  // last, in row 4 of the list.
  EXPECT_EQ(Candidates(), (std::vector<std::wstring>{L"Au(T+D)", L"Ag(T+D)", L"au2702", L"A6", L"mAu(T+D)"}));
  EXPECT_EQ(wizard->GetSelection(), 0);
  EXPECT_EQ(wizard->GetList()->GetRowCount(), 5);
  EXPECT_EQ(wizard->GetList()->GetItemText(4, 1), L"迷你黄金延期");

  Type(L"u");  // narrows
  EXPECT_EQ(Candidates(), (std::vector<std::wstring>{L"Au(T+D)", L"au2702", L"mAu(T+D)"}));
  Type(L"-");  // refused by the filter: the search stays
  EXPECT_EQ(EditText(), L"au");
  EXPECT_EQ(Candidates().size(), 3u);
}

TEST_F(WizardWndTest, BackspaceEscapeAndAClickOutsideClose) {
  UseFixedEntries();
  main.list.SetFocus();
  Type(L"au");
  // Takes back one level of the search. The next one empties the edit, and that closes the wizard.
  Press(VK_BACK);
  EXPECT_EQ(Candidates().size(), 5u);  // back to "a"
  Press(VK_BACK);
  EXPECT_FALSE(wizard->IsWindowVisible());
  EXPECT_EQ(::GetFocus(), main.list.m_hWnd);  // the keys go back to the list

  Type(L"b");  // a new search over all entries
  ASSERT_TRUE(wizard->IsWindowVisible());
  // No code here contains a B; Ag(T+D) is found by its initials "byyq".
  EXPECT_EQ(Candidates(), (std::vector<std::wstring>{L"Ag(T+D)"}));
  Press(VK_ESCAPE);
  EXPECT_FALSE(wizard->IsWindowVisible());

  Type(L"h");
  ASSERT_TRUE(wizard->IsWindowVisible());
  // The point is 110, 400 on the screen, inside the list and well to the left of the wizard, which
  // starts at x 615.
  const POINT p = zt::headless::ScreenPoint(main.list.m_hWnd, 10, 300);
  zt::headless::Click(p.x, p.y);
  RunUntilIdle();
  EXPECT_FALSE(wizard->IsWindowVisible());
}

TEST_F(WizardWndTest, DownMovesIntoTheListAndEnterRunsThatRow) {
  UseFixedEntries();
  CStepManager& steps = AfxGetStepManager();
  // The step manager is shared by the process, so the test compares with the count it finds
  // instead of a fixed number.
  const int before = steps.GetStepCount();
  main.list.SetFocus();
  Type(L"a");
  // One press does two things: it moves the focus from the edit to the list and the selection from
  // row 0 to row 1, which is Ag(T+D).
  Press(VK_DOWN);
  EXPECT_EQ(::GetFocus(), wizard->GetList()->m_hWnd);
  EXPECT_EQ(wizard->GetSelection(), 1);
  EXPECT_EQ(wizard->GetList()->GetFocusCell().row, 1);
  Press(VK_RETURN);
  EXPECT_FALSE(wizard->IsWindowVisible());
  // A contract is a new page.
  EXPECT_EQ(steps.GetStepCount(), before + 1);
  EXPECT_EQ(steps.GetCurrentStep().m_PageType, 3);
  EXPECT_EQ(steps.GetCurrentStep().m_strContract, L"Ag(T+D).SGE");
}

// After Back, a candidate whose step replaces overwrites the newest step,
// not the page that was shown, and shows it.
TEST_F(WizardWndTest, AStepThatReplacesOverwritesTheNewestStepAfterGoingBack) {
  UseFixedEntries();
  CStepManager& steps = AfxGetStepManager();
  STEP_CONF page;
  page.m_PageType = 1;
  steps.GoStep(page);
  page.m_PageType = 9;
  steps.GoStep(page);
  // The steps now end in 1, 9 with page 1 shown. Enter on A6 turns the 9 into its 2 and shows it,
  // so the count stays and one step back is page 1 again.
  steps.GoBack();
  const int count = steps.GetStepCount();
  main.list.SetFocus();
  Type(L"a6");
  ASSERT_EQ(Candidates(), (std::vector<std::wstring>{L"A6"}));
  Press(VK_RETURN);
  EXPECT_EQ(steps.GetStepCount(), count);
  EXPECT_EQ(steps.GetCurrentStep().m_PageType, 2);
  EXPECT_EQ(steps.CanGoForward(), 0);  // the newest step, 9, is the one replaced
  steps.GoBack();
  EXPECT_EQ(steps.GetCurrentStep().m_PageType, 1);
}

TEST_F(WizardWndTest, BusTargetShowsAndHidesUntilTheWindowIsGone) {
  UseFixedEntries();
  CCmdCenter& bus = *CCmdCenter::getInstance();
  main.list.SetFocus();
  Type(L"a");
  // The wizard is already open with "a" typed. Show clears that text and its candidates instead of
  // keeping them.
  EXPECT_TRUE(bus.SendCmdToWnd("wizardWnd?Status=show"));
  EXPECT_TRUE(wizard->IsWindowVisible());
  EXPECT_EQ(EditText(), L"");  // opened empty
  EXPECT_TRUE(wizard->GetCandidates().IsEmpty());
  // An unknown Status and a command without one are both refused, and the caller learns it from
  // the result.
  EXPECT_FALSE(bus.SendCmdToWnd("wizardWnd?Status=open"));
  EXPECT_FALSE(bus.SendCmdToWnd("wizardWnd?Wnd=x"));
  EXPECT_TRUE(bus.SendCmdToWnd("wizardWnd?Status=hide"));
  EXPECT_FALSE(wizard->IsWindowVisible());

  main.wizard = nullptr;
  // Only the window is destroyed here; the object lives until TearDown. The bus target has to go
  // with the window, as the next line checks.
  wizard->DestroyWindow();
  EXPECT_FALSE(bus.SendCmdToWnd("wizardWnd?Status=show"));
}

TEST(WizardFilterTest, AcceptsCodeCharactersOnly) {
  CWizardWnd::CEditFilter filter;
  for (wchar_t c : std::wstring(L"09azAZ!#$%&*+.@^_~")) EXPECT_TRUE(filter.IsAcceptChar(c)) << int(c);
  // Contract codes such as Au(T+D) contain parentheses, yet these cannot be typed into the search.
  // The last two characters are what Ctrl+C and Enter send.
  for (wchar_t c : std::wstring(L" -()/,\"'=?黄\x03\r")) EXPECT_FALSE(filter.IsAcceptChar(c)) << int(c);
}

// The main window as the client builds it: the sources, with the contract
// source calling Update, and the simulator's contracts.
TEST_F(WizardWndTest, PictureOfTheCandidatesForAu) {
  // The source tells the wizard about new contracts through this callback. The test keeps its own
  // pointer to the source to ask below whether they have arrived.
  auto contracts = std::make_shared<CWizardSrvContractData>(CWizardCfg().GetSortRules(), [this] { wizard->Update(); });
  wizard->SetDataSrc(std::make_shared<CWizardShortKeyData>());
  wizard->SetDataSrc(contracts);
  ASSERT_TRUE(session.LogIn());
  // Typing before the contracts are there would search the short keys alone.
  ASSERT_TRUE(session.PassUntil([&] { return !contracts->Load().IsEmpty(); }));
  main.list.SetFocus();
  Type(L"au");
  ASSERT_TRUE(wizard->IsWindowVisible());
  EXPECT_EQ(Candidates(), (std::vector<std::wstring>{L"Au(T+D)", L"Au99.99", L"Au99.95", L"Au100g", L"au2702",
                                                     L"au2706", L"mAu(T+D)", L"XAU"}));
  // Lets the pending painting finish before the pictures are taken.
  RunUntilIdle();

  // The wizard laid over the main window where it stands on the screen.
  zt_test::Picture picture = zt_test::PictureOf(main.m_hWnd);
  const zt_test::Picture over = zt_test::PictureOf(wizard->m_hWnd);
  ASSERT_FALSE(picture.Empty());
  ASSERT_FALSE(over.Empty());
  CRect at;
  wizard->GetWindowRect(&at);
  for (int y = 0; y < over.height; ++y) {
    for (int x = 0; x < over.width; ++x) {
      // Moves a wizard pixel from its own coordinates to those of the main window by way of the
      // screen: the wizard at 615, 424 over a main window at 100, 100 begins at 515, 324.
      const int px = at.left - kMain.left + x;
      const int py = at.top - kMain.top + y;
      if (px < picture.width && py < picture.height) {
        // The pixels lie row by row, so the index is y times the width plus x. The check above
        // keeps an x past the right edge from landing in the next row.
        picture.argb[static_cast<size_t>(py) * picture.width + px] = over.At(x, y);
      }
    }
  }
  EXPECT_FALSE(zt_test::SaveSnapshot(picture, "wizard").empty());
}

}  // namespace
