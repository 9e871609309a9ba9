// DrawContext: the data holder of one pane kind of a chart or info window.
// Chart windows keep one per pane kind in a DrawContextMap, fill them as
// replies arrive and hand the map to the painters, which read their own and
// the main context and publish what later painters need (scale, positions,
// record sets). Info items keep one each, its calculator holding the values
// their layout shows.
//
// Threading: contexts are made, filled, painted and reset on the UI thread,
// under the chart window class's reader/writer lock. The three data slots
// (K-line, minute, calculator) may also be read and replaced from any
// thread: each has a critical section of its own, held only to copy or
// swap the shared pointer, so a painter's copy stays valid while a newer
// message is stored.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Windows.h"
#include "platform/gdi/GdiPlus.h"
#include "protocol/static.pb.h"
#include "ztdatacenter/lock/ZTLock.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/DrawItem.h"
#include "ztwnd/infolayout/LuaCalculator.h"

namespace google::protobuf {
class Message;
}

// The view of a chart: what is visible, where, and at what scale. Main-pane
// painters write the scale and positions; later painters read them.
struct ZTWND_API ViewState {
  double m_dTopPrice = 0.0;     // highest value of the visible range (price, or an indicator pane's largest)
  double m_dBottomPrice = 0.0;  // lowest value of the visible range
  // K-line panes: the pixel rows the painter drew m_dTopPrice and
  // m_dBottomPrice at, for the cross-hair to read a height back; equal
  // until a paint published them.
  float m_fTopY = 0.0f;
  float m_fBottomY = 0.0f;
  std::int32_t m_nShowCount = 0;  // visible bars
  // Scroll position, 0 or negative: the first visible bar is
  // m_nTotal + m_nOffset - m_nShowCount.
  std::int32_t m_nOffset = 0;
  std::int32_t m_nPeriod = 9;        // the wire PeriodType of the K-lines (9 Day)
  double m_dBarPitch = 0.0;          // pixels between two bars or minute slots
  std::int64_t m_nTotal = 0;         // bars in the K-line slot
  std::int32_t m_nSessionMins = -1;  // time-share minute slots across the chart; below 1 nothing is drawn
  std::int64_t m_nStartTime = 0;     // time-share: time of the first slot, seconds since 1970
  double m_dBasePrice = 0.0;         // time-share reference price
  std::int32_t m_nDayMode = 0;       // time-share: 1 with two trading days shown
  std::int32_t m_nCrossIndex = 0;    // cross-hair bar within the visible window
  std::string m_strTradingDay;       // YYYYMMDD of the newest bar
  std::int32_t m_nFirstSlot = 0;     // time-share: slot of the current day's first minute
  std::int32_t m_nSlotBase = 0;      // two-day time-share: slot of the previous day's first minute
  // K-line marker images from the image cache, given by the K-line window,
  // which also gives them back: 0 and 1 mark the lowest Low, 2 and 3 the
  // highest High.
  std::vector<Gdiplus::Image*> m_vecMarkImages;
};

