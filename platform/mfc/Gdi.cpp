#include "platform/mfc/Gdi.h"

#include <memory>
#include <unordered_map>

#include "platform/mfc/Wnd.h"
#include "platform/win/Message.h"

IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

thread_local std::unordered_map<HDC, std::unique_ptr<CDC>> t_tempDcs;
thread_local std::unordered_map<HGDIOBJ, std::unique_ptr<CRgn>> t_tempRgns;

}  // namespace

// ---- CDC ---------------------------------------------------------------------

CDC::~CDC() = default;

BOOL CDC::Attach(HDC dc) {
  if (dc == nullptr || m_hDC != nullptr) return FALSE;
  m_hDC = m_hAttribDC = dc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return dc;
}

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

CDC* CDC::FromHandle(HDC dc) {
  if (dc == nullptr) return nullptr;
  auto& temp = t_tempDcs[dc];
  if (!temp) {
    temp = std::make_unique<CDC>();
    temp->Attach(dc);
  }
  return temp.get();
}

void CDC::DeleteTempMap() {
  for (auto& [h, dc] : t_tempDcs) dc->Detach();
  t_tempDcs.clear();
  for (auto& [h, rgn] : t_tempRgns) rgn->Detach();
  t_tempRgns.clear();
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(AfxSafeHwnd(wnd)) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(AfxSafeHwnd(wnd)) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(AfxSafeHwnd(wnd)) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

// ---- CGdiObject and CRgn --------------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (object == nullptr || m_hObject != nullptr) return FALSE;
  m_hObject = object;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  return ::DeleteObject(Detach());
}

CRgn* CRgn::FromHandle(HRGN region) {
  if (region == nullptr) return nullptr;
  auto key = reinterpret_cast<HGDIOBJ>(region);
  auto& temp = t_tempRgns[key];
  if (!temp) {
    temp = std::make_unique<CRgn>();
    temp->Attach(key);
  }
  return temp.get();
}

BOOL CRgn::Take(HRGN region) { return Attach(reinterpret_cast<HGDIOBJ>(region)); }

BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) { return Take(::CreateRectRgn(l, t, r, b)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) { return Take(::CreateRectRgnIndirect(rect)); }
BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b) { return Take(::CreateEllipticRgn(l, t, r, b)); }
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT rect) { return Take(::CreateEllipticRgnIndirect(rect)); }
BOOL CRgn::CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  return Take(::CreateRoundRectRgn(l, t, r, b, w, h));
}
BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  return Take(::CreatePolygonRgn(points, count, fillMode));
}
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  return ::CombineRgn(*this, a != nullptr ? static_cast<HRGN>(*a) : nullptr, b != nullptr ? static_cast<HRGN>(*b) : nullptr,
                      mode);
}
int CRgn::CopyRgn(const CRgn* source) { return CombineRgn(source, nullptr, RGN_COPY); }
void CRgn::SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
void CRgn::SetRectRgn(LPCRECT rect) { ::SetRectRgn(*this, rect->left, rect->top, rect->right, rect->bottom); }
int CRgn::OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
BOOL CRgn::RectInRegion(LPCRECT rect) const { return ::RectInRegion(*this, rect); }
int CRgn::GetRgnBox(LPRECT rect) const { return ::GetRgnBox(*this, rect); }
BOOL CRgn::EqualRgn(const CRgn* other) const { return other != nullptr && ::EqualRgn(*this, *other); }
