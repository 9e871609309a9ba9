// The price warnings of the client store (CDataStorage): one contract's
// warning with its six conditions, one warning the server saw fire, and the
// reader of the JSON tip that comes with a fired warning. Conditions are
// numbered 1 to 6 everywhere ("1" price rises to, "2" falls to, "3" daily
// rise reaches, "4" daily fall reaches (percent), "5" limit up, "6" limit
// down): the Direction of a wire row, the directionFlag of a tip.
// Plain values; the store keeps its own on the UI thread.
#pragma once

#include <string>

#include "ztbase/json/JsonCpp.h"
#include "ztwnd/ZtWndExport.h"

namespace ztwnd_data {

struct TWarningInfo {
  std::string strContract;  // instrument id, "Au(T+D).SGE"
  bool bPriceUp = false;
  double dPriceUp = 0;
  bool bPriceDown = false;
  double dPriceDown = 0;
  bool bRiseRatio = false;
  double dRiseRatio = 0;  // percent: 3 is 3 %
  bool bFallRatio = false;
  double dFallRatio = 0;  // percent
  bool bLimitUp = false;
  bool bLimitDown = false;
  bool bOnlyOnce = false;  // else once every day
  std::string strId;       // given when the warning is added
  // Switched on on the server; a record a caller builds is off until the
  // server's list says otherwise.
  bool bActive = false;
};

struct TWarningResultInfo {
  std::string strContract;  // the contract code as the server sends it
  std::string strTime;      // as sent
  std::string strTip;       // the one-line display text, UTF-8
  std::string strReason;    // the tip JSON, UTF-8
};

// Reads a tip: {"contractCode", "directionFlag", "idNum", "score", "userI"},
// all strings. A key that is absent stays empty.
class ZTWND_API WarningTipsInfo : public CJsonObj {
 public:
  bool Parsing(CJsonCpp& json) override;

  std::wstring contractCode;
  std::wstring directionFlag;
  std::wstring idNum;
  std::wstring score;
  std::wstring userI;
};

}  // namespace ztwnd_data
