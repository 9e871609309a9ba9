// Census of the compiled schema: the generated descriptors checked against
// the schema tables, written out here independently of the .proto files.
#include <gtest/gtest.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <string>
#include <vector>

#include "protocol/base.pb.h"
#include "protocol/clientinfo.pb.h"
#include "protocol/config.pb.h"
#include "protocol/errorcode.pb.h"
#include "protocol/indicator.pb.h"
#include "protocol/information.pb.h"
#include "protocol/loadbalance.pb.h"
#include "protocol/msgid.pb.h"
#include "protocol/push.pb.h"
#include "protocol/quote.pb.h"
#include "protocol/service.pb.h"
#include "protocol/static.pb.h"
#include "protocol/trade.pb.h"
#include "protocol/user.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;

// The generated pool knows the .proto files whose generated code is linked into this binary, so a
// lookup here tests the compiled schema and gives null for a name it does not hold.
const DescriptorPool& Pool() { return *DescriptorPool::generated_pool(); }

// The separator depends on the text so far, so an empty list gives an empty string, which is how a
// row says that a file has no imports, messages or enums. The parts "a" and "b" give "a b" with no
// space at either end, and the tables have to be spaced the same way to compare equal.
std::string Join(const std::vector<std::string>& parts) {
  std::string s;
  for (const std::string& p : parts) s += (s.empty() ? "" : " ") + p;
  return s;
}

// Every message of the file, nested ones included, and the number of their fields.
void CountMessages(const Descriptor* d, int* messages, int* fields) {
  // The counters are added to and not reset, so the caller zeroes them for a file and runs all its
  // top-level messages into the same pair. UserLoginRsp with its nested Result adds 2 messages and
  // 3 + 9 = 12 fields; the 6 fields of UserLoginReq make up the 18 in the row of user.proto.
  ++*messages;
  *fields += d->field_count();
  // The message itself is counted above, so the nested count has to be taken as the total less the
  // top-level messages.
  for (int i = 0; i < d->nested_type_count(); ++i) CountMessages(d->nested_type(i), messages, fields);
}

// What one .proto file should hold. The lists are single strings with one space between names and
// are compared whole, so a missing, extra, renamed or moved entry fails the row.
struct FileRow {
  const char* file;
  // Direct imports in the order of the import statements; service.proto lists quote.proto but not
  // the static.proto that quote.proto brings in.
  const char* imports;
  int topLevel;
  // Messages declared inside other messages, at any depth.
  int nested;
  // Fields of the top-level and the nested messages together.
  int fields;
  const char* messages;  // top-level messages in declaration order
  const char* enums;     // enums in declaration order
};

// The columns add up to the totals tested after the loop: 150 top-level and 55 nested messages
// make 205, with 918 fields and 19 enums. A change to the schema has to be entered in its row and,
// where a count moves, in those totals too.
const FileRow kFiles[] = {
    {"base.proto", "msgid.proto errorcode.proto", 6, 0, 23,
     "KeyValue ExtensionsData BaseError BaseHead BaseBody BaseMsg", "EnumReplyType"},
    {"msgid.proto", "", 0, 0, 0, "", "EnumMsgID"},
    {"errorcode.proto", "", 0, 0, 0, "", "BaseErrorCode"},
    {"static.proto", "", 8, 0, 90,
     "StaticReq StaticRsp InstrumentInfo TradeTime StaticCode SGEInstrmentInfo CTPInstrmentInfo HTInstrmentInfo", ""},
    {"information.proto", "", 1, 0, 2, "Information", "InfoType"},
    {"quote.proto", "static.proto information.proto", 9, 0, 89,
     "QuoteDyna QuoteMmp QuoteKline QuoteMin QuoteTick QuoteKlineEx QuoteInstStatus QuoteData MarketReset",
     "TypeInstStatus"},
    {"service.proto", "quote.proto", 2, 0, 14, "Request Response", "ServiceType SubType PeriodType ServiceError"},
    {"indicator.proto", "quote.proto", 32, 0, 139,
     "IndiReq IndiRsp MaReq BollReq MacdReq KdjReq RsiReq CrReq PsyReq WrReq DmaReq TrixReq BiasReq BrarReq "
     "CciReq DmiReq VolReq MaRsp BollRsp MacdRsp KdjRsp RsiRsp CrRsp PsyRsp WrRsp DmaRsp TrixRsp BiasRsp "
     "BrarRsp CciRsp DmiRsp VolRsp",
     "IndiError IndiType"},
    {"user.proto", "base.proto", 2, 1, 18, "UserLoginReq UserLoginRsp", ""},
    {"loadbalance.proto", "", 3, 0, 4, "LbReq LbItem LbRsp", ""},
    {"clientinfo.proto", "", 2, 0, 2, "ClientInfoSetReq ClientInfoSetRsp", ""},
    {"push.proto", "", 4, 0, 13, "PushData PushDataRsp PushSubReq PushSubRsp", "PushDataType PushSubReqType"},
    {"trade.proto", "", 48, 43, 378,
     "ReqHead RspHead TradeReqLogin TradeRspLogin TradeReqUpExchPwd TradeRspUpExchPwd TradeReqUpFundPwd "
     "TradeRspUpFundPwd TradeReqOrder TradeRspOrder TradeReqCancelOrder TradeRspCancelOrder TradeReqOrderQuery "
     "TradeRspOrderQuery TradeReqOrderHisQuery TradeRspOrderHisQuery TradeReqMatchQuery TradeRspMatchQuery "
     "TradeReqMatchHisQuery TradeRspMatchHisQuery TradeReqFundTransfer TradeRspFundTransfer TradeReqFundQuery "
     "TradeRspFundQuery TradeReqStorageQuery TradeRspStorageQuery TradeReqPositionQuery TradeRspPositionQuery "
     "TradeReqFundDetailQuery TradeRspFundDetailQuery TradeReqFundDetailHisQuery TradeRspFundDetailHisQuery "
     "TradeReqNoticeQuery TradeRspNoticeQuery TradeReqRiskQuery TradeRspRiskQuery TradeReqPositionSplitQuery "
     "TradeRspPositionSplitQuery TradeReqAcctNoInfoQuery TradeRspAcctNoInfoQuery TradeReqOrderPageQuery "
     "TradeRspOrderPageQuery TradeReqMatchPageQuery TradeRspMatchPageQuery TradeReqFundDetailPageQuery "
     "TradeRspFundDetailPageQuery TradeReqFundHisQuery TradeRspFundHisQuery",
     ""},
    {"config.proto", "", 33, 11, 146,
     "ReqConfigHead RspConfigHead TradeReqBaseConfigSet TradeRspBaseConfigSet TradeReqBaseConfigGet "
     "TradeRspBaseConfigGet TradeReqGoldPriceWarningSet TradeRspGoldPriceWarningSet TradeReqGoldPriceWarningGet "
     "TradeRspGoldPriceWarningGet TradeReqGoldPriceWarningDelete TradeRspGoldPriceWarningDelete "
     "TradeReqWarningResultGet TradeRsqWarningResultGet TradeReqWarningResultClearAll TradeRsqWarningResultClearAll "
     "TradeReqBracketsOrderSet TradeRspBracketsOrderSet TradeReqBracketsOrderGet TradeRspBracketsOrderGet "
     "TradeReqBracketsSet TradeRspBracketsSet TradeReqBracketsGet TradeRspBracketsGet TradeReqActiveContractCodeGet "
     "TradeRspActiveContractCodeGet ReqOptionalShareSet RspOptionalShareSet ReqOptionalShareGet RspOptionalShareGet "
     "ReqOptionalShareDelete RspOptionalShareDelete CommonOptionalShare",
     "GoldPriceWarningSetEnum BracketSetEnum BracketFlagSetEnum BracketActionSetEnum WarnMethodEnum HRspCodeEnum"},
};

