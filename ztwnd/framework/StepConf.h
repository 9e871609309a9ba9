// STEP_CONF: one navigation step, the page the main window shows (its page
// type), for which contract, and the arrangement of each page (its scene
// records). Steps are copied freely and read themselves from JSON: members
// a JSON text lacks keep their values, so a text can change a copy of the
// current step in part. Plain values; one thread at a time.
#pragma once

#include "platform/mfc/String.h"
#include "ztbase/json/JsonCpp.h"
#include "ztwnd/ZtWndExport.h"

// Page types of m_PageType.
enum : int {
  STEP_PAGE_CONTRACT_LIST = 1,     // the quote list of ContractListSC::strExchageId
  STEP_PAGE_OPTIONAL_LIST = 2,     // the watch list
  STEP_PAGE_CONTRACT_DETAILS = 3,  // the charts of m_strContract
  STEP_PAGE_ENTRANCE = 4,          // browser views by URL type: "entrance",
  STEP_PAGE_NEWS_INDEX = 5,        // "newsIndex",
  STEP_PAGE_F10 = 6,               // "f10" of the current contract,
  STEP_PAGE_MORE_INFO = 7,         // the address of MoreInfoSC,
  STEP_PAGE_FEATURE = 8,           // "feature"
  STEP_PAGE_DEAL_DETAIL = 9,       // the deal details of m_strContract
  STEP_PAGE_MULTI_PERIOD = 10,     // the multi-period page of m_strContract
};

// The quote list of one exchange.
struct ZTWND_API ContractListSC : CJsonObj {
  BOOL bRightInfoShow = TRUE;  // the right-hand info panel
  CString strExchageId = L"SGE";
  // A member given as an object is ignored.
  bool Parsing(CJsonCpp& json) override;
};

// The watch list, under the pseudo-exchange "ZXPZ".
struct ZTWND_API OptionalListSC : CJsonObj {
  BOOL bRightInfoShow = TRUE;
  CString strExchageId = L"ZXPZ";
  bool Parsing(CJsonCpp& json) override;
};

// The charts of a contract.
struct ZTWND_API ContractDetailsSC : CJsonObj {
  BOOL bRightInfoShow = TRUE;
  BOOL bDownInfoShow = TRUE;  // the panel under the charts
  BOOL bIsKLineWnd = FALSE;   // a K-line period (not the time-share or two-day chart)
  int emKlineCycle = 0;       // EmKlineCycle: 0 time-share, 1 two days, 2 day, ..., 8-16 minutes
  int emKlineMaOrOther = 0;   // the main-pane overlay: 0 moving averages, 1 Bollinger bands
  int emKlineIndex = 0;       // the chosen indicator
  int emKlineMapCount = 4;    // the number of chart panes
  bool Parsing(CJsonCpp& json) override;
};

struct ZTWND_API LiveSC : CJsonObj {
  CString strURL;
  bool Parsing(CJsonCpp& json) override;
};

struct ZTWND_API InformationSC : CJsonObj {
  CString strURL;
  // False when "strURL" is absent.
  bool Parsing(CJsonCpp& json) override;
};

// The more-info page; set by code only, never read from JSON.
struct MoreInfoSC {
  CString strURL;
};

struct ZTWND_API DealDetailSC : CJsonObj {
  BOOL bRightInfoShow = TRUE;
  bool Parsing(CJsonCpp& json) override;
};

struct ZTWND_API STEP_CONF : CJsonObj {
  int m_PageType = STEP_PAGE_OPTIONAL_LIST;
  CString m_strContract = L"Au(T+D).SGE";
  ContractListSC m_ContractListSC;
  OptionalListSC m_OptionalListSC;
  ContractDetailsSC m_ContractDetailsSC;
  LiveSC m_LiveSC;
  InformationSC m_InformationSC;  // JSON "m_InformationSC", or "InformationSC" without it
  MoreInfoSC m_MoreInfoSC;
  DealDetailSC m_DealDetailSC;  // JSON "DealDetailSC"

  // False for a reader that holds no object; else the result of the last
  // scene read (true when none was).
  bool Parsing(CJsonCpp& json) override;
};
