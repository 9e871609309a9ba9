/*
 * Builds one message box and reports the button that closed it. Creation makes all seven buttons
 * hidden, turns on the set chosen by m_nType, and lets Layout fit the window to the text. A press
 * arrives as WM_ZTBUTTON_DOWN, is looked up in kButtons, and its code goes into m_nResult before
 * the modal run ends. Texts and type must be set before the window is created, because OnCreate
 * reads them. m_shown only borrows pointers that m_buttons owns.
 */
#include "ZTControls/msgbox/MsgBoxDlgEx.h"

#include <algorithm>
#include <map>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/button/ButtonFace.h"
#include "ZTControls/drawing/MemDC.h"
#include "platform/win/Input.h"
#include "platform/win/Metrics.h"
#include "ztbase/config/ZtCfg.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kDisabledText = RGB(106, 133, 119);

// Margins of the layout.
constexpr int kTextLeft = 20;
constexpr int kTextGap = 35;       // below the title bar
constexpr int kButtonsRight = 84;  // from the right edge to the last button's left
constexpr int kButtonStep = 74;    // a button and the gap after it
constexpr int kButtonsBottom = 50;
constexpr int kMinLineHeight = 20;
constexpr int kMinTextWidth = 150;
constexpr int kStrip = 35;

// One row per button: the id it reports when pressed, its default caption and the code the box
// returns. A row's index is also the button's index in m_buttons.
struct TButtonDef {
  UINT id;
  const wchar_t* caption;
  int result;
};
// In the order of the member array.
constexpr TButtonDef kButtons[7] = {
    {CMsgBoxDlgEx::kOkId, L"确定", IDOK},         {CMsgBoxDlgEx::kAbortId, L"关于", IDABORT},
    {CMsgBoxDlgEx::kYesId, L"是的", IDYES},       {CMsgBoxDlgEx::kRetryId, L"重试", IDRETRY},
    {CMsgBoxDlgEx::kNoId, L"不", IDNO},           {CMsgBoxDlgEx::kIgnoreId, L"忽略", IDIGNORE},
    {CMsgBoxDlgEx::kCancelId, L"取消", IDCANCEL},
};

// The buttons of each type, left to right; the last one takes the focus.
const std::vector<UINT>& ButtonsOf(UINT type) {
  // Indexed by the low four bits, so the order must follow the MB_ codes 0 to 5. For example,
  // MB_YESNO with MB_ICONQUESTION is 0x24; masked it is 4, which gives Yes and No.
  static const std::vector<UINT> sets[6] = {
      {CMsgBoxDlgEx::kOkId},
      {CMsgBoxDlgEx::kOkId, CMsgBoxDlgEx::kCancelId},
      {CMsgBoxDlgEx::kAbortId, CMsgBoxDlgEx::kRetryId, CMsgBoxDlgEx::kIgnoreId},
      {CMsgBoxDlgEx::kYesId, CMsgBoxDlgEx::kNoId, CMsgBoxDlgEx::kCancelId},
      {CMsgBoxDlgEx::kYesId, CMsgBoxDlgEx::kNoId},
      {CMsgBoxDlgEx::kRetryId, CMsgBoxDlgEx::kCancelId},
  };
  static const std::vector<UINT> none;
  const UINT kind = type & 0xF;
  // Codes 6 to 15 have no set and give a box without buttons; the static empty vector keeps the
  // returned reference valid.
  return kind < 6 ? sets[kind] : none;
}

const TButtonDef* DefOf(UINT id) {
  for (const TButtonDef& def : kButtons) {
    if (def.id == id) return &def;
  }
  return nullptr;
}

// The label's brush, made once for the process.
HBRUSH WhiteBrush() {
  static const HBRUSH brush = ::CreateSolidBrush(kWhite);
  return brush;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMsgBoxDlgEx, CPopupWindow)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_SYSCOMMAND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CMsgBoxDlgEx::OnZTButtonDown)
END_MESSAGE_MAP()

CMsgBoxDlgEx::CMsgBoxDlgEx() : CPopupWindow(IDD, nullptr) {}

// The window must go while this is still a CMsgBoxDlgEx: in the base destructor this class's
// OnDestroy would no longer be reached and its members would already be gone.
CMsgBoxDlgEx::~CMsgBoxDlgEx() { DestroyWindow(); }

// ---- Creation and layout ------------------------------------------------------------------

CZTButton* CMsgBoxDlgEx::MakeButton(UINT id, const wchar_t* caption, bool outlined) {
  zt_controls::ButtonFace face =
      outlined ? zt_controls::OutlinedFace(zt_controls::kBlue, zt_controls::kBlue) : zt_controls::BlueFace(kWhite);
  face.text.pressed = zt_controls::kKeepColour;
  if (!outlined) {
    face.text.disabled = kDisabledText;
    face.corner = 2;
  }
  std::unique_ptr<CZTButton> button = zt_controls::MakeFacedButton(this, id, caption, face);
  button->ShowWindow(SW_HIDE);
  button->EnableButton(0);
  // The plain pointer is taken before ownership moves into m_buttons. The id must be one from
  // kButtons, or nothing would keep the button alive after the return.
  CZTButton* raw = button.get();
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    if (kButtons[i].id == id) m_buttons[i] = std::move(button);
  }
  return raw;
}

