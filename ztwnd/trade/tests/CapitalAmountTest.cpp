// Capital numerals of amounts, and the amount's keystroke rule, as plain
// functions; the numerals also against a reference written apart in Python.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/trade/InOutMoney.h"

namespace {

// Copies the CString into a std::wstring, so that comparing with a wide literal compares
// characters and a failure prints readable text.
std::wstring Capital(double amount) { return ToCapitalAmount(amount).GetString(); }

// The rows fix how zeros fold: a run of them is read as a single 零, as in 10001, and 元整 closes an
// amount without cents. An amount below one yuan drops the 元 part altogether, so 0.05 is just 伍分.
TEST(CapitalAmountTest, TheWrittenExamples) {
  const struct {
    double amount;
    const wchar_t* text;
  } cases[] = {
      {0, L"零元整"},
      {0.05, L"伍分"},
      {0.5, L"伍角"},
      {10, L"壹拾元整"},
      {1005.3, L"壹仟零伍元叁角"},
      {1234.56, L"壹仟贰佰叁拾肆元伍角陆分"},
      {10001, L"壹万零壹元整"},
      {10100.5, L"壹万零壹佰元零伍角"},
      {1000000.07, L"壹佰万元零柒分"},
      {100000001, L"壹亿零壹元整"},
      {2000010000, L"贰拾亿零壹万元整"},
      {1234567890123.45, L"壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元肆角伍分"},
      {12345678901234.5, L"出错!"},  // 17 characters formatted
  };
  for (const auto& c : cases) EXPECT_EQ(Capital(c.amount), c.text) << c.amount;
}

// Amounts of every length, with zeros in every place a unit can fold.
std::vector<std::string> ReferenceAmounts() {
  // Hand-picked edges come first: zero, round powers of ten, the longest whole part with cents,
  // negatives and amounts too long to write.
  std::vector<std::string> amounts = {"0",         "0.01",          "0.1",
                                      "1",         "100",           "1000.01",
                                      "100000000", "1000000000000", "9999999999999.99",
                                      "-5",        "-0.5",          "123456789012345",
                                      "1e20"};
  const char* digits = "1020304050607089";
  for (int length = 1; length <= 13; ++length) {
    for (int start = 0; start < 4; ++start) {
      std::string whole;
      // Stepping by 3 through 16 digits repeats no position within 13 steps, which scatters the
      // zeros. Start 0 and length 4 take positions 0, 3, 6 and 9, giving 1040.
      for (int i = 0; i < length; ++i) whole += digits[(start + i * 3) % 16];
      // Starts 1 and 3 land on a zero; replacing it keeps the whole part at its full length, so
      // 0306 becomes 7306.
      if (whole[0] == '0') whole[0] = '7';
      for (const char* cents : {"", ".05", ".5", ".37"}) amounts.push_back(whole + cents);
    }
  }
  return amounts;
}

TEST(CapitalAmountTest, AgreesWithTheReferenceScript) {
  const std::vector<std::string> amounts = ReferenceAmounts();
  // The -- marks the end of options by convention, since amounts such as -5 begin with a dash.
  std::string command = "/usr/bin/python3 " + zt_test::SourceDir() + "ztwnd/trade/tests/capital_amount.py --";
  for (const auto& a : amounts) command += " " + a;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  // The pipe is drained before pclose, because a script blocked on a full pipe would never exit.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  ASSERT_EQ(::pclose(pipe), 0) << output;
  std::istringstream lines(output);
  std::string line;
  size_t i = 0;
  for (; std::getline(lines, line) && i < amounts.size(); ++i) {
    EXPECT_EQ(zt::WideToUtf8(Capital(std::stod(amounts[i]))), line) << amounts[i];
  }
  // Without this count, a script that printed too few lines would end the loop early and still
  // pass.
  EXPECT_EQ(i, amounts.size());
}

TEST(AmountRuleTest, LengthsPointsAndSigns) {
  const struct {
    const wchar_t* text;
    bool valid;
  } cases[] = {
      {L"", true},
      {L"123456789012", true},    // twelve digits
      {L"1234567890123", false},  // thirteen
      {L"1.25", true},
      {L"1.255", false},           // three decimals
      {L"1.2.5", false},           // two points
      {L"123456789012.34", true},  // fifteen characters
      {L"12345678901234", false},  // what Backspace leaves of the point above
      {L"1.", true},
      {L".5", false},  // a leading point
      {L"a", false},
      {L"1e5", false},
      {L"-5", false},  // signs: an amount is never negative
      {L"+5", false},
      {L" 5", false},
  };
  for (const auto& c : cases) {
    CString text(c.text);
    MyEditChecker checker;
    // The rule judges the whole text as it would stand after the keystroke, not the key alone.
    EXPECT_EQ(checker.IsValidInput(text, CString()) != 0, c.valid) << zt::WideToUtf8(c.text);
  }
  EXPECT_FALSE(MyEditChecker().IsValidChar('5'));
}

}  // namespace
