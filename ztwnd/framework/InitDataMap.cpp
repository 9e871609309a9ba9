/*
 * Groups envelopes into one deque per key. Push creates the deque at a key's first use and TakeAll
 * erases it with the key, so drained keys do not pile up.
 */
#include "ztwnd/framework/InitDataMap.h"

void CInitDataMap::Push(std::int64_t key, bool replace, MsgPtr msg) {
  std::lock_guard lock(m_mutex);
  std::deque<MsgPtr>& entries = m_map[key];
  // Only the front entry is replaced: with A and B queued, C gives C, B.
  if (replace && !entries.empty()) {
    entries.front() = std::move(msg);
  } else {
    entries.push_back(std::move(msg));
  }
}

std::vector<CInitDataMap::MsgPtr> CInitDataMap::TakeAll(std::int64_t key) {
  std::lock_guard lock(m_mutex);
  auto it = m_map.find(key);
  if (it == m_map.end()) return {};
  std::vector<MsgPtr> taken(std::make_move_iterator(it->second.begin()), std::make_move_iterator(it->second.end()));
  m_map.erase(it);
  return taken;
}

void CInitDataMap::Clear() {
  std::lock_guard lock(m_mutex);
  m_map.clear();
}

std::size_t CInitDataMap::Size() {
  std::lock_guard lock(m_mutex);
  std::size_t size = 0;
  for (const auto& entry : m_map) size += entry.second.size();
  return size;
}
