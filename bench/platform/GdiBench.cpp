// One frame of the two heaviest screens, painted into a 1920x1080 memory
// context and blitted to a window-sized surface as double-buffered paints
// do: a quote grid of 2,000 text cells with fills and grid lines, and a
// K-line chart of 500 candles with three indicator lines composed from a
// colour-keyed layer. A frame at 60 Hz has 16 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/gdi/Surface.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The window's back-store and a memory context to paint into.
class Screen {
 public:
  // The surface draws through a raw pointer into pixels_, so the vector must keep its size while
  // window_ exists. A row is kWidth * 4 bytes because a pixel takes 32 bits; the fill is opaque
  // black.
  Screen() : pixels_(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u) {
    zt::gdi::PixelBuffer buffer{pixels_.data(), kWidth, kHeight, kWidth * 4};
    window_ = zt::gdi::CreateSurfaceDC(buffer, POINT{0, 0}, zt::gdi::Region(RECT{0, 0, kWidth, kHeight}));
    mem_ = CreateCompatibleDC(window_);
    bitmap_ = CreateCompatibleBitmap(window_, kWidth, kHeight);
    // The bitmap that came with the context is kept because GDI will not delete one that is still
    // selected; the destructor puts it back before it deletes bitmap_.
    old_ = SelectObject(mem_, bitmap_);
    LOGFONTW lf{};
    // A negative height asks for characters 12 units high; a positive one would set the cell
    // height, leading included.
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    std::wcscpy(lf.lfFaceName, L"Microsoft Yahei");
    font_ = CreateFontIndirectW(&lf);
    SelectObject(mem_, font_);
    // Text must not paint its own background, or it would cover the stripes and fills beneath it.
    SetBkMode(mem_, TRANSPARENT);
  }
  ~Screen() {
    SelectObject(mem_, old_);
    DeleteObject(bitmap_);
    DeleteObject(font_);
    DeleteDC(mem_);
    DeleteDC(window_);
  }
  HDC mem() const { return mem_; }
  HDC window() const { return window_; }
  HFONT font() const { return font_; }
  void Present() { BitBlt(window_, 0, 0, kWidth, kHeight, mem_, 0, 0, SRCCOPY); }

 private:
  std::vector<std::uint32_t> pixels_;
  HDC window_;
  HDC mem_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  HFONT font_;
};

void Fill(HDC dc, const RECT& r, HBRUSH brush) { FillRect(dc, &r, brush); }

// 40 columns x 50 rows of 48x21 cells; state.range(0) percent of the cells
// show a new text each frame (the rest hit the layout cache).
void BM_QuoteGridFrame(benchmark::State& state) {
  Screen screen;
  HDC dc = screen.mem();
  // The cells span 40 * 48 = 1920 pixels, the full width, and 50 * 21 = 1050 of the 1080 rows; the
  // last 30 show only the background.
  const int cols = 40, rows = 50, cw = 48, ch = 21;
  HBRUSH background = CreateSolidBrush(RGB(24, 28, 36));
  HBRUSH stripe = CreateSolidBrush(RGB(32, 36, 46));
  HPEN grid = CreatePen(PS_SOLID, 1, RGB(70, 76, 90));
  const int changing = static_cast<int>(state.range(0));
  std::vector<std::wstring> texts(static_cast<size_t>(cols * rows));
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = std::to_wstring(500 + i % 997) + L"." + std::to_wstring(i % 100);
  long frame = 0;
  for (auto _ : state) {
    ++frame;
    RECT all{0, 0, kWidth, kHeight};
    Fill(dc, all, background);
    for (int r = 1; r < rows; r += 2) Fill(dc, RECT{0, r * ch, cols * cw, (r + 1) * ch}, stripe);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        size_t i = static_cast<size_t>(r * cols + c);
        // As 7 and 100 share no factor, any 100 neighbouring cells hold exactly `changing` hits,
        // spread out and moving on with the frame. With 10, frame 1 takes cell 0 (1) and cell 1
        // (8) but not cell 2 (15), and 200 of the 2,000 cells in all. With 0 the texts stay as
        // first built.
        if (changing > 0 && static_cast<int>((i * 7 + static_cast<size_t>(frame)) % 100) < changing) {
          texts[i] = std::to_wstring(frame % 1000) + L"." + std::to_wstring(i % 100);
        }
        SetTextColor(dc, (r + c) % 3 ? RGB(235, 64, 52) : RGB(40, 190, 90));
        // The inset of 2 pixels on the left and 3 on the right keeps right-aligned text off the
        // grid lines.
        RECT cell{c * cw + 2, r * ch, (c + 1) * cw - 3, (r + 1) * ch};
        DrawTextW(dc, texts[i].c_str(), static_cast<int>(texts[i].size()), &cell,
                  DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
      }
    }
    HGDIOBJ old = SelectObject(dc, grid);
    for (int r = 0; r <= rows; ++r) {
      MoveToEx(dc, 0, r * ch, nullptr);
      LineTo(dc, cols * cw, r * ch);
    }
    for (int c = 0; c <= cols; ++c) {
      MoveToEx(dc, c * cw, 0, nullptr);
      LineTo(dc, c * cw, rows * ch);
    }
    // The pen has to leave the context before it is deleted after the loop.
    SelectObject(dc, old);
    screen.Present();
  }
  DeleteObject(background);
  DeleteObject(stripe);
  DeleteObject(grid);
  state.SetLabel(std::to_string(cols * rows) + " cells");
}
BENCHMARK(BM_QuoteGridFrame)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

