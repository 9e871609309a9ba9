// The cell painter and the other operations every cell class shares.
//
// Sections: reading and copying / painting / measuring / printing / editing
// and mouse.
#include "ZTControls/grid/GridCellBase.h"

#include <algorithm>

#include "ZTControls/grid/GridCtrl.h"
#include "platform/win/Input.h"
#include "platform/win/Metrics.h"

namespace {

// The colour itself, or `fallback` where it says "not set".
COLORREF Resolved(COLORREF colour, COLORREF fallback) { return colour == CLR_DEFAULT ? fallback : colour; }

// Also 0 when the size can't be read, so callers can add the result without a test of their own.
int ImageWidth(CImageList* list) {
  int cx = 0, cy = 0;
  return list != nullptr && ImageList_GetIconSize(list->GetSafeHandle(), &cx, &cy) ? cx : 0;
}

CSize ImageSize(CImageList* list) {
  int cx = 0, cy = 0;
  if (list == nullptr || !ImageList_GetIconSize(list->GetSafeHandle(), &cx, &cy)) return CSize(0, 0);
  return CSize(cx, cy);
}

// Signed, so that a term such as defMargin - 1 gives -1 for a zero margin instead of wrapping
// round.
int MarginOf(const CGridCellBase& cell) { return static_cast<int>(cell.ReadMargin()); }

// A solid one-pixel line from `from` to `to` (the end pixel left out).
void Line(CDC* pDC, COLORREF colour, CPoint from, CPoint to) {
  CPen pen(PS_SOLID, 1, colour);
  CPen* old = pDC->SelectObject(&pen);
  pDC->MoveTo(from);
  pDC->LineTo(to);
  // The old pen goes back before `pen` is destroyed, since GDI must not delete an object that is
  // still selected.
  pDC->SelectObject(old);
}

// The sort arrow as three lines around a triangle `size` wide at (left, top).
void Triangle(CDC* pDC, COLORREF colour, int left, int top, int size, BOOL pointUp) {
  CPen pen(PS_SOLID, 1, colour);
  CPen* old = pDC->SelectObject(&pen);
  // LineTo leaves out its last pixel, but each line starts where the one before ended, so the
  // outline closes at the point of the first MoveTo. With left 10 and size 12 the tip lies at x =
  // 16.
  const int middle = left + size / 2;
  if (pointUp) {
    pDC->MoveTo(middle, top);
    pDC->LineTo(left + size, top + size);
    pDC->LineTo(left, top + size);
    pDC->LineTo(middle, top);
  } else {
    pDC->MoveTo(left, top);
    pDC->LineTo(left + size, top);
    pDC->LineTo(middle, top + size);
    pDC->LineTo(left, top);
  }
  pDC->SelectObject(old);
}

}  // namespace

// Supplies the run-time class that DYNAMIC_DOWNCAST in MeasureText relies on. The class is
// abstract, so it can't be created by name as the derived cells can.
IMPLEMENT_DYNAMIC(CGridCellBase, CObject)

CGridCellBase::CGridCellBase() = default;

CGridCellBase::~CGridCellBase() = default;

// ---- Reading and copying ------------------------------------------------------------

LPCTSTR CGridCellBase::ReadTipText() const { return ReadText(); }

// The state bits choose the default cell: with both CST_FIXEDROW and CST_FIXEDCOL set it is the
// corner's, with neither the normal one. A change of these bits therefore also changes every value
// the cell leaves to its default.
CGridCellBase* CGridCellBase::FindDefaultCell() const {
  CGridCtrl* grid = ReadGrid();
  return grid != nullptr ? grid->GetDefaultCell(TestFixedRow(), TestFixedCol()) : nullptr;
}

