// What the trade query pages share. trade_query: the callback that carries
// only the page's window, so a reply that comes after the page is gone
// fails its post and is freed; the reply steps, which run on the trading
// thread and only parse and post; and the read-only list grid of the pages
// (UI thread). CTradeRequestIds: the ids of a page's requests in flight,
// dropped together; UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ZTControls/grid/GridCtrlEx.h"
#include "platform/win/PostedPayload.h"
#include "protocol/base.pb.h"
#include "ztdatacenter/trade/ZtTradeClient.h"
#include "ztwnd/ZtWndExport.h"

namespace trade_query {

// Runs on the trading thread with the page's window and the reply.
using ReplyHandler = void (*)(HWND view, const ztproto::BaseMsg& reply);

// A callback for CTradeApi that hands the reply to `handler` with `view`.
ZTWND_API TradeReplyCallback ReplyCallback(HWND view, ReplyHandler handler);

// A visible list grid with one fixed row in the pages' colours, hover and
// custom grid lines; its index is its id.
ZTWND_API std::unique_ptr<CGridCtrlEx> MakeListGrid(CWnd* parent, UINT id);

// A reply's head error to the trade window; true when there was one.
ZTWND_API bool NotifyError(const ztproto::BaseMsg& reply);

// The reply's body as a `Reply`; a record missing a required field still shows.
template <class Reply>
std::unique_ptr<Reply> Parse(const ztproto::BaseMsg& reply) {
  auto parsed = std::make_unique<Reply>();
  parsed->ParsePartialFromString(reply.body().msgdata());
  return parsed;
}

// A parsed reply posted to a page with the request it answers.
template <class Message>
struct Posted {
  std::uint64_t request = 0;
  std::unique_ptr<Message> message;
};

// An error to the trade window; a reply of `replyId` parsed and posted to
// `view` as an owned Posted<Message>; any other reply dropped.
template <class Reply, class Message = Reply>
void PostAnswer(HWND view, UINT message, WPARAM wParam, int replyId, const ztproto::BaseMsg& reply) {
  if (NotifyError(reply)) return;
  if (reply.head().msgid() != replyId) return;
  auto posted = std::make_unique<Posted<Message>>();
  posted->request = reply.head().reqid();
  posted->message = Parse<Reply>(reply);
  zt::win::PostOwned(view, message, wParam, std::move(posted));
}

}  // namespace trade_query

class ZTWND_API CTradeRequestIds {
 public:
  // All ones: a request that was not sent.
  static constexpr std::uint64_t kNotSent = ~std::uint64_t{0};

  // Keeps `id` unless it was not sent.
  void Add(std::uint64_t id);
  // Drops the callbacks of every kept request at the trading client (looked
  // up at each use: it goes with the trade login) and forgets them.
  void DropAll();
  bool Holds(std::uint64_t id) const;
  const std::vector<std::uint64_t>& Ids() const { return m_ids; }

 private:
  std::vector<std::uint64_t> m_ids;
};
