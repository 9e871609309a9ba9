// The class library over the window manager: message maps with inherited
// and reflected entries, run-time classes, object lifetime, the
// pre-translate chain, scroll-bar controls, CString and the application
// object.
#include <string>
#include <vector>

#include "platform/mfc/Afx.h"
#include "platform/base/testing/TestWindows.h"

using namespace zt::headless;

namespace {

class MfcTest : public zt_test::WindowTest {};

// Tracing is off while this is null. A tracing test points it at its own local vector and sets it
// back to null as its last statement, so the pointer does not outlive the vector and the
// destructors of windows local to the test leave no entry.
std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
  if (g_trace != nullptr) g_trace->push_back(s);
}

// Only CPanel maps kBaseMsg, so an answer to it from a CChartPanel proves inheritance. Both
// classes map kDerivedMsg with different answers, 100 and 200, so the result shows which map was
// searched first.
constexpr UINT kBaseMsg = WM_APP + 10;
constexpr UINT kDerivedMsg = WM_APP + 11;

class CPanel : public CWnd {
  // The DYNCREATE form lets CRuntimeClass::CreateObject build a CPanel by name, which needs a
  // default constructor. CChartPanel declares only DYNAMIC and therefore has a run-time class but
  // no factory.
  DECLARE_DYNCREATE(CPanel)

 public:
  int sizes = 0;
  CSize lastSize;

 protected:
  // The base result must be passed on, since -1 from WM_CREATE makes the creation of the window
  // fail.
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    Trace("panel create");
    return CWnd::OnCreate(cs);
  }
  afx_msg void OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    ++sizes;
    lastSize = CSize(cx, cy);
  }
  // The answer depends on the parameter, so 41 giving 42 shows both that this handler ran and that
  // wParam reached it.
  afx_msg LRESULT OnBase(WPARAM wp, LPARAM) { return static_cast<LRESULT>(wp) + 1; }
  afx_msg LRESULT OnShared(WPARAM, LPARAM) { return 100; }
  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CPanel, CWnd)
