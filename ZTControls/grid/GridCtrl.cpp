// The grid: construction, window creation, the default cells, the column
// layout, notifications to the parent and the system's changes.
//
// Sections: creation and defaults / default cells / column layout /
// notifications / window messages.
#include "ZTControls/grid/GridCtrl.h"

#include <algorithm>
#include <new>

#include "platform/mfc/WinApp.h"
#include "platform/win/Input.h"
#include "platform/win/Metrics.h"

CGridCtrl* CGridCtrl::m_This = nullptr;

IMPLEMENT_DYNCREATE(CGridCtrl, CWnd)

BEGIN_MESSAGE_MAP(CGridCtrl, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_MOUSEWHEEL()
  ON_WM_SYSCOLORCHANGE()
  ON_MESSAGE(WM_SETFONT, &CGridCtrl::OnSetFont)
  ON_MESSAGE(WM_GETFONT, &CGridCtrl::OnGetFont)
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_MESSAGE(WM_IME_CHAR, &CGridCtrl::OnImeChar)
  ON_WM_GETDLGCODE()
  ON_NOTIFY(LVN_ENDLABELEDITW, kGridInPlaceEditId, &CGridCtrl::OnEndInPlaceEdit)
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_TIMER()
  ON_WM_CAPTURECHANGED()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_SETCURSOR()
  ON_COMMAND(ID_EDIT_COPY, &CGridCtrl::OnEditCopy)
  ON_COMMAND(ID_EDIT_CUT, &CGridCtrl::OnEditCut)
  ON_COMMAND(ID_EDIT_PASTE, &CGridCtrl::OnEditPaste)
  ON_COMMAND(ID_EDIT_SELECT_ALL, &CGridCtrl::OnEditSelectAll)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CGridCtrl::OnUpdateEditCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CGridCtrl::OnUpdateEditCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CGridCtrl::OnUpdateEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, &CGridCtrl::OnUpdateEditSelectAll)
END_MESSAGE_MAP()

// ==== Creation and defaults ===================================================

CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols) : m_pRtcDefault(RUNTIME_CLASS(CGridCell)) {
  RegisterWindowClass();
  // The system colours are read before SetupDefaultCells, which hands them to the default cells.
  m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
  m_crWindowColour = ::GetSysColor(COLOR_WINDOW);
  m_cr3DFace = ::GetSysColor(COLOR_3DFACE);
  m_crShadow = ::GetSysColor(COLOR_BTNSHADOW);
  ReadWheelScrollLines();
  SetupDefaultCells();
  // Equal to the remembered shadow colour on purpose: FollowSystemColours takes that equality as
  // the sign that the ground still follows the system.
  m_crGridBkColour = m_crShadow;
  SetRowCount(nRows);
  SetColumnCount(nCols);
  SetFixedRowCount(nFixedRows);
  SetFixedColumnCount(nFixedCols);
}

CGridCtrl::~CGridCtrl() {
  m_bInDestructor = true;
  // Nothing is painted or asked of the parent while the grid goes.
  m_bAllowDraw = FALSE;
  DeleteAllItems();
  if (m_bTitleTips && ::IsWindow(m_TitleTip.GetSafeHwnd())) m_TitleTip.DestroyWindow();
  // Done here while the object is still a CGridCtrl; once the base destructor runs, the grid's own
  // overrides and message map no longer apply.
  DestroyWindow();
  // Copied text outlives the grid.
  if (COleDataSource::GetClipboardOwner() != nullptr) COleDataSource::FlushClipboard();
}

BOOL CGridCtrl::RegisterWindowClass() {
  HINSTANCE instance = AfxGetInstanceHandle();
  WNDCLASS cls{};
  // A class already registered counts as success, so both the constructor and Create can call
  // this, and any number of grids share one class.
  if (::GetClassInfo(instance, kGridCtrlClassName, &cls)) return TRUE;
  cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  cls.lpfnWndProc = ::DefWindowProc;
  cls.hInstance = instance;
  cls.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  // Windows takes a system colour plus one, cast to a brush handle, as a class background.
  cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
  cls.lpszClassName = kGridCtrlClassName;
  return AfxRegisterClass(&cls);
}