class ZTWND_API DrawContext {
 public:
  // The kinds of contexts and panes; the same values choose the painter.
  enum DataType : std::int32_t {
    kNone = -1,       // an info item before its kind is set; in pane lists an empty main-pane overlay
    kKlineMain = 0,   // candles; the K-line chart's main context
    kMinMain = 1,     // time-share price line; the time-share chart's main context
    kSpare = 2,       // made by every chart window, read by none
    kQuotePanel = 5,  // info layout of the quote panel
    kKlineMa = 6,     // main-pane overlays
    kKlineBoll = 7,
    kKlineVol = 8,  // K-line indicator panes 8 to 20
    kKlineMacd = 9,
    kKlineKdj = 10,
    kKlineRsi = 11,
    kKlineCr = 12,
    kKlinePsy = 13,
    kKlineWr = 14,
    kKlineDma = 15,
    kKlineTrix = 16,
    kKlineBias = 17,
    kKlineBrar = 18,
    kKlineCci = 19,
    kKlineDmi = 20,
    kMinAverage = 21,  // average-price line over the time-share main pane
    kMinVolume = 22,
    kMinMacd = 23,  // time-share indicator panes 23 to 34
    kMinKdj = 24,
    kMinRsi = 25,
    kMinCr = 26,
    kMinPsy = 27,
    kMinWr = 28,
    kMinDma = 29,
    kMinTrix = 30,
    kMinBias = 31,
    kMinBrar = 32,
    kMinCci = 33,
    kMinDmi = 34,
    kDateStrip = 35,   // under the K-line main pane
    kKlineCross = 36,  // K-line cross-hair: mouse point and shown flag
    kTimeAxis = 37,    // intraday time axis
    kMinCross = 38,    // time-share cross-hair
    kKlineLabel = 39,  // K-line axis label
    kMinLabel = 40,    // time-share axis label
    kKlineInfo = 41,   // info layouts of the cross-hair dialog's two data windows
    kMinInfo = 42,
    kOrderBook = 43,  // info layout of the trade panel's five-level book
  };

  explicit DrawContext(DataType type) : m_DataType(type) {}
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;

  // Kind 0: a QuoteKline; kinds 6-20 and 21-34: an IndiRsp of this kind's
  // indicator only; kind 1: a QuoteData with the day's minutes. Down-cast by
  // kind. The K-line painters correct zero Lows in place, so the message is
  // not const.
  std::shared_ptr<google::protobuf::Message> GetKline();
  void SetKline(std::shared_ptr<google::protobuf::Message> kline);
  // Kind 1: a QuoteData with the previous trading day's minutes.
  std::shared_ptr<google::protobuf::Message> GetMin();
  void SetMin(std::shared_ptr<google::protobuf::Message> min);
  // Info kinds (5, 41-43): the values the layout shows.
  std::shared_ptr<lua_calculator> GetCalculator();
  void SetCalculator(std::shared_ptr<lua_calculator> calculator);

  // 1 after a window stored new data (time-share windows paint only those);
  // in cross-hair and label contexts 1 while shown; info painting clears it.
  std::int32_t m_bUpdated = 0;
  DataType m_DataType;

 private:
  CZTCriticalSection m_KlineLock;
  std::shared_ptr<google::protobuf::Message> m_Kline;
  CZTCriticalSection m_MinLock;
  std::shared_ptr<google::protobuf::Message> m_Min;
  CZTCriticalSection m_CalcLock;
  std::shared_ptr<lua_calculator> m_Calc;

 public:
  ViewState m_View;
  float m_CrossX = 0;  // cross-hair contexts: the mouse point, window pixels
  float m_CrossY = 0;
  // Label contexts: kind of the pane under the point, 0 for the main pane,
  // its overlays and the date strip.
  DataType m_LabelType = kKlineMain;
  float m_LabelX = 0;
  float m_LabelY = 0;
  RECT m_LabelRect{0, 0, 0, 0};  // the pane under the point
  // Published by the main-pane painter: the main series' record set (the
  // candles, or the day's minute line) and, two-day time-share, the
  // previous day's line.
  DrawItemPtr m_MainItem;
  DrawItemPtr m_SubItem;
  DrawItemPtr m_ScaleItem;  // the main pane's scale set (kind 8)
  // Time-share main context.
  ztproto::StaticCode m_StaticCode;  // the exchange's static data
  std::string m_strObj;              // CODE.EXCHANGE shown
  ztproto::InstrumentInfo m_Instrument;
  std::int32_t m_nUnit = 1;  // trading unit; volumes are multiplied by it
  std::wstring m_strName;    // the contract's display name
};

// A chart window's contexts by kind, in ascending kind.
using DrawContextMap = std::map<DrawContext::DataType, std::shared_ptr<DrawContext>>;

// The context of the kind; null when the map holds none.
ZTWND_API std::shared_ptr<DrawContext> FindContext(const DrawContextMap& contexts, DrawContext::DataType type);