BEGIN_MESSAGE_MAP(CPanel, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_MESSAGE(kBaseMsg, &CPanel::OnBase)
  ON_MESSAGE(kDerivedMsg, &CPanel::OnShared)
END_MESSAGE_MAP()

class CChartPanel : public CPanel {
  DECLARE_DYNAMIC(CChartPanel)

 public:
  // Set this only for an object made with new. The charts that live on the stack leave it false,
  // because PostNcDestroy would otherwise delete memory that was never allocated.
  bool deleteSelf = false;
  ~CChartPanel() override { Trace("chart deleted"); }

 protected:
  afx_msg LRESULT OnDerived(WPARAM, LPARAM) { return 200; }
  // Runs for WM_DESTROY, ahead of PostNcDestroy, which the library calls once the window is
  // finished with its last message.
  afx_msg void OnDestroy() {
    Trace("chart destroy");
    CPanel::OnDestroy();
  }
  // The delete must stay the last statement, because no member may be touched after it. The trace
  // entry before it is what lets the test see the order "post nc destroy", then "deleted".
  void PostNcDestroy() override {
    Trace("chart post nc destroy");
    if (deleteSelf) delete this;
  }
  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNAMIC(CChartPanel, CPanel)
BEGIN_MESSAGE_MAP(CChartPanel, CPanel)
  ON_MESSAGE(kDerivedMsg, &CChartPanel::OnDerived)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

// A control that takes its own notifications back from the parent.
class CMiniEdit : public CWnd {
 public:
  int changes = 0;
  HBRUSH brush = nullptr;
  BOOL handled = TRUE;  // FALSE lets the parent see the notification too

 protected:
  // With the _EX form of the reflect entry the return value decides: TRUE ends the notification
  // here, FALSE sends it on to the parent's own map.
  afx_msg BOOL OnChange() {
    ++changes;
    return handled;
  }
  // A null brush means the control has no answer, and the parent then chooses the colour. The
  // traced type is 1 for an edit control, CTLCOLOR_EDIT.
  afx_msg HBRUSH CtlColor(CDC*, UINT type) {
    Trace("reflected colour " + std::to_string(type));
    return brush;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMiniEdit, CWnd)
  ON_CONTROL_REFLECT_EX(EN_CHANGE, &CMiniEdit::OnChange)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CHost : public CWnd {
 public:
  int parentChanges = 0;
  int commands = 0;
  std::vector<UINT> notifies;

 protected:
  afx_msg void OnEditChange() { ++parentChanges; }
  afx_msg void OnMenuCommand() { ++commands; }
  // The value stored in result becomes the return value of the WM_NOTIFY SendMessage, so the
  // sender reads back 9.
  afx_msg void OnGridDblClk(NMHDR* nm, LRESULT* result) {
    notifies.push_back(nm->code);
    *result = 9;
  }
  // The base call is what offers the message to the control, so it has to come first; the host
  // supplies a brush only when that returns null. A system colour index plus one serves as a brush
  // handle here, and there is no object to free.
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type) {
    HBRUSH own = CWnd::OnCtlColor(dc, wnd, type);
    if (own != nullptr) return own;
    Trace("parent colour");
    return reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHost, CWnd)
  ON_EN_CHANGE(300, &CHost::OnEditChange)
  ON_COMMAND(4001, &CHost::OnMenuCommand)
  ON_NOTIFY(NM_DBLCLK, 301, &CHost::OnGridDblClk)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

// Records the pre-translate chain; consumes what it is told to.
class CFilter : public CWnd {
 public:
  std::string name;
  // Virtual key to consume. The initial 0 matches none of the keys pressed in the test, so such a
  // window lets everything through.
  UINT swallow = 0;
  // The name is traced before the decision, so a window that consumes the key still appears in the
  // trace. The override does not go to its parent itself; the caller walks the chain and stops at
  // the first TRUE.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN) Trace(name);
    return msg->message == WM_KEYDOWN && msg->wParam == swallow;
  }
};

}  // namespace

// Class-library code asks a window pointer that may be null for its handle
// and tests the pointer afterwards: the call answers null, and the later
// test is not dropped on the assumption that `this` was not null.
TEST_F(MfcTest, GetSafeHwndOnANullWindowPointerIsNullAndLaterChecksStay) {
  CWnd* none = CWnd::FromHandlePermanent(nullptr);
  EXPECT_EQ(none->GetSafeHwnd(), nullptr);
  EXPECT_TRUE(none == nullptr);
}

TEST_F(MfcTest, MessageMapsDispatchAndInheritEntries) {
  std::vector<std::string> trace;
  g_trace = &trace;
  CChartPanel chart;
  // A popup without a border has a client area as large as its window, so the 100 by 80 rectangle
  // arrives unchanged in OnSize.
  ASSERT_TRUE(chart.CreateEx(0, nullptr, L"chart", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 80), nullptr, 0));
  EXPECT_EQ(trace.front(), "panel create");
  EXPECT_EQ(chart.sizes, 1);
  EXPECT_EQ(chart.lastSize, CSize(100, 80));
  EXPECT_EQ(chart.SendMessage(kBaseMsg, 41), 42);  // from the base class's map
  EXPECT_EQ(chart.SendMessage(kDerivedMsg), 200);  // the derived entry wins
  chart.MoveWindow(0, 0, 120, 80);
  EXPECT_EQ(chart.lastSize, CSize(120, 80));
  // The default window class asks for double clicks.
  wchar_t cls[32];
  // CreateEx was given no class name, so the name the library chose has to be read from the window
  // before its styles can be looked up.
  GetClassName(chart.m_hWnd, cls, 32);
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(nullptr, cls, &wc));
  EXPECT_TRUE(wc.style & CS_DBLCLKS);
  g_trace = nullptr;
}