BOOL CGridCtrl::Create(const RECT& rect, CWnd* parent, UINT nID, DWORD dwStyle) {
  // A class that cannot be registered fails the creation (no exception).
  if (!RegisterWindowClass()) return FALSE;
  if (!CWnd::Create(kGridCtrlClassName, nullptr, dwStyle, rect, parent, nID)) return FALSE;
  try {
    // Sized to the counts set so far and filled from the default cell. Heights and widths set
    // before the window exists are replaced here.
    m_arRowHeights.assign(static_cast<size_t>(m_nRows), static_cast<UINT>(m_cellDefault.ReadHeight()));
    m_arColWidths.assign(static_cast<size_t>(m_nCols), static_cast<UINT>(m_cellDefault.ReadWidth()));
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  // The size the window was made with is its first: the drop target comes with it.
  if (!m_bDropTargetAttached) m_bDropTargetAttached = m_DropTarget.AttachGrid(this) != FALSE;
  ResetScrollBars();
  return TRUE;
}

void CGridCtrl::PreSubclassWindow() {
  // MFC calls this both for a window it creates and for an existing one it subclasses, so a grid
  // placed in a dialog template is initialised too.
  CWnd::PreSubclassWindow();
  Initialise();
}

BOOL CGridCtrl::Initialise() {
  // The moves below send size messages while the set-up is still running; the flag keeps it from
  // being entered a second time.
  if (m_bInitialising) return FALSE;
  m_bInitialising = true;
  m_TitleTip.SetParentWnd(this);
  ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  // Moving the window out and back makes the new frame take effect.
  CRect rect;
  GetWindowRect(&rect);
  // GetWindowRect answers in screen coordinates, but MoveWindow expects those of the parent's
  // client area.
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&rect);
  rect.InflateRect(1, 1);
  MoveWindow(&rect);
  rect.DeflateRect(1, 1);
  MoveWindow(&rect);
  m_bInitialising = false;
  return TRUE;
}

COLORREF CGridCtrl::GetFixedEdgeLight() const {
  // CLR_DEFAULT stands for the system colour and is looked up at each call, so an unset edge
  // follows a colour change without an update.
  return m_crFixedEdgeLight == CLR_DEFAULT ? ::GetSysColor(COLOR_3DHIGHLIGHT) : m_crFixedEdgeLight;
}

COLORREF CGridCtrl::GetFixedEdgeDark() const {
  return m_crFixedEdgeDark == CLR_DEFAULT ? ::GetSysColor(COLOR_3DDKSHADOW) : m_crFixedEdgeDark;
}

BOOL CGridCtrl::IsValid(int nRow, int nCol) const { return nRow >= 0 && nRow < m_nRows && nCol >= 0 && nCol < m_nCols; }

BOOL CGridCtrl::IsValid(const CCellRange& range) const {
  return range.IsValid() && range.GetMaxRow() < m_nRows && range.GetMaxCol() < m_nCols;
}

void CGridCtrl::SetRedraw(BOOL bAllowDraw, BOOL bResetScrollBars) {
  const BOOL wasAllowed = m_bAllowDraw;
  m_bAllowDraw = bAllowDraw;
  // Calls are not counted: after several calls with FALSE, the first TRUE switches drawing on
  // again and refreshes once for all that was held back.
  if (bAllowDraw && !wasAllowed) Refresh();
  if (bResetScrollBars) ResetScrollBars();
}

void CGridCtrl::SetSortColumn(int nCol) {
  // The heading cell in row 0 is repainted for the old column as well as the new one, so that no
  // stale sort mark stays. A negative column means no sorting.
  if (m_nSortColumn >= 0) InvalidateCellRect(0, m_nSortColumn);
  m_nSortColumn = nCol;
  if (nCol >= 0) InvalidateCellRect(0, nCol);
}

