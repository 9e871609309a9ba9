/*
 * Runs the keyboard wizard window: an edit for typing, a grid of matching entries and a close
 * button. PreProcessMsg sees keys and clicks before they are dispatched and opens the wizard when
 * a character is typed outside a text input. The edit's messages then lead through TakeEditText to
 * the search, and UpdateGrid shows the result. Enter or a double click calls Notify, which sends a
 * bus command or changes the page step, and Close hides the window. The edit text, m_strLastText
 * and the search levels must move together, one character at a time.
 */
#include "ztwnd/quote/WizardWnd.h"

#include <algorithm>
#include <cwchar>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "platform/win/Input.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/json/JsonCpp.h"
#include "ztbase/style/ZtStyle.h"
#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/framework/StepManager.h"

namespace {

constexpr const char* kBusTarget = "wizardWnd";
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kCloseNormal = RGB(232, 234, 237);
constexpr COLORREF kCloseHover = RGB(232, 17, 35);
constexpr COLORREF kClosePressed = RGB(241, 112, 122);
constexpr COLORREF kCloseDisabled = RGB(204, 204, 204);
constexpr UINT kCtrlC = 3;
constexpr UINT kBackspace = 8;
constexpr int kFirstColWidth = 60;  // without a configuration
constexpr int kOthersColWidth = 120;
// The grid's selection change (LVN_ITEMCHANGED).
constexpr int kGridSelChanged = -101;

// A plain dialog with a caption and the two standard buttons; the wizard
// drops the caption and places and sizes itself, so the buttons lie
// outside what it shows.
DLGTEMPLATEEX WizardTemplate() {
  DLGTEMPLATEEX t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 320;
  t.cy = 200;
  t.caption = L"键盘精灵";
  t.items = {
      {L"BUTTON", L"OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 209, 179, 50, 14},
      {L"BUTTON", L"Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 263, 179, 50, 14},
  };
  return t;
}

const zt::wnd::DialogResource kWizardTemplate(IDD_WIZARD_WND, WizardTemplate());

// A null handle or a failed class query counts as no match. Class names are compared without case,
// as Windows itself does.
bool IsClass(HWND hwnd, const wchar_t* name) {
  wchar_t cls[64] = {};
  return hwnd != nullptr && ::GetClassName(hwnd, cls, 64) > 0 && ::wcscasecmp(cls, name) == 0;
}

// Text typed into another pane's edit or combo box stays there.
bool IsTextInput(HWND hwnd) {
  // The parent test covers the windows inside a combo box, whose own class may be a different one.
  return IsClass(hwnd, L"EDIT") || IsClass(hwnd, L"COMBOBOX") || IsClass(::GetParent(hwnd), L"COMBOBOX");
}

}  // namespace

IMPLEMENT_DYNAMIC(CWizardWnd, CPopupWindow)

BEGIN_MESSAGE_MAP(CWizardWnd, CPopupWindow)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_MESSAGE(WM_ZTBUTTON_UP, &CWizardWnd::OnButtonUp)
  ON_MESSAGE(WM_EDITEX_CHAR, &CWizardWnd::OnEditChange)
  ON_MESSAGE(WM_EDITEX_SPECIALKEY, &CWizardWnd::OnEditReback)
  ON_NOTIFY(NM_DBLCLK, CWizardWnd::kListId, &CWizardWnd::OnGridSeltChangeByDbClick)
  ON_NOTIFY(kGridSelChanged, CWizardWnd::kListId, &CWizardWnd::OnGridSeltChangeByClick)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

// ---- CEditFilter ----------------------------------------------------------------------------

int CWizardWnd::CEditFilter::IsAcceptChar(UINT ch) {
  // Letters, digits and the listed symbols pass; the rest, such as spaces and brackets, are
  // refused. "Ag(T+D)" can therefore be found by typing T+D, but not by typing it from the start
  // through the bracket.
  if ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) return TRUE;
  switch (ch) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '*':
    case '+':
    case '.':
    case '@':
    case '^':
    case '_':
    case '~': return TRUE;
    default: return FALSE;
  }
}