TEST_F(MfcTest, PostNcDestroyComesLastAndMayDeleteTheObject) {
  std::vector<std::string> trace;
  g_trace = &trace;
  auto* chart = new CChartPanel;
  chart->deleteSelf = true;
  ASSERT_TRUE(chart->CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  // The handle is saved because chart dangles once DestroyWindow returns; the lookup at the end
  // can only use this copy.
  HWND h = chart->m_hWnd;
  EXPECT_EQ(CWnd::FromHandlePermanent(h), chart);
  // Drops the "panel create" entry, leaving just the destruction sequence to compare.
  trace.clear();
  chart->DestroyWindow();
  EXPECT_EQ(trace, (std::vector<std::string>{"chart destroy", "chart post nc destroy", "chart deleted"}));
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
  g_trace = nullptr;
}

TEST_F(MfcTest, NotificationsAreReflectedToTheControlFirst) {
  std::vector<std::string> trace;
  g_trace = &trace;
  CHost host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
  CMiniEdit edit;
  ASSERT_TRUE(edit.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &host, 300));
  // Plays the part of an edit control: WM_COMMAND goes to the parent with the id in the low word,
  // the code in the high word and the control's handle in lParam. The handle is what lets the host
  // find the object to reflect to.
  auto change = [&] {
    host.SendMessage(WM_COMMAND, MAKEWPARAM(300, EN_CHANGE), reinterpret_cast<LPARAM>(edit.m_hWnd));
  };
  change();
  EXPECT_EQ(edit.changes, 1);
  EXPECT_EQ(host.parentChanges, 0);  // the control took it
  edit.handled = FALSE;
  change();
  EXPECT_EQ(edit.changes, 2);
  EXPECT_EQ(host.parentChanges, 1);

  // Control colours: the control's own brush, or the parent's when it has none.
  edit.brush = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_INFOBK + 1));
  LRESULT b = host.SendMessage(WM_CTLCOLOREDIT, 0, reinterpret_cast<LPARAM>(edit.m_hWnd));
  EXPECT_EQ(b, static_cast<LRESULT>(COLOR_INFOBK + 1));
  edit.brush = nullptr;
  // With the brush gone both handlers run. The trace therefore holds one entry from the first
  // message and two from this one.
  b = host.SendMessage(WM_CTLCOLOREDIT, 0, reinterpret_cast<LPARAM>(edit.m_hWnd));
  EXPECT_EQ(b, static_cast<LRESULT>(COLOR_WINDOW + 1));
  EXPECT_EQ(trace, (std::vector<std::string>{"reflected colour 1", "reflected colour 1", "parent colour"}));

  // WM_NOTIFY by code and id, with the answer read back; menu commands by id.
  NMHDR nm{edit.m_hWnd, 301, NM_DBLCLK};
  EXPECT_EQ(host.SendMessage(WM_NOTIFY, 301, reinterpret_cast<LPARAM>(&nm)), 9);
  // Same id, different code: the ON_NOTIFY entry must match on both, so the handler is not called,
  // the answer stays 0 and notifies keeps its single entry.
  nm.code = NM_CLICK;
  EXPECT_EQ(host.SendMessage(WM_NOTIFY, 301, reinterpret_cast<LPARAM>(&nm)), 0);
  EXPECT_EQ(host.notifies, (std::vector<UINT>{NM_DBLCLK}));
  // A menu command has a zero high word and no control handle, so there is nothing to reflect and
  // the id alone picks the entry.
  host.SendMessage(WM_COMMAND, 4001, 0);
  EXPECT_EQ(host.commands, 1);
  g_trace = nullptr;
}

