// The pairing of message ids with the inner message that an envelope's body
// carries under them, kept as one list: a compile-time trait for code that
// knows the id, and a lookup, a factory and a parser for code that reads the
// id from a head. Ids 9, 10 and 11 carry no body and are not listed.
// Two uses stray from the list: indicator requests travel under Msg_Request
// with an IndiReq body (the indicator link knows what it carries), and the
// position query goes under 135 with a TradeReqPositionQuery body, which
// encodes exactly like the listed TradeReqPositionSplitQuery.
//
// Everything here is read-only after load and may be called from any thread.
#pragma once

#include <memory>
#include <string>

#include <google/protobuf/message.h>

#include "protocol/ZtProtoExport.h"
#include "protocol/msgid.pb.h"

// X(id, body) for every message id that carries a body, in the enumeration's order.
#define ZTPROTO_MSG_BODIES(X)                                                 \
  X(Msg_Request, Request)                                                     \
  X(Msg_Response, Response)                                                   \
  X(Msg_IndiReq, IndiReq)                                                     \
  X(Msg_IndiRsp, IndiRsp)                                                     \
  X(Msg_StaticReq, StaticReq)                                                 \
  X(Msg_StaticRsp, StaticRsp)                                                 \
  X(Msg_UserLoginReq, UserLoginReq)                                           \
  X(Msg_UserLoginRsp, UserLoginRsp)                                           \
  X(Msg_LbReq, LbReq)                                                         \
  X(Msg_LbRsp, LbRsp)                                                         \
  X(Msg_MarketReset, MarketReset)                                             \
  X(Msg_ClientInfoSetReq, ClientInfoSetReq)                                   \
  X(Msg_ClientInfoSetRsp, ClientInfoSetRsp)                                   \
  X(Msg_LoginReq, TradeReqLogin)                                              \
  X(Msg_LoginRsp, TradeRspLogin)                                              \
  X(Msg_ReqUpExchPwd, TradeReqUpExchPwd)                                      \
  X(Msg_RspUpExchPwd, TradeRspUpExchPwd)                                      \
  X(Msg_ReqUpFundPwd, TradeReqUpFundPwd)                                      \
  X(Msg_RspUpFundPwd, TradeRspUpFundPwd)                                      \
  X(Msg_ReqOrder, TradeReqOrder)                                              \
  X(Msg_RspOrder, TradeRspOrder)                                              \
  X(Msg_ReqCancelOrder, TradeReqCancelOrder)                                  \
  X(Msg_RspCancelOrder, TradeRspCancelOrder)                                  \
  X(Msg_ReqOrderQuery, TradeReqOrderQuery)                                    \
  X(Msg_RspOrderQuery, TradeRspOrderQuery)                                    \
  X(Msg_ReqOrderHisQuery, TradeReqOrderHisQuery)                              \
  X(Msg_RspOrderHisQuery, TradeRspOrderHisQuery)                              \
  X(Msg_ReqMatchQuery, TradeReqMatchQuery)                                    \
  X(Msg_RspMatchQuery, TradeRspMatchQuery)                                    \
  X(Msg_ReqMatchHisQuery, TradeReqMatchHisQuery)                              \
  X(Msg_RspMatchHisQuery, TradeRspMatchHisQuery)                              \
  X(Msg_ReqFundTransfer, TradeReqFundTransfer)                                \
  X(Msg_RspFundTransfer, TradeRspFundTransfer)                                \
  X(Msg_ReqFundQuery, TradeReqFundQuery)                                      \
  X(Msg_RspFundQuery, TradeRspFundQuery)                                      \
  X(Msg_ReqStorageQuery, TradeReqStorageQuery)                                \
  X(Msg_RspStorageQuery, TradeRspStorageQuery)                                \
  X(Msg_ReqPositionQuery, TradeReqPositionQuery)                              \
  X(Msg_RspPositionQuery, TradeRspPositionQuery)                              \
  X(Msg_ReqFundDetailQuery, TradeReqFundDetailQuery)                          \
  X(Msg_RspFundDetailQuery, TradeRspFundDetailQuery)                          \
  X(Msg_ReqFundDetailHisQuery, TradeReqFundDetailHisQuery)                    \
  X(Msg_RspFundDetailHisQuery, TradeRspFundDetailHisQuery)                    \
  X(Msg_ReqNoticeQuery, TradeReqNoticeQuery)                                  \
  X(Msg_RspNoticeQuery, TradeRspNoticeQuery)                                  \
  X(Msg_ReqRiskQuery, TradeReqRiskQuery)                                      \
  X(Msg_RspRiskQuery, TradeRspRiskQuery)                                      \
  X(Msg_ReqPositionSplitQuery, TradeReqPositionSplitQuery)                    \
  X(Msg_RspPositionSplitQuery, TradeRspPositionSplitQuery)                    \
  X(Msg_ReqAcctNoInfoQuery, TradeReqAcctNoInfoQuery)                          \
  X(Msg_RspAcctNoInfoQuery, TradeRspAcctNoInfoQuery)                          \
  X(Msg_ReqOrderPageQuery, TradeReqOrderPageQuery)                            \
  X(Msg_RspOrderPageQuery, TradeRspOrderPageQuery)                            \
  X(Msg_ReqMatchPageQuery, TradeReqMatchPageQuery)                            \
  X(Msg_RspMatchPageQuery, TradeRspMatchPageQuery)                            \
  X(Msg_ReqFundDetailPageQuery, TradeReqFundDetailPageQuery)                  \
  X(Msg_RspFundDetailPageQuery, TradeRspFundDetailPageQuery)                  \
  X(Msg_ReqFundHisQuery, TradeReqFundHisQuery)                                \
  X(Msg_RspFundHisQuery, TradeRspFundHisQuery)                                \
  X(Config_ReqTradeBaseConfigSet, TradeReqBaseConfigSet)                      \
  X(Config_RspTradeBaseConfigSet, TradeRspBaseConfigSet)                      \
  X(Config_ReqTradeBaseConfigGet, TradeReqBaseConfigGet)                      \
  X(Config_RspTradeBaseConfigGet, TradeRspBaseConfigGet)                      \
  X(Config_ReqTradeReqGoldPriceWarningSet, TradeReqGoldPriceWarningSet)       \
  X(Config_RspTradeRspGoldPriceWarningSet, TradeRspGoldPriceWarningSet)       \
  X(Config_ReqTradeReqGoldPriceWarningGet, TradeReqGoldPriceWarningGet)       \
  X(Config_RspTradeRspGoldPriceWarningGet, TradeRspGoldPriceWarningGet)       \
  X(Config_ReqTradeReqGoldPriceWarningDelete, TradeReqGoldPriceWarningDelete) \
  X(Config_RspTradeRspGoldPriceWarningDelete, TradeRspGoldPriceWarningDelete) \
  X(Config_ReqTradeReqWarningResultGet, TradeReqWarningResultGet)             \
  X(Config_RspTradeReqWarningResultGet, TradeRsqWarningResultGet)             \
  X(Config_ReqTradeReqWarningResultClearAll, TradeReqWarningResultClearAll)   \
  X(Config_RspTradeRspWarningResultClearAll, TradeRsqWarningResultClearAll)   \
  X(Config_ReqTradeReqBracketsOrderSet, TradeReqBracketsOrderSet)             \
  X(Config_RspTradeRspBracketsOrderSet, TradeRspBracketsOrderSet)             \
  X(Config_ReqTradeReqBracketsOrderGet, TradeReqBracketsOrderGet)             \
  X(Config_RspTradeRspBracketsOrderGet, TradeRspBracketsOrderGet)             \
  X(Config_ReqTradeReqBracketsGet, TradeReqBracketsGet)                       \
  X(Config_RspTradeRspBracketsGet, TradeRspBracketsGet)                       \
  X(Config_ReqTradeReqBracketsSet, TradeReqBracketsSet)                       \
  X(Config_RspTradeRspBracketsSet, TradeRspBracketsSet)                       \
  X(Config_ReqActiveContractCodeGet, TradeReqActiveContractCodeGet)           \
  X(Config_RspActiveContractCodeGet, TradeRspActiveContractCodeGet)           \
  X(Config_ReqOptionalShareSet, ReqOptionalShareSet)                          \
  X(Config_RspOptionalShareSet, RspOptionalShareSet)                          \
  X(Config_ReqOptionalShareGet, ReqOptionalShareGet)                          \
  X(Config_RspOptionalShareGet, RspOptionalShareGet)                          \
  X(Config_ReqOptionalShareDelete, ReqOptionalShareDelete)                    \
  X(Config_RspOptionalShareDelete, RspOptionalShareDelete)                    \
  X(Msg_PushData, PushData)                                                   \
  X(Msg_PushDataRsp, PushDataRsp)                                             \
  X(Msg_PushSubReq, PushSubReq)                                               \
  X(Msg_PushSubRsp, PushSubRsp)

