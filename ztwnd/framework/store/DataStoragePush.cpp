// Push subscription: the user's pushed messages, of which the store keeps
// the last warning tip.
#include "protocol/msgid.pb.h"
#include "protocol/push.pb.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/store/DataStorage.h"

namespace {

ztproto::PushSubReq PushSubscription(ztproto::PushSubReqType type, const std::string& userId) {
  ztproto::PushSubReq req;
  req.set_type(type);
  req.set_uid(userId);
  return req;
}

}  // namespace

void CDataStorage::ReqPushData() {
  const std::string userId = ReadUser().id;
  CDataCenter* center = CDataCenter::getInstance();
  if (center == nullptr) return;
  m_nPushReqId = center->ReqPushData(PushSubscription(ztproto::PushSubReqOn, userId), CreateQuoteCallBack());
}

void CDataStorage::QuitPushData() {
  const std::string userId = ReadUser().id;
  CDataCenter* center = CDataCenter::getInstance();
  if (center == nullptr) return;
  const int offId = center->ReqPushData(PushSubscription(ztproto::PushSubReqOff, userId), CreateQuoteCallBack());
  // The centre keeps a push callable until its id is closed: neither the
  // ended subscription nor its end is heard of again.
  if (offId != -1) center->CloseReq(offId);
  if (m_nPushReqId != -1) center->CloseReq(static_cast<int>(m_nPushReqId));
}

bool CDataStorage::ProcesPushData(int) {
  bool stored = false;
  for (const CInitDataMap::MsgPtr& msg : m_spDataQueue->spPushData->TakeAll(m_nPushReqId)) {
    if (!msg || msg->head().msgid() != ztproto::Msg_PushData) continue;
    ztproto::PushData push;
    push.ParsePartialFromString(msg->body().msgdata());
    m_strCurrWarningTip = push.msg();
    ReqWarningDatas();
    CMsgDipatch::GetInstance()->Dispatch(ZTM_WARNING_TIP_PUSHED);
    stored = true;
  }
  return stored;
}