void CGridCtrl::ReadWheelScrollLines() {
  UINT lines = 3;
  // If the setting cannot be read, three lines per notch are used.
  if (!::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
  // UINT_MAX (the page setting) scrolls a page per notch.
  m_nRowsPerWheelNotch = lines == static_cast<UINT>(-1) ? -1 : static_cast<int>(lines);
}

// ==== Default cells ============================================================

void CGridCtrl::SetupDefaultCells() {
  m_cellDefault.PutGrid(this);
  m_cellDefault.PutTextColour(m_crWindowText);
  m_cellDefault.PutBackColour(m_crWindowColour);
  m_cellDefault.PutBackColour2(m_crWindowColour);
  m_cellDefault.PutSelectColour(::GetSysColor(COLOR_HIGHLIGHT));
  // The three kinds of fixed cell differ from the ordinary one in their ground, which is the 3D
  // face colour.
  for (CGridDefaultCell* cell : {&m_cellFixedRowDef, &m_cellFixedColDef, &m_cellFixedRowColDef}) {
    cell->PutGrid(this);
    cell->PutTextColour(m_crWindowText);
    cell->PutBackColour(m_cr3DFace);
    cell->PutBackColour2(m_cr3DFace);
  }
}

CGridCellBase* CGridCtrl::GetDefaultCell(BOOL bFixedRow, BOOL bFixedCol) const {
  // A cell in both a fixed row and a fixed column has a default of its own, so that case is tested
  // before the single ones.
  const CGridDefaultCell* cell = &m_cellDefault;
  if (bFixedRow && bFixedCol) {
    cell = &m_cellFixedRowColDef;
  } else if (bFixedRow) {
    cell = &m_cellFixedRowDef;
  } else if (bFixedCol) {
    cell = &m_cellFixedColDef;
  }
  // Points at the grid's own member: the caller may change it but must not delete it.
  return const_cast<CGridDefaultCell*>(cell);
}

BOOL CGridCtrl::SetDefaultCellType(CRuntimeClass* pRuntimeClass) {
  // Only a class derived from CGridCellBase is accepted; otherwise the previous type stays. The
  // call just stores the class and touches no existing cell.
  if (pRuntimeClass == nullptr || !pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase))) return FALSE;
  m_pRtcDefault = pRuntimeClass;
  return TRUE;
}

void CGridCtrl::SetFixedTextColor(COLORREF clr) {
  m_cellFixedRowDef.PutTextColour(clr);
  m_cellFixedColDef.PutTextColour(clr);
  m_cellFixedRowColDef.PutTextColour(clr);
}

void CGridCtrl::SetFixedBkColor(COLORREF clr) {
  m_cellFixedRowDef.PutBackColour(clr);
  m_cellFixedColDef.PutBackColour(clr);
  m_cellFixedRowColDef.PutBackColour(clr);
}

void CGridCtrl::SetDefCellMargin(int nMargin) {
  for (CGridDefaultCell* cell : {&m_cellDefault, &m_cellFixedRowDef, &m_cellFixedColDef, &m_cellFixedRowColDef}) {
    // The margin must be zero or more, since a negative value would turn into a huge unsigned one.
    cell->PutMargin(static_cast<UINT>(nMargin));
  }
}

void CGridCtrl::SetDefCellHeight(int nHeight) {
  for (CGridDefaultCell* cell : {&m_cellDefault, &m_cellFixedRowDef, &m_cellFixedColDef, &m_cellFixedRowColDef}) {
    // Create takes its row heights from the ordinary default cell, so a height set before it
    // shapes the first rows.
    cell->PutHeight(nHeight);
  }
}

void CGridCtrl::SetDefCellWidth(int nWidth) {
  for (CGridDefaultCell* cell : {&m_cellDefault, &m_cellFixedRowDef, &m_cellFixedColDef, &m_cellFixedRowColDef}) {
    cell->PutWidth(nWidth);
  }
}

