// The picture of a list grid as a person sees it: the simulator's contracts
// (read from its market file) in a CGridCtrlEx with the skin's font, a
// button cell per row, an image cell, a framed warning cell, an open editor
// with typed text and a title tip over a truncated name:
// build/snapshots/grid-list.png, compared with pictures/grid-list.png.
#include <gtest/gtest.h>

#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/grid/GridCellButton.h"
#include "ZTControls/grid/GridCellWarn.h"
#include "ZTControls/grid/GridCtrlEx.h"
#include "ZTControls/tests/GridTest.h"
#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestSupport.h"
#include "sim/market/MarketFile.h"
#include "ztbase/text/Encoding.h"

using namespace zt::headless;
using namespace zt_controls_test;

namespace {

class GridListPicture : public GridTest {};

TEST_F(GridListPicture, TheSimulatorsContractsInAListGrid) {
  ztsim::market::MarketDescription market;
  std::string error;
  ASSERT_TRUE(ztsim::market::LoadMarketFile(zt_test::SourceDir() + "sim/data/market.json", market, error)) << error;
  std::vector<ztsim::market::ContractDescription> contracts;
  for (const auto& exchange : market.exchanges) {
    for (const auto& c : exchange.contracts) contracts.push_back(c);
  }
  ASSERT_GE(contracts.size(), 6u);
  contracts.resize(6);

  host.ShowWindow(SW_HIDE);
  host.MoveWindow(40, 40, 560, 220);
  host.ShowWindow(SW_SHOW);
  CGridCtrlEx grid;
  ASSERT_TRUE(grid.Create(CRect(0, 0, 560, 220), &host, kGridId, WS_CHILD | WS_VISIBLE));
  const wchar_t* const headers[] = {L"代码", L"名称", L"最新", L"状态", L"预警", L"操作"};
  const int widths[] = {90, 30, 80, 70, 160, 124};
  grid.SetRowCount(static_cast<int>(contracts.size()) + 1);
  grid.SetColumnCount(6);
  grid.SetFixedRowCount(1);
  for (int col = 0; col < 6; ++col) {
    grid.SetColumnWidth(col, widths[col]);
    grid.SetItemText(0, col, headers[col]);
  }
  Gdiplus::Image* on = CImageOpt::AddImage(std::string("img0\\btn\\btn_icon2.png"));
  for (int row = 0; row < grid.GetRowCount(); ++row) grid.SetRowHeight(row, 26);
  for (size_t i = 0; i < contracts.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const auto& c = contracts[i];
    grid.SetItemText(row, 0, zt::Utf8ToWide(c.code).c_str());
    grid.SetItemText(row, 1, zt::Utf8ToWide(c.name).c_str());
    CString price;
    price.Format(L"%.*f", c.decimals, c.price);
    grid.SetItemText(row, 2, price);
    grid.SetItemFormat(row, 2, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    grid.SetCellType(row, 3, RUNTIME_CLASS(CGridImageButton));
    if (auto* image = DYNAMIC_DOWNCAST(CGridImageButton, grid.GetCell(row, 3)); image != nullptr && row % 2 == 1) {
      image->SetImage(on);
    }
    grid.SetCellType(row, 4, RUNTIME_CLASS(CGridCellWarn));
    CString warning;
    warning.Format(L"≥ %.*f", c.decimals, c.price * 1.01);
    grid.SetItemText(row, 4, warning);
    if (auto* warn = DYNAMIC_DOWNCAST(CGridCellWarn, grid.GetCell(row, 4)); warn != nullptr && row == 2) {
      warn->ShowBorder(RGB(0xF0, 0x48, 0x48), RGB(0xF0, 0x48, 0x48), true);
    }
    grid.SetCellType(row, 5, RUNTIME_CLASS(CGridCellButton));
    if (auto* button = DYNAMIC_DOWNCAST(CGridCellButton, grid.GetCell(row, 5))) {
      button->SetGridCellButtonText(L"平仓");
      button->SetGridCellButtonTextClr(RGB(0x30, 0x60, 0xC0));
    }
  }
  grid.SetSelectColor(RGB(0xC8, 0xDC, 0xF5));
  Repaint(grid);

  // An editor open on the price of row 4, with text typed into it.
  grid.SetEditable(TRUE);
  grid.SetFocusCell(4, 2);
  grid.SetFocus();
  TypeText(L"1");
  RunUntilIdle();
  TypeText(L"23.45");
  RunUntilIdle();
  // A title tip over the truncated name of row 1.
  MoveTo(OnScreen(grid, 90 + 12, 26 + 13));
  MoveTo(OnScreen(grid, 90 + 13, 26 + 13));
  HWND tip = ::FindWindow(L"ZTitleTip", nullptr);
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(::IsWindowVisible(tip));
  RunUntilIdle();

  // The tip is a window of its own: the picture is the host with the tip drawn over it.
  zt_test::Picture picture = zt_test::PictureOf(host.m_hWnd);
  const zt_test::Picture tipPicture = zt_test::PictureOf(tip);
  CRect hostRect, tipRect;
  host.GetWindowRect(&hostRect);
  ::GetWindowRect(tip, &tipRect);
  for (int y = 0; y < tipPicture.height; ++y) {
    for (int x = 0; x < tipPicture.width; ++x) {
      const int px = tipRect.left - hostRect.left + x;
      const int py = tipRect.top - hostRect.top + y;
      if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
      picture.argb[static_cast<size_t>(py) * static_cast<size_t>(picture.width) + static_cast<size_t>(px)] =
          tipPicture.At(x, y);
    }
  }
  EXPECT_TRUE(zt_test::MatchesPicture(picture, "grid-list", {2, 40}));
  grid.SetFocus();
  RunUntilIdle();
  EXPECT_EQ(grid.GetItemText(4, 2), L"123.45");
  CImageOpt::DelImage(on);
}

}  // namespace
