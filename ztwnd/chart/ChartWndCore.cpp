/*
 * Keeps a chart window's drawing surface, bus name and reply queue together. Open must come before
 * painting or asking for a reply callback, since both use the stored window handle; Close undoes
 * it in reverse. Without a canvas the layer getters return null and composing does nothing.
 */
#include "ztwnd/chart/ChartWndCore.h"

#include <utility>

#include "platform/win/Message.h"
#include "ztwnd/chart/ChartRequests.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/framework/WindowRoad.h"

ChartWndCore::ChartWndCore(UINT redrawMessage, UINT replyMessage, bool coalesce)
    : redrawMessage_(redrawMessage),
      replyMessage_(replyMessage),
      coalesce_(coalesce),
      queue_(std::make_shared<MsgQueue>()) {}

ChartWndCore::~ChartWndCore() { DropReplies(); }

void ChartWndCore::Open(HWND hwnd, int layers) {
  hwnd_ = hwnd;
  HDC hdc = ::GetDC(hwnd);
  if (hdc == nullptr) return;
  windowDC_ = std::make_unique<CDC>();
  windowDC_->Attach(hdc);
  canvas_ = std::make_unique<CLayeredCanvas>();
  canvas_->Init(windowDC_.get(), layers);
}

bool ChartWndCore::Register(const std::string& target, CCmdCenter::Handler handler) {
  // On failure target_ stays empty, so Close will not unregister a name held by another window.
  if (!CCmdCenter::getInstance()->Register(target, std::move(handler))) return false;
  target_ = target;
  return true;
}

void ChartWndCore::Close() {
  // The bus must not call a window that is gone.
  if (!target_.empty()) CCmdCenter::getInstance()->UnRegister(target_);
  target_.clear();
  // The canvas goes before the device context it was initialised with.
  if (canvas_ != nullptr) canvas_->Release();
  canvas_.reset();
  // Detach takes the handle out of the CDC, whose destructor would otherwise delete a context that
  // must be returned with ReleaseDC.
  if (windowDC_ != nullptr) ::ReleaseDC(hwnd_, windowDC_->Detach());
  windowDC_.reset();
}

RECT ChartWndCore::Client() const {
  RECT client{0, 0, 0, 0};
  if (hwnd_ != nullptr) ::GetClientRect(hwnd_, &client);
  return client;
}

CDC* ChartWndCore::Layer(int index, const RECT& rect) const {
  return canvas_ != nullptr ? canvas_->GetLayerDC(index, rect) : nullptr;
}

CDC* ChartWndCore::Ground(const RECT& rect) const {
  return canvas_ != nullptr ? canvas_->GetLayerDC(0, rect, GetColorBg8()) : nullptr;
}

void ChartWndCore::Compose(const RECT& rect) const {
  if (canvas_ != nullptr) canvas_->Compose(rect);
}

QuoteReplyCallback ChartWndCore::ReplyCallback() const { return QueueReplyCallback(queue_, hwnd_, replyMessage_, 0); }

MsgQueue::MsgList ChartWndCore::TakeReplies() const {
  return queue_ != nullptr ? queue_->TakeAll() : MsgQueue::MsgList();
}

void ChartWndCore::PostRedraw() {
  if (hwnd_ == nullptr || (coalesce_ && queued_)) return;
  // The flag is set only after a successful post; a failed one would otherwise block later
  // requests, as no redraw would arrive to clear it.
  if (::PostMessage(hwnd_, redrawMessage_, 0, 0) && coalesce_) queued_ = true;
}