// Compares names first and counts second. The name lists cover top-level messages, so a nested
// message that comes or goes shows up through the nested and field counts alone, unless its parent
// or itself is in the sample further down.
TEST(SchemaCensus, FilesHoldTheirMessagesAndEnumsInOrder) {
  // Totals over all rows. They guard the table itself: a row dropped from kFiles would leave the
  // loop passing but make these fall short.
  int allMessages = 0, allFields = 0, allEnums = 0;
  for (const FileRow& row : kFiles) {
    SCOPED_TRACE(row.file);
    const FileDescriptor* file = Pool().FindFileByName(row.file);
    // A fatal check, because the lines below use the pointer; it ends the whole test, so later
    // files go unchecked until this one is found.
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->package(), "ztproto");
    // Required fields and declared defaults exist in proto2, and repeated numbers are unpacked
    // there unless an option says otherwise; the field tables below rest on that.
    EXPECT_EQ(file->syntax(), FileDescriptor::SYNTAX_PROTO2);
    EXPECT_EQ(file->extension_count(), 0);
    EXPECT_EQ(file->service_count(), 0);

    std::vector<std::string> imports, messages, enums;
    for (int i = 0; i < file->dependency_count(); ++i) imports.push_back(file->dependency(i)->name());
    for (int i = 0; i < file->message_type_count(); ++i) messages.push_back(file->message_type(i)->name());
    for (int i = 0; i < file->enum_type_count(); ++i) enums.push_back(file->enum_type(i)->name());
    // Joining both sides into one string makes a failure print the full lists, so the entry that
    // differs can be read off directly.
    EXPECT_EQ(Join(imports), row.imports);
    EXPECT_EQ(Join(messages), row.messages);
    EXPECT_EQ(Join(enums), row.enums);

    // Declared inside the loop so that they start at zero for the next file, as CountMessages only
    // adds to them.
    int count = 0, fields = 0;
    for (int i = 0; i < file->message_type_count(); ++i) CountMessages(file->message_type(i), &count, &fields);
    EXPECT_EQ(file->message_type_count(), row.topLevel);
    // The walk counted the top-level messages as well, so they are taken off here. For trade.proto
    // that is 91 - 48 = 43.
    EXPECT_EQ(count - file->message_type_count(), row.nested);
    EXPECT_EQ(fields, row.fields);
    allMessages += count;
    allFields += fields;
    allEnums += file->enum_type_count();
  }
  // 205 is also the number of messages that the walk in the last test has to visit, so both places
  // change together.
  EXPECT_EQ(allMessages, 205);
  EXPECT_EQ(allFields, 918);
  EXPECT_EQ(allEnums, 19);
}

// ---- Enumerations ----------------------------------------------------------

std::string EnumValues(const EnumDescriptor* e) {
  // Gives the values as name=number in declaration order, for example "SubNone=1 SubOn=2
  // SubOff=3". Order is part of the check because in proto2 the first declared value is what an
  // enum field without a default of its own reads as when unset.
  std::vector<std::string> parts;
  for (int i = 0; i < e->value_count(); ++i) {
    parts.push_back(e->value(i)->name() + "=" + std::to_string(e->value(i)->number()));
  }
  return Join(parts);
}

