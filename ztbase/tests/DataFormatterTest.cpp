#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/format/DataFormatter.h"

namespace {

const char* const kFormatJson = "skin/modules/format/format.json";

// Loads the fixture into the formatter (the instance may already exist).
CDataFormatter* LoadFormats(const zt_test::ProgramFolder& prog, const std::string& json) {
  zt_test::WriteFile(prog.Cfg(kFormatJson), json);
  CDataFormatter* f = CDataFormatter::GetInstance();
  f->Reload();
  return f;
}

TEST(DataFormatterTest, FormatsByNameWithTheSelectedDecimals) {
  zt_test::ProgramFolder prog;
  // "dN.TEST" selects N price decimals; "d2.TEST" falls back to "default".
  CDataFormatter* f = LoadFormats(prog, R"({"TEST": [
      {"obj": "d0.TEST", "fmt_price": 0}, {"obj": "d3.TEST", "fmt_price": 3},
      {"obj": "default", "fmt_price": 2}]})");
  using Value = std::variant<double, std::int64_t>;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::int64_t i64max = std::numeric_limits<std::int64_t>::max();
  struct Row {
    const char* name;
    Value value;
    int decimals;
    const char* expected;
  } rows[] = {
      // The invalid mark and NaN print "-" where a rule tests them.
      {"fmt_price", 4294967295.0, 2, "-"},
      {"fmt_price", nan, 2, "-"},
      {"fmt_price", 4294967294.5, 2, "4294967294.50"},
      {"fmt_price", -3.5, 2, "3.50"},
      {"fmt_price", 4000.0, 0, "4000"},
      {"fmt_price", 1.23456, 3, "1.235"},
      {"FMT_PRICE", 1.5, 2, "1.50"},
      {"fmt_price", std::int64_t{4000}, 3, "4000"},
      // Signs.
      {"fmt_chg", 0.0, 2, "0.00"},
      {"fmt_chg", -0.0, 2, "0.00"},
      {"fmt_chg", 1.5, 2, "+1.50"},
      {"Fmt_Chg", -1.5, 0, "-2"},
      {"fmt_chg", 4294967295.0, 2, "-"},
      {"fmt_chgratio", 0.0, 2, "0.00%"},
      {"fmt_chgratio", 2.5, 3, "+2.50%"},  // ratios keep 2 decimals
      {"fmt_chgratio", 4294967295.0, 2, "+4294967295.00%"},
      {"fmt_chgratio", 1e15, 2, "+1000000000000000.00%"},  // longer than any small buffer
      {"fmt_ratio", -12.5, 2, "12.50%"},
      {"fmt_cmtratio", -12.5, 2, "-12.50%"},
      {"fmt_cmtratio", 12.5, 2, "12.50%"},
      {"fmt_cmtpoor", 12.6, 2, "13"},
      {"fmt_cmtpoor", -12.6, 2, "-13"},
      {"fmt_cmtpoor", 4294967295.0, 2, "-"},
      // Ten thousands and hundred millions.
      {"fmt_volume", std::int64_t{10000}, 2, "10000"},
      {"fmt_volume", std::int64_t{10001}, 2, "1.00万"},
      {"fmt_volume", std::int64_t{100000000}, 2, "10000.00万"},
      {"fmt_volume", std::int64_t{123456789}, 2, "1.23亿"},
      {"fmt_volume", std::int64_t{-50000}, 2, "-50000"},
      {"fmt_volume", i64max, 2, "92233720368.55亿"},
      {"fmt_amount", 12345.9, 2, "1.23万"},
      {"fmt_amount", nan, 2, "-"},
      {"fmt_volume", 10001.0, 2, "10001.00"},  // the double form has no units
      // Dates and times in local time (Asia/Shanghai).
      {"fmt_date", std::int64_t{1453953600}, 2, "2016/01/28"},
      {"fmt_time", std::int64_t{1453953600}, 2, "12:00:00"},
      {"fmt_time", std::int64_t{-1}, 2, "07:59:59"},
      {"fmt_date", i64max, 2, "-"},
      // Weight and money units, by the low 32 bits of the code.
      {"m_fmtweighttype", std::int64_t{2}, 2, "盎司"},
      {"m_fmtweighttype", std::int64_t{7}, 2, "-"},
      {"m_fmtweighttype", std::int64_t{0x100000001}, 2, "克"},
      {"m_fmtpricemoneytype", std::int64_t{4}, 2, "新台币"},
      {"m_fmtpricemoneytype", 4.0, 2, "4.00"},
      // Unknown names.
      {"fmt_unknown", 2.0 / 3, 2, "0.67"},
      {"fmt_unknown", 5e9, 2, "-"},
      {"fmt_unknown", std::int64_t{-12}, 2, "-12"},
  };
  for (const Row& r : rows) {
    f->SelectFmtObj("d" + std::to_string(r.decimals) + ".TEST");
    std::string text = std::visit([&](auto v) { return f->Format(r.name, v); }, r.value);
    std::string shown = std::holds_alternative<double>(r.value) ? std::to_string(std::get<double>(r.value))
                                                                : std::to_string(std::get<std::int64_t>(r.value));
    EXPECT_EQ(text, r.expected) << r.name << " " << shown << " with " << r.decimals;
  }
}