// Goes through the virtual Read and Put calls, so the two cells may be of different classes. A
// CGridCell source hands over its resolved format and margin: where it had none of its own, the
// copy stores the default cell's current value and no longer follows it. The colours are passed on
// unresolved, so CLR_DEFAULT stays CLR_DEFAULT.
void CGridCellBase::operator=(const CGridCellBase& cell) {
  if (this == &cell) return;
  PutGrid(cell.ReadGrid());
  PutText(cell.ReadText());
  PutImage(cell.ReadImage());
  PutData(cell.ReadData());
  PutState(cell.ReadState());
  PutFormat(cell.ReadFormat());
  PutTextColour(cell.ReadTextColour());
  PutBackColour(cell.ReadBackColour());
  // Null keeps a CGridCell on its default cell's font instead of giving it a private copy.
  PutFont(cell.TestDefaultFont() ? nullptr : cell.ReadFont());
  // Must follow PutFont: a CGridDefaultCell measures a new margin from the font there, which would
  // overwrite the copied one.
  PutMargin(cell.ReadMargin());
}

// ---- Painting ----------------------------------------------------------------------

void CGridCellBase::DrawFixedEdges(CDC* pDC, const CRect& rect) const {
  // Uses the grid without a test; Draw and PrintOut have both returned already when there is none.
  CGridCtrl* grid = ReadGrid();
  switch (grid->GetGridLines()) {
    case 3:
      Line(pDC, grid->GetFixedEdgeLight(), CPoint(rect.right, rect.top), CPoint(rect.left, rect.top));
      Line(pDC, grid->GetFixedEdgeLight(), CPoint(rect.left, rect.top), CPoint(rect.left, rect.bottom));
      // Drawn after the light lines, so the top right corner pixel ends up dark.
      Line(pDC, grid->GetFixedEdgeDark(), CPoint(rect.right, rect.top), CPoint(rect.right, rect.bottom));
      Line(pDC, grid->GetFixedEdgeDark(), CPoint(rect.right, rect.bottom), CPoint(rect.left, rect.bottom));
      break;
    case 1: Line(pDC, grid->GetGridLineColor(), CPoint(rect.left, rect.bottom), CPoint(rect.right, rect.bottom)); break;
    case 2: Line(pDC, grid->GetGridLineColor(), CPoint(rect.right, rect.top), CPoint(rect.right, rect.bottom)); break;
    default: break;
  }
}