namespace ztproto {

#define ZTPROTO_DECLARE_BODY(id, body) class body;
ZTPROTO_MSG_BODIES(ZTPROTO_DECLARE_BODY)
#undef ZTPROTO_DECLARE_BODY

// MsgBody<id>::type is the body message of the id; ids without a body have no type.
template <EnumMsgID Id>
struct MsgBody;

#define ZTPROTO_BODY_TRAIT(id, body) \
  template <>                        \
  struct MsgBody<id> {               \
    using type = body;               \
  };
ZTPROTO_MSG_BODIES(ZTPROTO_BODY_TRAIT)
#undef ZTPROTO_BODY_TRAIT

// The default instance of the body message of the id (its descriptor names the
// type); nullptr when the id carries no body or is outside the enumeration.
ZTPROTO_API const google::protobuf::Message* BodyPrototype(int msgId);

// A new, empty body message for the id; nullptr as for BodyPrototype.
ZTPROTO_API std::unique_ptr<google::protobuf::Message> NewBody(int msgId);

// The bytes of a body's MsgData parsed as the message of the id, required
// fields enforced; nullptr when the id has no body or the bytes do not parse.
// A failed parse logs nothing.
ZTPROTO_API std::unique_ptr<google::protobuf::Message> ParseBody(int msgId, const std::string& data);

}  // namespace ztproto
