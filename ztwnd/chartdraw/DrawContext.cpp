#include "ztwnd/chartdraw/DrawContext.h"

namespace {

template <class T>
std::shared_ptr<T> CopySlot(CZTCriticalSection& section, const std::shared_ptr<T>& slot) {
  CZTLock lock(section);
  return slot;
}

// The old value goes under the lock: with its last copy gone that runs its
// destructor, which takes no lock. The argument was moved in, so nothing of
// the caller's is dropped under it.
template <class T>
void ReplaceSlot(CZTCriticalSection& section, std::shared_ptr<T>& slot, std::shared_ptr<T> value) {
  CZTLock lock(section);
  std::shared_ptr<T> old = std::move(slot);
  slot = std::move(value);
  old.reset();
}

}  // namespace

std::shared_ptr<google::protobuf::Message> DrawContext::GetKline() { return CopySlot(m_KlineLock, m_Kline); }

void DrawContext::SetKline(std::shared_ptr<google::protobuf::Message> kline) {
  ReplaceSlot(m_KlineLock, m_Kline, std::move(kline));
}

std::shared_ptr<google::protobuf::Message> DrawContext::GetMin() { return CopySlot(m_MinLock, m_Min); }

void DrawContext::SetMin(std::shared_ptr<google::protobuf::Message> min) {
  ReplaceSlot(m_MinLock, m_Min, std::move(min));
}

std::shared_ptr<lua_calculator> DrawContext::GetCalculator() { return CopySlot(m_CalcLock, m_Calc); }

void DrawContext::SetCalculator(std::shared_ptr<lua_calculator> calculator) {
  ReplaceSlot(m_CalcLock, m_Calc, std::move(calculator));
}

std::shared_ptr<DrawContext> FindContext(const DrawContextMap& contexts, DrawContext::DataType type) {
  auto it = contexts.find(type);
  return it == contexts.end() ? nullptr : it->second;
}
