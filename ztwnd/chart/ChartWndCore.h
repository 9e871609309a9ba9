// ChartWndCore: what every chart window (the K-line and time-share charts,
// the multi-period cells) holds the same way, as a member: the window's own
// device context with the layered canvas over it, the paint guard, the reply
// queue with the callback that fills it, the window's bus target, and the
// redraw road (a request while a paint runs is deferred, and the paint posts
// one more redraw when it ends). The windows keep what they decide: which
// layers to take, what to paint on them, when to ask for a redraw.
//
// Threading: UI thread, except the callables of ReplyCallback (data-centre
// threads: they touch only the queue, held weakly, and PostMessage) and the
// paint guard (any thread).
#pragma once

#include <memory>
#include <string>

#include "platform/base/Windows.h"
#include "platform/mfc/Gdi.h"
#include "platform/win/Window.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chart/PaintGuard.h"
#include "ztwnd/chartdraw/LayeredCanvas.h"
#include "ztwnd/framework/MsgQueue.h"

class ZTWND_API ChartWndCore {
 public:
  // The window's redraw and reply-drain messages (wParam and lParam 0).
  // With `coalesce`, one posted redraw serves every request made before it
  // runs.
  ChartWndCore(UINT redrawMessage, UINT replyMessage, bool coalesce = false);
  // Drops the queue: a reply that arrives later finds nothing.
  ~ChartWndCore();
  ChartWndCore(const ChartWndCore&) = delete;
  ChartWndCore& operator=(const ChartWndCore&) = delete;

  // ---- Window life ----
  // WM_CREATE: the window's own context, kept for its life, and a canvas of
  // `layers` over it; neither when the window gives no context.
  void Open(HWND hwnd, int layers);
  // The bus target of the window; false when another window holds the name
  // (this one then gets no commands).
  bool Register(const std::string& target, CCmdCenter::Handler handler);
  // WM_DESTROY: the target given up, the canvas released, the context given back.
  void Close();
  bool IsRegistered() const { return !target_.empty(); }

  // ---- Canvas ----
  // Null without a window context.
  CLayeredCanvas* Canvas() const { return canvas_.get(); }
  // The window's client rectangle, the size the layers are taken at.
  RECT Client() const;
  // The layer cleared for painting over the rectangle; null without a canvas.
  CDC* Layer(int index, const RECT& rect) const;
  // Layer 0, the panes' layer, filled with the charts' ground ("bg8").
  CDC* Ground(const RECT& rect) const;
  // The visible layers onto the window over the rectangle's size.
  void Compose(const RECT& rect) const;

  // ---- Replies ----
  const std::shared_ptr<MsgQueue>& Queue() const { return queue_; }
  // A data-centre callback that queues a copy of the reply and posts the
  // reply message to the window.
  QuoteReplyCallback ReplyCallback() const;
  // Everything queued so far, oldest first; nothing once dropped.
  MsgQueue::MsgList TakeReplies() const;
  void DropReplies() { queue_.reset(); }

  // ---- Redraw road ----
  PaintGuard& Guard() { return guard_; }
  // False while a paint runs: the request is kept as pending instead, and
  // the paint asks for one more redraw when it ends.
  bool TakeRedrawRequest() { return !guard_.DeferIfPainting(); }
  // Posts the redraw message (one at a time when coalescing).
  void PostRedraw();
  // WM_PAINT of `wnd`, the window opened: the window validated, and
  // `paint` run when it is visible.
  template <typename Draw>
  void Paint(CWnd* wnd, Draw&& paint) {
    CPaintDC dc(wnd);
    if (::IsWindowVisible(hwnd_)) paint();
  }
  // One redraw: `paint` under the painting flag, then one more redraw
  // posted when one was asked for meanwhile.
  template <typename Paint>
  void Redraw(Paint&& paint) {
    queued_ = false;
    guard_.BeginPaint();
    paint();
    if (guard_.EndPaint()) PostRedraw();
  }

 private:
  const UINT redrawMessage_;
  const UINT replyMessage_;
  const bool coalesce_;
  HWND hwnd_ = nullptr;
  std::unique_ptr<CDC> windowDC_;  // from GetDC, released in Close
  std::unique_ptr<CLayeredCanvas> canvas_;
  PaintGuard guard_;
  bool queued_ = false;  // a coalesced redraw waits in the queue
  std::string target_;   // the bus name held, empty when none
  std::shared_ptr<MsgQueue> queue_;
};