// ==== Column layout ============================================================

int CGridCtrl::GetLayer(int** ppLayer) {
  // Returns the column layout as one array of ints, or 0 and a null pointer if memory runs out.
  // The array passes to the caller, who frees it with delete[].
  if (ppLayer == nullptr) return 0;
  *ppLayer = nullptr;
  const size_t columns = static_cast<size_t>(m_nCols);
  // Signature, column count, the order and then the widths. Three columns give 8 values, with the
  // order at 2 to 4 and the widths at 5 to 7.
  const size_t length = 2 * columns + 2;
  int* layer = new (std::nothrow) int[length];
  if (layer == nullptr) return 0;
  layer[0] = kGridLayerSignature;
  layer[1] = m_nCols;
  for (size_t i = 0; i < columns; ++i) {
    layer[2 + i] = StoredColumn(static_cast<int>(i));
    layer[2 + columns + i] = static_cast<int>(m_arColWidths[i]);
  }
  *ppLayer = layer;
  return static_cast<int>(length);
}

void CGridCtrl::SetLayer(const int* pLayer) {
  // No length is passed, so the caller must supply at least two values per column and two more. A
  // layout saved with another number of columns is ignored, and the grid stays as it is.
  if (pLayer == nullptr || pLayer[0] != kGridLayerSignature || pLayer[1] != m_nCols) return;
  const size_t columns = static_cast<size_t>(m_nCols);
  // The order must name every column once and no width may be negative:
  // anything else would index columns that are not there.
  std::vector<bool> seen(columns, false);
  // Everything is checked before anything is stored, so a bad layout changes nothing. With three
  // columns the order 0, 2, 2 fails at the second 2.
  for (size_t i = 0; i < columns; ++i) {
    const int column = pLayer[2 + i];
    if (column < 0 || column >= m_nCols || seen[static_cast<size_t>(column)]) return;
    seen[static_cast<size_t>(column)] = true;
    if (pLayer[2 + columns + i] < 0) return;
  }
  // Only the stored order and widths change here; nothing is repainted and no scroll bar is reset.
  m_arColOrder.assign(pLayer + 2, pLayer + 2 + columns);
  for (size_t i = 0; i < columns; ++i) m_arColWidths[i] = static_cast<UINT>(pLayer[2 + columns + i]);
}

// ==== Notifications ============================================================

