/*
 * Shows a text balloon after a short delay and takes it away once the cursor leaves. Relayed mouse
 * moves look up the window under the cursor among the registered tools and go through Show, which
 * only stores the text and anchor and starts a timer. The timer handler sizes, shapes and places
 * the window, then polls the cursor until the tip has to hide. Both timers share m_nTimer, so at
 * most one runs at a time. Placing and painting use the same region calculation, which keeps the
 * drawn outline equal to the window's shape. Create must come before Show, as no timer starts
 * without a window.
 */
#include "ZTControls/tip/ZTInfoTip.h"

#include <algorithm>
#include <cwchar>

#include "ZTControls/drawing/MemDC.h"
#include "platform/gdi/Icon.h"
#include "platform/win/Input.h"
#include "ztbase/config/ZtCfg.h"

namespace {

// The bubble's margins around the text, and the tail below it.
constexpr int kMarginX = 12;
constexpr int kMarginY = 10;
// The tail ends 15 pixels below the bubble; the other 10 are spare height that OnTimer takes back
// when it places the window.
constexpr int kTailHeight = 25;

}  // namespace

BEGIN_MESSAGE_MAP(CZTInfoTip, CWnd)
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CZTInfoTip::CZTInfoTip() : m_szClass(AfxRegisterWndClass(0, nullptr, nullptr, nullptr)) {}

// Destroying the window here lets OnDestroy run while this class's members still exist.
CZTInfoTip::~CZTInfoTip() { DestroyWindow(); }

// The window starts hidden with no size; OnTimer gives it both. The default font replaces the
// current one, so SetFont has to be called after Create.
BOOL CZTInfoTip::Create(CWnd* parent) {
  BOOL created = CreateEx(0, m_szClass, nullptr, WS_POPUP, 0, 0, 0, 0, AfxSafeHwnd(parent), nullptr);
  LOGFONTW lf{};
  lf.lfHeight = -12;
  lf.lfWeight = FW_NORMAL;
  // The structure is zeroed and one character is left over, so the name stays terminated.
  std::wcsncpy(lf.lfFaceName, L"Microsoft Yahei", LF_FACESIZE - 1);
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&lf);
  return created;
}

// Tools are keyed by window handle, so the window must exist by now. The icon is kept as a bare
// handle that this class never destroys; the caller must keep it alive.
void CZTInfoTip::AddTool(CWnd* tool, const wchar_t* text, HICON icon) {
  HWND hwnd = AfxSafeHwnd(tool);
  if (hwnd == nullptr) return;
  m_tools[hwnd] = TipToolInfo{text != nullptr ? text : L"", icon};
}

void CZTInfoTip::RemoveTool(CWnd* tool) { m_tools.erase(AfxSafeHwnd(tool)); }

void CZTInfoTip::RelayEvent(MSG* msg) {
  if (msg == nullptr) return;
  switch (msg->message) {
    case WM_MOUSEMOVE: {
      POINT cursor{};
      ::GetCursorPos(&cursor);
      // Windows can send a move although the cursor stayed put; a tip shown right at the cursor
      // must survive that.
      if (CPoint(cursor) == m_ptTip) return;
      HWND under = ::WindowFromPoint(cursor);
      // Only the exact window under the cursor counts; parents are not tried, so a child window
      // inside a tool hides the tip.
      auto tool = m_tools.find(under);
      if (tool == m_tools.end()) {
        Hide();
        return;
      }
      CRect rc;
      ::GetWindowRect(under, &rc);
      CPoint corner(rc.right, rc.top);
      SetIcon(tool->second.icon);
      Show(tool->second.text, &corner);
      // Has to follow Show, which resets this to null to mark a tip without a tool.
      m_hToolShown = under;
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: Hide(); return;
    default: return;
  }
}

void CZTInfoTip::Show(CString text, CPoint* point) {
  if (point != nullptr) {
    m_ptTip = *point;
  } else {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    m_ptTip = cursor;
  }
  m_strText = text;
  m_hToolShown = nullptr;
  // A further call before the delay is over starts it again, so only the last text and point are
  // shown. A negative delay counts as 0.
  StartTimer(kShowTimer, static_cast<UINT>(std::max(m_nDelay, 0)));
}

void CZTInfoTip::Hide() {
  if (GetSafeHwnd() == nullptr) return;
  // A tip still waiting for its delay would show after the hide otherwise.
  if (m_nTimer != 0) KillTimer(m_nTimer);
  m_nTimer = 0;
  ShowWindow(SW_HIDE);
}

void CZTInfoTip::SetIcon(HICON icon) {
  m_hIcon = icon;
  m_nIconWidth = 0;
  m_nIconHeight = 0;
  ICONINFO info{};
  // An icon's hot spot is its centre, so twice its position gives the size: 16 means 32 pixels.
  // GetIconInfo hands out new bitmaps, which are deleted below to avoid a leak on each call.
  if (icon != nullptr && ::GetIconInfo(icon, &info)) {
    // The size is read back from the hot spot, in a byte: a 256-pixel icon counts as 0.
    m_nIconWidth = static_cast<BYTE>(info.xHotspot * 2);
    m_nIconHeight = static_cast<BYTE>(info.yHotspot * 2);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
  }
  if (GetSafeHwnd() != nullptr && icon != nullptr) Invalidate();
}

void CZTInfoTip::SetFont(LOGFONTW font) {
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&font);
  if (GetSafeHwnd() != nullptr) Invalidate();
}