// 500 candles with a new pen per line as the painters make them, three
// indicator polylines, GDI+ price labels, then the layer composed onto the
// window buffer through the colour key.
void BM_KLineFrame(benchmark::State& state) {
  Screen screen;
  // Pixels of exactly this colour count as empty in the layer, so nothing meant to be seen may use
  // it; the white indicator line is 0xFFFFFF and stays visible.
  constexpr COLORREF kKey = 0xFDFDFD;
  HDC layer = CreateCompatibleDC(screen.mem());
  HBITMAP layerBitmap = CreateCompatibleBitmap(screen.mem(), kWidth, kHeight);
  HGDIOBJ oldLayer = SelectObject(layer, layerBitmap);
  HBRUSH keyBrush = CreateSolidBrush(kKey);
  HBRUSH background = CreateSolidBrush(RGB(16, 18, 24));
  HBRUSH fall = CreateSolidBrush(RGB(40, 190, 90));
  const int n = 500;
  // With 60 pixels free on either side, candles stand 3.6 pixels apart: the first at x = 60, the
  // second at 63 after truncation, the last at 1856.
  const double step = (kWidth - 120.0) / n;
  std::vector<double> open(n), close(n), high(n), low(n);
  for (int i = 0; i < n; ++i) {
    double mid = 540 + 300 * std::sin(i * 0.02) + 40 * std::sin(i * 0.3);
    open[i] = mid + 12 * std::sin(i * 1.7);
    close[i] = mid - 12 * std::sin(i * 1.3);
    // These are pixel rows, not prices, and y grows downwards, so the high is the smaller number.
    // For i = 0 open and close are both 540, the high 530 and the low 550.
    high[i] = std::min(open[i], close[i]) - 10;
    low[i] = std::max(open[i], close[i]) + 10;
  }
  const COLORREF lineColours[3] = {RGB(255, 255, 255), RGB(230, 200, 60), RGB(200, 80, 220)};
  LOGFONTW lf{};
  // The GDI+ labels take the same font description as the screen's GDI font.
  GetObjectW(screen.font(), sizeof(lf), &lf);
  for (auto _ : state) {
    RECT all{0, 0, kWidth, kHeight};
    // The layer outlives the frame, so it is reset to the key colour or the previous frame's
    // drawing would show through.
    FillRect(layer, &all, keyBrush);
    for (int i = 0; i < n; ++i) {
      int x = static_cast<int>(60 + i * step);
      int half = 1;
      // A smaller y is a higher price, so close above open on the screen means a rise.
      bool up = close[i] < open[i];
      HPEN pen = CreatePen(PS_SOLID, 1, up ? RGB(235, 64, 52) : RGB(40, 190, 90));
      HGDIOBJ oldPen = SelectObject(layer, pen);
      int yo = static_cast<int>(open[i]), yc = static_cast<int>(close[i]);
      // The wick is drawn in two pieces that stop at the body, since a hollow body would let a
      // line through it show.
      MoveToEx(layer, x, static_cast<int>(high[i]), nullptr);
      LineTo(layer, x, std::min(yo, yc));
      MoveToEx(layer, x, std::max(yo, yc), nullptr);
      LineTo(layer, x, static_cast<int>(low[i]));
      if (up) {
        // Without a brush only the outline is drawn, and the key colour inside lets the background
        // through later.
        HGDIOBJ oldBrush = SelectObject(layer, GetStockObject(NULL_BRUSH));
        Rectangle(layer, x - half, yc, x + half + 1, yc + std::max(1, yo - yc));
        SelectObject(layer, oldBrush);
      } else {
        // The right and bottom edges are exclusive, so the body is 3 pixels wide. The minimum
        // height of 1 keeps a candle with equal open and close visible: i = 0 fills row 540 only.
        RECT body{x - half, yo, x + half + 1, yo + std::max(1, yc - yo)};
        FillRect(layer, &body, fall);
      }
      SelectObject(layer, oldPen);
      DeleteObject(pen);
    }
    for (int k = 0; k < 3; ++k) {
      HPEN pen = CreatePen(PS_SOLID, 1, lineColours[k]);
      HGDIOBJ oldPen = SelectObject(layer, pen);
      for (int i = n - 1; i >= 0; --i) {
        int x = static_cast<int>(60 + i * step);
        // Each line follows the middle of the candle bodies, shifted by -25, 0 or 25 pixels and
        // given its own phase so that the three stay apart.
        int y = static_cast<int>((open[i] + close[i]) / 2 + (k - 1) * 25 + 15 * std::sin(i * 0.05 + k));
        if (i == n - 1) {
          MoveToEx(layer, x, y, nullptr);
        } else {
          LineTo(layer, x, y);
        }
      }
      SelectObject(layer, oldPen);
      DeleteObject(pen);
    }
    {
      // The enclosing block ends the Graphics object, and with it any drawing still pending,
      // before the layer is read by the blit below.
      Gdiplus::Graphics g(layer);
      Gdiplus::Font font(layer, &lf);
      Gdiplus::SolidBrush box(Gdiplus::Color(255, 48, 54, 66));
      Gdiplus::SolidBrush text(Gdiplus::Color(255, 220, 220, 220));
      Gdiplus::StringFormat format;
      format.SetAlignment(Gdiplus::StringAlignmentFar);
      for (int i = 0; i < 20; ++i) {
        wchar_t label[16];
        std::swprintf(label, 16, L"%.2f", 800.0 - i * 15.25);
        // Twenty labels run from 800.00 at y = 40 to 510.25 at y = 990, in boxes that start at x =
        // 1862, right of the last candle.
        Gdiplus::REAL y = 40.0f + i * 50.0f;
        g.FillRectangle(&box, Gdiplus::RectF(kWidth - 58.0f, y, 56.0f, 14.0f));
        g.DrawString(label, -1, &font, Gdiplus::RectF(kWidth - 58.0f, y, 56.0f, 14.0f), &format, &text);
      }
    }
    FillRect(screen.mem(), &all, background);
    // The background must already be in place, because key-coloured pixels are skipped and leave
    // what is there. Source and target sizes match, so nothing is scaled.
    TransparentBlt(screen.mem(), 0, 0, kWidth, kHeight, layer, 0, 0, kWidth, kHeight, kKey);
    screen.Present();
  }
  SelectObject(layer, oldLayer);
  DeleteObject(layerBitmap);
  DeleteDC(layer);
  DeleteObject(keyBrush);
  DeleteObject(background);
  DeleteObject(fall);
  state.SetLabel("500 candles, 3 lines");
}
BENCHMARK(BM_KLineFrame)->Unit(benchmark::kMillisecond);

}  // namespace