// Covers 17 of the 19 enums by their full text. EnumMsgID and BaseErrorCode are too long for that
// and have their own test below.
TEST(SchemaCensus, SmallEnumsHoldTheirValuesInOrder) {
  struct Row {
    const char* name;
    const char* values;
  };
  // Values stand in declaration order, which need not be the order of meaning: Min3=15 comes last
  // in PeriodType, after Year=14, and HRspCodeEnum has SUCCESS=1 before FAILURE=-1. Sorting a row
  // would break it.
  const Row rows[] = {
      {"EnumReplyType", "KORVALIND=1 TESSMAR=2 DEFAULT=3"},
      {"ServiceType",
       "ServiceDyna=1 ServiceKline=2 ServiceMin=3 ServiceMmp=4 ServiceTick=5 ServiceStaticCode=6 "
       "ServiceInformation=7 ServiceHistKline=8 ServiceHistMin=9 ServicePredayMin=10 ServiceKlineEx=11 "
       "ServiceInstStatus=12"},
      {"SubType", "SubNone=1 SubOn=2 SubOff=3"},
      {"PeriodType",
       "Min1=1 Min5=2 Min15=3 Min30=4 Min60=5 Min120=6 Min180=7 Min240=8 Day=9 Week=10 Month=11 Season=12 "
       "HalfYear=13 Year=14 Min3=15"},
      {"ServiceError",
       "ErrServiceOK=0 ErrServiceBegin=2001 ErrServiceObjFormat=2002 ErrServiceSubscribe=2003 "
       "ErrServiceGetFullData=2004 ErrServiceAddQuote=2005 ErrServiceEnd=3000"},
      {"TypeInstStatus",
       "TypeInst_Trade_Invalid=1 TypeInst_Trade_Ing=2 TypeInst_Trade_End=3 TypeInst_Trade_TempRest=4 "
       "TypeInst_Trade_WeekendRest=5 TypeInst_Trade_HolidayRest=6"},
      {"InfoType", "IFClear=1 IFStaticDone=2"},
      {"IndiError",
       "ErrIndiOK=0 ErrIndiUnsupport=4001 ErrIndiZero=4002 ErrIndiLenLess=4003 ErrIndiLenNotEqual=4004 "
       "ErrIndiParamParse=4005 ErrIndiPackUnmashal=4006"},
      {"IndiType", "MA=1 BOLL=2 MACD=3 KDJ=4 RSI=5 CR=6 PSY=7 WR=8 DMA=9 TRIX=10 BIAS=11 BRAR=12 CCI=13 DMI=14 VOL=15"},
      {"PushDataType", "PushDataUndefine=0 PushDataBroadcast=1 PushDataSpecific=2"},
      {"PushSubReqType", "PushSubReqUndefine=0 PushSubReqOn=1 PushSubReqOff=2"},
      {"GoldPriceWarningSetEnum", "UPDATE=1 INSERT=2"},
      {"BracketSetEnum", "B=1 S=2"},
      {"BracketFlagSetEnum", "BRACKETFLAG_EARN=1 BRACKETFLAG_DEFICIT=2"},
      {"BracketActionSetEnum",
       "BRACKETACTION_NEW=1 BRACKETACTION_SENDTOSZ=2 BRACKETACTION_CANCEL=3 BRACKETACTION_UPDATE=4"},
      {"WarnMethodEnum", "EVERYDAY_ONE_TIME=1 ONLY_ONE=2"},
      {"HRspCodeEnum", "SUCCESS=1 FAILURE=-1"},
  };
  for (const Row& row : rows) {
    // The pool wants the full name with its package. These enums sit at file level, so the package
    // is the sole prefix.
    const EnumDescriptor* e = Pool().FindEnumTypeByName(std::string("ztproto.") + row.name);
    ASSERT_NE(e, nullptr) << row.name;
    EXPECT_EQ(EnumValues(e), row.values) << row.name;
  }
}

// Counts the values in [lo, hi] that the generated validity test accepts.
template <typename IsValid>
int CountValid(IsValid isValid, int lo, int hi) {
  // Both ends are included, so -100000 to 100000 makes 200001 calls. hi has to stay below the
  // largest int, or the last ++v would overflow.
  int n = 0;
  for (int v = lo; v <= hi; ++v) n += isValid(v) ? 1 : 0;
  return n;
}

