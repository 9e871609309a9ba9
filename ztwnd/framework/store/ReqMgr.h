// ReqItem and CReqMgr: a server error kept for display and the locked list
// of them. Reply callbacks put errors on their network threads; the UI
// thread takes them all and shows one message box each. Every operation of
// CReqMgr may be called from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ztwnd/ZtWndExport.h"

struct ReqItem {
  std::int64_t nErrorCode = 0;  // the reply's BaseError code, or -1 for a refusal in its own head
  std::uint64_t nReqID = 0;
  std::uint64_t nMsgID = 0;
  std::uint64_t nReserved = 0;  // always 0
  std::string strErrorMsg;      // UTF-8
};

class ZTWND_API CReqMgr {
 public:
  void Put(const ReqItem& item);
  // Every record, oldest first; the list is empty afterwards.
  std::vector<ReqItem> TakeAll();

 private:
  std::mutex m_mutex;
  std::vector<ReqItem> m_items;
};