LRESULT CGridCtrl::SendMessageToParent(int nRow, int nCol, int nMessage) const {
  // Without a window or a parent the answer is 0. Callers take only a negative answer as a
  // refusal, so a grid with no parent can still be edited.
  if (!::IsWindow(m_hWnd)) return 0;
  HWND parent = ::GetParent(m_hWnd);
  if (parent == nullptr) return 0;
  NM_GRIDNOTIFY notify;
  notify.hdr.hwndFrom = m_hWnd;
  notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  notify.hdr.code = static_cast<UINT>(nMessage);
  notify.iRow = nRow;
  notify.iColumn = nCol;
  // SendMessage returns only when the parent has handled the notice, so the record can live on the
  // stack.
  return ::SendMessage(parent, WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
}

HWND CGridCtrl::NotifyTarget() const {
  if (!::IsWindow(m_hWnd)) return nullptr;
  // GetOwner gives the owner set for the grid, or the parent if none was set. Display requests and
  // cache hints can thus go to a different window than the notices of SendMessageToParent.
  CWnd* owner = GetOwner();
  return owner != nullptr ? owner->GetSafeHwnd() : nullptr;
}

LRESULT CGridCtrl::SendDisplayRequestToParent(GV_DISPINFO* pDisplayInfo) const {
  HWND target = NotifyTarget();
  if (target == nullptr || pDisplayInfo == nullptr) return 0;
  // Only the header is filled in here. The caller sets the rest beforehand and finds the owner's
  // answer in the same record.
  pDisplayInfo->hdr.hwndFrom = m_hWnd;
  pDisplayInfo->hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  pDisplayInfo->hdr.code = LVN_GETDISPINFOW;
  return ::SendMessage(target, WM_NOTIFY, pDisplayInfo->hdr.idFrom, reinterpret_cast<LPARAM>(pDisplayInfo));
}

LRESULT CGridCtrl::SendCacheHintToParent(const CCellRange& range) const {
  HWND target = NotifyTarget();
  if (target == nullptr) return 0;
  GV_CACHEHINT hint;
  hint.hdr.hwndFrom = m_hWnd;
  hint.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  hint.hdr.code = LVN_ODCACHEHINT;
  hint.range = range;
  return ::SendMessage(target, WM_NOTIFY, hint.hdr.idFrom, reinterpret_cast<LPARAM>(&hint));
}

// ==== Window messages ==========================================================

void CGridCtrl::OnSize(UINT nType, int cx, int cy) {
  // Resetting the scroll bars can change the client area and send another size message; the flag
  // ends that loop.
  if (m_bSizing) return;
  m_bSizing = true;
  // A subclassed window never passes through Create, so its drop target is attached at the first
  // size message. The flag prevents a second attachment.
  if (!m_bDropTargetAttached) m_bDropTargetAttached = m_DropTarget.AttachGrid(this) != FALSE;
  // Editing ends before the layout changes, as an open editor would otherwise stay at the cell's
  // old place.
  EndEditing();
  CWnd::OnSize(nType, cx, cy);
  ResetScrollBars();
  m_bSizing = false;
}

void CGridCtrl::OnSysColorChange() {
  CWnd::OnSysColorChange();
  FollowSystemColours();
}

void CGridCtrl::FollowSystemColours() {
  for (CGridDefaultCell* cell : {&m_cellDefault, &m_cellFixedRowDef, &m_cellFixedColDef, &m_cellFixedRowColDef}) {
    // A colour equal to the remembered system colour is taken to follow the system and is
    // replaced; one that the program set to something else stays.
    if (cell->ReadTextColour() == m_crWindowText) cell->PutTextColour(::GetSysColor(COLOR_WINDOWTEXT));
    if (cell->ReadBackColour() == m_crWindowColour) cell->PutBackColour(::GetSysColor(COLOR_WINDOW));
  }
  if (m_crGridBkColour == m_crShadow) m_crGridBkColour = ::GetSysColor(COLOR_BTNSHADOW);
  // The remembered values are renewed only after the comparisons above; renewed earlier, they
  // would no longer match the old colours in the cells.
  m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
  m_crWindowColour = ::GetSysColor(COLOR_WINDOW);
  m_cr3DFace = ::GetSysColor(COLOR_3DFACE);
  m_crShadow = ::GetSysColor(COLOR_BTNSHADOW);
}

void CGridCtrl::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
  CWnd::OnSettingChange(uFlags, lpszSection);
  FollowSystemColours();
  ReadWheelScrollLines();
}

LRESULT CGridCtrl::OnSetFont(WPARAM wParam, LPARAM) {
  const LRESULT result = Default();
  LOGFONTW font{};
  // A null handle, or one that yields no description, leaves the cells' fonts unchanged. The cells
  // receive the description and not the handle, which stays with the sender.
  if (wParam != 0 && ::GetObject(reinterpret_cast<HGDIOBJ>(wParam), sizeof(LOGFONTW), &font) != 0) {
    for (CGridDefaultCell* cell : {&m_cellDefault, &m_cellFixedRowDef, &m_cellFixedColDef, &m_cellFixedRowColDef}) {
      cell->PutFont(&font);
    }
    Refresh();
  }
  return result;
}

LRESULT CGridCtrl::OnGetFont(WPARAM, LPARAM) {
  // Answers with the ordinary default cell's font, which need not be the handle that WM_SETFONT
  // passed in.
  CFont* font = m_cellDefault.ReadFontObject();
  return font != nullptr ? reinterpret_cast<LRESULT>(font->GetSafeHandle()) : 0;
}