// The two large enums are held by a count, a scan of the numbers and samples at fixed positions,
// in place of their full text.
TEST(SchemaCensus, MessageIdsAndErrorCodesAreExactlyTheListedValues) {
  const EnumDescriptor* ids = ztproto::EnumMsgID_descriptor();
  // This counts names, while the scan on the next line counts distinct numbers. Both being 96
  // means that no two names share a number and that no id lies outside the scanned window.
  ASSERT_EQ(ids->value_count(), 96);
  EXPECT_EQ(CountValid(ztproto::EnumMsgID_IsValid, -100000, 100000), 96);
  // Declaration order and the irregular names.
  const std::vector<std::pair<int, const char*>> idSample = {
      {0, "Msg_Request=1"},
      {6, "Msg_Heartbeat=9"},
      {8, "Msg_Collect=11"},
      {9, "Msg_UserLoginReq=13"},
      {15, "Msg_ClientInfoSetRsp=20"},
      {16, "Msg_LoginReq=101"},
      {61, "Msg_RspFundHisQuery=146"},
      {62, "Config_ReqTradeBaseConfigSet=201"},
      {73, "Config_RspTradeReqWarningResultGet=212"},
      {75, "Config_RspTradeRspWarningResultClearAll=214"},
      {91, "Config_RspOptionalShareDelete=230"},
      {92, "Msg_PushData=301"},
      {95, "Msg_PushSubRsp=304"},
  };
  for (const auto& [index, text] : idSample) {
    const auto* v = ids->value(index);
    // The left side is a std::string, so this compares characters and not the address of the
    // literal.
    EXPECT_EQ(v->name() + "=" + std::to_string(v->number()), text);
  }
  // Requests are odd and replies even, across all four ranges.
  for (int i = 0; i < ids->value_count(); ++i) {
    const std::string& name = ids->value(i)->name();
    // Cuts the prefix up to the first underscore, so Msg_LoginReq gives LoginReq and
    // Config_ReqTradeBaseConfigSet gives ReqTradeBaseConfigSet. Without an underscore, find gives
    // npos, npos + 1 wraps to 0, and the whole name is kept.
    const std::string kind = name.substr(name.find('_') + 1);
    auto is = [&](const char* word) {
      // True if the word stands at the start or the end, since both forms occur. A word in the
      // middle does not count: RspTradeReqWarningResultGet is a reply, with the even id 212,
      // although it contains Req. The length test keeps size() - 3 from wrapping on a short name;
      // a name of just three letters is settled by the first half.
      return kind.rfind(word, 0) == 0 || (kind.size() > 3 && kind.compare(kind.size() - 3, 3, word) == 0);
    };
    // Names with neither word at either end, such as Msg_Heartbeat or Msg_PushData, pass through
    // both tests unchecked. Msg_Request does count, since Request begins with Req, and its id 1 is
    // odd.
    if (is("Req")) {
      EXPECT_EQ(ids->value(i)->number() % 2, 1) << name;
    }
    if (is("Rsp")) {
      EXPECT_EQ(ids->value(i)->number() % 2, 0) << name;
    }
  }

  const EnumDescriptor* codes = ztproto::BaseErrorCode_descriptor();
  // The same double count as for the ids: 53 names and 53 accepted numbers in the window mean no
  // duplicates and nothing outside it.
  ASSERT_EQ(codes->value_count(), 53);
  EXPECT_EQ(CountValid(ztproto::BaseErrorCode_IsValid, -100000, 100000), 53);
  // The first twelve codes are declared ahead of the link errors although most of their numbers
  // are higher, so they are checked by position and text.
  std::vector<std::string> ranges;
  for (int i = 0; i < 12; ++i)
    ranges.push_back(codes->value(i)->name() + "=" + std::to_string(codes->value(i)->number()));
  EXPECT_EQ(Join(ranges),
            "ErrOK=0 ErrBaseEnd=1000 ErrPortEnd=2000 ErrQuoteEnd=3000 ErrCollectEnd=4000 ErrIndiEnd=5000 "
            "ErrUserNotLogin=7000 ErrInfoNotOk=7001 ErrNoHrspcode=7002 ErrDuplicateReqid=7003 ErrOtherError=7999 "
            "ErrNoData=9000");
  // Then the link errors and the missing-key code, 101 to 141 without a gap.
  for (int i = 12; i < 53; ++i) EXPECT_EQ(codes->value(i)->number(), 101 + (i - 12)) << codes->value(i)->name();
  // The loop above fixed the numbers by position, so a name at a position is tied to its code:
  // position 12 is 101, 43 is 132, 48 is 137, 51 is 140 and 52 is 141.
  EXPECT_EQ(codes->value(12)->name(), "ErrBaseSckInterrupted");
  EXPECT_EQ(codes->value(43)->name(), "ErrBaseSckNoRouteToHost");
  EXPECT_EQ(codes->value(48)->name(), "ErrBaseSckHostNotFound");
  EXPECT_EQ(codes->value(51)->name(), "ErrBaseSckOthers");
  EXPECT_EQ(codes->value(52)->name(), "ErrNoSecurityKey");
}

// ---- Fields of a sample of messages ----------------------------------------

struct Field {
  // The number that goes on the wire in the field's tag. It identifies the field to a peer, so
  // changing one breaks compatibility even if the name stays.
  int number;
  // Spelled as LabelOf returns it: required, optional or repeated.
  const char* label;
  const char* type;  // scalar type, or the message or enum name inside the package
  // Compared with its exact spelling and case, so Feilds, ctpinfo and bracketFlagSetEnum stand as
  // the schema has them. Correcting one here makes the test fail.
  const char* name;
  const char* def;  // "" when the field declares no default
};

// The switch has no default branch, so a compiler that warns about unhandled enumerators can point
// out a new label. The "?" after it matches no row, so an unknown label fails the comparison and
// does not pass unseen.
std::string LabelOf(const FieldDescriptor* f) {
  switch (f->label()) {
    case FieldDescriptor::LABEL_REQUIRED: return "required";
    case FieldDescriptor::LABEL_OPTIONAL: return "optional";
    case FieldDescriptor::LABEL_REPEATED: return "repeated";
  }
  return "?";
}

// Gives a scalar type by its schema word, such as int64, and a message or enum by its name inside
// the package.
std::string TypeOf(const FieldDescriptor* f) {
  std::string full;
  if (f->type() == FieldDescriptor::TYPE_MESSAGE) full = f->message_type()->full_name();
  else if (f->type() == FieldDescriptor::TYPE_ENUM) full = f->enum_type()->full_name();
  else return f->type_name();
  // The prefix "ztproto." is 8 characters long, so ztproto.UserLoginRsp.Result becomes
  // UserLoginRsp.Result and keeps its parent. A type from another package gets a "?" in front,
  // which no row has, so it cannot pass for one of the same short name.
  return full.rfind("ztproto.", 0) == 0 ? full.substr(8) : "?" + full;
}

// Turns a declared default into the text used in the tables, by the C++ type of the field.
std::string DefaultOf(const FieldDescriptor* f) {
  // Needed because the getters below also return a value when none is declared. Count in Request
  // declares -1 and gives "-1"; Start declares 0 and gives "0"; UserData declares nothing and
  // gives "", where the getter would say 0.
  if (!f->has_default_value()) return "";
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: return std::to_string(f->default_value_int32());
    case FieldDescriptor::CPPTYPE_INT64: return std::to_string(f->default_value_int64());
    case FieldDescriptor::CPPTYPE_UINT32: return std::to_string(f->default_value_uint32());
    case FieldDescriptor::CPPTYPE_UINT64: return std::to_string(f->default_value_uint64());
    case FieldDescriptor::CPPTYPE_BOOL: return f->default_value_bool() ? "true" : "false";
    // Enum defaults appear by name, as DEFAULT for ReplyTo in BaseHead, not by number.
    case FieldDescriptor::CPPTYPE_ENUM: return f->default_value_enum()->name();
    // The quotes keep the string "-1" of OrderId apart from the number -1 of Count, and let a
    // declared empty string differ from no default at all. Bytes fields have this C++ type too.
    case FieldDescriptor::CPPTYPE_STRING: return "\"" + f->default_value_string() + "\"";
    // Floating-point defaults end up here. No row expects "?", so a sampled double field that
    // gained a default would fail until a case is added for it.
    default: return "?";
  }
}

