// The library against the Python reference beside this file, which computes
// every formula a second time in the same operation order: both must give the
// same codes, Time lists and series, bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "indicator/indicate/Indicators.h"
#include "indicator/indicate/tests/IndicatorCases.h"
#include "indicator/indicate/tests/KLineFixture.h"
#include "platform/base/testing/TestSupport.h"

namespace {

using namespace indicate_test;

// The id is written as one word of a line and read back by word, so it must hold no spaces. It
// must also be unique, because responses are looked up by id and request position.
struct Case {
  std::string id;
  Columns kl;
  std::vector<Request> requests;
};

// MixedSets takes the length of each parameter list from here. The map iterates in key order, so
// reordering these entries does not change which random numbers a kind gets.
const std::map<std::string, int> kParamCount = {{"MA", 1},   {"BOLL", 2}, {"MACD", 3}, {"KDJ", 3}, {"RSI", 3},
                                                {"CR", 5},   {"PSY", 2},  {"WR", 2},   {"DMA", 3}, {"TRIX", 2},
                                                {"BIAS", 3}, {"BRAR", 1}, {"CCI", 1},  {"DMI", 2}, {"VOL", 3}};

// Defaults, sets of small windows (1 included) and windows near the length,
// and one set with an unusable parameter per indicator.
std::vector<Request> MixedSets(size_t n, std::mt19937_64& rng) {
  std::vector<Request> sets = DefaultSets();
  // Windows may pass the series length by up to two but stay within 40: n = 5 gives 7, n = 0 gives
  // 2, n = 600 gives 40.
  const int64_t top = static_cast<int64_t>(std::min<size_t>(n + 2, 40));
  for (const auto& [kind, count] : kParamCount) {
    for (int round = 0; round < 3; ++round) {
      Request q{kind, {}};
      for (int i = 0; i < count; ++i) {
        // The first round draws from 1 to 4, the other two from 1 to top.
        const int64_t hi = round == 0 ? 4 : top;
        // The remainder is 0 to hi - 1, so adding 1 keeps 0 out of these sets.
        q.params.push_back(1 + static_cast<int64_t>(rng() % static_cast<uint64_t>(hi)));
      }
      sets.push_back(q);
    }
    // The other parameters stay at 3, so a set differs from a plain one at a single position.
    Request bad{kind, std::vector<int64_t>(count, 3)};
    const int at = static_cast<int>(rng() % count);
    const int64_t unusable[] = {0, -1, int64_t{1} << 32, -(int64_t{1} << 40) + 2};
    bad.params[at] = unusable[rng() % 4];
    sets.push_back(bad);
    // The high 32 bits are ignored: 2^32 + 3 is 3.
    sets.push_back({kind, std::vector<int64_t>(count, (int64_t{1} << 32) + 3)});
  }
  return sets;
}

void WriteColumn(std::ostream& out, const char* name, const std::vector<double>& v) {
  out << name << ' ' << v.size();
  char buf[40];
  for (double x : v) {
    // Hexadecimal floating point writes a double exactly, so the reference starts from the same
    // bits; a rounded decimal could differ in the last one.
    std::snprintf(buf, sizeof buf, " %a", x);
    out << buf;
  }
  out << '\n';
}

void WriteColumn(std::ostream& out, const char* name, const std::vector<int64_t>& v) {
  out << name << ' ' << v.size();
  for (int64_t x : v) out << ' ' << x;
  out << '\n';
}

// Each column carries its own length, so columns of unequal size reach the reference as they are.
// The stream closes on return, which completes the file before the script is started.
void WriteCases(const std::string& path, const std::vector<Case>& cases) {
  std::ofstream out(path);
  for (const Case& c : cases) {
    out << "case " << c.id << '\n';
    WriteColumn(out, "Time", c.kl.Time);
    WriteColumn(out, "High", c.kl.High);
    WriteColumn(out, "Open", c.kl.Open);
    WriteColumn(out, "Low", c.kl.Low);
    WriteColumn(out, "Close", c.kl.Close);
    WriteColumn(out, "Volume", c.kl.Volume);
    // Requests carry no number in the file: their position within the case is what the lookup in
    // ExpectAgreement uses.
    for (const Request& q : c.requests) {
      out << "req " << q.kind;
      for (int64_t p : q.params) out << ' ' << p;
      out << '\n';
    }
  }
}

// "case/set" -> the reference's response.
std::map<std::string, Response> ReadResponses(const std::string& path) {
  std::map<std::string, Response> all;
  std::ifstream in(path);
  std::string line;
  // Points into the map, whose elements do not move when others are inserted. An "rsp" line must
  // come before the value lines that belong to it.
  Response* cur = nullptr;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string head;
    words >> head;
    if (head == "rsp") {
      // The kind is read only to get past it to the code.
      std::string id, index, kind;
      int code = 0;
      words >> id >> index >> kind >> code;
      cur = &all[id + "/" + index];
      cur->code = code;
      continue;
    }
    size_t count = 0;
    // Read to step over it: the vector's length is the number of values that follow on the line.
    words >> count;
    if (head == "Time" || head == "Vol") {
      std::vector<int64_t>& v = head == "Time" ? cur->time : cur->vol;
      int64_t x;
      while (words >> x) v.push_back(x);
    } else {
      std::vector<double> v;
      // Read as a word and converted by strtod, which accepts the hexadecimal form as well as nan
      // and inf; extracting a double from the stream does not do so reliably.
      std::string w;
      while (words >> w) v.push_back(std::strtod(w.c_str(), nullptr));
      cur->series.emplace_back(head, std::move(v));
    }
  }
  return all;
}