int CMsgBoxDlgEx::OnCreate(LPCREATESTRUCT cs) {
  if (CPopupWindow::OnCreate(cs) == -1) return -1;
  LOGFONTW lf = ZtCfg().GetFontStyle(1);
  // Frees the font of an earlier showing, so the same object can create its window again.
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&lf);
  m_label = std::make_unique<CStatic>();
  m_label->Create(L"", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(0, 0, 0, 0), this, kLabelId);
  // The sets name buttons by id while m_buttons follows the table order, so this map joins the
  // two.
  std::map<UINT, CZTButton*> made;
  for (const TButtonDef& def : kButtons) {
    const wchar_t* caption = def.id == kOkId && !m_strOkText.IsEmpty() ? m_strOkText.GetString() : def.caption;
    made[def.id] = MakeButton(def.id, caption, def.id == kCancelId);
  }
  m_shown.clear();
  for (UINT id : ButtonsOf(m_nType)) {
    CZTButton* button = made[id];
    button->ShowWindow(SW_SHOW);
    button->EnableButton(1);
    m_shown.push_back(button);
  }
  if (!m_shown.empty()) m_shown.back()->SetFocus();
  // Must follow the filling of m_shown and the making of the label: the width depends on the
  // number of shown buttons, and both are moved here.
  Layout();
  m_pTitle->SetTitleText(m_strCaption);
  return 0;
}

void CMsgBoxDlgEx::Layout() {
  // The text block: as wide as its widest line, lines as high as the
  // tallest; no text is no line at all.
  int lines = 0;
  CSize block(0, 0);
  if (!m_strText.IsEmpty()) {
    CClientDC dc(this);
    // Measuring needs the font that OnCtlColor selects for the label, otherwise the box would be
    // sized for other text widths.
    CFont* old = dc.SelectObject(&m_font);
    const std::wstring text = m_strText.GetString();
    size_t start = 0;
    for (;;) {
      // Empty lines count too: "a\n" gives two lines, "a" and an empty one, because a search from
      // the end of the string finds nothing and the loop runs once more for the rest.
      const size_t end = text.find(L'\n', start);
      const std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
      const CSize size = dc.GetTextExtent(line.c_str(), static_cast<int>(line.size()));
      block.cx = std::max(block.cx, size.cx);
      block.cy = std::max(block.cy, size.cy);
      ++lines;
      if (end == std::wstring::npos) break;
      start = end + 1;
    }
    dc.SelectObject(old);
  }
  const int lineHeight = std::max(static_cast<int>(block.cy) + 1, kMinLineHeight);
  int textWidth = std::max(static_cast<int>(block.cx), kMinTextWidth);
  const int title = GetTitleHeight();
  const int count = static_cast<int>(m_shown.size());
  // Three buttons need more than the narrowest box: it grows so that the
  // first one keeps the margin of the last.
  const int buttonsWidth = count > 0 ? kButtonsRight + (count - 1) * kButtonStep + kTextLeft : 0;
  // With short text the parts are 150 + 40 = 190, the minimum 216 and the buttons' width. Two
  // buttons need 84 + 74 + 20 = 178, so the box stays at 216; three need 252 and widen it.
  int width = std::max({textWidth + 2 * kTextLeft, kMinWidth, buttonsWidth});
  // One line of 20 under a 35-pixel title gives 20 + 30 + 35 + 95 = 180. Without text the sum is
  // 160 and the minimum of 172 applies.
  int height = std::max(lines * lineHeight + 30 + title + 95, kMinHeight);
  // A box never grows past the work area: its buttons stay in reach, and
  // the text is cut at the box's edges.
  CRect work;
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // The inner maximum keeps the fixed minimum even when the work area is smaller than that.
  width = std::min(width, std::max(work.Width(), kMinWidth));
  height = std::min(height, std::max(work.Height(), kMinHeight));
  textWidth = std::min(textWidth, width - 2 * kTextLeft);
  // The label ends at least 10 pixels above the buttons. A box 180 high with a 35-pixel title
  // leaves 180 - 35 - 35 - 50 - 10 = 50 for text; the outer maximum prevents a negative height.
  const int textHeight = std::min(lines * lineHeight, std::max(height - title - kTextGap - kButtonsBottom - 10, 0));

  m_label->MoveWindow(kTextLeft, title + kTextGap, textWidth, textHeight);
  m_label->SetWindowText(m_strText);
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  CRect box;
  GetWindowRect(&box);
  for (int i = 0; i < count; ++i) {
    // Counted from the right edge: two buttons in a box 216 wide start at 58 and 132, and the last
    // ends at 196, 20 short of the edge. The sum is in window terms and then converted, because
    // the border shifts the client area.
    CPoint at(box.left + width - kButtonsRight - (count - 1 - i) * kButtonStep, box.top + height - kButtonsBottom);
    ScreenToClient(&at);
    m_shown[i]->MoveWindow(at.x, at.y, kBtnWidth, kBtnHeight);
  }
  m_rcTitle = CRect(0, 0, width, kStrip);
}

