// The hand-over of the bar or minute under a chart's cross-hair to the
// cross-hair data dialog: two process-wide slots holding the last record
// handed over, the copies of a bar or minute pair into them, and the
// command on the bus that tells the dialog (registered under
// "tracecrossinfoDlg") to read them. The dialog reads a slot while it
// handles the command, on the sender's thread.
//
// Threading: UI thread only; the slots have no lock. They start empty and
// are released with the other static objects at exit.
#pragma once
#include <memory>
#include "protocol/quote.pb.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/DrawContext.h"

// The last K-line bar pair and minute pair handed over.
extern ZTWND_API std::shared_ptr<ztproto::QuoteKline> CrossInfoKline;
extern ZTWND_API std::shared_ptr<ztproto::QuoteMin> CrossInfoMin;

// Replace the slot's record: adopting a record made for it, or sharing one.
ZTWND_API void SetCrossInfoKline(ztproto::QuoteKline* record);
ZTWND_API void SetCrossInfoKline(std::shared_ptr<ztproto::QuoteKline> record);
ZTWND_API void SetCrossInfoMin(ztproto::QuoteMin* record);
ZTWND_API void SetCrossInfoMin(std::shared_ptr<ztproto::QuoteMin> record);

// Appends bar a, then bar b, of every list of the series to the target
// (0 where a list is shorter than the bars); false, with nothing appended,
// for a missing or empty series or an index outside it.
ZTWND_API bool CopyKlineBarPair(ztproto::QuoteKline& target, const ztproto::QuoteKline* series, int a, int b);
ZTWND_API bool CopyMinBarPair(ztproto::QuoteMin& target, const ztproto::QuoteMin* mins, int a, int b);

// Bar c with the bar before it (bar 0 twice for c 0) into CrossInfoKline,
// then "tracecrossinfoDlg?DataType=KLine&Status=Open". Volumes and amounts
// are 0 for a contract that meets condition 0. For c >= 1 one more Time
// (the trading day's midnight for the newest bar of a day-or-longer chart)
// and one more Volume (bar c's) follow. `main` is the K-line main context.
ZTWND_API void SendKlineCrossInfo(const ztproto::QuoteKline* series, int c, int n, const DrawContext& main);

// Minute i with the minute before it (minute 0 twice for i 0) and the
// reference price as a last BuyPrice1 into CrossInfoMin, then
// "tracecrossinfoDlg?DataType=MinLine&Status=Open".
ZTWND_API void SendMinCrossInfo(double basePrice, const ztproto::QuoteMin* mins, int i);
