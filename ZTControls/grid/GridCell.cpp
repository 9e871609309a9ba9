// The ordinary cell and the default cells.
//
// Sections: CGridCell / CGridDefaultCell.
#include "ZTControls/grid/GridCell.h"

#include <cstring>

#include "ZTControls/grid/GridCtrl.h"
#include "ZTControls/grid/InPlaceEdit.h"
#include "ztbase/style/ZtStyle.h"

namespace {

constexpr DWORD kUnset = static_cast<DWORD>(-1);
constexpr DWORD kDefaultFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;  // 0x8824
static_assert(kDefaultFormat == 0x8824);

// A copy whose face name is terminated whatever the caller left in it.
LOGFONTW Terminated(const LOGFONTW& font) {
  LOGFONTW copy = font;
  copy.lfFaceName[LF_FACESIZE - 1] = L'\0';
  return copy;
}

}  // namespace

// ---- CGridCell ------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CGridCell, CGridCellBase)

CGridCell::CGridCell() = default;

CGridCell::~CGridCell() = default;

void CGridCell::PutFont(const LOGFONTW* font) {
  if (font == nullptr) {
    m_plfFont.reset();
    return;
  }
  if (!m_plfFont) m_plfFont = std::make_unique<LOGFONTW>();
  *m_plfFont = Terminated(*font);
}

DWORD CGridCell::ReadFormat() const {
  if (m_nFormat != kUnset) return m_nFormat;
  CGridCellBase* def = FindDefaultCell();
  return def != nullptr ? def->ReadFormat() : 0;
}

const LOGFONTW* CGridCell::ReadFont() const {
  if (m_plfFont) return m_plfFont.get();
  CGridCellBase* def = FindDefaultCell();
  return def != nullptr ? def->ReadFont() : nullptr;
}

CFont* CGridCell::ReadFontObject() const {
  if (!m_plfFont) {
    CGridCellBase* def = FindDefaultCell();
    return def != nullptr ? def->ReadFontObject() : nullptr;
  }
  // One font object shared by every cell with a font of its own, made
  // again only when another font is asked for. Never destroyed: it may be
  // selected somewhere when the program ends.
  static CFont* shared = new CFont;
  static LOGFONTW made{};
  if (shared->GetSafeHandle() == nullptr || std::memcmp(&made, m_plfFont.get(), sizeof(LOGFONTW)) != 0) {
    shared->DeleteObject();
    shared->CreateFontIndirect(m_plfFont.get());
    made = *m_plfFont;
  }
  return shared;
}

UINT CGridCell::ReadMargin() const {
  if (m_nMargin != static_cast<UINT>(-1)) return m_nMargin;
  CGridCellBase* def = FindDefaultCell();
  return def != nullptr ? def->ReadMargin() : 0;
}

void CGridCell::ClearCell() {
  m_strText.Empty();
  m_lParam = 0;
  m_nImage = -1;
  m_nFormat = kUnset;
  m_crFgClr = CLR_DEFAULT;
  m_crBkClr = CLR_DEFAULT;
  m_crBkClr2 = CLR_DEFAULT;
  m_plfFont.reset();
  m_nMargin = static_cast<UINT>(-1);
  m_nState = 0;
}

BOOL CGridCell::Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd) {
  if (!CGridCellBase::Draw(pDC, nRow, nCol, rect, bEraseBkgnd)) return FALSE;
  if (TestFixed() && m_pGrid->GetGridLinesCustom()) {
    CRect client;
    m_pGrid->GetClientRect(&client);
    CPen pen(PS_SOLID, 1, m_pGrid->GetGridLineColor());
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(client.left, rect.bottom);
    pDC->LineTo(client.right, rect.bottom);
    pDC->SelectObject(old);
  }
  return TRUE;
}

BOOL CGridCell::BeginEditor(int nRow, int nCol, CRect rect, CPoint, UINT nID, UINT nChar) {
  if (m_bEditing && m_pEditWnd != nullptr) {
    m_pEditWnd->SendMessage(WM_CHAR, nChar);
    return TRUE;
  }
  const DWORD format = ReadFormat();
  const DWORD align = (format & DT_RIGHT) ? ES_RIGHT : ((format & DT_CENTER) ? ES_CENTER : ES_LEFT);
  m_bEditing = TRUE;
  // The editor deletes itself when its window goes; one that made no window goes at once.
  auto* editor = new CInPlaceEdit(m_pGrid, rect, align, nID, nRow, nCol, ReadText(), nChar);
  if (!::IsWindow(editor->GetSafeHwnd())) {
    delete editor;
    m_bEditing = FALSE;
    return FALSE;
  }
  m_pEditWnd = editor;
  return TRUE;
}

void CGridCell::FinishEditor() {
  if (auto* editor = dynamic_cast<CInPlaceEdit*>(m_pEditWnd)) editor->EndEdit();
}

void CGridCell::EditorClosed() {
  m_bEditing = FALSE;
  m_pEditWnd = nullptr;
}

// ---- CGridDefaultCell -------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CGridDefaultCell, CGridCell)

CGridDefaultCell::CGridDefaultCell() {
  m_nFormat = kDefaultFormat;
  LOGFONTW font = ZtStyle::getInstance().GetFont("PLUG_STDFONT");
  PutFont(&font);
}

CGridDefaultCell::~CGridDefaultCell() = default;

// A default cell resolves nothing through the grid (it is what the grid
// resolves to): an unset format or margin means the built-in one.
DWORD CGridDefaultCell::ReadFormat() const { return m_nFormat != kUnset ? m_nFormat : kDefaultFormat; }

UINT CGridDefaultCell::ReadMargin() const { return m_nMargin != static_cast<UINT>(-1) ? m_nMargin : 0; }

void CGridDefaultCell::PutFont(const LOGFONTW* font) {
  if (font == nullptr) return;
  const LOGFONTW copy = Terminated(*font);
  m_Font.DeleteObject();
  m_Font.CreateFontIndirect(&copy);
  CGridCell::PutFont(&copy);

  CDC screen;
  if (!screen.CreateCompatibleDC(nullptr)) {
    m_nMargin = 3;
    m_nWidth = 40;
    m_nHeight = 16;
    return;
  }
  CFont* old = screen.SelectObject(&m_Font);
  m_nMargin = static_cast<UINT>(screen.GetTextExtent(L" ", 1).cx);
  const CSize size = screen.GetTextExtent(L" XXXXXXXXXXXX ", 14);
  m_nWidth = size.cx;
  m_nHeight = 3 * size.cy / 2;
  screen.SelectObject(old);
}
