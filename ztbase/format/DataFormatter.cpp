/*
 * Turns numbers into display texts by looking up a format name and calling the matching rule from
 * the selected settings. The constructor loads the configured sets into m_fmtObjs; SelectFmtObj
 * copies one of them, or a built-in set, into m_curFmtObj; both Format overloads read that copy.
 * Selection therefore has to come before the Format calls that depend on it. The configuration
 * sets only the price decimals, which price and change texts share, and the rules themselves are
 * the plain functions installed by TFmtObj.
 */
#include "ztbase/format/DataFormatter.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/StrFormat.h"

namespace {

// Quote fields that carry no value hold this number.
constexpr double kInvalidMark = 4294967295.0;

// Beyond this a double shows no further digits; it also keeps a wild
// "fmt_price" from asking printf for gigabytes.
constexpr int kMaxDecimals = 20;

// Values above the mark count as empty too. NaN needs its own test because a comparison with it is
// false.
bool IsInvalid(double v) { return std::isnan(v) || v >= kInvalidMark; }

// A negative setting becomes 0; printf would treat a negative precision as absent and print six
// decimals.
int Decimals(int n) { return std::clamp(n, 0, kMaxDecimals); }

// ---- The built-in rules ------------------------------------------------------

std::string PriceRule(double v, int n) {
  if (IsInvalid(v)) return "-";
  // The sign is dropped: -3.5 at two decimals gives "3.50".
  return zt::StringPrintf("%.*f", Decimals(n), std::fabs(v));
}

std::string ChangeRule(double v, int n) {
  if (IsInvalid(v)) return "-";
  // 0.0 also stands for -0.0, which would otherwise print as "-0.00".
  if (v == 0) return zt::StringPrintf("%.*f", Decimals(n), 0.0);
  // The plus flag shows the direction of a rise: 1.5 gives "+1.50" and -1.5 gives "-1.50".
  return zt::StringPrintf("%+.*f", Decimals(n), v);
}

std::string SignedPercentRule(double v, int n) {
  if (v == 0) return zt::StringPrintf("%.*f%%", Decimals(n), 0.0);
  // The value is already a percentage and is not multiplied: 1.5 gives "+1.50%".
  return zt::StringPrintf("%+.*f%%", Decimals(n), v);
}

std::string PercentRule(double v, int n) { return zt::StringPrintf("%.*f%%", Decimals(n), v); }

// For ratios shown without direction: -2.5 gives "2.50%", where PercentRule would keep the minus.
std::string AbsolutePercentRule(double v, int n) { return zt::StringPrintf("%.*f%%", Decimals(n), std::fabs(v)); }

std::string WholeNumberRule(double v) {
  if (IsInvalid(v)) return "-";
  return zt::StringPrintf("%.0f", v);
}

std::string TenThousandRule(std::int64_t value, int n) {
  double v = static_cast<double>(value);
  // The limits are strict. 10000 stays "10000", 12345 becomes "1.23万", 100000000 is still
  // "10000.00万", and 250000000 becomes "2.50亿". Negative values take this branch whatever their
  // size and get no unit.
  if (v <= 10000) return zt::StringPrintf("%.0f", v);
  v /= 10000;
  const char* unit = "万";
  if (v > 10000) {
    v /= 10000;
    unit = "亿";
  }
  return zt::StringPrintf("%.*f", Decimals(n), v) + unit;
}

// Uses the time zone of the process. The "-" covers seconds that localtime_r cannot convert and a
// strftime result of 0, after which the buffer's content must not be read.
std::string LocalTimeText(std::int64_t seconds, const char* pattern) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return "-";
  char text[64];
  size_t len = std::strftime(text, sizeof text, pattern, &tm);
  return len == 0 ? std::string("-") : std::string(text, len);
}

std::string DateRule(std::int64_t seconds) { return LocalTimeText(seconds, "%Y/%m/%d"); }

std::string TimeRule(std::int64_t seconds) { return LocalTimeText(seconds, "%H:%M:%S"); }

