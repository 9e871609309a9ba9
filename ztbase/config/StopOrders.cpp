// The stop-order bindings of "tradematchstoporder.json": read at start,
// rewritten whole after every change.

#include "ztbase/config/StopOrders.h"

#include <algorithm>
#include <vector>

#include "ztbase/config/CfgReaders.h"
#include "ztbase/config/JsonMembers.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/json/JsonFile.h"

namespace {

using rapidjson::Value;
namespace js = zt::cfg::json;

constexpr const char* kFileName = "tradematchstoporder.json";
constexpr const char* kArrayName = "TTradeMatchStopOrders";

std::vector<TTradeMatchStopOrder> g_stopOrders;

// The fields in record order, which is also the key order of a saved element.
struct Field {
  const char* key;
  std::string TTradeMatchStopOrder::*member;
};
const Field kFields[] = {
    {"UserName", &TTradeMatchStopOrder::UserName},     {"ContractID", &TTradeMatchStopOrder::ContractID},
    {"TradeNo", &TTradeMatchStopOrder::TradeNo},       {"StopLossID", &TTradeMatchStopOrder::StopLossID},
    {"StopPlusID", &TTradeMatchStopOrder::StopPlusID}, {"strBS", &TTradeMatchStopOrder::strBS},
};

// Other members of the root stay as they were. A file that could not be
// read is left as it is; the failure is logged, not reported.
void Save() {
  zt::json::UpdateFile(ZtCfg().GetConfigFile(kFileName), [](rapidjson::Document& doc) {
    if (!doc.IsObject()) doc.SetObject();
    auto& alloc = doc.GetAllocator();
    auto it = doc.FindMember(kArrayName);
    if (it == doc.MemberEnd()) {
      doc.AddMember(rapidjson::StringRef(kArrayName), Value(rapidjson::kArrayType), alloc);
      it = doc.FindMember(kArrayName);
    }
    Value& list = it->value;
    list.SetArray();
    for (const TTradeMatchStopOrder& order : g_stopOrders) {
      Value element(rapidjson::kObjectType);
      for (const Field& f : kFields) {
        element.AddMember(rapidjson::StringRef(f.key), ZtCfg::ToValue(order.*f.member, alloc), alloc);
      }
      list.PushBack(element, alloc);
    }
    return true;
  });
}

}  // namespace

namespace zt::cfg {

void ReadTradeMatchStopOrderFile(const Value& root) {
  const Value* list = js::ArrayMember(root, kArrayName);
  if (list == nullptr) return;
  // An element that is not an object still gives a binding, all empty.
  for (const Value& element : list->GetArray()) {
    TTradeMatchStopOrder order;
    for (const Field& f : kFields) js::ReadString(element, f.key, order.*f.member);
    g_stopOrders.push_back(std::move(order));
  }
}

}  // namespace zt::cfg

void ZtCfg::SetTradeMatchStopOrder(const TTradeMatchStopOrder& order) {
  g_stopOrders.push_back(order);
  Save();
}

TTradeMatchStopOrder ZtCfg::GetTradeMatchStopOrder(std::string userName, std::string tradeNo, std::string bs) {
  for (const TTradeMatchStopOrder& order : g_stopOrders) {
    if (order.UserName == userName && order.TradeNo == tradeNo && order.strBS == bs) return order;
  }
  return TTradeMatchStopOrder{};
}

void ZtCfg::DelMatchStopOrder(std::string userName, std::string tradeNo) {
  auto it = std::find_if(g_stopOrders.begin(), g_stopOrders.end(), [&](const TTradeMatchStopOrder& order) {
    return order.UserName == userName && order.TradeNo == tradeNo;
  });
  if (it != g_stopOrders.end()) g_stopOrders.erase(it);
  Save();
}

void ZtCfg::DelGropMatchStopOrder(std::string contractId, std::string bs) {
  std::erase_if(g_stopOrders,
                [&](const TTradeMatchStopOrder& order) { return order.ContractID == contractId && order.strBS == bs; });
  Save();
}