TEST(DataFormatterTest, SelectsInstrumentThenDefaultThenBuiltIn) {
  zt_test::ProgramFolder prog;
  CDataFormatter* f = LoadFormats(prog, R"({
      "SGE": [{"obj": "default", "fmt_price": 1}, {"obj": "Ag(T+D).SGE", "fmt_price": 0},
              {"obj": "Ag(T+D).SGE", "fmt_price": 3}, {"obj": "Pt99.95.SGE"},
              {"obj": "Au99.99.SGE", "fmt_price": "4"}, {"fmt_price": 5}, 7],
      "SHFE": [{"obj": "au2412.SHFE", "fmt_price": 3}],
      "SHFE": [{"obj": "default", "fmt_price": 4}],
      "DCE": {"obj": "default", "fmt_price": 4}})");
  struct Row {
    const char* obj;
    const char* expected;  // 4000 as a price
  } rows[] = {
      {"Ag(T+D).SGE", "4000"},      // its own entry; the later duplicate is ignored
      {"Au(T+D).SGE", "4000.0"},    // the exchange's default
      {"Pt99.95.SGE", "4000"},      // no fmt_price: no decimals
      {"Au99.99.SGE", "4000"},      // fmt_price not an integer: no decimals
      {"ag(t+d).SGE", "4000.0"},    // instrument ids compare exactly
      {"au2412.SHFE", "4000.000"},  // the first "SHFE" member is in force
      {"ag2412.SHFE", "4000.00"},   // neither entry nor default: built-in
      {"X.DCE", "4000.00"},         // not an array
      {"Au(T+D).sge", "4000.00"},   // exchange ids compare exactly
      {"m1.CZCE", "4000.00"},       // exchange not in the file
      {"Au(T+D)", "4000.00"},       // no point
      {"", "4000.00"},
  };
  for (const Row& r : rows) {
    // Start from another selection each time so a selection that sticks shows.
    f->SelectFmtObj("Ag(T+D).SGE");
    f->SelectFmtObj(r.obj);
    EXPECT_EQ(f->Format("fmt_price", 4000.0), r.expected) << r.obj;
    EXPECT_EQ(f->Format("fmt_chg", 4000.0), std::string("+") + r.expected) << r.obj;
  }
}

TEST(DataFormatterTest, MissingOrBrokenFileGivesTheBuiltInSet) {
  zt_test::ProgramFolder prog;
  for (const char* json : {"", R"({"SGE": [{"obj": "default", "fmt_price": 0},]})", "[]", "{}"}) {
    CDataFormatter* f = LoadFormats(prog, json);
    f->SelectFmtObj("Au(T+D).SGE");
    EXPECT_EQ(f->Format("fmt_price", 4000.0), "4000.00") << json;
  }
}

TEST(DataFormatterTest, ShippedFileGivesSilverWholePrices) {
  zt_test::ProgramFolder prog;
  prog.CopyShippedCfg();
  CDataFormatter* f = CDataFormatter::GetInstance();
  f->Reload();
  f->SelectFmtObj("Ag(T+D).SGE");
  EXPECT_EQ(f->Format("fmt_price", 5731.0), "5731");
  f->SelectFmtObj("Au(T+D).SGE");
  EXPECT_EQ(f->Format("fmt_price", 560.5), "560.50");
}

}  // namespace