// One message of the sample and the fields it should have.
struct MessageRow {
  const char* file;
  // Name inside the package, with the parent in front of a nested message, as in
  // TradeReqOrder.ReqOrder.
  const char* name;
  // The complete list in declaration order, not a selection. It is empty for ClientInfoSetRsp,
  // which has to have no fields.
  std::vector<Field> fields;
};

// The rows are built on the first call and kept for the rest of the run, so the returned reference
// stays valid, and repeated calls share one table.
const std::vector<MessageRow>& SampleMessages() {
  // Similar messages differ in small ways that a copied row would hide. Ma has number 3 in
  // IndiReq, where SrcData takes 2, but number 2 in IndiRsp. modifyTime is required in
  // ReqOptionalShareSet and optional in RspOptionalShareGet. ContractMechanismName is required and
  // still declares a default, while Remark beside it is optional with the same one. Extensions
  // jumps to 1000, well past its neighbours.
  static const std::vector<MessageRow> rows = {
      {"base.proto",
       "BaseError",
       {{1, "required", "int64", "Code", "0"},
        {2, "optional", "string", "Message", ""},
        {3, "optional", "string", "Source", ""},
        {1000, "optional", "ExtensionsData", "Extensions", ""}}},
      {"base.proto",
       "BaseHead",
       {{1, "required", "uint64", "ReqID", ""},
        {2, "optional", "uint32", "Priority", "8"},
        {3, "optional", "uint32", "ReplyMode", "0"},
        {4, "optional", "uint64", "ReplyID", "0"},
        {5, "optional", "string", "Sender", ""},
        {6, "optional", "EnumReplyType", "ReplyTo", "DEFAULT"},
        {7, "optional", "int64", "Time", ""},
        {8, "optional", "string", "Token", ""},
        {9, "optional", "EnumMsgID", "MsgID", ""},
        {10, "optional", "BaseError", "Error", ""},
        {11, "optional", "string", "RspCompress", ""},
        {1000, "optional", "ExtensionsData", "Extensions", ""}}},
      {"base.proto", "BaseMsg", {{1, "required", "BaseHead", "Head", ""}, {2, "optional", "BaseBody", "Body", ""}}},
      {"service.proto",
       "Request",
       {{1, "required", "ServiceType", "Service", ""},
        {2, "required", "SubType", "Sub", "SubNone"},
        {3, "repeated", "string", "Objs", ""},
        {4, "repeated", "int64", "Feilds", ""},
        {5, "optional", "int64", "Start", "0"},
        {6, "optional", "int64", "Count", "-1"},
        {7, "optional", "int64", "Begintime", ""},
        {8, "optional", "int64", "Endtime", ""},
        {9, "optional", "PeriodType", "Period", ""},
        {10, "optional", "int64", "UserData", ""}}},
      {"service.proto",
       "Response",
       {{1, "required", "ServiceError", "Result", ""},
        {2, "required", "ServiceType", "Service", ""},
        {3, "optional", "int64", "UserData", ""},
        {4, "repeated", "QuoteData", "Data", ""}}},
      {"quote.proto",
       "QuoteKline",
       {{1, "repeated", "uint64", "ID", ""},
        {2, "repeated", "int64", "Time", ""},
        {3, "repeated", "double", "High", ""},
        {4, "repeated", "double", "Open", ""},
        {5, "repeated", "double", "Low", ""},
        {6, "repeated", "double", "Close", ""},
        {7, "repeated", "int64", "Volume", ""},
        {8, "repeated", "double", "Amount", ""},
        {9, "repeated", "int64", "TickCount", ""}}},
      {"quote.proto",
       "QuoteData",
       {{1, "required", "string", "Obj", ""},
        {2, "optional", "QuoteDyna", "Dynas", ""},
        {3, "optional", "QuoteKline", "Klines", ""},
        {4, "optional", "QuoteMin", "Mins", ""},
        {5, "optional", "QuoteMmp", "Mmps", ""},
        {6, "optional", "QuoteTick", "Ticks", ""},
        {7, "optional", "StaticCode", "StaticCodes", ""},
        {8, "optional", "Information", "Infos", ""},
        {9, "optional", "QuoteKlineEx", "KlineExs", ""},
        {10, "optional", "QuoteInstStatus", "InstStatus", ""}}},
      {"static.proto",
       "TradeTime",
       {{1, "required", "int64", "Timezone", ""},
        {2, "optional", "int64", "Pre", ""},
        {3, "repeated", "int64", "Duration", ""},
        {4, "optional", "int64", "Tail", ""}}},
      {"static.proto",
       "StaticCode",
       {{1, "required", "string", "ExchangeID", ""},
        {2, "required", "string", "ExchangeName", ""},
        {3, "required", "string", "TradingDay", ""},
        {4, "required", "TradeTime", "Tradetime", ""},
        {5, "repeated", "InstrumentInfo", "Instruments", ""}}},
      {"static.proto",
       "InstrumentInfo",
       {{1, "required", "string", "InstrumentID", ""},
        {2, "required", "string", "InstrumentName", ""},
        {3, "optional", "string", "ExchangeInstID", ""},
        {4, "optional", "double", "PreSettlementPrice", ""},
        {5, "optional", "double", "PreClosePrice", ""},
        {6, "optional", "double", "PreOpenInterest", ""},
        {7, "optional", "double", "PreDelta", ""},
        {8, "optional", "double", "UpperLimitPrice", ""},
        {9, "optional", "double", "LowerLimitPrice", ""},
        {10, "optional", "SGEInstrmentInfo", "Sgeinfo", ""},
        {11, "optional", "CTPInstrmentInfo", "ctpinfo", ""},
        {12, "optional", "HTInstrmentInfo", "intgoldinfo", ""}}},
      {"information.proto",
       "Information",
       {{1, "required", "string", "ExchangeID", ""}, {2, "required", "InfoType", "IFType", ""}}},
      {"indicator.proto",
       "IndiReq",
       {{1, "repeated", "IndiType", "Types", ""},
        {2, "required", "QuoteKline", "SrcData", ""},
        {3, "repeated", "MaReq", "Ma", ""},
        {4, "repeated", "BollReq", "Boll", ""},
        {5, "repeated", "MacdReq", "Macd", ""},
        {6, "repeated", "KdjReq", "Kdj", ""},
        {7, "repeated", "RsiReq", "Rsi", ""},
        {8, "repeated", "CrReq", "Cr", ""},
        {9, "repeated", "PsyReq", "Psy", ""},
        {10, "repeated", "WrReq", "Wr", ""},
        {11, "repeated", "DmaReq", "Dma", ""},
        {12, "repeated", "TrixReq", "Trix", ""},
        {13, "repeated", "BiasReq", "Bias", ""},
        {14, "repeated", "BrarReq", "Brar", ""},
        {15, "repeated", "CciReq", "Cci", ""},
        {16, "repeated", "DmiReq", "Dmi", ""},
        {17, "repeated", "VolReq", "Vol", ""}}},
      {"indicator.proto",
       "IndiRsp",
       {{1, "repeated", "IndiType", "Types", ""},
        {2, "repeated", "MaRsp", "Ma", ""},
        {3, "repeated", "BollRsp", "Boll", ""},
        {4, "repeated", "MacdRsp", "Macd", ""},
        {5, "repeated", "KdjRsp", "Kdj", ""},
        {6, "repeated", "RsiRsp", "Rsi", ""},
        {7, "repeated", "CrRsp", "Cr", ""},
        {8, "repeated", "PsyRsp", "Psy", ""},
        {9, "repeated", "WrRsp", "Wr", ""},
        {10, "repeated", "DmaRsp", "Dma", ""},
        {11, "repeated", "TrixRsp", "Trix", ""},
        {12, "repeated", "BiasRsp", "Bias", ""},
        {13, "repeated", "BrarRsp", "Brar", ""},
        {14, "repeated", "CciRsp", "Cci", ""},
        {15, "repeated", "DmiRsp", "Dmi", ""},
        {16, "repeated", "VolRsp", "Vol", ""}}},
      {"indicator.proto",
       "MacdReq",
       {{1, "required", "int64", "Short", ""},
        {2, "required", "int64", "Middle", ""},
        {3, "required", "int64", "Long", ""}}},
      {"indicator.proto",
       "CrReq",
       {{1, "required", "int64", "N", ""},
        {2, "required", "int64", "M1", ""},
        {3, "required", "int64", "M2", ""},
        {4, "required", "int64", "M3", ""},
        {5, "required", "int64", "M4", ""}}},
      {"indicator.proto",
       "VolRsp",
       {{1, "required", "IndiError", "Errcode", ""},
        {2, "repeated", "int64", "Time", ""},
        {3, "repeated", "int64", "Vol", ""},
        {4, "repeated", "double", "Ma1", ""},
        {5, "repeated", "double", "Ma2", ""},
        {6, "repeated", "double", "Ma3", ""}}},
      {"indicator.proto",
       "DmiRsp",
       {{1, "required", "IndiError", "Errcode", ""},
        {2, "repeated", "int64", "Time", ""},
        {3, "repeated", "double", "Di1", ""},
        {4, "repeated", "double", "Di2", ""},
        {5, "repeated", "double", "Adx", ""},
        {6, "repeated", "double", "Adxr", ""}}},
      {"user.proto",
       "UserLoginReq",
       {{1, "required", "string", "UserId", ""},
        {2, "required", "string", "Password", ""},
        {3, "required", "string", "Application", ""},
        {4, "required", "string", "AppType", ""},
        {5, "required", "string", "channel", ""},
        {6, "optional", "string", "service", ""}}},
      {"user.proto",
       "UserLoginRsp",
       {{1, "required", "int32", "code", ""},
        {2, "optional", "string", "msg", ""},
        {3, "optional", "UserLoginRsp.Result", "result", ""}}},
      {"user.proto",
       "UserLoginRsp.Result",
       {{1, "required", "string", "ID", ""},
        {2, "required", "string", "Token", ""},
        {3, "optional", "string", "Email", ""},
        {4, "optional", "string", "NickName", ""},
        {5, "required", "string", "Tgt", ""},
        {6, "optional", "string", "Mobile", ""},
        {7, "optional", "string", "userName", ""},
        {8, "optional", "string", "headImgUrl", ""},
        {9, "optional", "ExtensionsData", "Data", ""}}},
      {"loadbalance.proto", "LbItem", {{1, "required", "int64", "Type", ""}, {2, "optional", "string", "LbValue", ""}}},
      {"loadbalance.proto", "LbRsp", {{1, "repeated", "LbItem", "items", ""}}},
      {"clientinfo.proto",
       "ClientInfoSetReq",
       {{1, "optional", "string", "ClientType", ""}, {2, "optional", "string", "ClientVersion", ""}}},
      {"clientinfo.proto", "ClientInfoSetRsp", {}},
      {"push.proto",
       "PushDataRsp",
       {{1, "optional", "PushDataType", "Type", ""},
        {2, "optional", "int64", "Time", ""},
        {3, "optional", "string", "Msg", ""},
        {4, "repeated", "string", "UID_Succeed", ""},
        {5, "repeated", "string", "UID_Failed", ""}}},
      {"push.proto",
       "PushSubReq",
       {{1, "optional", "PushSubReqType", "Type", ""}, {2, "optional", "string", "UID", ""}}},
      {"trade.proto",
       "RspHead",
       {{1, "required", "string", "HUserId", ""},
        {2, "required", "string", "HSerialNo", ""},
        {3, "required", "string", "HRspMsg", ""},
        {4, "required", "int64", "HRspCode", ""}}},
      {"trade.proto",
       "TradeReqOrder.ReqOrder",
       {{1, "required", "string", "ProdCode", ""},
        {2, "required", "string", "Bs", ""},
        {3, "required", "string", "OffsetFlag", ""},
        {4, "required", "double", "EntrPrice", ""},
        {5, "required", "int64", "EntrAmount", ""}}},
      {"trade.proto",
       "TradeRspLogin",
       {{1, "required", "RspHead", "Head", ""}, {2, "required", "TradeRspLogin.RspLogin", "Login", ""}}},
      {"trade.proto", "TradeRspCancelOrder", {{1, "required", "RspHead", "Head", ""}}},
      {"trade.proto",
       "TradeReqOrderPageQuery",
       {{1, "required", "ReqHead", "Head", ""},
        {2, "required", "TradeReqOrderPageQuery.ReqOrderPageTag", "OrderPageTag", ""},
        {3, "required", "TradeReqOrderPageQuery.ReqOrderPageQuery", "OrderPageQuery", ""}}},
      {"trade.proto",
       "TradeRspMatchQuery.RspMatchQuery",
       {{1, "required", "string", "ExchDate", ""},
        {2, "required", "string", "ExchTime", ""},
        {3, "required", "string", "MatchNo", ""},
        {4, "required", "string", "OrderNo", ""},
        {5, "required", "string", "ProdCode", ""},
        {6, "required", "double", "MatchPrice", ""},
        {7, "required", "int64", "MatchAmount", ""},
        {8, "required", "string", "Bs", ""},
        {9, "required", "string", "OffsetFlag", ""},
        {10, "required", "string", "DeliFlag", ""},
        {11, "required", "double", "ExchBal", ""},
        {12, "required", "double", "ExchFare", ""},
        {13, "required", "double", "Margin", ""},
        {14, "required", "string", "LocalOrderNo", ""},
        {15, "optional", "string", "ExchType", ""},
        {16, "optional", "string", "MarketId", ""}}},
      {"trade.proto",
       "TradeReqFundTransfer.ReqFundTransfer",
       {{1, "required", "string", "AccessWay", ""},
        {2, "required", "double", "ExchBal", ""},
        {3, "optional", "string", "ExchPwd", ""},
        {4, "required", "string", "FundPwd", ""}}},
      {"trade.proto",
       "TradeRspPositionSplitQuery",
       {{1, "required", "RspHead", "Head", ""},
        {2, "repeated", "TradeRspPositionSplitQuery.RspPositionQuery", "PositionQuery", ""}}},
      {"trade.proto",
       "TradeRspFundHisQuery.RspFundHisQuery",
       {{1, "required", "string", "ExchDate", ""},
        {2, "required", "double", "CurrBal", ""},
        {3, "required", "double", "CurrCanUse", ""},
        {4, "required", "double", "CurrCanGet", ""},
        {5, "optional", "double", "DayLongFroz", ""},
        {6, "optional", "double", "RealMargin", ""},
        {7, "optional", "double", "RealExchFare", ""},
        {8, "optional", "double", "OtherFare", ""},
        {9, "optional", "double", "CovSurplus", ""},
        {10, "optional", "double", "MarkSurplus", ""},
        {11, "required", "double", "FloatSurplus", ""}}},
      {"config.proto",
       "RspConfigHead",
       {{1, "required", "string", "HUserId", ""},
        {2, "required", "HRspCodeEnum", "HRspCode", ""},
        {3, "required", "string", "HRspMsg", ""}}},
      {"config.proto",
       "TradeReqBaseConfigSet.ReqBaseConfigSet",
       {{1, "required", "bool", "isShowFundsColumn", "true"},
        {2, "required", "bool", "isOrdersConfirm", "true"},
        {3, "required", "bool", "isFastPcFsConfirm", "true"},
        {4, "required", "bool", "isOrderRemoveConfirm", "true"},
        {5, "required", "bool", "isOrderAllRemoveConfirm", "true"},
        {6, "required", "bool", "isAutoBrackets", "true"},
        {7, "required", "string", "ActionTime", ""}}},
      {"config.proto",
       "TradeRspGoldPriceWarningGet.ReqGoldPriceWarningGet",
       {{1, "required", "string", "ContractCode", ""},
        {2, "required", "double", "Scores", ""},
        {3, "required", "WarnMethodEnum", "WarnMethod", ""},
        {4, "required", "string", "ActionTime", ""},
        {5, "required", "GoldPriceWarningSetEnum", "ActionEnum", ""},
        {6, "required", "bool", "isShow", ""},
        {7, "required", "double", "CurrentPrice", ""},
        {8, "required", "string", "Direction", ""},
        {9, "required", "bool", "WarningFlag", "false"},
        {10, "required", "double", "OpenPrice", ""},
        {11, "required", "string", "idNum", ""},
        {12, "required", "string", "Updatetime", ""},
        {13, "required", "bool", "subIsActive", ""},
        {14, "required", "string", "marketCode", ""}}},
      {"config.proto",
       "TradeRsqWarningResultGet",
       {{1, "required", "RspConfigHead", "Head", ""},
        {2, "repeated", "TradeRsqWarningResultGet.RsqWarningResultGet", "WarningResultGet", ""}}},
      {"config.proto",
       "TradeRspBracketsOrderGet.RspBracketsOrderGet",
       {{1, "required", "string", "ContractCode", ""},
        {2, "optional", "string", "OrderId", "\"-1\""},
        {3, "required", "double", "OnEventPrice", ""},
        {4, "required", "BracketSetEnum", "BracketSetEnum", ""},
        {5, "required", "int64", "CountNumber", ""},
        {6, "required", "BracketFlagSetEnum", "bracketFlagSetEnum", ""},
        {7, "required", "string", "idNum", ""},
        {8, "required", "BracketActionSetEnum", "bracketActionSetEnum", ""},
        {9, "required", "string", "LastUpdateTime", ""},
        {10, "required", "double", "OrderPrice", ""},
        {11, "required", "bool", "isActive", ""}}},
      {"config.proto",
       "TradeRspActiveContractCodeGet.RspActiveContractCodeGet",
       {{1, "required", "string", "ContractCode", ""},
        {2, "required", "string", "ContractMechanismName", "\"-1\""},
        {3, "required", "string", "ContractMechanismCode", "\"-1\""},
        {4, "required", "bool", "isActive", ""},
        {5, "required", "int32", "orderBy", ""},
        {6, "optional", "string", "Remark", "\"-1\""},
        {7, "required", "int32", "countLimit", ""},
        {8, "required", "string", "goodsInStockOrDelay", ""},
        {9, "required", "double", "minPrice", ""},
        {10, "required", "double", "securityDepositProportion", ""},
        {11, "required", "double", "transactionFare", ""}}},
      {"config.proto",
       "ReqOptionalShareSet",
       {{1, "required", "ReqConfigHead", "head", ""},
        {2, "repeated", "CommonOptionalShare", "common", ""},
        {3, "required", "int64", "modifyTime", ""}}},
      {"config.proto",
       "RspOptionalShareGet",
       {{1, "required", "RspConfigHead", "head", ""},
        {2, "repeated", "CommonOptionalShare", "common", ""},
        {3, "optional", "int64", "modifyTime", ""}}},
  };
  return rows;
}