void CMsgBoxDlgEx::OnSize(UINT type, int cx, int cy) {
  // Keeps the box above ordinary windows after every size change. SWP_NOSIZE matters: the call
  // must not cause another WM_SIZE from inside this handler.
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  CPopupWindow::OnSize(type, cx, cy);
}

void CMsgBoxDlgEx::OnDestroy() {
  CPopupWindow::OnDestroy();
  // The borrowed pointers are dropped before their owners delete the buttons. OnCreate makes
  // everything anew if the box is shown again.
  m_shown.clear();
  for (auto& button : m_buttons) button.reset();
  m_label.reset();
}

// ---- Painting ----------------------------------------------------------------------------------

void CMsgBoxDlgEx::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  // Uses the paint context's background colour, white by default, instead of the base's m_clrBack,
  // so that the white label does not stand out.
  dc.FillSolidRect(&paint.m_ps.rcPaint, paint.GetBkColor());
}

HBRUSH CMsgBoxDlgEx::OnCtlColor(CDC* pDC, CWnd* wnd, UINT ctlColor) {
  if (wnd == nullptr || wnd->GetDlgCtrlID() != static_cast<int>(kLabelId)) {
    return CPopupWindow::OnCtlColor(pDC, wnd, ctlColor);
  }
  // The colour behind the letters must match the returned brush. The font is selected here because
  // the label is never given one of its own.
  pDC->SetBkColor(kWhite);
  pDC->SelectObject(&m_font);
  return WhiteBrush();
}

// ---- Input --------------------------------------------------------------------------------------

LRESULT CMsgBoxDlgEx::OnZTButtonDown(WPARAM, LPARAM lParam) {
  const TButtonDef* def = DefOf(static_cast<UINT>(lParam));
  if (def == nullptr) return 0;
  // The box closes on the press: where the button comes up does not matter.
  m_nResult = def->result;
  // The modal run's own return value does not tell the buttons apart: all but Cancel end it with
  // IDOK. Callers must read m_nResult, which keeps its initial IDCANCEL when no button was
  // pressed.
  if (def->id == kCancelId) {
    OnCancel();
  } else {
    EndDialog(IDOK);
  }
  return 0;
}

BOOL CMsgBoxDlgEx::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    // Enter never closes the box: the focused control is told, and ignores it.
    if (CWnd* focus = GetFocus()) {
      SendMessage(WM_COMMAND, static_cast<WPARAM>(focus->GetDlgCtrlID()), reinterpret_cast<LPARAM>(focus->m_hWnd));
    }
    // Stops the key here, before the base's dialog handling could take it as a press of the
    // default button.
    return TRUE;
  }
  return CPopupWindow::PreTranslateMessage(msg);
}

void CMsgBoxDlgEx::OnLButtonDown(UINT flags, CPoint point) {
  if (m_rcTitle.PtInRect(point)) {
    ::ReleaseCapture();
    CPoint screen = point;
    ClientToScreen(&screen);
    // Hands the press to the system as one on a caption, which starts its own window move. The
    // WORD casts keep negative screen coordinates: -5 becomes 0xFFFB and is read back as a signed
    // -5.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
  }
  CPopupWindow::OnLButtonDown(flags, point);
}

void CMsgBoxDlgEx::OnSysCommand(UINT id, LPARAM lParam) {
  // Shared by every box; the first command seen is the first remembered.
  static UINT remembered = id;
  // The system uses the low four bits itself, so 0xF032 must still count as SC_MAXIMIZE (0xF030).
  switch (id & 0xFFF0) {
    case SC_MAXIMIZE: ModifyStyleEx(WS_EX_APPWINDOW, 0); break;
    case SC_RESTORE:
      // Restoring ends at normal size if the box is maximised now or was normal when minimised;
      // then it gets WS_EX_APPWINDOW. Otherwise it returns to maximised, and the style is removed.
      if (IsZoomed() || remembered == SC_RESTORE) {
        ModifyStyleEx(0, WS_EX_APPWINDOW);
      } else {
        ModifyStyleEx(WS_EX_APPWINDOW, 0);
      }
      break;
    case SC_MINIMIZE: remembered = IsZoomed() ? SC_MAXIMIZE : SC_RESTORE; break;
    default: break;
  }
  CPopupWindow::OnSysCommand(id, lParam);
}
