// Whether drawn text can be read: the texts a TextSpy followed onto a
// window's pixels, each with the colour behind it (the most common pixel of
// its line box other than the ink) and the contrast ratio of the two by
// relative luminance, 1:1 to 21:1; whether each is whole, its ink not
// running into an edge where its line box was cut; and whether they keep
// apart. Test code; UI thread.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Windows.h"
#include "platform/base/testing/Picture.h"
#include "platform/gdi/DrawingSpy.h"

namespace zt_test {

// Readable text: 4.5:1, and 3:1 for the text of a disabled window.
inline constexpr double kReadableContrast = 4.5;
inline constexpr double kReadableDisabledContrast = 3.0;

double ContrastRatio(COLORREF a, COLORREF b);

struct TextContrast {
  std::wstring text;
  RECT box{0, 0, 0, 0};  // window coordinates
  COLORREF ink = 0;
  COLORREF ground = 0;
  double ratio = 1.0;
  bool disabled = false;  // the window under it is disabled
  // The edges ("left", "top", "right", "bottom") where the line box was cut
  // and ink reaches: the glyphs go on beyond what is shown.
  std::vector<const char*> cutAt;
  RECT inkBox{0, 0, 0, 0};  // the ink inside the line box; empty without ink
};

// Every text the spy saw on the window's pixels (its whole window
// rectangle, children included), judged against what the window shows now.
std::vector<TextContrast> TextContrasts(HWND hwnd, const zt::gdi::TextSpy& spy);
// The same for what a memory context holds.
std::vector<TextContrast> TextContrasts(HDC memoryDc, const zt::gdi::TextSpy& spy);

// Fails with a line per unreadable text (and when no text was found at all).
// `shownDisabled` marks further texts drawn as disabled ones (a switched-off
// row in an enabled list).
testing::AssertionResult AllTextReadable(HWND hwnd, const zt::gdi::TextSpy& spy,
                                         const std::function<bool(const TextContrast&)>& shownDisabled = {});
testing::AssertionResult AllTextReadable(HDC memoryDc, const zt::gdi::TextSpy& spy);

// Fails with a line per text cut off (and when no text was found at all).
testing::AssertionResult AllTextWhole(HWND hwnd, const zt::gdi::TextSpy& spy);
testing::AssertionResult AllTextWhole(HDC memoryDc, const zt::gdi::TextSpy& spy);

// Fails with a line per two texts whose ink boxes overlap or touch on the
// window's pixels (and when no text was found at all); line boxes may
// overlap where only the spacing around the glyphs does.
testing::AssertionResult AllTextApart(HWND hwnd, const zt::gdi::TextSpy& spy);
testing::AssertionResult AllTextApart(HDC memoryDc, const zt::gdi::TextSpy& spy);

}  // namespace zt_test