std::string WeightUnitRule(int code) {
  switch (code) {
    case 1: return "克";
    case 2: return "盎司";
    case 3: return "千克";
    case 4: return "吨";
    case 5: return "台两";
    case 6: return "港两";
    default: return "-";
  }
}

std::string MoneyUnitRule(int code) {
  switch (code) {
    case 1: return "元";
    case 2: return "美元";
    case 3: return "港元";
    case 4: return "新台币";
    default: return "-";
  }
}

// The fallback for double formats without a rule of their own; it ignores the configured decimals.
std::string TwoDecimals(double v) {
  if (IsInvalid(v)) return "-";
  return zt::StringPrintf("%.2f", v);
}

std::string DecimalInteger(std::int64_t v) { return std::to_string(v); }

// ---- Format names ------------------------------------------------------------

enum class FmtName {
  kPrice,
  kChg,
  kRatio,
  kCmtRatio,
  kChgRatio,
  kCmtPoor,
  kAmount,
  kVolume,
  kDate,
  kTime,
  kWeight,
  kMoney,
  kOther
};

FmtName LookUpName(const std::string& name) {
  static const struct {
    const char* text;
    FmtName id;
  } kNames[] = {
      {"fmt_price", FmtName::kPrice},        {"fmt_chg", FmtName::kChg},
      {"fmt_ratio", FmtName::kRatio},        {"fmt_cmtratio", FmtName::kCmtRatio},
      {"fmt_chgratio", FmtName::kChgRatio},  {"fmt_cmtpoor", FmtName::kCmtPoor},
      {"fmt_amount", FmtName::kAmount},      {"fmt_volume", FmtName::kVolume},
      {"fmt_date", FmtName::kDate},          {"fmt_time", FmtName::kTime},
      {"m_fmtweighttype", FmtName::kWeight}, {"m_fmtpricemoneytype", FmtName::kMoney},
  };
  std::string lower = name;
  // Folding ASCII letters by hand keeps the lookup independent of the locale; the table must
  // therefore hold lower-case names.
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const auto& n : kNames) {
    if (lower == n.text) return n.id;
  }
  return FmtName::kOther;
}

}  // namespace

// Volume and amount share a rule but keep separate decimals. Since the members are std::function
// objects, copying a set copies its rules along with its numbers.
TFmtObj::TFmtObj()
    : m_fmtprice(PriceRule),
      m_fmtchg(ChangeRule),
      m_fmtchgratio(SignedPercentRule),
      m_fmtcmtratio(PercentRule),
      m_fmtratio(AbsolutePercentRule),
      m_fmtvolume(TenThousandRule),
      m_fmtamount(TenThousandRule),
      m_fmtdate(DateRule),
      m_fmttime(TimeRule),
      m_fmtweighttype(WeightUnitRule),
      m_fmtpricemoneytype(MoneyUnitRule),
      m_fmtcmtpoor(WholeNumberRule) {}

CDataFormatter* CDataFormatter::GetInstance() {
  static CDataFormatter instance;
  return &instance;
}

CDataFormatter::CDataFormatter() { LoadCfg(); }

CDataFormatter::~CDataFormatter() = default;

// Clearing comes first because LoadCfg inserts with emplace, which would keep the old entries. The
// selection is a copy, so it would outlive the cleared map unless reset here. If the file cannot
// be read, the built-in set serves for every instrument.
void CDataFormatter::Reload() {
  m_fmtObjs.clear();
  LoadCfg();
  m_curFmtObj = TFmtObj();
}