// Measures the current text with the current font. A text of 60 x 16 gives a bubble of 84 x 36, or
// 121 x 36 with a 32-pixel icon, and a window 25 pixels higher. The caller owns the region it
// receives.
BOOL CZTInfoTip::GetWindowRegion(CDC* pDC, HRGN* region, CSize* size) {
  CRect rc(0, 0, 0, 0);
  CFont* old = pDC->SelectObject(&m_font);
  pDC->DrawText(m_strText, &rc, DT_CALCRECT);
  if (old != nullptr) pDC->SelectObject(old);
  rc.InflateRect(kMarginX, kMarginY);
  int width = rc.Width();
  int height = rc.Height();
  if (m_hIcon != nullptr) {
    width += m_nIconWidth + 5;
    height = std::max(height, m_nIconHeight);
  }
  HRGN bubble = ::CreateRoundRectRgn(0, 0, width, height, 4, 4);
  // The tail starts 10 pixels inside the bubble, so the union has no gap, and its tip lies at 12,
  // height + 15.
  const POINT tail[3] = {{12, height - 10}, {12, height + 15}, {37, height - 10}};
  HRGN pointer = ::CreatePolygonRgn(tail, 3, ALTERNATE);
  ::CombineRgn(bubble, bubble, pointer, RGN_OR);
  ::DeleteObject(pointer);
  if (region != nullptr) {
    *region = bubble;
  } else {
    ::DeleteObject(bubble);
  }
  if (size != nullptr) *size = CSize(width, height + kTailHeight);
  return TRUE;
}

bool CZTInfoTip::CursorStays() const {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  // A tip from Show stays only while the cursor is exactly on its anchor.
  if (m_hToolShown == nullptr) return CPoint(cursor) == m_ptTip;
  // A relayed tip stays while the cursor is inside its tool.
  RECT rc{};
  // A tool destroyed in the meantime counts as left, so its tip hides at the next poll.
  return ::IsWindow(m_hToolShown) && ::GetWindowRect(m_hToolShown, &rc) && ::PtInRect(&rc, cursor);
}

void CZTInfoTip::StartTimer(UINT_PTR id, UINT ms) {
  if (GetSafeHwnd() == nullptr) return;
  // Stops the other timer only; setting a running timer with the same id restarts it.
  if (m_nTimer != 0 && m_nTimer != id) KillTimer(m_nTimer);
  m_nTimer = SetTimer(id, ms);
}

void CZTInfoTip::OnTimer(UINT_PTR id) {
  if (id == kShowTimer) {
    // Windows timers repeat until killed, and this one must fire once.
    KillTimer(kShowTimer);
    m_nTimer = 0;
    CClientDC dc(this);
    HRGN region = nullptr;
    CSize size;
    GetWindowRegion(&dc, &region, &size);
    // The system owns the region from here on, so it is not deleted. Setting it before the window
    // is shown avoids a flash of the plain rectangle.
    SetWindowRgn(region, TRUE);
    // The offsets put the tail's tip on the anchor. For 500,300 and a window of 84 x 61 the corner
    // is 488,249, and the tip at 12,51 inside it lands on 500,300. The window is shown without
    // taking the focus from the owner.
    SetWindowPos(&wndTopMost, m_ptTip.x - 12, m_ptTip.y - size.cy + 10, size.cx, size.cy,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    StartTimer(kHideTimer, kHidePollMs);
    return;
  }
  if (id == kHideTimer) {
    if (!CursorStays()) Hide();
    return;
  }
  CWnd::OnTimer(id);
}

void CZTInfoTip::OnDestroy() {
  if (m_nTimer != 0) KillTimer(m_nTimer);
  m_nTimer = 0;
  CWnd::OnDestroy();
}

void CZTInfoTip::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  XXXMS_MEMDC dc(&paint, client);
  HRGN region = nullptr;
  // Built anew for each paint, since the window's own region belongs to the system; the CRgn
  // deletes this one.
  GetWindowRegion(&dc, &region, nullptr);
  CRgn balloon;
  balloon.Attach(region);
  dc.FillRgn(&balloon, CBrush::FromHandle(::GetSysColorBrush(COLOR_WINDOW)));
  CBrush border(ZtCfg().GetColor("clrBorder"));
  dc.FrameRgn(&balloon, &border, 1, 1);
  CRect text = client;
  text.top += kMarginY;
  // 17 is the margin of 12 plus the gap of 5 that GetWindowRegion adds to the width for an icon.
  text.left = m_hIcon != nullptr ? m_nIconWidth + 17 : client.left + kMarginX;
  CFont* old = dc.SelectObject(&m_font);
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(m_strText, &text, 0);
  if (old != nullptr) dc.SelectObject(old);
  if (m_hIcon != nullptr) ::DrawIconEx(dc.m_hDC, 12, 10, m_hIcon, m_nIconWidth, m_nIconHeight, 0, nullptr, DI_NORMAL);
}
