// The request kinds the data centre keeps per request id, and the records
// of its subscription tables (copied by value into and out of the tables).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Routes replies into the caches and tells CloseReq what to drop.
enum ReqKind : std::int32_t {
  ReqKind_StaticReq = 1001,   // static codes by exchange (StaticReq, Msg_StaticReq)
  ReqKind_Dyna = 1002,        // ServiceDyna
  ReqKind_Min = 1003,         // ServiceMin
  ReqKind_Mmp = 1004,         // ServiceMmp, the order book
  ReqKind_Tick = 1005,        // ServiceTick
  ReqKind_KLine = 1006,       // ServiceKline
  ReqKind_HistMin = 1007,     // ServiceHistMin
  ReqKind_HistKLine = 1008,   // ServiceHistKline
  ReqKind_StaticCode = 1009,  // static codes by Request with ServiceStaticCode
};

// Static-exchange, static-code, dyna and book requests.
struct tagBSReq {
  std::int32_t nReqID = -1;
  std::int32_t nKind = 0;
  bool bKeep = false;  // the request stays after a delivery
  std::vector<std::string> vecObjs;
};

struct tagBSTickReq {
  std::int32_t nReqID = -1;
  std::int32_t nKind = 0;
  bool bKeep = false;
  std::int32_t nCount = 0;  // low 32 bits of the request's Count, 0 when it has none
  std::vector<std::string> vecObjs;
};

// Minute and K-line requests: one contract and a period.
struct tagBSKLineReq {
  std::int32_t nReqID = -1;
  std::int32_t nKind = 0;
  bool bKeep = false;
  std::int32_t nPeriod = 0;  // PeriodType value
  std::string strObj;        // first of the request's Objs, empty when none
};