bool CDataFormatter::LoadCfg() {
  rapidjson::Document doc;
  if (!ZtCfg::ParseJson(ZtCfg().GetConfigFile("skin/modules/format/format.json"), doc)) return false;
  // GetObject requires an object, so other JSON roots stop here.
  if (!doc.IsObject() || doc.MemberCount() == 0) return false;
  for (const auto& exchange : doc.GetObject()) {
    // A malformed exchange or entry is skipped on its own, and the rest of the file still loads.
    if (!exchange.value.IsArray()) continue;
    std::map<std::string, TFmtObj> objs;
    for (const auto& entry : exchange.value.GetArray()) {
      if (!entry.IsObject()) continue;
      auto obj = entry.FindMember("obj");
      if (obj == entry.MemberEnd() || !obj->value.IsString()) continue;
      TFmtObj set;
      // Absent, or not an integer: no decimals.
      auto price = entry.FindMember("fmt_price");
      set.m_priceDecimals = (price != entry.MemberEnd() && price->value.IsInt()) ? price->value.GetInt() : 0;
      // The first entry for an instrument wins; a later duplicate is ignored. "default" is stored
      // like an instrument name.
      objs.emplace(std::string(obj->value.GetString(), obj->value.GetStringLength()), std::move(set));
    }
    m_fmtObjs.emplace(std::string(exchange.name.GetString(), exchange.name.GetStringLength()), std::move(objs));
  }
  return true;
}

void CDataFormatter::SelectFmtObj(std::string obj) {
  if (!obj.empty()) {
    std::string code, exchange;
    ZtCfg::SplitObj(obj, code, exchange);
    auto ex = m_fmtObjs.find(exchange);
    if (ex != m_fmtObjs.end()) {
      // The search uses the whole text, such as "Au(T+D).SGE", not the split-off code, so entries
      // in the file must be spelt that way.
      auto it = ex->second.find(obj);
      if (it == ex->second.end()) it = ex->second.find("default");
      if (it != ex->second.end()) {
        m_curFmtObj = it->second;
        return;
      }
    }
  }
  // Reached for an empty name, an unknown exchange, or an exchange with neither the instrument nor
  // a default, so the previous instrument's decimals do not linger.
  m_curFmtObj = TFmtObj();
}

// Volume, date, time and unit names have no case here and end in the two-decimal fallback; they
// belong to the integer overload.
std::string CDataFormatter::Format(std::string name, double value) {
  const TFmtObj& f = m_curFmtObj;
  switch (LookUpName(name)) {
    case FmtName::kPrice: return f.m_fmtprice(value, f.m_priceDecimals);
    case FmtName::kChg: return f.m_fmtchg(value, f.m_priceDecimals);
    case FmtName::kRatio: return f.m_fmtratio(value, f.m_ratioDecimals);
    case FmtName::kCmtRatio: return f.m_fmtcmtratio(value, f.m_ratioDecimals);
    case FmtName::kChgRatio: return f.m_fmtchgratio(value, f.m_ratioDecimals);
    case FmtName::kCmtPoor: return f.m_fmtcmtpoor(value);
    case FmtName::kAmount:
      // Converting NaN or a double outside the 64-bit range is undefined.
      if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) return "-";
      // The cast cuts the fraction off: 12345.9 is formatted as 12345, giving "1.23万".
      return f.m_fmtamount(static_cast<std::int64_t>(value), f.m_amountDecimals);
    default: return TwoDecimals(value);
  }
}

// Price, change and ratio names have no case here, so an integer passed with one prints as a plain
// number without decimals.
std::string CDataFormatter::Format(std::string name, std::int64_t value) {
  const TFmtObj& f = m_curFmtObj;
  switch (LookUpName(name)) {
    case FmtName::kAmount: return f.m_fmtamount(value, f.m_amountDecimals);
    case FmtName::kVolume: return f.m_fmtvolume(value, f.m_volumeDecimals);
    case FmtName::kDate: return f.m_fmtdate(value);
    case FmtName::kTime: return f.m_fmttime(value);
    // Keeps the low 32 bits as a signed code: 4294967297 becomes 1 and gives "克".
    case FmtName::kWeight: return f.m_fmtweighttype(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    case FmtName::kMoney: return f.m_fmtpricemoneytype(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    default: return DecimalInteger(value);
  }
}
