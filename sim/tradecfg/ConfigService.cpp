/*
 * Answers the trade client's configuration requests from settings held in memory per user, and
 * checks those settings against market quotes. Handle parses an envelope, checks its head, picks a
 * handler by message id and sends what the handler filled in under the next id, with the outcome
 * in the reply's head. Handlers work on one UserConfig, which User creates on first use. Watch
 * reads the same records to fire price warnings and send bracket orders, so its effects show up in
 * later replies. StateJson and LoadState turn the whole set into JSON and back.
 */
#include "sim/tradecfg/ConfigService.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <google/protobuf/util/json_util.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "protocol/MsgTable.h"
#include "protocol/base.pb.h"
#include "protocol/config.pb.h"
#include "protocol/msgid.pb.h"
#include "sim/Log.h"

namespace ztsim::tradecfg {

using namespace ztproto;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

using WarningRow = TradeRspGoldPriceWarningGet_ReqGoldPriceWarningGet;
using BracketOrderRow = TradeRspBracketsOrderGet_RspBracketsOrderGet;
using BracketRow = TradeRspBracketsGet_RspBracketsGet;

// The row is what GetWarnings sends to the client. The two marks beside it stay out of replies but
// are saved by StateJson, so a warning that has fired does not fire again after a reload.
struct StoredWarning {
  WarningRow row;
  bool fired = false;    // an ONLY_ONE warning fires once
  std::string firedDay;  // an EVERYDAY_ONE_TIME warning once a day
};

// One user's settings. The watch list is kept in storage order and sorted only when read. Results
// grow with each fired warning until ClearResults empties them. hasModifyTime keeps "no time
// known" apart from a stored time of 0.
struct UserConfig {
  TradeRspBaseConfigGet_RspBaseConfigGet base;
  std::vector<StoredWarning> warnings;
  std::vector<TradeRsqWarningResultGet_RsqWarningResultGet> results;
  std::vector<CommonOptionalShare> watch;
  bool hasModifyTime = false;
  int64_t modifyTime = 0;
  std::map<std::string, BracketRow> brackets;  // by contract code
  std::vector<BracketOrderRow> orders;         // in the order first set
};

namespace {

// Texts for the reply's head. A failure text must not be empty, because Handle takes an empty
// string from a handler as success and then sends kOk.
constexpr char kOk[] = "成功";
constexpr char kMalformed[] = "请求数据格式错误";
constexpr char kNoUser[] = "用户ID为空";
constexpr char kOtherSender[] = "请求用户与报文头不符";
constexpr char kBadWarning[] = "预警参数无效";
constexpr char kWarningExists[] = "预警已存在";
constexpr char kNoWarning[] = "预警不存在";
constexpr char kBadBracket[] = "止盈止损参数无效";
constexpr char kTradedExchange[] = "SGE";
constexpr char kBadShare[] = "自选合约参数无效";

// Requests have odd ids and each reply has the id after its request, which Handle relies on when
// it adds 1. An even id inside the range is a reply and is not accepted as a request.
bool IsConfigRequest(int msgId) {
  return msgId >= Config_ReqTradeBaseConfigSet && msgId <= Config_ReqOptionalShareDelete && msgId % 2 == 1;
}

// Sets every required field still missing, so that a failure reply parses.
void FillRequired(Message& msg) {
  // Only required fields are visited. Rows in repeated fields and optional messages are passed
  // over, so whatever those need must already be there when the handler returns.
  const auto* desc = msg.GetDescriptor();
  const auto* refl = msg.GetReflection();
  for (int i = 0; i < desc->field_count(); ++i) {
    const FieldDescriptor* f = desc->field(i);
    if (!f->is_required()) continue;
    // A required message is entered even when it is already set, since it may itself lack required
    // fields; MutableMessage creates it when absent. That is why this test comes before HasField.
    if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
      FillRequired(*refl->MutableMessage(&msg, f));
      continue;
    }
    if (refl->HasField(msg, f)) continue;
    switch (f->cpp_type()) {
      case FieldDescriptor::CPPTYPE_BOOL: refl->SetBool(&msg, f, f->default_value_bool()); break;
      case FieldDescriptor::CPPTYPE_INT32: refl->SetInt32(&msg, f, f->default_value_int32()); break;
      case FieldDescriptor::CPPTYPE_INT64: refl->SetInt64(&msg, f, f->default_value_int64()); break;
      case FieldDescriptor::CPPTYPE_UINT32: refl->SetUInt32(&msg, f, f->default_value_uint32()); break;
      case FieldDescriptor::CPPTYPE_UINT64: refl->SetUInt64(&msg, f, f->default_value_uint64()); break;
      case FieldDescriptor::CPPTYPE_DOUBLE: refl->SetDouble(&msg, f, f->default_value_double()); break;
      case FieldDescriptor::CPPTYPE_FLOAT: refl->SetFloat(&msg, f, f->default_value_float()); break;
      case FieldDescriptor::CPPTYPE_ENUM: refl->SetEnum(&msg, f, f->default_value_enum()); break;
      case FieldDescriptor::CPPTYPE_STRING: refl->SetString(&msg, f, f->default_value_string()); break;
      default: break;
    }
  }
}

// Field 1 of every configuration body is its head.
const ReqConfigHead* RequestHead(const Message& body) {
  // The type test keeps the cast below valid: a body without a ReqConfigHead in field 1 gives
  // null, which Handle reports as malformed. The pointer refers into the body and lives no longer
  // than it.
  const FieldDescriptor* f = body.GetDescriptor()->FindFieldByNumber(1);
  if (!f || f->message_type() != ReqConfigHead::descriptor()) return nullptr;
  return static_cast<const ReqConfigHead*>(&body.GetReflection()->GetMessage(body, f));
}

// Relies on each reply type carrying a RspConfigHead as field 1; the cast has no type test of its
// own.
void SetReplyHead(Message& body, const std::string& userId, bool ok, const std::string& text) {
  const FieldDescriptor* f = body.GetDescriptor()->FindFieldByNumber(1);
  auto* head = static_cast<RspConfigHead*>(body.GetReflection()->MutableMessage(&body, f));
  head->set_huserid(userId);
  head->set_hrspcode(ok ? SUCCESS : FAILURE);
  head->set_hrspmsg(text);
}

// Builds an answer with a head and no body, for requests that have no handler here. A msgId of 0
// means there is no known reply id, and the field is then left unset.
void ErrorReply(uint64_t reqId, int msgId, int64_t code, const std::string& text, BaseMsg& out) {
  out.Clear();
  auto* head = out.mutable_head();
  head->set_reqid(reqId);
  if (msgId != 0) head->set_msgid(static_cast<EnumMsgID>(msgId));
  head->mutable_error()->set_code(code);
  head->mutable_error()->set_message(text);
  head->mutable_error()->set_source("tradecfgserver");
}

std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The market's time in the exchanges' zone.
std::string LocalStamp(const ConfigHooks& hooks, const char* format) {
  // The zone shift is added by hand and the sum read as UTC, so the time zone of the machine plays
  // no part. With now at 0 and tzHours at 8 the clock reads 08:00:00 on 1970-01-01.
  const std::time_t t = static_cast<std::time_t>(hooks.now() + int64_t{hooks.tzHours} * 3600);
  std::tm tm{};
  gmtime_r(&t, &tm);
  // A format must yield at most 31 characters; the longest used here yields 19.
  char text[32];
  std::strftime(text, sizeof text, format, &tm);
  return text;
}

// Writes a fixed number of decimals with rounding: 3.14159 with 2 decimals gives "3.14".
std::string Decimal(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// ---- Requests ----------------------------------------------------------------

// Each handler fills the reply and returns "" or the failure text.
using Handler = std::string (*)(UserConfig& user, const Message& request, Message& reply, const ConfigHooks& hooks,
                                const std::string& localTime);

// All six switches are overwritten, so a request has to carry the full set and not just the one
// that changed.
std::string SetBase(UserConfig& user, const Message& request, Message&, const ConfigHooks&, const std::string&) {
  const auto& s = static_cast<const TradeReqBaseConfigSet&>(request).baseconfigset();
  user.base.set_isshowfundscolumn(s.isshowfundscolumn());
  user.base.set_isordersconfirm(s.isordersconfirm());
  user.base.set_isfastpcfsconfirm(s.isfastpcfsconfirm());
  user.base.set_isorderremoveconfirm(s.isorderremoveconfirm());
  user.base.set_isorderallremoveconfirm(s.isorderallremoveconfirm());
  user.base.set_isautobrackets(s.isautobrackets());
  return "";
}

std::string GetBase(UserConfig& user, const Message&, Message& reply, const ConfigHooks&, const std::string&) {
  *static_cast<TradeRspBaseConfigGet&>(reply).mutable_baseconfigget() = user.base;
  return "";
}

std::string SetWarnings(UserConfig& user, const Message& request, Message&, const ConfigHooks&,
                        const std::string& localTime) {
  // Works on a copy that replaces the list only after the last row has passed. A bad third row
  // therefore leaves the first two unsaved as well. Checking all rows beforehand would not do,
  // because whether a row exists can depend on an earlier row of the same request.
  std::vector<StoredWarning> warnings = user.warnings;
  for (const auto& r : static_cast<const TradeReqGoldPriceWarningSet&>(request).goldpricewarningset()) {
    const std::string& d = r.direction();
    // The direction must be a single character from '1' to '6', the conditions that the switch in
    // WatchWarnings knows.
    if (r.contractcode().empty() || r.idnum().empty() || d.size() != 1 || d[0] < '1' || d[0] > '6') {
      return kBadWarning;
    }
    // One row per warning and condition.
    auto it = std::find_if(warnings.begin(), warnings.end(), [&](const StoredWarning& w) {
      return w.row.idnum() == r.idnum() && w.row.direction() == d;
    });
    // The search covers rows added earlier in this request too, so two INSERT rows with the same
    // id and direction refuse the whole request. The same id with another direction is a separate
    // warning.
    if (r.actionenum() == INSERT && it != warnings.end()) return kWarningExists;
    if (r.actionenum() == UPDATE && it == warnings.end()) return kNoWarning;
    // The insertion may move the vector's storage, so the iterator it returns replaces the old
    // one.
    if (it == warnings.end()) it = warnings.insert(warnings.end(), StoredWarning{});
    *it = StoredWarning{};
    // The record was just reset, which also clears its fired marks: a warning that is set again
    // can fire again, even on the day it already did.
    WarningRow& w = it->row;
    w.set_contractcode(r.contractcode());
    w.set_scores(r.scores());
    w.set_warnmethod(r.warnmethod());
    w.set_actiontime(r.actiontime());
    w.set_actionenum(r.actionenum());
    w.set_isshow(r.isshow());
    w.set_currentprice(r.currentprice());
    w.set_direction(d);
    w.set_warningflag(r.warningflag());
    w.set_openprice(r.openprice());
    w.set_idnum(r.idnum());
    w.set_updatetime(localTime);
    w.set_subisactive(r.subisactive());
    w.set_marketcode(r.marketcode());
  }
  user.warnings = std::move(warnings);
  return "";
}

std::string GetWarnings(UserConfig& user, const Message&, Message& reply, const ConfigHooks&, const std::string&) {
  auto& rsp = static_cast<TradeRspGoldPriceWarningGet&>(reply);
  for (const StoredWarning& w : user.warnings) *rsp.add_goldpricewarningget() = w.row;
  return "";
}

std::string DeleteWarnings(UserConfig& user, const Message& request, Message&, const ConfigHooks&, const std::string&) {
  // A warning that is not there any more is gone as asked.
  for (const auto& d : static_cast<const TradeReqGoldPriceWarningDelete&>(request).goldpricewarningdelete()) {
    // The direction is not compared, so one entry removes all conditions stored under that id for
    // the contract.
    std::erase_if(user.warnings, [&](const StoredWarning& w) {
      return w.row.contractcode() == d.contractcode() && w.row.idnum() == d.idnum();
    });
  }
  return "";
}

std::string GetResults(UserConfig& user, const Message&, Message& reply, const ConfigHooks&, const std::string&) {
  auto& rsp = static_cast<TradeRsqWarningResultGet&>(reply);
  for (const auto& r : user.results) *rsp.add_warningresultget() = r;
  return "";
}

std::string ClearResults(UserConfig& user, const Message&, Message&, const ConfigHooks&, const std::string&) {
  user.results.clear();
  return "";
}

std::string SetBracketOrders(UserConfig& user, const Message& request, Message&, const ConfigHooks& hooks,
                             const std::string&) {
  // As in SetWarnings, the changes go to a copy, so a refused row undoes the rows before it.
  std::vector<BracketOrderRow> orders = user.orders;
  for (const auto& r : static_cast<const TradeReqBracketsOrderSet&>(request).bracketsset()) {
    const bool cancel = r.bracketactionsetenum() == BRACKETACTION_CANCEL;
    // A cancel only needs to identify its order, so the count is checked for the other actions
    // alone.
    if (r.contractcode().empty() || r.idnum().empty() || (!cancel && r.countnumber() <= 0)) return kBadBracket;
    // A take-profit and a stop-loss order share their id.
    auto it = std::find_if(orders.begin(), orders.end(), [&](const BracketOrderRow& o) {
      return o.idnum() == r.idnum() && o.bracketflagsetenum() == r.bracketflagsetenum();
    });
    // Cancelling takes out one order of a pair and leaves its partner. An order that is already
    // gone is no failure, since WatchBracketOrders may have removed it in the meantime.
    if (cancel) {
      if (it != orders.end()) orders.erase(it);
      continue;
    }
    // An existing order keeps its place in the list and has its fields replaced, including the
    // action, which decides whether WatchBracketOrders looks at it.
    if (it == orders.end()) it = orders.insert(orders.end(), BracketOrderRow{});
    it->set_contractcode(r.contractcode());
    it->set_orderid(r.orderid());
    it->set_oneventprice(r.oneventprice());
    it->set_bracketsetenum(r.bracketsetenum());
    it->set_countnumber(r.countnumber());
    it->set_bracketflagsetenum(r.bracketflagsetenum());
    it->set_idnum(r.idnum());
    it->set_bracketactionsetenum(r.bracketactionsetenum());
    // Milliseconds as decimal text, made from the clock's seconds: 1700000000 is stored as
    // "1700000000000".
    it->set_lastupdatetime(std::to_string(hooks.now() * 1000));
    it->set_orderprice(r.orderprice());
    it->set_isactive(r.isactive());
  }
  user.orders = std::move(orders);
  return "";
}

std::string GetBracketOrders(UserConfig& user, const Message&, Message& reply, const ConfigHooks&, const std::string&) {
  auto& rsp = static_cast<TradeRspBracketsOrderGet&>(reply);
  for (const auto& o : user.orders) *rsp.add_bracketsget() = o;
  return "";
}

std::string SetBrackets(UserConfig& user, const Message& request, Message&, const ConfigHooks& hooks,
                        const std::string&) {
  const auto& rows = static_cast<const TradeReqBracketsSet&>(request).bracketsset();
  // The rows are checked in a pass of their own because the second loop writes straight into the
  // user's map; a refusal there would leave half the request stored.
  for (const auto& r : rows) {
    if (r.contractcode().empty()) return kBadBracket;
  }
  for (const auto& r : rows) {
    // There is one row per contract code, so if a request names a code twice the later row wins.
    BracketRow& b = user.brackets[r.contractcode()];
    b.set_contractcode(r.contractcode());
    b.set_earnminprice(r.earnminprice());
    b.set_deficitminprice(r.deficitminprice());
    // The client's list form leaves the time to the server.
    b.set_lastupdatetime(r.lastupdatetime().empty() ? LocalStamp(hooks, "%Y%m%d%H%M%S") : r.lastupdatetime());
    b.set_isshow(r.isshow());
    b.set_contractmechanismcode(r.contractmechanismcode());
  }
  return "";
}

std::string GetBrackets(UserConfig& user, const Message&, Message& reply, const ConfigHooks&, const std::string&) {
  auto& rsp = static_cast<TradeRspBracketsGet&>(reply);
  for (const auto& [code, b] : user.brackets) *rsp.add_bracketsget() = b;
  return "";
}

std::string GetActiveContracts(UserConfig&, const Message&, Message& reply, const ConfigHooks& hooks,
                               const std::string&) {
  auto& rsp = static_cast<TradeRspActiveContractCodeGet&>(reply);
  // Counts only the contracts that pass the exchange test, so the order runs 1, 2, 3 without gaps
  // even when others lie between them.
  int order = 0;
  for (const ContractView& c : hooks.contracts()) {
    // Only the Shanghai contracts are traded through this account.
    if (c.exchange != kTradedExchange) continue;
    auto* a = rsp.add_activecontractcodeget();
    a->set_contractcode(c.code);
    a->set_contractmechanismname(c.exchangeName);
    a->set_contractmechanismcode(c.exchange);
    a->set_isactive(true);
    a->set_orderby(++order);
    a->set_countlimit(c.maxLots);
    // A code containing "T+D" is labelled as deferred delivery, and the rest as spot goods.
    a->set_goodsinstockordelay(c.code.find("T+D") != std::string::npos ? "延期" : "现货");
    a->set_minprice(c.tick);
    a->set_securitydepositproportion(c.marginRate);
    a->set_transactionfare(c.fareRate);
  }
  return "";
}

// Market and contract together identify a watch-list entry. Name and position do not count, so
// setting an entry with a new position changes the stored one instead of adding a second.
bool SameShare(const CommonOptionalShare& a, const CommonOptionalShare& b) {
  return a.marketcode() == b.marketcode() && a.contractcode() == b.contractcode();
}

// Merges the sent entries into the list; those not mentioned stay, and DeleteWatch is the way to
// remove them. The codes are checked first because the second loop changes the stored list
// directly.
std::string SetWatch(UserConfig& user, const Message& request, Message& reply, const ConfigHooks&, const std::string&) {
  const auto& req = static_cast<const ReqOptionalShareSet&>(request);
  for (const auto& c : req.common()) {
    if (c.contractcode().empty()) return kBadShare;
  }
  for (const auto& c : req.common()) {
    auto it = std::find_if(user.watch.begin(), user.watch.end(), [&](const auto& w) { return SameShare(w, c); });
    if (it == user.watch.end()) it = user.watch.insert(user.watch.end(), CommonOptionalShare{});
    *it = c;
  }
  // A write without a time keeps the earlier one. Handle makes sure that the placeholder it uses
  // for an empty write does not get this far.
  if (req.has_modifytime()) {
    user.hasModifyTime = true;
    user.modifyTime = req.modifytime();
  }
  static_cast<RspOptionalShareSet&>(reply).set_dealtype(0);
  return "";
}

std::string GetWatch(UserConfig& user, const Message&, Message& reply, const ConfigHooks&, const std::string&) {
  auto& rsp = static_cast<RspOptionalShareGet&>(reply);
  // Sorts a copy, so reading does not alter the stored order. The stable sort leaves entries with
  // equal positions in the order they were stored.
  std::vector<CommonOptionalShare> sorted = user.watch;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.orderby() < b.orderby(); });
  for (const auto& c : sorted) *rsp.add_common() = c;
  if (user.hasModifyTime) rsp.set_modifytime(user.modifyTime);
  return "";
}