TEST_F(MfcTest, RunTimeClassesKnowTheirBasesAndCreateByName) {
  // No window is created, since run-time class questions depend on the object's class and not on a
  // handle.
  CChartPanel chart;
  EXPECT_TRUE(chart.IsKindOf(RUNTIME_CLASS(CPanel)));
  EXPECT_TRUE(chart.IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(chart.IsKindOf(RUNTIME_CLASS(CDialog)));
  CWnd* asWnd = &chart;
  // The downcast checks the run-time class: a chart is a CPanel, so the pointer comes back, while
  // an unrelated class such as CDialog gives null.
  EXPECT_EQ(DYNAMIC_DOWNCAST(CPanel, asWnd), &chart);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CDialog, asWnd), nullptr);
  EXPECT_STREQ(chart.GetRuntimeClass()->m_lpszClassName, "CChartPanel");
  EXPECT_EQ(RUNTIME_CLASS(CChartPanel)->CreateObject(), nullptr);  // not creatable
  // The lookup by name hands back a new object that the caller owns, hence the delete below.
  CObject* made = CRuntimeClass::CreateObject(L"CPanel");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CPanel)));
  // Compares two classes without needing an object, and reaches past CWnd to its own base.
  EXPECT_TRUE(RUNTIME_CLASS(CPanel)->IsDerivedFrom(RUNTIME_CLASS(CCmdTarget)));
  delete made;
  EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
}

TEST_F(MfcTest, PreTranslateRunsFromTheTargetUpThroughItsAncestors) {
  std::vector<std::string> trace;
  g_trace = &trace;
  CFilter top;
  top.name = "top";
  top.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
  CFilter middle;
  middle.name = "middle";
  middle.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &top, 1);
  CFilter leaf;
  leaf.name = "leaf";
  leaf.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &middle, 2);
  // Key messages go to the window with the focus, so the chain starts at the leaf.
  leaf.SetFocus();
  middle.swallow = VK_F2;
  // Counts the key-down messages that get as far as the leaf window, which excludes those consumed
  // in the pre-translate chain.
  MessageSpy spy{leaf.m_hWnd};
  spy.Only({WM_KEYDOWN});
  PressKey(VK_F3);
  PressKey(VK_F2);
  RunUntilIdle();
  // F3 is offered to all three windows and consumed by none. F2 stops at the middle one, so top is
  // not asked a second time.
  EXPECT_EQ(trace, (std::vector<std::string>{"leaf", "middle", "top", "leaf", "middle"}));
  EXPECT_EQ(spy.Count(WM_KEYDOWN), 1);  // F2 was consumed by the middle window
  g_trace = nullptr;
}

TEST_F(MfcTest, SubclassingAnExistingWindowRoutesItThroughTheMap) {
  HWND raw = zt_test::MakePopup(RECT{0, 0, 30, 30});
  CPanel panel;
  // The window already exists, so attaching adds no WM_CREATE. From here on its messages go
  // through the map of CPanel, and those without an entry fall back to the earlier window
  // procedure.
  ASSERT_TRUE(panel.SubclassWindow(raw));
  EXPECT_EQ(CWnd::FromHandlePermanent(raw), &panel);
  EXPECT_EQ(SendMessage(raw, kBaseMsg, 1, 0), 2);
  ::SetWindowText(raw, L"default still works");
  CString text;
  panel.GetWindowText(text);
  EXPECT_EQ(text, L"default still works");
  // Detaching returns the handle and leaves the window alive with its earlier procedure, which
  // answers 0 to kBaseMsg. The test has to destroy the window itself.
  EXPECT_EQ(panel.UnsubclassWindow(), raw);
  EXPECT_EQ(SendMessage(raw, kBaseMsg, 1, 0), 0);
  DestroyWindow(raw);
}

namespace {

// A skinned bar keeps the scroll information itself and never lets the
// shell see it.
class CSkinBar : public CScrollBar {
 public:
  SCROLLINFO own{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};