BOOL CGridCellBase::Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL) {
  CGridCtrl* grid = ReadGrid();
  if (grid == nullptr || pDC == nullptr || rect.Width() <= 0 || rect.Height() <= 0) return FALSE;
  CGridCellBase* def = FindDefaultCell();
  if (def == nullptr) return FALSE;

  // Every early return comes before this point, which keeps SaveDC and RestoreDC paired. An exit
  // added further down has to restore as well.
  const int saved = pDC->SaveDC();
  pDC->SetBkMode(TRANSPARENT);

  // A colour the default cells leave unset falls back to the system's.
  COLORREF text = Resolved(ReadTextColour(), Resolved(def->ReadTextColour(), ::GetSysColor(COLOR_WINDOWTEXT)));
  COLORREF back = ReadBackColour();
  if (back == CLR_DEFAULT) {
    // Tests the row bit only, so a corner cell takes the fixed row's colour too, while a fixed
    // column cell gets the striped row colours below.
    if (TestFixedRow()) {
      back = grid->GetDefaultCell(TRUE, FALSE)->ReadBackColour();
    } else {
      // Row indices include the fixed rows: with one fixed row, row 1 takes colour 1.
      back = nRow % 2 == 0 ? grid->GetTextBkColor2() : grid->GetTextBkColor1();
    }
  }
  back = Resolved(back, ::GetSysColor(COLOR_WINDOW));

  // FillSolidRect leaves out right and bottom, but the cell's last pixels lie on them: columns 10
  // to 19 need a fill from 10 to 20.
  CRect fill(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
  if (TestFocused() || TestSelected() || TestDropTarget()) {
    if (TestSelected()) {
      // A selected cell keeps its own text colour, else the resolved default.
      back = Resolved(grid->GetSelectColor(), ::GetSysColor(COLOR_HIGHLIGHT));
      pDC->FillSolidRect(&fill, back);
    }
    // Comes after the fill, which would otherwise cover the frame.
    if (grid->GetFrameFocusCell()) {
      CBrush frame(text);
      pDC->FrameRect(&rect, &frame);
    }
    pDC->SetTextColor(text);
    if (grid->GetGridLines() == 0) {
      rect.right--;
      rect.bottom--;
    }
  } else {
    // Reached only by cells that are neither focused, selected nor a drop target, so those states
    // win over hovering. An unset hover colour keeps the normal background.
    if (grid->IsHoverGrid() && grid->GetHoverCellRange().InRange(nRow, nCol) && !TestFixedRow()) {
      back = Resolved(grid->GetHoverColor(), back);
    }
    pDC->FillSolidRect(&fill, back);
    pDC->SetTextColor(text);
  }

  if (TestFixed() && grid->GetGridLines() != 0) {
    const CCellID focus = grid->GetFocusCell();
    // Fixed cells in the focus cell's row or column are drawn sunken, which marks its position in
    // the headers.
    if (grid->GetTrackFocusCell() && grid->IsValid(focus) && (focus.row == nRow || focus.col == nCol)) {
      // DrawEdge leaves out the right and bottom bounds, so the rectangle grows by one. The line
      // version takes the pixel off again in `edge`, as its coordinates are inclusive.
      rect.right++;
      rect.bottom++;
      if (grid->HasFixedEdgeColors()) {
        // Sunken: the raised edge's colours the other way round.
        const CRect edge(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
        Line(pDC, grid->GetFixedEdgeDark(), CPoint(edge.right, edge.top), CPoint(edge.left, edge.top));
        Line(pDC, grid->GetFixedEdgeDark(), CPoint(edge.left, edge.top), CPoint(edge.left, edge.bottom));
        Line(pDC, grid->GetFixedEdgeLight(), CPoint(edge.right, edge.top), CPoint(edge.right, edge.bottom));
        Line(pDC, grid->GetFixedEdgeLight(), CPoint(edge.right, edge.bottom), CPoint(edge.left, edge.bottom));
      } else {
        pDC->DrawEdge(&rect, BDR_SUNKENINNER, BF_RECT);
      }
    } else {
      DrawFixedEdges(pDC, rect);
    }
    rect.DeflateRect(1, 1);
  }

  // On a printer the font the caller selected stays in use.
  if (!pDC->IsPrinting()) {
    if (CFont* font = ReadFontObject()) pDC->SelectObject(font);
  }

  const DWORD format = ReadFormat();
  const int margin = MarginOf(*this);
  const int defMargin = MarginOf(*def);
  // The cell's own margin goes on the side the text is aligned to; above and below, the default
  // cell's margin is used.
  if (format & DT_RIGHT) {
    rect.top += defMargin;
    rect.right -= margin;
  } else {
    rect.left += margin;
    rect.top += defMargin;
  }
  // From here right and bottom are exclusive. With a default margin of 3, a cell from 0 to 20 gets
  // top 3 and bottom 18, which leaves three free pixels at each end.
  rect.right++;
  rect.bottom -= defMargin - 1;

  CImageList* images = grid->GetImageList();
  if (images != nullptr && ReadImage() >= 0) {
    const CSize image = ImageSize(images);
    // An image that doesn't fit whole is left out, yet TextArea still moves the text past its
    // place.
    if (rect.left + image.cx <= rect.right && rect.top + image.cy <= rect.bottom) {
      images->Draw(pDC, ReadImage(), rect.TopLeft(), ILD_NORMAL);
    }
  }

  if (nRow == 0 && nCol == grid->GetSortColumn()) {
    const LOGFONTW* font = ReadFont();
    // lfEscapement counts tenths of a degree, so 900 is text running upwards.
    const bool vertical = font != nullptr && font->lfEscapement == 900;
    int height = pDC->GetTextExtent(L"M", 1).cy;
    if (height >= rect.Height()) height = rect.Height();
    // The arrow follows the font: a text height of 16 gives size 12, and a height of 4 or less
    // gives no arrow.
    const int size = height - 4;
    if (size > 0 && rect.left + size < rect.right) {
      const int top = rect.bottom - size - 2;
      const int left = vertical ? (rect.left + rect.right - size) / 2 : rect.right - size;
      const BOOL up = grid->GetSortAscending();
      // The highlight lies one pixel lower and to the right and is drawn first, so the shadow
      // outline on top of it gives a relief.
      Triangle(pDC, ::GetSysColor(COLOR_BTNHIGHLIGHT), left + 1, top + 1, size, up);
      Triangle(pDC, ::GetSysColor(COLOR_BTNSHADOW), left, top, size, up);
      // Keeps the text clear of the arrow. Under vertical text the arrow is centred, so the width
      // stays.
      if (!vertical) rect.right -= size;
    }
  }

  TextArea(&rect);
  rect.right++;
  rect.bottom++;
  // DT_NOPREFIX shows an ampersand as it is instead of underlining the next character.
  pDC->DrawText(ReadText(), -1, &rect, format | DT_NOPREFIX);

  // Also deselects the cell's font. That matters because CGridCell shares one font object between
  // cells and deletes its handle when another font is asked for.
  pDC->RestoreDC(saved);
  return TRUE;
}

BOOL CGridCellBase::TextArea(LPRECT rect) {
  CGridCtrl* grid = ReadGrid();
  if (rect != nullptr && grid != nullptr && grid->GetImageList() != nullptr && ReadImage() >= 0) {
    // With an image 16 wide and a margin of 3, a left edge of 10 moves to 30.
    rect->left += ImageWidth(grid->GetImageList()) + MarginOf(*this) + 1;
  }
  return TRUE;
}

// ---- Measuring -----------------------------------------------------------------------

CSize CGridCellBase::MeasureText(LPCTSTR text, CDC* pDC) {
  CGridCtrl* grid = ReadGrid();
  CGridCellBase* def = FindDefaultCell();
  // A default cell of another class has no size to offer, so the result is then (0, 0).
  auto* defCell = DYNAMIC_DOWNCAST(CGridDefaultCell, def);
  const CSize defaultSize = defCell != nullptr ? CSize(defCell->ReadWidth(), defCell->ReadHeight()) : CSize(0, 0);

  CDC* dc = pDC;
  bool release = false;
  // The grid's own context is borrowed only when there is a text to measure, and it is released
  // below.
  if (dc == nullptr && text != nullptr && grid != nullptr && grid->GetSafeHwnd() != nullptr) {
    dc = grid->GetDC();
    release = dc != nullptr;
  }
  if (text == nullptr || dc == nullptr) return defaultSize;

  CFont* font = ReadFontObject();
  CFont* old = font != nullptr ? dc->SelectObject(font) : nullptr;
  const DWORD format = ReadFormat();
  CSize size;
  // DT_SINGLELINE overrides DT_WORDBREAK, so such text is measured as one line.
  if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
    size = dc->GetTextExtent(text, static_cast<int>(wcslen(text)));
  } else {
    // Word-broken text: as wide as its widest line, as high as DrawText makes it.
    CString all(text);
    int widest = 0;
    // The `<=` lets an empty text or an empty last line take a turn too. For "ab\ncd" start runs
    // 0, 3 and then 6, which ends the loop.
    for (int start = 0; start <= all.GetLength();) {
      int end = all.Find(L'\n', start);
      if (end < 0) end = all.GetLength();
      widest = std::max(widest, static_cast<int>(dc->GetTextExtent(all.Mid(start, end - start)).cx));
      start = end + 1;
    }
    // DT_CALCRECT keeps this width and extends the height; the extra pixel keeps the widest line
    // from being broken.
    CRect calc(0, 0, widest + 1, 0);
    dc->DrawText(text, -1, &calc, format | DT_CALCRECT);
    size = CSize(calc.Width(), calc.Height());
  }
  // The font must leave the context before the release, and before another cell remakes the shared
  // font object.
  if (old != nullptr) dc->SelectObject(old);
  if (release) grid->ReleaseDC(dc);

  const int margin = MarginOf(*this);
  size.cx += 2 * margin;
  size.cy += 2 * margin;
  const LOGFONTW* lf = ReadFont();
  // A quarter turn either way swaps the sides. Text of 60 x 16 with margin 3 is 66 x 22 here and
  // comes back as 22 x 78.
  if (lf != nullptr && (lf->lfEscapement == 900 || lf->lfEscapement == -900)) {
    return CSize(size.cy, size.cx + 4 * margin);
  }
  return size;
}

CSize CGridCellBase::MeasureCell(CDC* pDC) {
  CSize size = MeasureText(ReadText(), pDC);
  CGridCtrl* grid = ReadGrid();
  CImageList* images = grid != nullptr ? grid->GetImageList() : nullptr;
  if (images != nullptr && ReadImage() >= 0) {
    const CSize image = ImageSize(images);
    const int margin = MarginOf(*this);
    // The gap between image and text is added only if the text has a width. With margin 3 and an
    // image 16 wide, text 40 wide gives 46 + 16 + 3 = 65, no text gives 6 + 16 = 22.
    size.cx += image.cx + (size.cx > 2 * margin ? margin : 0);
    size.cy = std::max(static_cast<int>(size.cy), static_cast<int>(image.cy) + 2 * margin);
  }
  // Fixed cells get a pixel for the edge on either side, which painting takes off again with
  // DeflateRect.
  size.cx += TestFixed() ? 2 : 1;
  size.cy += TestFixed() ? 2 : 1;
  return size;
}

// ---- Printing ----------------------------------------------------------------------

BOOL CGridCellBase::PrintOut(CDC* pDC, int, int, CRect rect) {
  CGridCtrl* grid = ReadGrid();
  if (grid == nullptr || pDC == nullptr || rect.Width() <= 0 || rect.Height() <= 0) return FALSE;
  CGridCellBase* def = FindDefaultCell();
  if (def == nullptr) return FALSE;

  // Without shaded printing the text stays black and no background is filled, whatever colours the
  // cell has.
  COLORREF text = RGB(0, 0, 0);
  if (grid->GetShadedPrintOut()) {
    bool shaded = false;
    COLORREF back = ReadBackColour();
    if (TestFixed()) {
      back = Resolved(back, def->ReadBackColour());
      shaded = back != CLR_DEFAULT;
    } else {
      // An ordinary cell is filled only if its own colour differs from the default cell's, so
      // plain cells leave the paper blank.
      shaded = back != CLR_DEFAULT && back != def->ReadBackColour();
    }
    text = Resolved(ReadTextColour(), Resolved(def->ReadTextColour(), RGB(0, 0, 0)));
    if (!shaded && pDC->GetDeviceCaps(NUMCOLORS) == 2) {
      // A two-colour printer gets the grey the colour would print as.
      text = RGB(static_cast<BYTE>(GetRValue(text) * 0.3), static_cast<BYTE>(GetGValue(text) * 0.59),
                 static_cast<BYTE>(GetBValue(text) * 0.11));
    }
    if (shaded) pDC->FillSolidRect(CRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), back);
  }
  pDC->SetTextColor(text);

  CFont* font = ReadFontObject();
  CFont* old = font != nullptr ? pDC->SelectObject(font) : nullptr;
  if (TestFixed() && grid->GetGridLines() != 0) {
    DrawFixedEdges(pDC, rect);
    rect.DeflateRect(1, 1);
  }
  const int margin = MarginOf(*this);
  rect.DeflateRect(margin, 0);
  CImageList* images = grid->GetImageList();
  if (images != nullptr && ReadImage() >= 0) {
    images->Draw(pDC, ReadImage(), rect.TopLeft(), ILD_NORMAL);
    // Done here and not by TextArea, so a class that overrides TextArea changes the screen but not
    // the printout.
    rect.left += ImageWidth(images) + margin;
  }
  pDC->SetBkMode(TRANSPARENT);
  pDC->DrawText(ReadText(), -1, &rect, ReadFormat() | DT_NOPREFIX);
  if (old != nullptr) pDC->SelectObject(old);
  return TRUE;
}

// ---- Editing and mouse ------------------------------------------------------------------

BOOL CGridCellBase::BeginEditor(int, int, CRect, CPoint, UINT, UINT) { return FALSE; }

// Accepts any text but stores nothing; storing is left to the caller or an overriding class.
BOOL CGridCellBase::AcceptEdit(LPCTSTR) { return TRUE; }

// This and the three mouse hooks below do nothing, so a cell class overrides just those it reacts
// to.
void CGridCellBase::OnClick(CPoint) {}

void CGridCellBase::MousePressed(CPoint) {}

void CGridCellBase::RightClicked(CPoint) {}

void CGridCellBase::DoubleClicked(CPoint) {}

BOOL CGridCellBase::ChooseCursor() {
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}