std::string DeleteWatch(UserConfig& user, const Message& request, Message&, const ConfigHooks&, const std::string&) {
  for (const auto& c : static_cast<const ReqOptionalShareDelete&>(request).common()) {
    std::erase_if(user.watch, [&](const auto& w) { return SameShare(w, c); });
  }
  return "";
}

// Handle calls the result without testing it for null, so each id that IsConfigRequest accepts
// needs a case in this switch.
Handler HandlerOf(int msgId) {
  switch (msgId) {
    case Config_ReqTradeBaseConfigSet: return SetBase;
    case Config_ReqTradeBaseConfigGet: return GetBase;
    case Config_ReqTradeReqGoldPriceWarningSet: return SetWarnings;
    case Config_ReqTradeReqGoldPriceWarningGet: return GetWarnings;
    case Config_ReqTradeReqGoldPriceWarningDelete: return DeleteWarnings;
    case Config_ReqTradeReqWarningResultGet: return GetResults;
    case Config_ReqTradeReqWarningResultClearAll: return ClearResults;
    case Config_ReqTradeReqBracketsOrderSet: return SetBracketOrders;
    case Config_ReqTradeReqBracketsOrderGet: return GetBracketOrders;
    case Config_ReqTradeReqBracketsGet: return GetBrackets;
    case Config_ReqTradeReqBracketsSet: return SetBrackets;
    case Config_ReqActiveContractCodeGet: return GetActiveContracts;
    case Config_ReqOptionalShareSet: return SetWatch;
    case Config_ReqOptionalShareGet: return GetWatch;
    case Config_ReqOptionalShareDelete: return DeleteWatch;
    default: return nullptr;
  }
}

}  // namespace

