// The physical floor of a frame at 1920x1080, for the frame benchmarks to
// print beside their own figures in the same run: one fill of a memory
// bitmap of the screen's size and one copy of it onto a window-sized
// surface, as little as any double-buffered paint can do. Benchmark code.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Surface.h"

namespace zt_bench {

inline void BM_FrameFloor(benchmark::State& state) {
  constexpr int kWidth = 1920;
  constexpr int kHeight = 1080;
  std::vector<std::uint32_t> screen(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u);
  HDC window = zt::gdi::CreateSurfaceDC(zt::gdi::PixelBuffer{screen.data(), kWidth, kHeight, kWidth * 4}, POINT{0, 0},
                                        zt::gdi::Region(RECT{0, 0, kWidth, kHeight}));
  HDC mem = CreateCompatibleDC(window);
  HBITMAP bitmap = CreateCompatibleBitmap(window, kWidth, kHeight);
  HGDIOBJ old = SelectObject(mem, bitmap);
  HBRUSH brush = CreateSolidBrush(RGB(24, 28, 36));
  const RECT all{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    FillRect(mem, &all, brush);
    BitBlt(window, 0, 0, kWidth, kHeight, mem, 0, 0, SRCCOPY);
    benchmark::DoNotOptimize(screen[static_cast<size_t>(kWidth) * 540 + 960]);
  }
  SelectObject(mem, old);
  DeleteObject(brush);
  DeleteObject(bitmap);
  DeleteDC(mem);
  DeleteDC(window);
}

}  // namespace zt_bench
