// The fixture of the chart drawing tests: a program folder of the test's
// own with the shipped configuration (its layout file and colour style
// loaded, or a colour style the test gives), and memory canvases wrapped as
// the CDC the painters take.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/base/testing/TestSupport.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/gdi/tests/Canvas.h"
#include "platform/mfc/Gdi.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/style/StyleFiles.h"
#include "ztwnd/infolayout/InfoLayoutConfig.h"

namespace zt_chart_test {

// Seconds since 1970 of a local time (tests run in Asia/Shanghai).
inline std::int64_t LocalTime(int year, int month, int day, int hour = 0, int minute = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// A memory context over a bitmap of its own, as a CDC.
class TestDc {
 public:
  TestDc(int width, int height, COLORREF background = RGB(255, 255, 255)) : canvas_(width, height, background) {
    dc_.Attach(canvas_.dc());
  }
  ~TestDc() { dc_.Detach(); }
  TestDc(const TestDc&) = delete;
  TestDc& operator=(const TestDc&) = delete;

  CDC* operator->() { return &dc_; }
  CDC* get() { return &dc_; }
  HDC hdc() const { return canvas_.dc(); }
  COLORREF At(int x, int y) const { return canvas_.At(x, y); }
  const zt_test::Canvas& canvas() const { return canvas_; }

 private:
  zt_test::Canvas canvas_;
  CDC dc_;
};

class ChartTest : public testing::Test {
 protected:
  void SetUp() override { Prepare(); }

  // Copies the shipped configuration, puts the given colour style in place
  // of the shipped one when there is one, and loads layout, styles and the
  // info-layout tables. Colours and tables are process-wide: they are read
  // afresh so that no test sees what an earlier one of the program loaded.
  void Prepare(const std::optional<std::string>& colorStyle = std::nullopt) {
    program_.CopyShippedCfg();
    if (colorStyle) {
      ASSERT_TRUE(zt_test::WriteFile(program_.Style("colorstyle.json"), *colorStyle));
    }
    ZtCfg cfg;
    ASSERT_TRUE(cfg.LoadLayOutFile("layout.json"));
    zt::cfg::ForgetNamedColors();
    cfg.LoadOtherFile();
    DestroyInfoLayoutConfig();
    LoadItemTables();
  }

  void UseFakeText() { fakeText_.emplace(); }

  zt_test::ProgramFolder program_;

 private:
  std::optional<zt::gdi::ScopedFakeTextMetrics> fakeText_;
};

}  // namespace zt_chart_test