// The clock, contracts and quote hooks must be set, as they are called without a test. The others
// may be empty: no startingWatch means an empty first watch list, no push means results are only
// stored, and no closeOrder makes each triggered bracket order count as refused.
ConfigService::ConfigService(ConfigHooks hooks) : hooks_(std::move(hooks)) {}

// Defined here because destroying the map's unique_ptr<UserConfig> entries needs the complete
// type.
ConfigService::~ConfigService() = default;

// Returns the user's record and creates it on first use. Users restored by LoadState already have
// one, so neither the default switches nor the starting watch list are applied to them. The
// reference holds until LoadState replaces the map.
UserConfig& ConfigService::User(const std::string& userId) {
  auto& user = users_[userId];
  if (!user) {
    user = std::make_unique<UserConfig>();
    // Every switch is on until the user says otherwise.
    auto& b = user->base;
    b.set_isshowfundscolumn(true);
    b.set_isordersconfirm(true);
    b.set_isfastpcfsconfirm(true);
    b.set_isorderremoveconfirm(true);
    b.set_isorderallremoveconfirm(true);
    b.set_isautobrackets(true);
    if (hooks_.startingWatch) {
      int order = 0;
      for (const quote::WatchEntry& entry : hooks_.startingWatch(userId)) {
        CommonOptionalShare& share = user->watch.emplace_back();
        share.set_marketcode(entry.marketCode);
        share.set_contractcode(entry.contractCode);
        share.set_contractname(entry.contractName);
        // Positions start at 0 and follow the hook's order, which GetWatch then reproduces.
        share.set_orderby(order++);
      }
    }
  }
  return *user;
}