// Both sides of the comparison go through this, so they can differ by content but not by layout.
// Sub in Request gives "2 required SubType Sub =SubNone" and Objs gives "3 repeated string Objs",
// with no " =" part when def is empty.
std::string Describe(int number, const std::string& label, const std::string& type, const std::string& name,
                     const std::string& def) {
  return std::to_string(number) + " " + label + " " + type + " " + name + (def.empty() ? "" : " =" + def);
}

// Renders the tabled fields and the compiled ones to text and compares the two lists, which
// catches a changed number, label, type, name, default or order in one step.
TEST(SchemaCensus, SampleMessagesHaveEveryFieldAsTabled) {
  for (const MessageRow& row : SampleMessages()) {
    SCOPED_TRACE(row.name);
    // Nested messages are found the same way, because the dots in the row's name continue the full
    // name: ztproto.UserLoginRsp.Result.
    const Descriptor* d = Pool().FindMessageTypeByName(std::string("ztproto.") + row.name);
    ASSERT_NE(d, nullptr);
    // For a nested message this is the file of its outermost parent, so a message moved to another
    // .proto file fails even if its fields are unchanged.
    EXPECT_EQ(d->file()->name(), row.file);
    EXPECT_EQ(d->extension_range_count(), 0);
    std::vector<std::string> want, got;
    for (const Field& f : row.fields) want.push_back(Describe(f.number, f.label, f.type, f.name, f.def));
    // Descriptors list fields in declaration order and not by number, so the rows follow the order
    // of the .proto text.
    for (int i = 0; i < d->field_count(); ++i) {
      const FieldDescriptor* f = d->field(i);
      got.push_back(Describe(f->number(), LabelOf(f), TypeOf(f), f->name(), DefaultOf(f)));
      // Packing is not part of the described text and is tested on its own. Unpacked, a repeated
      // number is written with a tag before each element, so three Time values of a QuoteKline
      // take three tags.
      EXPECT_FALSE(f->is_packed()) << f->name();
    }
    // The vectors are compared as a whole, so a missing or extra field fails as well, and the
    // message prints both lists.
    EXPECT_EQ(got, want);
  }
}

