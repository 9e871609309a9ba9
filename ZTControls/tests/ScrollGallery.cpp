/*
 * Draws a demonstration window for the scrolling controls: a contract table in a scrolling panel
 * beside four free skinned bars. Build creates the top-level window, then the panel and bars as
 * its children, and shows it once they all exist. After that paint messages drive the drawing: the
 * window paints the captions, and the panel's DrawMain paints the table at the offsets it is
 * given.
 */
#include "ZTControls/tests/ScrollGallery.h"

#include "ZTControls/tests/GalleryPaint.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"

namespace controls_gallery {

namespace {

constexpr COLORREF kBackground = RGB(0x10, 0x13, 0x17);
constexpr COLORREF kText = RGB(0xB4, 0xBC, 0xC8);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kRow = 28;
constexpr int kColumn = 110;
constexpr const wchar_t* kHeads[] = {L"合约", L"最新价", L"涨跌", L"买价", L"卖价"};
constexpr const wchar_t* kLooks[] = {L"常态", L"悬停", L"按下"};

void Text(CDC* dc, const wchar_t* text, const CRect& rc, UINT format = DT_LEFT) {
  CRect cell(rc);
  dc->DrawText(text, -1, &cell, format | DT_SINGLELINE | DT_VCENTER);
}

}  // namespace

// The contracts are read first because the height depends on their number: ten of them and the
// heading make 11 rows, 308 pixels high, and the width is 570.
CContractPanel::CContractPanel() {
  ZtCfg().GetWarningContract(contracts_);
  SetBackColor(kWhite);
  // Wider and taller than the window: both bars show.
  SetFixedSize(kColumn * 5 + 20, kRow * static_cast<int>(contracts_.size() + 1));
}

void CContractPanel::DrawMain(CDC* pDC, int xOffset, int yOffset) {
  LOGFONTW lf = GetPanelFont();
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = pDC->SelectObject(&font);
  pDC->SetBkMode(TRANSPARENT);
  for (int c = 0; c < 5; ++c) {
    pDC->SetTextColor(RGB(0x60, 0x66, 0x70));
    Text(pDC, kHeads[c], CRect(xOffset + 10 + c * kColumn, yOffset, xOffset + (c + 1) * kColumn, yOffset + kRow));
  }
  for (size_t r = 0; r < contracts_.size(); ++r) {
    // The heading fills row 0, so contract r starts one row lower; with a yOffset of -28 the first
    // contract lies at the top edge.
    const int top = yOffset + kRow * static_cast<int>(r + 1);
    if (r % 2 == 0) pDC->FillSolidRect(xOffset, top, kColumn * 5 + 20, kRow, RGB(0xF2, 0xF5, 0xF9));
    pDC->SetTextColor(RGB(0x20, 0x26, 0x30));
    Text(pDC, zt::Utf8ToWide(contracts_[r]).c_str(), CRect(xOffset + 10, top, xOffset + kColumn, top + kRow));
    // A fixed walk of prices, so the picture stays the same.
    const int price = 3000 + static_cast<int>(r) * 137;
    // Cycles through -1, 0 and 1 by row. Row 2 has price 3274 and change 1, which gives 327.74 and
    // +2.14, then 326.74 and 328.74.
    const int change = static_cast<int>(r % 3) - 1;
    CString cells[4];
    cells[0].Format(L"%d.%02d", price / 10, price % 100);
    cells[1].Format(L"%+d.%02d", change * 2, (static_cast<int>(r) * 7) % 100);
    cells[2].Format(L"%d.%02d", price / 10 - 1, price % 100);
    cells[3].Format(L"%d.%02d", price / 10 + 1, price % 100);
    pDC->SetTextColor(change > 0 ? RGB(0xE0, 0x30, 0x30) : change < 0 ? RGB(0x10, 0xA0, 0x50) : RGB(0x20, 0x26, 0x30));
    for (int c = 0; c < 4; ++c) {
      const int left = xOffset + (c + 1) * kColumn;
      Text(pDC, cells[c].GetString(), CRect(left, top, left + kColumn - 10, top + kRow), DT_RIGHT);
    }
  }
  // A font must not be deleted while a DC holds it, so the old one goes back before the local
  // CFont is destroyed.
  pDC->SelectObject(old);
}

BEGIN_MESSAGE_MAP(CScrollGallery, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CScrollGallery::CScrollGallery() = default;

CScrollGallery::~CScrollGallery() {
  // Children go first, since destroying this window would take their windows while the C++ objects
  // still exist.
  panel_.DestroyWindow();
  for (auto& bar : bars_) bar.reset();
  DestroyWindow();
}

BOOL CScrollGallery::Build() {
  const RECT& w = kScrollWindow;
  if (!CreateEx(0, nullptr, L"滚动条", WS_POPUP | WS_CLIPCHILDREN, w.left, w.top, w.right - w.left, w.bottom - w.top,
                nullptr, nullptr)) {
    return FALSE;
  }
  if (!panel_.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(20, 20, 300, 280), this, 10)) {
    return FALSE;
  }
  for (int i = 0; i < 4; ++i) {
    bars_[i] = std::make_unique<CSkinScrollBar>();
    // The vertical bars are 12 wide and centred at 346, 382 and 418, the centres of the captions
    // in OnPaint.
    const CRect place = i == kBarHorizontal ? CRect(330, 250, 440, 262) : CRect(340 + i * 36, 40, 352 + i * 36, 230);
    bars_[i]->Create(WS_CHILD | WS_VISIBLE | (i == kBarHorizontal ? SBS_HORZ : SBS_VERT), place, this, 20 + i);
    bars_[i]->SetBackColor(kBackground);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 99, 25, 20 + 20 * i, -1};
    bars_[i]->SetScrollInfo(&si, TRUE);
  }
  ShowWindow(SW_SHOW);
  UpdateWindow();
  return TRUE;
}

// TRUE tells Windows the erase is done; the background colour goes to GalleryPaint in OnPaint
// instead.
BOOL CScrollGallery::OnEraseBkgnd(CDC*) { return TRUE; }

void CScrollGallery::OnPaint() {
  GalleryPaint paint(this, kBackground, kText);
  for (int i = 0; i < 3; ++i) Text(&paint.dc(), kLooks[i], CRect(328 + i * 36, 12, 364 + i * 36, 32), DT_CENTER);
}

}  // namespace controls_gallery
