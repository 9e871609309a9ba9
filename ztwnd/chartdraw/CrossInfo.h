// The hand-over of the bar or minute under a chart's cross-hair to the
// cross-hair data dialog: two process-wide slots holding the last record
// handed over, the copies of a bar or minute pair into them, the command
// on the bus that tells the dialog (registered under "tracecrossinfoDlg")
// to read them, and the records the dialog reads out of a slot. The
// dialog reads a slot while it handles the command, on the sender's
// thread.
//
// Threading: UI thread only; the slots have no lock. They start empty and
// are released with the other static objects at exit.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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
// (the bar's date, KlineBarDate) and one more Volume (bar c's) follow.
// `main` is the K-line main context.
ZTWND_API void SendKlineCrossInfo(const ztproto::QuoteKline* series, int c, int n, const DrawContext& main);

// Minute i with the minute before it (minute 0 twice for i 0) and the
// reference price as a last BuyPrice1 into CrossInfoMin, then
// "tracecrossinfoDlg?DataType=MinLine&Status=Open".
ZTWND_API void SendMinCrossInfo(double basePrice, const ztproto::QuoteMin* mins, int i);

// The bar the dialog hands over.
struct ZTWND_API KlineInfoRecord {
  std::string Obj;  // the contract
  std::int64_t time = 0;
  double high = 0;
  double open = 0;
  double low = 0;
  double close = 0;
  std::int64_t volume = 0;
  double amount = 0;
  double preClose = 0;  // the close of the bar before
};

// The minute the dialog hands over.
struct ZTWND_API MinInfoRecord {
  std::string Obj;  // the contract
  std::int64_t time = 0;
  double price = 0;
  std::int64_t volume = 0;  // of this minute
  double amount = 0;
  std::int64_t totalVolume = 0;  // of the day up to it
  double totalAmount = 0;
  double buyPrice1 = 0;  // the chart's reference price
};

// The last bar of a published K-line series with the close of the bar
// before it as the previous close; nullopt for fewer than two bars. The
// series is read as far as its shortest column; a time entry past it (the
// cross-hair's date of the bar) dates the bar.
ZTWND_API std::optional<KlineInfoRecord> CrossInfoBar(const ztproto::QuoteKline* series, const std::string& contract);
// The last minute of a published minute series: the minute's own volume
// and amount from the difference to the minute before (a single minute:
// its own totals), the day's totals, and the reference price the painter
// appends after the last minute's BuyPrice1 (0 without it). Nullopt for no
// minute; read as far as the shortest column.
ZTWND_API std::optional<MinInfoRecord> CrossInfoMinute(const ztproto::QuoteMin* series, const std::string& contract);