// No field anywhere is packed, and no message declares options or extension ranges.
TEST(SchemaCensus, NothingBeyondFieldDefaultsChangesTheWire) {
  // Messages still to be visited. It is filled with the top-level ones of all files first and then
  // grows by nested ones during the walk.
  std::vector<const Descriptor*> todo;
  for (const FileRow& row : kFiles) {
    const FileDescriptor* file = Pool().FindFileByName(row.file);
    // Fatal, since the next lines read through the pointer.
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < file->message_type_count(); ++i) todo.push_back(file->message_type(i));
    // Options serialise to an empty string when none is set. One option in a .proto file, even one
    // that affects generated code and not the wire, would give bytes and fail here.
    EXPECT_EQ(file->options().SerializeAsString(), "") << row.file;
  }
  int seen = 0;
  // Takes messages from the end of the list, so the order is not that of the files; that is fine,
  // as nothing below depends on it. Nesting is a tree, so a message is put on the list once and
  // the loop ends.
  while (!todo.empty()) {
    // The pointer is copied before pop_back removes the entry. The descriptors belong to the pool,
    // so d stays valid afterwards.
    const Descriptor* d = todo.back();
    todo.pop_back();
    ++seen;
    EXPECT_EQ(d->extension_range_count(), 0) << d->full_name();
    // With no enum inside a message, the 19 file-level enums counted in the first test are all
    // there are.
    EXPECT_EQ(d->enum_type_count(), 0) << d->full_name();
    EXPECT_EQ(d->options().SerializeAsString(), "") << d->full_name();
    for (int i = 0; i < d->field_count(); ++i) {
      EXPECT_FALSE(d->field(i)->is_packed()) << d->field(i)->full_name();
      // A declared default is part of the field and not of its options, so fields like Priority
      // with its 8 still pass, while a packed or deprecated mark would not.
      EXPECT_EQ(d->field(i)->options().SerializeAsString(), "") << d->field(i)->full_name();
    }
    // Appending during the loop is what brings in deeper levels: Result joins the list when
    // UserLoginRsp is taken off it.
    for (int i = 0; i < d->nested_type_count(); ++i) todo.push_back(d->nested_type(i));
  }
  // Shows that the walk reached all messages; without it, an empty kFiles would let the test pass
  // with nothing checked.
  EXPECT_EQ(seen, 205);
}

}  // namespace