// ---- Construction and sources ------------------------------------------------------------------

CWizardWnd::CWizardWnd(UINT templateId, CWnd* parent)
    : CPopupWindow(templateId, parent), m_pSearch(std::make_unique<WizardSearch>()) {
  SetTitleText(m_strTitle);
  // The callback holds a bare this, so the registration must end before the object does. Until the
  // window exists, GetMessageFromCenter turns each command down.
  m_bRegistered = CCmdCenter::getInstance()->Register(
      kBusTarget, [this](std::string target, std::string params) { return GetMessageFromCenter(target, params); });
}

CWizardWnd::~CWizardWnd() {
  if (m_bRegistered) CCmdCenter::getInstance()->UnRegister(kBusTarget);
  // Destroyed here, while the object is still a CWizardWnd, so that WM_DESTROY reaches this
  // class's OnDestroy. In a base destructor this class's message map would no longer apply.
  DestroyWindow();
}

BOOL CWizardWnd::Create(UINT templateId, CWnd* parent) {
  // Switches to this module's state, so that resources are looked up in this library and not in
  // the program that calls it.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CPopupWindow::Create(templateId, parent);
}

void CWizardWnd::SetCfgObj(std::shared_ptr<CWizardCfg> cfg) {
  m_pCfg = std::move(cfg);
  // The rules are read once, here; a later change of the shown markets needs another call. Until a
  // configuration is set the rules are empty, and a search then lists nothing.
  if (m_pCfg) m_pSearch->SetSortRules(m_pCfg->GetSortRules());
}

void CWizardWnd::SetDataSrc(std::shared_ptr<CWizardSource> source) {
  if (!source) return;
  m_vecSources.push_back(source);
  // Entries go in at the front, so the source added last comes first within a type.
  m_allData.Add(source->Load().Get());
}

// Reloads the sources in the order they were added, which gives the same arrangement as
// SetDataSrc. A search already under way works on its own copy and sees the new entries only when
// the next one starts.
void CWizardWnd::Update() {
  m_allData.Clear();
  for (const auto& source : m_vecSources) m_allData.Add(source->Load().Get());
}

// The rectangle is also kept for later: OnCreate and Show use it instead of their default place
// unless it is empty.
void CWizardWnd::SetWindowRect(int x, int y, int width, int height) {
  m_rcPlace = CRect(x, y, x + width, y + height);
  if (GetSafeHwnd() != nullptr) MoveWindow(m_rcPlace);
}

bool CWizardWnd::GetMessageFromCenter(const std::string& target, const std::string& params) {
  if (target != kBusTarget || GetSafeHwnd() == nullptr) return false;
  std::string status;
  // A command without a Status is not taken; "wizardWnd?Status=show" clears the search and opens
  // the window.
  if (!CUrlParameter(params, true, false).GetString("Status", status)) return false;
  if (status == "show") {
    InitSearch();
    Show(true);
    return true;
  }
  if (status == "hide") {
    Close();
    return true;
  }
  return false;
}

// ---- Creation and layout ---------------------------------------------------------------------

int CWizardWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CPopupWindow::OnCreate(cs) == -1) return -1;
  m_font = ZtStyle::getInstance().GetFont("NORMAL_FONT");
  m_font.lfHeight = 18;

  m_pList = std::make_unique<CGridCtrlEx>();
  if (!m_pList->Create(CRect(0, 0, 0, 0), this, kListId, WS_CHILD | WS_VISIBLE)) return -1;
  m_pList->SetTextBkColor1(kWhite);
  m_pList->SetTextBkColor2(kWhite);

  m_pEdit = std::make_unique<CEditEx>();
  if (!m_pEdit->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), this, kEditId)) return -1;
  m_pEdit->SetBkGndColor(kWhite, kWhite, kWhite);
  m_pEdit->SetFatherBackColor(kWhite);
  m_pEdit->SetIndex(kEditId);
  m_pEdit->SetGetFocusSelAllFlag(0);
  m_pEdit->SetFont(m_font);
  m_pEdit->SetInputChecker(new CEditFilter);  // the edit owns its checker

  m_pClose = std::make_unique<CZTButton>();
  if (!m_pClose->CreateEx(WS_CHILD | WS_VISIBLE, this, kCloseId)) return -1;
  m_pClose->SetBackColor(kCloseNormal);
  m_pClose->SetPureButton(1, kCloseNormal, kCloseHover, kClosePressed, kCloseDisabled);
  m_pCloseIcon = CSkinImage(std::string("img0/window/closewindow_nor.png"));
  m_pClose->SetIconImg(m_pCloseIcon, 1, 0, 0, nullptr);

  // Moved only after the children exist, because the resulting WM_SIZE lays them out through
  // Resize, which returns early while one is missing.
  if (m_rcPlace.IsRectEmpty()) {
    MoveWindow(0, 0, kWidth, kHeight);
  } else {
    MoveWindow(m_rcPlace);
  }
  SetTitleText(m_strTitle);
  CancleMxtLogo(true);
  ModifyStyle(WS_BORDER | WS_THICKFRAME | WS_CAPTION, 0);
  // Codes are typed as plain characters, never composed.
  ::ImmAssociateContextEx(m_hWnd, nullptr, IACE_CHILDREN);
  return 0;
}

void CWizardWnd::OnDestroy() {
  CPopupWindow::OnDestroy();
  // Registered for the window's life: a later command finds no target.
  if (m_bRegistered) {
    CCmdCenter::getInstance()->UnRegister(kBusTarget);
    m_bRegistered = false;
  }
  for (CWnd* child :
       {static_cast<CWnd*>(m_pList.get()), static_cast<CWnd*>(m_pEdit.get()), static_cast<CWnd*>(m_pClose.get())}) {
    if (child != nullptr) child->DestroyWindow();
  }
  // With the pointers empty, IsAllChildWndValid is false, and any message still arriving returns
  // before it touches a child.
  m_pList.reset();
  m_pEdit.reset();
  m_pClose.reset();
  m_pCloseIcon.Reset();
}

void CWizardWnd::OnSize(UINT type, int cx, int cy) {
  CPopupWindow::OnSize(type, cx, cy);
  Resize();
}