std::string Hex(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

// Runs the reference over the cases and compares every response.
void ExpectAgreement(const std::vector<Case>& cases) {
  const std::string in = zt_test::TempDir() + "cases.txt";
  const std::string out = zt_test::TempDir() + "responses.txt";
  WriteCases(in, cases);
  const std::string cmd = "/usr/bin/python3 " + zt_test::SourceDir() +
                          "indicator/indicate/tests/indicator_reference.py " + in + " " + out + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  // The script's output, errors included, is drained before pclose, so the script cannot block on
  // a full pipe, and it becomes the failure message.
  std::string messages;
  char buf[512];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) messages.append(buf, got);
  ASSERT_EQ(::pclose(p), 0) << messages;
  const std::map<std::string, Response> expected = ReadResponses(out);

  size_t compared = 0, mismatches = 0;
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.requests.size(); ++i) {
      const Request& q = c.requests[i];
      std::string where = c.id + "/" + std::to_string(i);
      auto it = expected.find(where);
      ASSERT_NE(it, expected.end()) << where;
      const Response& want = it->second;
      const Response have = Compute(q, c.kl.View());
      where += " " + q.kind;
      for (int64_t param : q.params) where += " " + std::to_string(param);
      // A differing code ends the whole comparison, later cases included, while differing times or
      // volumes are reported and the loop goes on.
      ASSERT_EQ(have.code, want.code) << where;
      EXPECT_EQ(have.time, want.time) << where;
      EXPECT_EQ(have.vol, want.vol) << where;
      for (const auto& [name, values] : have.series) {
        static const std::vector<double> kNone;
        // A series the reference did not return compares as empty, so the size check below reports
        // it if the library's has values.
        const std::vector<double>* ref = &kNone;
        for (const auto& [refName, refValues] : want.series)
          if (refName == name) ref = &refValues;
        // Must stay fatal: the loop below indexes both vectors by the same k.
        ASSERT_EQ(values.size(), ref->size()) << where << " " << name;
        for (size_t k = 0; k < values.size(); ++k) {
          ++compared;
          // Comparing bits tells 0.0 from -0.0 and lets equal NaNs match, which == would not.
          // Every mismatch is counted but only the first ten are printed.
          if (std::bit_cast<uint64_t>(values[k]) != std::bit_cast<uint64_t>((*ref)[k]) && ++mismatches <= 10) {
            ADD_FAILURE() << where << " " << name << "[" << k << "]: " << Hex(values[k]) << " vs reference "
                          << Hex((*ref)[k]);
          }
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0u) << "of " << compared << " values";
  // Guards against passing without a single value compared.
  EXPECT_GT(compared, 0u);
}

TEST(ReferenceTest, AgreesBitForBitOnSeededMarkets) {
  // The fixed seed repeats the same parameters on every run. The cases share the generator, so
  // adding a size changes the sets of those after it.
  std::mt19937_64 rng(20240611);
  std::vector<Case> cases;
  for (size_t n : {0, 1, 2, 3, 5, 13, 40, 97, 250, 600}) {
    cases.push_back({"walk" + std::to_string(n), MakeMarket(Market::Walk, n, n + 1), MixedSets(n, rng)});
  }
  for (size_t n : {30, 120}) {
    cases.push_back({"wild" + std::to_string(n), MakeMarket(Market::Wild, n, n + 7), MixedSets(n, rng)});
  }
  // A long chart: the running sums carry their rounding over thousands of steps.
  cases.push_back({"long", MakeMarket(Market::Walk, 3000, 99), DefaultSets()});
  ExpectAgreement(cases);
}

TEST(ReferenceTest, AgreesOnFlatZeroAndMismatchedMarkets) {
  std::mt19937_64 rng(7);
  std::vector<Case> cases;
  cases.push_back({"flat", MakeMarket(Market::Flat, 150, 1), MixedSets(150, rng)});
  cases.push_back({"zero", MakeMarket(Market::Zero, 150, 1), MixedSets(150, rng)});
  // High has 119 values against 120 in the other columns.
  Columns shortHigh = MakeMarket(Market::Walk, 120, 5);
  shortHigh.High.pop_back();
  cases.push_back({"shorthigh", shortHigh, MixedSets(120, rng)});
  Columns shortOpen = MakeMarket(Market::Walk, 120, 6);
  // Dropping the first value instead of the last also shifts the rest: Open[0] is now what was
  // Open[1].
  shortOpen.Open.erase(shortOpen.Open.begin());
  cases.push_back({"shortopen", shortOpen, MixedSets(120, rng)});
  Columns shortTime = MakeMarket(Market::Walk, 120, 8);
  shortTime.Time.resize(100);
  cases.push_back({"shorttime", shortTime, MixedSets(120, rng)});
  ExpectAgreement(cases);
}

}  // namespace
