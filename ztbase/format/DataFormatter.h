// CDataFormatter: turns quote numbers into the short texts of the quote
// list, tick list, panels and charts (prices, changes, ratios, volumes with
// the units 万 and 亿, dates, times, weight and money units). A caller selects
// the settings of one instrument with SelectFmtObj, then asks for texts by
// format name with Format; the selection stays until the next SelectFmtObj.
// Only the decimals of prices and changes come from
// "cfg/skin/modules/format/format.json"; every other rule is built in.
//
// Threading: the instance is created thread-safely on first use, but the
// selected set is shared state without a lock: SelectFmtObj and the Format
// calls that depend on it run on the UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "ztbase/ZtBaseExport.h"

// One set of format settings: a formatter per format and the decimals it
// uses. A new set holds the built-in rules and 2 decimals everywhere.
struct ZTBASE_API TFmtObj {
  using DoubleFmt = std::function<std::string(double value, int decimals)>;
  using IntegerFmt = std::function<std::string(std::int64_t value, int decimals)>;
  using SecondsFmt = std::function<std::string(std::int64_t seconds)>;
  using CodeFmt = std::function<std::string(int code)>;
  using WholeFmt = std::function<std::string(double value)>;

  TFmtObj();

  DoubleFmt m_fmtprice;
  DoubleFmt m_fmtchg;
  int m_priceDecimals = 2;
  DoubleFmt m_fmtchgratio;
  DoubleFmt m_fmtcmtratio;
  DoubleFmt m_fmtratio;
  int m_ratioDecimals = 2;
  IntegerFmt m_fmtvolume;
  int m_volumeDecimals = 2;
  IntegerFmt m_fmtamount;
  int m_amountDecimals = 2;
  SecondsFmt m_fmtdate;
  SecondsFmt m_fmttime;
  CodeFmt m_fmtweighttype;
  CodeFmt m_fmtpricemoneytype;
  WholeFmt m_fmtcmtpoor;
};

class ZTBASE_API CDataFormatter {
 public:
  // The only formatter; the first call reads format.json.
  static CDataFormatter* GetInstance();

  ~CDataFormatter();
  CDataFormatter(const CDataFormatter&) = delete;
  CDataFormatter& operator=(const CDataFormatter&) = delete;

  // Selects the entry of the instrument ("Au(T+D).SGE"), else its exchange's
  // "default", else the built-in set.
  void SelectFmtObj(std::string obj);

  // Formats by name ("fmt_price", "fmt_volume", ...; letter case ignored).
  // An unknown name gives "%.2f" (or "-" for the invalid mark) for a double
  // and the plain decimal number for an integer.
  std::string Format(std::string name, double value);
  std::string Format(std::string name, std::int64_t value);

  // Re-reads format.json from the current program folder and selects the
  // built-in set. The file is otherwise read once; tests point the program
  // folder elsewhere and call this.
  void Reload();

 private:
  CDataFormatter();
  bool LoadCfg();

  // exchange id -> (instrument id or "default" -> settings)
  std::map<std::string, std::map<std::string, TFmtObj>> m_fmtObjs;
  TFmtObj m_curFmtObj;
};