// ---- The state file ------------------------------------------------------------------

namespace {

// A row as protobuf's JSON form writes it, inside the state's document.
void PutRow(rapidjson::Writer<rapidjson::StringBuffer>& w, const Message& row) {
  std::string json;
  google::protobuf::util::MessageToJsonString(row, &json);
  // RawValue copies the text as it stands; the writer adds only the separators around it.
  w.RawValue(json.data(), json.size(), rapidjson::kObjectType);
}

template <typename Row>
void PutRows(rapidjson::Writer<rapidjson::StringBuffer>& w, const char* name, const std::vector<Row>& rows) {
  w.Key(name);
  w.StartArray();
  for (const Row& row : rows) PutRow(w, row);
  w.EndArray();
}

// The member of an object; null when absent or when the value is no object.
const rapidjson::Value* Find(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  const auto it = object.FindMember(name);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

// A row from its JSON form; false when the value is none.
bool TakeRow(const rapidjson::Value& value, Message& row) {
  if (!value.IsObject()) return false;
  // Protobuf's JSON parser takes text, so the parsed value is written out again before it is
  // handed over.
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> w(text);
  value.Accept(w);
  google::protobuf::util::JsonParseOptions options;
  options.ignore_unknown_fields = true;  // a field an older build does not know
  return google::protobuf::util::JsonStringToMessage(text.GetString(), &row, options).ok();
}

// A missing member counts as an empty list, while a member that is no array or holds a bad row is
// damage. The caller must pass an object. After a failure the rows may be half filled, and
// LoadState drops them with the rest.
template <typename Row>
bool TakeRows(const rapidjson::Value& user, const char* name, std::vector<Row>& rows) {
  const auto it = user.FindMember(name);
  if (it == user.MemberEnd()) return true;
  if (!it->value.IsArray()) return false;
  for (const rapidjson::Value& item : it->value.GetArray()) {
    if (!TakeRow(item, rows.emplace_back())) return false;
  }
  return true;
}

}  // namespace

// Writes one object keyed by user id. The member names are the ones LoadState looks up, so a name
// changed here has to change there too.
std::string ConfigService::StateJson() const {
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> w(text);
  w.StartObject();
  for (const auto& [userId, user] : users_) {
    w.Key(userId.c_str(), static_cast<rapidjson::SizeType>(userId.size()));
    w.StartObject();
    w.Key("base");
    PutRow(w, user->base);
    w.Key("warnings");
    w.StartArray();
    for (const StoredWarning& warning : user->warnings) {
      w.StartObject();
      w.Key("row");
      PutRow(w, warning.row);
      w.Key("fired");
      w.Bool(warning.fired);
      w.Key("firedDay");
      w.String(warning.firedDay.c_str());
      w.EndObject();
    }
    w.EndArray();
    PutRows(w, "results", user->results);
    PutRows(w, "watch", user->watch);
    // Written only when a time is known, because LoadState restores hasModifyTime from the
    // presence of this member.
    if (user->hasModifyTime) {
      w.Key("modifyTime");
      w.Int64(user->modifyTime);
    }
    // Only the rows are saved; each holds its contract code, from which LoadState rebuilds the
    // map's keys.
    std::vector<BracketRow> brackets;
    for (const auto& [code, row] : user->brackets) brackets.push_back(row);
    PutRows(w, "brackets", brackets);
    PutRows(w, "bracketOrders", user->orders);
    w.EndObject();
  }
  w.EndObject();
  return text.GetString();
}

bool ConfigService::LoadState(const std::string& json, std::string& error) {
  rapidjson::Document doc;
  doc.Parse(json.c_str(), json.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    error = "the configuration is no JSON object";
    return false;
  }
  // Everything is read into a local map that replaces users_ at the very end. An error return
  // before that leaves the current settings as they were.
  std::map<std::string, std::unique_ptr<UserConfig>> users;
  for (const auto& member : doc.GetObject()) {
    const std::string userId = member.name.GetString();
    const rapidjson::Value& v = member.value;
    auto user = std::make_unique<UserConfig>();
    std::vector<BracketRow> brackets;
    bool ok = v.IsObject() && TakeRows(v, "results", user->results) && TakeRows(v, "watch", user->watch) &&
              TakeRows(v, "brackets", brackets) && TakeRows(v, "bracketOrders", user->orders);
    if (ok) {
      const auto base = v.FindMember("base");
      ok = base == v.MemberEnd() || TakeRow(base->value, user->base);
    }
    const auto warnings = ok ? v.FindMember("warnings") : v.MemberEnd();
    if (warnings != v.MemberEnd()) {
      ok = warnings->value.IsArray();
      for (auto it = ok ? warnings->value.Begin() : nullptr; ok && it != warnings->value.End(); ++it) {
        const rapidjson::Value* row = Find(*it, "row");
        const rapidjson::Value* fired = Find(*it, "fired");
        const rapidjson::Value* day = Find(*it, "firedDay");
        StoredWarning& warning = user->warnings.emplace_back();
        // The row and both marks are required. Without the marks it would be unknown whether the
        // warning had already fired.
        ok = row != nullptr && fired != nullptr && fired->IsBool() && day != nullptr && day->IsString() &&
             TakeRow(*row, warning.row);
        if (ok) {
          warning.fired = fired->GetBool();
          warning.firedDay = day->GetString();
        }
      }
    }
    if (ok) {
      const auto time = v.FindMember("modifyTime");
      user->hasModifyTime = time != v.MemberEnd();
      // The time must be a JSON integer within 64 bits; a quoted number is taken as damage.
      ok = !user->hasModifyTime || time->value.IsInt64();
      if (ok && user->hasModifyTime) user->modifyTime = time->value.GetInt64();
    }
    if (!ok) {
      error = "the configuration of user " + userId + " is damaged";
      return false;
    }
    for (BracketRow& row : brackets) user->brackets[row.contractcode()] = std::move(row);
    users[userId] = std::move(user);
  }
  users_ = std::move(users);
  return true;
}

// WatchWarnings takes the day from the first ten characters, so the date has to stay in front at
// this width.
std::string ConfigService::LocalTime() const { return LocalStamp(hooks_, "%Y-%m-%d %H:%M:%S"); }

// Returns false, with the reply untouched, when the bytes are no BaseMsg or have no head;
// ConfigPeer then closes the connection. Other problems are reported inside a reply, and the
// result is true.
bool ConfigService::Handle(const std::string& request, std::string& reply) {
  BaseMsg in;
  if (!in.ParseFromString(request)) return false;
  BaseMsg out;
  if (!Handle(in, out)) return false;
  reply = out.SerializeAsString();
  return true;
}

bool ConfigService::Handle(const BaseMsg& in, BaseMsg& out) {
  if (!in.has_head()) return false;
  const uint64_t reqId = in.head().reqid();
  const int msgId = in.head().has_msgid() ? static_cast<int>(in.head().msgid()) : 0;
  if (!IsConfigRequest(msgId)) {
    // The reply id is named only if the request is odd and both it and the next id have a body
    // type. Otherwise 0 is passed and the error goes out without a message id.
    const bool request = NewBody(msgId) && NewBody(msgId + 1) && msgId % 2 == 1;
    ErrorReply(reqId, request ? msgId + 1 : 0, kUnsupportedCode, "不支持的请求", out);
    return true;
  }
  const int replyId = msgId + 1;
  std::unique_ptr<Message> body = NewBody(msgId);
  // The partial parse accepts a body whose required fields are missing, which lets the watch-list
  // case below be completed before the check. The other requests get the same check in the else
  // branch.
  bool parsed = in.has_body() && in.body().has_msgdata() && body->ParsePartialFromString(in.body().msgdata());
  if (parsed && msgId == Config_ReqOptionalShareSet) {
    // The client leaves the time out of an empty watch-list write.
    auto& share = static_cast<ReqOptionalShareSet&>(*body);
    // A time of 0 is filled in just long enough for IsInitialized to pass and is then cleared. If
    // it stayed, SetWatch would store 0 as the time of the last change.
    const bool timeless = !share.has_modifytime() && share.common_size() == 0;
    if (timeless) share.set_modifytime(0);
    parsed = share.IsInitialized();
    if (timeless) share.clear_modifytime();
  } else if (parsed) {
    parsed = body->IsInitialized();
  }
  const ReqConfigHead* head = parsed ? RequestHead(*body) : nullptr;

  std::unique_ptr<Message> reply = NewBody(replyId);
  std::string failure;
  // When no head can be read from the body, the envelope's sender is named in the refusal instead.
  std::string userId = head ? head->huserid() : in.head().sender();
  if (!head) {
    failure = kMalformed;
  } else if (head->huserid().empty()) {
    failure = kNoUser;
  } else if (in.head().sender() != head->huserid()) {
    failure = kOtherSender;
  } else {
    Log(LogLevel::kDebug, "tradecfg: request %d of %s", msgId, userId.c_str());
    // Reached only when the body's user id is present and equals the sender, so a request refused
    // on its head creates no user record.
    failure = HandlerOf(msgId)(User(userId), *body, *reply, hooks_, LocalTime());
  }
  if (!failure.empty()) {
    // Nothing of a refused request is answered but its head.
    reply = NewBody(replyId);
    Log(LogLevel::kDebug, "tradecfg: request %d of %s refused: %s", msgId, userId.c_str(), failure.c_str());
  }
  SetReplyHead(*reply, userId, failure.empty(), failure.empty() ? kOk : failure);
  // Runs after SetReplyHead so that the real code and text are in place and only the gaps get
  // defaults. It must come before serializing, which expects all required fields.
  FillRequired(*reply);

  out.Clear();
  out.mutable_head()->set_reqid(reqId);
  out.mutable_head()->set_msgid(static_cast<EnumMsgID>(replyId));
  out.mutable_body()->set_msgdata(reply->SerializeAsString());
  return true;
}

// ---- Watching the market ------------------------------------------------------------

void ConfigService::Watch() {
  // Each call compares the latest quotes once, so a price that touches a level and turns back
  // between two calls goes unnoticed.
  for (auto& [userId, user] : users_) {
    WatchWarnings(userId, *user);
    WatchBracketOrders(userId, *user);
  }
}

void ConfigService::WatchWarnings(const std::string& userId, UserConfig& user) {
  if (user.warnings.empty()) return;
  const std::string now = LocalTime();
  const std::string today = now.substr(0, 10);
  for (StoredWarning& w : user.warnings) {
    const WarningRow& row = w.row;
    if (!row.subisactive() || !row.isshow()) continue;
    // An ONLY_ONE warning is held back by its fired mark for good, any other by the day it last
    // fired. The latter is ready again once the date changes in the exchanges' zone.
    if (row.warnmethod() == ONLY_ONE ? w.fired : w.firedDay == today) continue;
    ContractView q;
    // Without a quote or a last price the warning stays armed for the next call.
    if (!hooks_.quote(row.contractcode(), row.marketcode(), q) || q.last <= 0) continue;
    const double s = row.scores();
    const double p = q.last;
    // Percent against the previous close: from 500 to 510 gives 2. Without a previous close it is
    // 0, and the two percent conditions below test for that themselves.
    const double change = q.preClose > 0 ? (p - q.preClose) / q.preClose * 100 : 0;
    bool met = false;
    int decimals = q.decimals;
    switch (row.direction()[0]) {
      case '1':  // the price reaches a level from below
      case '5':  // the upper limit
        met = s > 0 && p >= s;
        break;
      case '2':
      case '6': met = s > 0 && p <= s; break;
      case '3':  // the day's rise in percent
        met = s > 0 && q.preClose > 0 && change >= s;
        decimals = 2;
        break;
      case '4':
        // The fall is given as a positive score, hence the changed sign: from 500 to 490 the
        // change is -2, and a score of 1.5 is met because 2 >= 1.5.
        met = s > 0 && q.preClose > 0 && -change >= s;
        decimals = 2;
        break;
      default: break;
    }
    if (!met) continue;
    w.fired = true;
    w.firedDay = today;
    // The same text is stored as the result's reason and pushed to the user. The score is written
    // as a string, with the contract's decimals for price levels and two for percentages.
    const std::string tip = "{\"contractCode\":" + JsonText(row.contractcode()) +
                            ",\"directionFlag\":" + JsonText(row.direction()) + ",\"idNum\":" + JsonText(row.idnum()) +
                            ",\"score\":" + JsonText(Decimal(s, decimals)) + ",\"userI\":" + JsonText(userId) + "}";
    auto& result = user.results.emplace_back();
    result.set_contractcode(row.contractcode());
    result.set_warningtime(now);
    result.set_warningreason(tip);
    result.set_updatetime(now);
    Log(LogLevel::kInfo, "tradecfg: warning %s (condition %s) of %s on %s fired at %s", row.idnum().c_str(),
        row.direction().c_str(), userId.c_str(), row.contractcode().c_str(), Decimal(p, q.decimals).c_str());
    // The result is already stored at this point, so GetResults returns it whether or not a push
    // takes place.
    if (hooks_.push) hooks_.push(userId, tip);
  }
}

void ConfigService::WatchBracketOrders(const std::string& userId, UserConfig& user) {
  std::vector<std::string> doneIds;  // pairs whose partner is to go
  for (BracketOrderRow& o : user.orders) {
    const auto action = o.bracketactionsetenum();
    // Orders already sent stay in the list but no longer have one of these actions, so they are
    // not sent twice.
    if (action != BRACKETACTION_NEW && action != BRACKETACTION_UPDATE) continue;
    // The partner triggered earlier in this same pass. It has not been erased yet, so without this
    // test both orders of a pair could close the position.
    if (std::find(doneIds.begin(), doneIds.end(), o.idnum()) != doneIds.end()) continue;
    ContractView q;
    if (o.oneventprice() <= 0 || !hooks_.quote(o.contractcode(), "", q) || !q.tradable || q.last <= 0) continue;
    // S sells a long position, B buys a short one back.
    const bool sell = o.bracketsetenum() == S;
    const bool earn = o.bracketflagsetenum() == BRACKETFLAG_EARN;
    const bool above = q.last >= o.oneventprice();
    const bool below = q.last <= o.oneventprice();
    // Selling to take profit and buying to stop a loss wait for a rise; selling to stop a loss and
    // buying to take profit wait for a fall. A sell with BRACKETFLAG_EARN and a trigger of 510
    // goes off at a last price of 511, while a buy with that flag would need 510 or less.
    if (!(sell == earn ? above : below)) continue;
    // The order price is the last price moved by that many ticks, towards a fill.
    double price = q.last + (sell ? -1 : 1) * o.orderprice() * q.tick;
    if (price <= 0) price = q.tick;
    std::string orderNo;
    const int64_t code = hooks_.closeOrder ? hooks_.closeOrder(userId, o.contractcode(), sell ? "s" : "b", price,
                                                               o.countnumber(), orderNo)
                                           : -1;
    // Noted whether or not the order was accepted, because either outcome ends the pair.
    doneIds.push_back(o.idnum());
    if (code == 0) {
      // A sent order is kept with its order number, so GetBracketOrders can still show it.
      o.set_orderid(orderNo);
      o.set_bracketactionsetenum(BRACKETACTION_SENDTOSZ);
      o.set_lastupdatetime(std::to_string(hooks_.now() * 1000));
      Log(LogLevel::kInfo, "tradecfg: bracket order %s of %s on %s sent as order %s", o.idnum().c_str(), userId.c_str(),
          o.contractcode().c_str(), orderNo.c_str());
    } else {
      // Refused (no such account, no position left): the pair cannot run.
      o.set_bracketactionsetenum(BRACKETACTION_CANCEL);
      Log(LogLevel::kInfo, "tradecfg: bracket order %s of %s on %s refused by the trade server (%lld)",
          o.idnum().c_str(), userId.c_str(), o.contractcode().c_str(), static_cast<long long>(code));
    }
  }
  // A pair ends with its first order: the other one and a refused one go.
  std::erase_if(user.orders, [&](const BracketOrderRow& o) {
    // If the take-profit order with id "7" was sent, it stays and the stop-loss order with id "7"
    // goes; if it was refused, both go. Erasing waits until the loop is over because it would
    // invalidate the loop's iterators.
    if (std::find(doneIds.begin(), doneIds.end(), o.idnum()) == doneIds.end()) return false;
    return o.bracketactionsetenum() != BRACKETACTION_SENDTOSZ;
  });
}

}  // namespace ztsim::tradecfg
