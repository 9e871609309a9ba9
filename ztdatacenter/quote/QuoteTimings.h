// The durations of the quote side, process-wide. Each keeps the value the
// system runs with; tests shorten them before they build a link or the
// data centre. Any thread may read or set them; a change applies to the
// next wait that starts.
#pragma once

#include "ztdatacenter/ZtDataCenterExport.h"

struct TQuoteTimings {
  int connectTimeoutMs = 5000;  // bound of one connection attempt
  int stallMs = 5000;           // a read or write that takes longer than this is abandoned
  // A quote server talks at least every second while markets are open (the
  // simulator every 500 ms). After idleProbeMs without a byte the link asks
  // for an answer, which comes within a round trip; nothing for idleLimitMs
  // means the server is gone or stuck, which TCP keepalive does not see
  // while its host still answers, and the link is made again.
  int idleProbeMs = 5000;
  int idleLimitMs = 10000;
  int sendIdleWaitMs = 5000;    // the send thread's wait on an empty queue
  int loginStepMs = 1000;       // one pause of the login wait
  int reconnectPauseMs = 5000;  // between failed reconnection attempts
  int cachedPassMs = 100;       // the cached-reply thread's sleep after each pass
  // An indicator request unanswered this long is answered with a failure.
  // The service answers in milliseconds; a chart asks at most every 5 s,
  // and an answer later than that would be stale anyway.
  int indicatorReplyMs = 5000;
};

ZTDATACENTER_API TQuoteTimings GetQuoteTimings();
ZTDATACENTER_API void SetQuoteTimings(const TQuoteTimings& timings);