// Stacks the title, the edit, a one-pixel gap and the list, which takes the remaining height. With
// a client height of 200, a title of 24 and an edit of 26, the list would start at 51 and be 149
// high. A window too low for that gives the list height 0, not a negative one.
void CWizardWnd::Resize() {
  if (!IsAllChildWndValid() || m_pClose == nullptr) return;
  CRect rc;
  GetClientRect(&rc);
  const int title = GetTitleHeight();
  m_pEdit->MoveWindow(rc.left, rc.top + title, rc.Width(), kEditHeight);
  m_pList->MoveWindow(rc.left, rc.top + title + kEditHeight + 1, rc.Width(),
                      std::max(0, rc.bottom - (rc.top + title + kEditHeight + 1)));
  m_pClose->MoveWindow(rc.right - kCloseWidth, rc.top, kCloseWidth, title);
  // Over the title bar, which is made first.
  m_pClose->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Covers the edit and the list only; code that uses the close button has to check it separately.
bool CWizardWnd::IsAllChildWndValid() const {
  return m_pEdit != nullptr && m_pEdit->GetSafeHwnd() != nullptr && m_pList != nullptr &&
         m_pList->GetSafeHwnd() != nullptr;
}

bool CWizardWnd::IsMemberOfWizard(HWND hwnd) const {
  if (hwnd == nullptr || m_hWnd == nullptr) return false;
  // GetParent returns the owner for a popup window, so the WS_CHILD test keeps popups owned by the
  // wizard out. Only direct children count.
  return hwnd == m_hWnd || (::GetParent(hwnd) == m_hWnd && (::GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD));
}

// ---- Showing and focus -----------------------------------------------------------------------

void CWizardWnd::Show(bool show) {
  if (GetSafeHwnd() == nullptr) return;
  if (!show) {
    Close();
    return;
  }
  // Runs even when the wizard is already visible, so showing it again empties the edit and the
  // list and the next character starts a new search.
  InitSearch();
  if (IsWindowVisible()) return;
  CRect place = m_rcPlace;
  if (place.IsRectEmpty()) {
    CRect parent;
    if (m_pParentWnd != nullptr && m_pParentWnd->GetSafeHwnd() != nullptr) m_pParentWnd->GetWindowRect(&parent);
    // The default place is the parent's lower right corner, held off its edges by kRightGap and
    // kBottomGap.
    place = CRect(parent.right - kRightGap - kWidth, parent.bottom - kBottomGap - kHeight, parent.right - kRightGap,
                  parent.bottom - kBottomGap);
  }
  // Showing activates the wizard, which moves the focus: remember it first.
  const HWND before = ::GetFocus();
  SetWindowPos(&wndTop, place.left, place.top, place.Width(), place.Height(), SWP_SHOWWINDOW);
  Focus(true);
  // Activation may already have moved the focus into the wizard or dropped it, and Focus would
  // then have remembered a useless window. The handle taken before showing replaces it in that
  // case.
  if (m_hPrevFocus == nullptr || IsMemberOfWizard(m_hPrevFocus)) m_hPrevFocus = before;
}

// Taking the focus remembers who had it, unless the edit already does. Giving it up acts only
// while the wizard holds it, so a focus the user has since moved elsewhere is left alone.
void CWizardWnd::Focus(bool focus) {
  if (!IsAllChildWndValid()) return;
  if (focus) {
    if (::GetFocus() != m_pEdit->m_hWnd) {
      m_hPrevFocus = ::GetFocus();
      m_pEdit->SetFocus();
    }
    return;
  }
  if (HoldsFocus()) GiveFocusBack(m_hPrevFocus);
}

bool CWizardWnd::HoldsFocus() const {
  const HWND current = ::GetFocus();
  return current != nullptr && (current == m_hWnd || IsMemberOfWizard(current));
}

void CWizardWnd::GiveFocusBack(HWND previous) {
  // Where it was, or the main window: a hidden wizard must not keep the keys.
  HWND back = ::IsWindow(previous) && !IsMemberOfWizard(previous) ? previous : nullptr;
  if (back == nullptr && m_pParentWnd != nullptr) back = m_pParentWnd->GetSafeHwnd();
  if (back != nullptr) ::SetFocus(back);
}

// Emptying m_strLastText is what makes the next character start a new search, since TakeEditText
// judges by the previous text. The remembered focus is cleared too, so a caller that still needs
// it must copy it first.
void CWizardWnd::InitSearch() {
  m_hPrevFocus = nullptr;
  m_nSelection = -1;
  m_candidates.Clear();
  if (m_pEdit != nullptr && m_pEdit->GetSafeHwnd() != nullptr) m_pEdit->SetWindowText(L"");
  m_strLastText.clear();
  if (m_pList != nullptr && m_pList->GetSafeHwnd() != nullptr) m_pList->DeleteAllItems();
}

void CWizardWnd::Close() {
  // Taken before InitSearch, which clears m_hPrevFocus.
  const HWND previous = m_hPrevFocus;
  InitSearch();
  if (GetSafeHwnd() == nullptr || !IsWindowVisible()) return;
  // Hidden first: hiding activates the main window, which takes the focus.
  const bool held = HoldsFocus();
  ShowWindow(SW_HIDE);
  if (held) GiveFocusBack(previous);
}

// Hides the window and runs no command: Enter on an entry is carried out in PreProcessMsg. If the
// dialog manager then handles the same key, this second Close finds the window hidden and returns.
void CWizardWnd::OnOK() { Close(); }

// Esc reaches the dialog manager too; the wizard stays a modeless window.
void CWizardWnd::OnCancel() { Close(); }

// ---- Typing ------------------------------------------------------------------------------------

bool CWizardWnd::TakeEditText() {
  const std::wstring old = m_strLastText;
  CString text;
  m_pEdit->GetWindowText(text);
  m_strLastText = text.GetString();
  m_candidates.Clear();
  if (old.empty()) {
    m_pSearch->NewSearch(m_allData);
  } else if (m_strLastText.empty()) {
    Close();
    return false;
  }
  return true;
}

LRESULT CWizardWnd::OnEditChange(WPARAM wParam, LPARAM) {
  if (wParam != kEditId || !IsAllChildWndValid()) return 0;
  if (!TakeEditText()) return 0;
  // Only the last character of the text is searched, so the levels match the text as long as each
  // message stands for one character added at the end.
  if (!m_strLastText.empty()) m_candidates = m_pSearch->StartOrNarrow(m_strLastText);
  UpdateGrid(m_candidates);
  return 0;
}

// Here wParam is the key, not the edit's id. The text must already be shortened when Backspace is
// reported, because TakeEditText reads it to tell whether anything is left.
LRESULT CWizardWnd::OnEditReback(WPARAM wParam, LPARAM) {
  if (!IsAllChildWndValid()) return 0;
  if (wParam == kBackspace) {
    if (!TakeEditText()) return 0;
    m_candidates = m_pSearch->Back();
    UpdateGrid(m_candidates);
  } else if (wParam == VK_ESCAPE) {
    Close();
  }
  return 0;
}

// ---- The list ----------------------------------------------------------------------------------

void CWizardWnd::UpdateGrid(const CWizardData& candidates) {
  if (m_pList == nullptr || m_pList->GetSafeHwnd() == nullptr) return;
  CGridCtrlEx& list = *m_pList;
  if (candidates.IsEmpty()) {
    list.DeleteAllItems();
    list.Refresh();
    return;
  }
  const int cols = m_pCfg ? m_pCfg->GetMaxCol() : 2;
  list.SetColumnCount(cols);
  list.SetRowCount(candidates.Size());
  list.SetSingleRowSelection(TRUE);
  list.SetRowResize(FALSE);
  list.SetColumnResize(FALSE);
  list.SetColumnWidth(0, m_pCfg ? m_pCfg->GetFirstColWidth() : kFirstColWidth);
  for (int col = 1; col < cols; ++col) list.SetColumnWidth(col, m_pCfg ? m_pCfg->GetOthersColWidth() : kOthersColWidth);
  for (int row = 0; row < candidates.Size(); ++row) {
    const WIZARD_DATA entry = candidates.Get(row);
    for (int col = 0; col < cols; ++col) {
      GV_ITEM item;
      item.cellRow = row;
      item.cellColumn = col;
      item.validMask = ITM_TEXT | ITM_FONT | ITM_FORMAT;
      item.drawFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
      item.fontSpec = m_font;
      // The first column shows the code and the second the name; further columns set by a
      // configuration stay blank.
      item.cellText = col == 0 ? entry.strCode.c_str() : col == 1 ? entry.strName.c_str() : L"";
      list.SetItem(&item);
      if (row == 0) list.SetItemState(0, col, list.GetItemState(0, col) | CST_SELECTED);
    }
    list.SetRowHeight(row, kRowHeight);
  }
  list.SetFocusCell(0, 0);
  list.Refresh();
  // The first row is preselected, so Enter runs the best match at once. Set last, it holds
  // whatever selection the grid reported during the calls above. Rows and candidates share one
  // index, which Notify relies on.
  m_nSelection = 0;
}

void CWizardWnd::OnGridSeltChangeByClick(NMHDR* nmhdr, LRESULT*) {
  m_nSelection = reinterpret_cast<NM_GRIDNOTIFY*>(nmhdr)->iRow;
}

void CWizardWnd::OnGridSeltChangeByDbClick(NMHDR* nmhdr, LRESULT*) {
  m_nSelection = reinterpret_cast<NM_GRIDNOTIFY*>(nmhdr)->iRow;
  // Notify must come before Close, which clears the candidates and the selection. The Enter key
  // keeps the same order.
  Notify();
  Close();
}

void CWizardWnd::OnLButtonDown(UINT flags, CPoint point) { CPopupWindow::OnLButtonDown(flags, point); }

LRESULT CWizardWnd::OnButtonUp(WPARAM, LPARAM lParam) {
  if (lParam == static_cast<LPARAM>(kCloseId)) Close();
  return 0;
}

// ---- Carrying out -----------------------------------------------------------------------------

void CWizardWnd::Notify() {
  // The row comes from the grid's notices and may lie outside the list, so it is checked here
  // before use.
  if (m_candidates.IsEmpty() || m_nSelection < 0 || m_nSelection >= m_candidates.Size()) return;
  // Worked on as a copy: a bus command may come back to this wizard and clear m_candidates while
  // it runs.
  const WIZARD_DATA entry = m_candidates.Get(m_nSelection);
  if (entry.bBusCmd) {
    CCmdCenter::getInstance()->SendCmdToWnd(entry.strCmd);
    return;
  }
  CStepManager& steps = AfxGetStepManager();
  // The JSON is laid over a copy of the current step, so a contract entry only has to name the
  // page type and the contract. If parsing fails, the page stays as it is.
  STEP_CONF step = steps.GetCurrentStep();
  if (!CJsonStructParser(&step, "").JsonToStruct(entry.strCmd)) return;
  if (entry.bNewStep) {
    steps.GoStep(step);
  } else {
    steps.SetStep(step, 1);
  }
}

// ---- The message filter -------------------------------------------------------------------------

void CWizardWnd::PreProcessMsg(MSG* msg) {
  if (msg == nullptr || !IsAllChildWndValid()) return;
  const bool member = IsMemberOfWizard(msg->hwnd);
  switch (msg->message) {
    case WM_KEYDOWN:
      // Enter, Esc and the arrow keys pressed in other windows are none of the wizard's business.
      if (!member) return;
      switch (msg->wParam) {
        case VK_RETURN:
          Notify();
          Close();
          return;
        case VK_ESCAPE: Close(); return;
        case VK_PRIOR:
        case VK_NEXT:
        case VK_UP:
        case VK_DOWN: {
          // Once the list has the focus it receives these keys itself, and forwarding them as well
          // would move the selection twice.
          if (m_candidates.IsEmpty() || ::GetFocus() == m_pList->m_hWnd) return;
          m_pList->SetFocus();
          const int row = m_nSelection < 0 ? 0 : m_nSelection;
          // Ends on column 0 of the selected row, so that the forwarded key moves on from there.
          // Forwarding is needed because the message is still addressed to the window that had the
          // focus.
          for (int col = m_pList->GetColumnCount() - 1; col >= 0; --col) m_pList->SetFocusCell(row, col);
          m_pList->SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
          return;
        }
        default: return;
      }
    case WM_CHAR: {
      const UINT ch = static_cast<UINT>(msg->wParam);
      // Backspace in the edit arrives through OnEditReback, and elsewhere it must not open the
      // wizard.
      if (ch == kBackspace) return;
      if (member || ch == kCtrlC) {
        // A hidden wizard never takes the keys (Ctrl+C copies where it was typed).
        if (!IsWindowVisible()) return;
        // With the focus in the edit the character arrives by itself. From the list or another
        // window it is sent on, so that typing continues the search.
        if (::GetFocus() != m_pEdit->m_hWnd) {
          m_pEdit->SetFocus();
          m_pEdit->SendMessage(WM_CHAR, msg->wParam, msg->lParam);
        }
        return;
      }
      if (IsTextInput(msg->hwnd)) return;
      // Show clears any earlier search first, so the character sent next becomes the first one of
      // a new search.
      Show(true);
      m_pEdit->SendMessage(WM_CHAR, msg->wParam, msg->lParam);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      // Clicks on the wizard or its direct children leave it open; a click anywhere else closes
      // it.
      if (!member && IsWindowVisible()) Close();
      return;
    default: return;
  }
}

// In MFC this is called along the target's parent chain, so messages for unrelated windows do not
// pass here; PreProcessMsg has to be called with those separately.
BOOL CWizardWnd::PreTranslateMessage(MSG* msg) {
  PreProcessMsg(msg);
  return CPopupWindow::PreTranslateMessage(msg);
}
