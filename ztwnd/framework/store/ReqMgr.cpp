/*
 * Appends errors under a mutex and hands over the whole list in one locked swap.
 */
#include "ztwnd/framework/store/ReqMgr.h"

#include <utility>

void CReqMgr::Put(const ReqItem& item) {
  std::lock_guard lock(m_mutex);
  m_items.push_back(item);
}

std::vector<ReqItem> CReqMgr::TakeAll() {
  std::lock_guard lock(m_mutex);
  return std::exchange(m_items, {});
}