 protected:
  // Copies only the fields named in the mask, so a call that sets the position alone keeps range
  // and page. The position is stored as given, without clamping, and is also the answer.
  afx_msg LRESULT OnSetInfo(WPARAM, LPARAM lp) {
    const auto* si = reinterpret_cast<const SCROLLINFO*>(lp);
    if (si->fMask & SIF_RANGE) {
      own.nMin = si->nMin;
      own.nMax = si->nMax;
    }
    if (si->fMask & SIF_PAGE) own.nPage = si->nPage;
    if (si->fMask & SIF_POS) own.nPos = si->nPos;
    return own.nPos;
  }
  // Fills in the whole structure whatever was asked for. The caller's mask is saved and put back
  // because the copy would overwrite it with the zero mask of own.
  afx_msg LRESULT OnGetInfo(WPARAM, LPARAM lp) {
    auto* si = reinterpret_cast<SCROLLINFO*>(lp);
    UINT mask = si->fMask;
    *si = own;
    si->fMask = mask;
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSkinBar, CScrollBar)
  ON_MESSAGE(SBM_SETSCROLLINFO, &CSkinBar::OnSetInfo)
  ON_MESSAGE(SBM_GETSCROLLINFO, &CSkinBar::OnGetInfo)
END_MESSAGE_MAP()

class CBarHost : public CWnd {
 public:
  std::vector<std::pair<UINT, CScrollBar*>> scrolls;

 protected:
  // Records the code and the bar without moving the position, which lets the test check that the
  // bar does not move by itself.
  afx_msg void OnVScroll(UINT code, UINT, CScrollBar* bar) { scrolls.emplace_back(code, bar); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBarHost, CWnd)
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

}  // namespace

TEST_F(MfcTest, ScrollBarControlsTellTheirParentAndLetASkinKeepTheInformation) {
  CBarHost host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
  CScrollBar plain;
  ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(180, 0, 197, 200), &host, 401));
  // With range 0 to 99 and page 10 the last position is 99 - 10 + 1 = 90, so the requested 200 is
  // cut to 90.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 200, 0};
  plain.SetScrollInfo(&si);
  EXPECT_EQ(plain.GetScrollPos(), 90);  // clamped to the limit
  EXPECT_EQ(plain.GetScrollLimit(), 90);
  plain.SetScrollPos(20);
  // The host's client area starts at the screen origin, so these are also host coordinates: the
  // middle of the bar's 180 to 197 width and 5 pixels above its lower end.
  zt::headless::Click(188, 195);  // the down arrow
  zt::headless::RunUntilIdle();
  // One click gives two notifications: the line step on the press and SB_ENDSCROLL when the button
  // is released.
  ASSERT_EQ(host.scrolls.size(), 2u);
  EXPECT_EQ(host.scrolls[0], std::make_pair(static_cast<UINT>(SB_LINEDOWN), &plain));
  EXPECT_EQ(host.scrolls[1].first, static_cast<UINT>(SB_ENDSCROLL));
  EXPECT_EQ(plain.GetScrollPos(), 20);  // the parent moves the position, not the bar

  CSkinBar skin;
  ASSERT_TRUE(skin.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(160, 0, 177, 200), &host, 402));
  SCROLLINFO given{sizeof(SCROLLINFO), SIF_ALL, 5, 50, 7, 30, 0};
  skin.SetScrollInfo(&given);
  // These values are in own only if SetScrollInfo sends SBM_SETSCROLLINFO to the window, where the
  // map of CSkinBar takes it. The reading call below relies on SBM_GETSCROLLINFO in the same way.
  EXPECT_EQ(skin.own.nMax, 50);
  EXPECT_EQ(skin.own.nPos, 30);
  SCROLLINFO back{};
  skin.GetScrollInfo(&back, SIF_RANGE | SIF_POS);
  EXPECT_EQ(back.nMin, 5);
  EXPECT_EQ(back.nPos, 30);
  // Destroys both child bars too, while their C++ objects still exist.
  host.DestroyWindow();
}

