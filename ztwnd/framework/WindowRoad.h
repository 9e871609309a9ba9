// WindowRoad: how a network or worker thread hands something to a window,
// the one road every window of the library takes. The thread never holds
// the window object, only its handle, and hands over by posting, in one of
// two forms:
// - An owned payload per message (zt::win::PostOwned, taken on the window's
//   thread with TakeOwned): for replies a window handles one at a time (the
//   quote list's contract tables, the status bar, the logins, every trade
//   page). The window layer frees a payload still queued when the window
//   goes, and a post to a window already gone frees it at once.
// - The window's reply queue (MsgQueue), held weakly, and a wake-up post
//   without payload: for the envelope streams a window drains in one pass
//   (the chart windows, the quote panels), where a burst of replies must
//   cost one drain. The window owns the queue; once it is gone, later
//   replies find none and are dropped.
// A callback answered inside the request call (from the cache) posts all
// the same, so the window handles the reply after it has kept the id.
//
// Threading: the callables made here run on any thread and touch only what
// they hold (a handle, a weak queue) and PostMessage; TakeReply runs on the
// window's thread inside the handling of the message.
#pragma once

#include <memory>

#include "platform/base/Windows.h"
#include "protocol/base.pb.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/MsgQueue.h"

namespace google::protobuf {
class Message;
}

// Reads a reply on the calling thread and posts what the window needs to
// `hwnd`, as an owned payload.
using WindowReplyPoster = void (*)(HWND hwnd, int reqId, google::protobuf::Message* msg);

// A data-centre callback that holds only the handle and gives every reply
// to `post`. A plain function, so that it cannot hold the window itself.
ZTWND_API QuoteReplyCallback ReplyToWindow(HWND hwnd, WindowReplyPoster post);

// A data-centre callback that posts `message` to hwnd with an owned copy of
// each envelope (a BaseMsg; anything else is dropped): wParam the request
// id, lParam the key TakeReply reads.
ZTWND_API QuoteReplyCallback PostReplyTo(HWND hwnd, UINT message);
// The envelope of a message posted by PostReplyTo; null for anything else.
ZTWND_API std::unique_ptr<ztproto::BaseMsg> TakeReply(LPARAM lParam);

// Queues a copy of the envelope (a BaseMsg; anything else is dropped), its
// request id stamped with reqId, when the queue still exists, and then
// posts `message` (wParam 0, lParam `lParam`) to `notify` unless it is null.
// A shared subscription's pushes carry the first asker's id: the stamp
// keeps the window's own.
ZTWND_API void QueueReply(const std::weak_ptr<MsgQueue>& queue, HWND notify, UINT message, LPARAM lParam, int reqId,
                          google::protobuf::Message* msg);
// A data-centre callback that queues as QueueReply does.
ZTWND_API QuoteReplyCallback QueueReplyCallback(std::weak_ptr<MsgQueue> queue, HWND notify, UINT message,
                                                LPARAM lParam);