TEST(CStringTest, FormatFollowsTheClassLibraryRules) {
  struct Case {
    std::wstring got;
    std::wstring want;
  };
  CString a, b, c, d, e, f, g;
  a.Format(L"%s=%d", L"lots", 12);
  // 3.14159 rounds to 3.14 and gets one leading space for width 5; the minus sign pads 7 on the
  // right to four characters.
  b.Format(L"[%5.2f|%-4d|%04X]", 3.14159, 7, 0xBEEF);
  // I64 is the Microsoft spelling of the 64-bit size. The first value does not fit in 32 bits, and
  // the last fits only as unsigned.
  c.Format(L"%I64d %lld %u", static_cast<long long>(-9000000000LL), 5LL, 4000000000u);
  // In a wide format both %hs and %S take narrow strings, which are read as UTF-8.
  d.Format(L"%hs/%S", "Au(T+D)", "黄金");
  // The star takes its width from the arguments, so 3 and 5 give "  5".
  e.Format(L"%c%c%%%*d", L'黄', L'x', 3, 5);
  f.Format(L"%ls %s", L"宽", static_cast<const wchar_t*>(nullptr));
  // The %n adds no text and stores no count, so the null pointer passed for it is not written
  // through.
  g.Format(L"%d%n", 1, static_cast<int*>(nullptr));
  Case cases[] = {{a.Str(), L"lots=12"},
                  {b.Str(), L"[ 3.14|7   |BEEF]"},
                  {c.Str(), L"-9000000000 5 4000000000"},
                  {d.Str(), L"Au(T+D)/黄金"},
                  {e.Str(), L"黄x%  5"},
                  {f.Str(), L"宽 (null)"},
                  {g.Str(), L"1"}};
  for (const Case& k : cases) EXPECT_EQ(k.got, k.want);
  CString big;
  // 3000 + 1 + 3000 characters make 6001, enough to show a result cut off at a smaller fixed
  // buffer.
  big.Format(L"%s|%s", std::wstring(3000, L'a').c_str(), std::wstring(3000, L'b').c_str());
  EXPECT_EQ(big.GetLength(), 6001);
  big.AppendFormat(L"%d", 9);
  EXPECT_EQ(big.Right(2), L"b9");
}

TEST(CStringTest, PiecesSearchAndEditing) {
  CString s(L"  Au(T+D).SGE  ");
  s.Trim();
  EXPECT_EQ(s, L"Au(T+D).SGE");
  EXPECT_EQ(s.Find(L'.'), 7);
  EXPECT_EQ(s.Find(L"SGE"), 8);
  EXPECT_EQ(s.ReverseFind(L'('), 2);
  EXPECT_EQ(s.Left(2), L"Au");
  EXPECT_EQ(s.Mid(8), L"SGE");
  EXPECT_EQ(s.Mid(3, 3), L"T+D");
  // Counts and positions beyond the end are cut to the string: Right gives the whole text and Mid
  // an empty one.
  EXPECT_EQ(s.Right(100), s);
  EXPECT_EQ(s.Mid(50), L"");
  EXPECT_EQ(CString(L"abc").CompareNoCase(L"ABC"), 0);
  EXPECT_LT(CString(L"abc").Compare(L"abd"), 0);
  CString t(L"a&b&&c");
  int pos = 0;
  std::vector<std::wstring> tokens;
  // Tokenize moves pos forward and sets it to -1 when no token is left, so pos is tested after
  // each call and before the push. The two adjacent separators yield no empty token.
  for (CString tok = t.Tokenize(L"&", pos); pos != -1; tok = t.Tokenize(L"&", pos)) tokens.push_back(tok.Str());
  EXPECT_EQ(tokens, (std::vector<std::wstring>{L"a", L"b", L"c"}));
  CString r(L"x-y-z");
  // Text already replaced is not searched again, so the two dashes become four, which Remove then
  // counts.
  EXPECT_EQ(r.Replace(L"-", L"--"), 2);
  EXPECT_EQ(r, L"x--y--z");
  EXPECT_EQ(r.Remove(L'-'), 4);
  r.Insert(1, L"+");
  r.Delete(0);
  EXPECT_EQ(r, L"+yz");
  CString buf;
  // Writing through the raw buffer does not update the length; ReleaseBuffer finds it again from
  // the terminator.
  wcscpy(buf.GetBuffer(10), L"hello");
  buf.ReleaseBuffer();
  EXPECT_EQ(buf.GetLength(), 5);
  EXPECT_EQ(CString("UTF-8 窄") + L'!', L"UTF-8 窄!");
}

namespace {

// A main window that deletes itself when it is gone, as frame windows do.
class CMainPanel : public CPanel {
 protected:
  // The object must come from new and nobody else may delete it; the application only holds a
  // pointer to it.
  void PostNcDestroy() override { delete this; }
};

class CQuitApp : public CWinApp {
 public:
  int initCalls = 0;
  BOOL InitInstance() override {
    ++initCalls;
    auto* main = new CMainPanel;
    main->CreateEx(0, nullptr, L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0);
    // Set before the posted WM_CLOSE is handled, so the library can recognise its main window
    // closing. The message is posted because sending it would destroy and delete the window inside
    // InitInstance, before the loop starts.
    m_pMainWnd = main;
    // Closing the main window ends the application's loop.
    main->PostMessage(WM_CLOSE);
    return TRUE;
  }
};

}  // namespace

TEST_F(MfcTest, TheApplicationRunsUntilItsMainWindowCloses) {
  CQuitApp app;
  // Constructing the CWinApp is enough to register it as the application object.
  EXPECT_EQ(AfxGetApp(), &app);
  char arg0[] = "ztclient";
  char* argv[] = {arg0};
  EXPECT_EQ(AfxWinMain(1, argv), 0);
  EXPECT_EQ(app.initCalls, 1);
  // The window object has deleted itself by now, so the pointer must have been cleared along the
  // way.
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST(CRectTest, GeometryFollowsGdiRules) {
  CRect r(10, 20, 110, 70);
  EXPECT_EQ(r.Width(), 100);
  EXPECT_EQ(r.Height(), 50);
  EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));  // the right edge is outside
  EXPECT_FALSE(r.PtInRect(CPoint(10, 70)));
  CRect i = r & CRect(100, 60, 200, 200);
  // The intersection takes the larger left and top, 100 and 60, and the smaller right and bottom,
  // 110 and 70.
  EXPECT_EQ(i, CRect(100, 60, 110, 70));
  EXPECT_TRUE((r & CRect(200, 200, 300, 300)).IsRectEmpty());
  EXPECT_EQ(r | CRect(0, 0, 5, 5), CRect(0, 0, 110, 70));
  CRect d = r;
  // Each side moves inwards, so the size shrinks by twice the amounts, from 100 by 50 to 98 by 46.
  // Both moves below keep that size, which gives 5 + 98 = 103 and 5 + 46 = 51.
  d.DeflateRect(1, 2);
  EXPECT_EQ(d, CRect(11, 22, 109, 68));
  d.OffsetRect(CPoint(-11, -22));
  EXPECT_EQ(d.TopLeft(), CPoint(0, 0));
  d.MoveToXY(5, 5);
  EXPECT_EQ(d, CRect(5, 5, 103, 51));
  CRect n(10, 10, 0, 0);
  n.NormalizeRect();
  EXPECT_EQ(n, CRect(0, 0, 10, 10));
  // The packed words are signed. Without sign extension -3 would come back as 65533.
  EXPECT_EQ(CPoint(static_cast<LPARAM>(MAKELPARAM(static_cast<WORD>(-3), 4))), CPoint(-3, 4));
  EXPECT_EQ(CPoint(5, 5) - CPoint(2, 1), CSize(3, 4));
}
