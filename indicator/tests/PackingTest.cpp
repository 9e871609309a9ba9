// Reply packing and the request road, called directly: what each request
// shape is answered with, and which requests get no reply at all.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/message_differencer.h>

#include "indicator/indicate/Handlers.h"
#include "indicator/indicate/Indicators.h"
#include "indicator/indicate/ReplySize.h"
#include "indicator/tests/ServiceTestSupport.h"

namespace {

using namespace ds_test;
using google::protobuf::util::MessageDifferencer;

// Asks for the type MA once and adds one parameter set for each number, so an empty list gives a
// request that names MA without any set. A times value of 5 shortens the Time list to 5 entries;
// left out, the list covers all the closes.
ztproto::IndiReq MaRequest(int closes, std::initializer_list<int64_t> sets, int times = -1) {
  ztproto::IndiReq req;
  *req.mutable_srcdata() = MakeKLines(closes, times);
  req.add_types(ztproto::MA);
  for (int64_t n : sets) req.add_ma()->set_n(n);
  return req;
}

// Results line up with the end of the K-lines, since the first values of a moving series have no
// full window behind them. n must not exceed the number of times.
std::vector<int64_t> LastTimes(const ztproto::QuoteKline& k, int n) {
  return std::vector<int64_t>(k.time().end() - n, k.time().end());
}

TEST(PackingTest, EmptyTypesGiveAnEmptyReplyThatIsStillSent) {
  ztproto::IndiReq req;
  *req.mutable_srcdata() = MakeKLines(10);
  const auto rsp = indicate::CalcAndPack(req);
  // The reply object is present although it serializes to nothing. Presence, not size, decides
  // whether an answer goes out.
  ASSERT_TRUE(rsp);
  EXPECT_EQ(rsp->ByteSizeLong(), 0u);

  const auto reply = DecodeReply(*indicate::ServeRequest(Envelope(77, req)));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->msg.head().reqid(), 77u);
  EXPECT_EQ(reply->msg.head().msgid(), ztproto::Msg_IndiRsp);
  EXPECT_EQ(reply->rsp.ByteSizeLong(), 0u);
}

TEST(PackingTest, TheReplyHeadHoldsOnlyTheRequestIdAndMsgId6) {
  ztproto::BaseMsg msg;
  // A value above the signed 64-bit range, so a request id that passed through a signed or
  // narrower type on its way would show.
  msg.mutable_head()->set_reqid(0xFFFFFFFFFFFFFFF0ull);
  msg.mutable_head()->set_msgid(ztproto::Msg_Request);
  msg.mutable_head()->set_sender("dc");
  msg.mutable_head()->set_token("t");
  msg.mutable_head()->mutable_error()->set_code(1);
  msg.mutable_body()->set_msgdata(MaRequest(10, {5}).SerializeAsString());
  const std::string bytes = *indicate::ServeRequest(msg.SerializeAsString());
  const auto reply = DecodeReply(bytes);
  ASSERT_TRUE(reply);
  // Encoding the decoded reply again gives the same bytes, so decoding lost nothing.
  EXPECT_EQ(reply->msg.SerializeAsString(), bytes);
  ztproto::BaseHead want;
  want.set_reqid(0xFFFFFFFFFFFFFFF0ull);
  want.set_msgid(ztproto::Msg_IndiRsp);
  // Compares against a head with just two fields set, so a sender, token or error copied from the
  // request would make the two differ.
  EXPECT_TRUE(MessageDifferencer::Equals(reply->msg.head(), want)) << reply->msg.head().DebugString();
}

TEST(PackingTest, MaSetsAreAnsweredInOrderWithTheirOwnCodes) {
  LogCapture log;
  const auto req = MaRequest(10, {5, 0});
  const auto rsp = indicate::CalcAndPack(req);
  ASSERT_TRUE(rsp);
  ASSERT_EQ(rsp->ma_size(), 2);
  const auto& ok = rsp->ma(0);
  EXPECT_EQ(ok.errcode(), ztproto::ErrIndiOK);
  // With N = 5 over 10 closes there are 10 - 5 + 1 = 6 averages, paired with the last six times.
  EXPECT_EQ(std::vector<int64_t>(ok.time().begin(), ok.time().end()), LastTimes(req.srcdata(), 6));
  ASSERT_EQ(ok.ma_size(), 6);
  double sum = 0;
  // The last average covers the closes at 5 to 9, the five most recent.
  for (int i = 5; i < 10; ++i) sum += req.srcdata().close(i);
  EXPECT_DOUBLE_EQ(ok.ma(5), sum / 5);

  // A failed set keeps its slot in the reply, with a code and no data. Callers can therefore match
  // answers to sets by index, and the position in the log line is that same index.
  const auto& zero = rsp->ma(1);
  EXPECT_EQ(zero.errcode(), ztproto::ErrIndiZero);
  EXPECT_EQ(zero.time_size() + zero.ma_size(), 0);
  EXPECT_TRUE(log.Has("Req_MA IsAllPosi error:N:0,pos:1"));
}

// The MA sets that fit are computed side by side: every answer, and the
// lines of those that fail, are those each set gets in a request of its own.
TEST(PackingTest, MaSetsComputedTogetherAnswerAsEachAlone) {
  // Over 500 closes the 0 fails as zero and the 600 as too long, while 2^32 + 30 counts as 30.
  // Failing sets stand between good ones so that a mix-up of slots would be noticed.
  const std::initializer_list<int64_t> sets = {5, 0, 10, 600, 20, 60, (int64_t{1} << 32) + 30};
  auto errors = [](const LogCapture& log) {
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines()) {
      // Leaving out the first letter matches "error" and "Error" alike. Other lines are dropped
      // because the two runs need not log the same number of them.
      if (line.find("rror") != std::string::npos) lines.push_back(line);
    }
    return lines;
  };
  std::vector<std::string> alone;
  std::vector<ztproto::MaRsp> answers;
  int pos = 0;
  for (int64_t n : sets) {
    // A fresh capture for each request keeps the lines of one set from being counted again for the
    // next.
    LogCapture log;
    const auto rsp = indicate::CalcAndPack(MaRequest(500, {n}));
    ASSERT_TRUE(rsp);
    ASSERT_EQ(rsp->ma_size(), 1);
    answers.push_back(rsp->ma(0));
    // Taken by value because the text is rewritten: the set 600 logs "pos:0" when alone, which
    // becomes "pos:3", its place in the joint request.
    for (std::string line : errors(log)) {
      // Alone a set is at position 0.
      const auto at = line.rfind("pos:0");
      if (at != std::string::npos) line.replace(at, 5, "pos:" + std::to_string(pos));
      alone.push_back(line);
    }
    ++pos;
  }
  LogCapture log;
  const auto together = indicate::CalcAndPack(MaRequest(500, sets));
  ASSERT_TRUE(together);
  ASSERT_EQ(together->ma_size(), static_cast<int>(answers.size()));
  for (size_t i = 0; i < answers.size(); ++i) {
    // Compares serialized bytes, so computing the sets together must give the very same doubles,
    // not merely close ones.
    EXPECT_EQ(together->ma(static_cast<int>(i)).SerializeAsString(), answers[i].SerializeAsString()) << "set " << i;
  }
  // The order counts too: error lines must come in the order of the sets, however the work is
  // shared out.
  EXPECT_EQ(errors(log), alone);
  // Makes sure the comparison above was not between two empty lists.
  for (const char* line : {"Req_MA IsAllPosi error:N:0,pos:1", "Req_MA MAs error:ErrIndiLenLess pos:3"}) {
    EXPECT_NE(std::find(alone.begin(), alone.end(), line), alone.end()) << line;
  }
}

// Per-set codes: each case is one MA request and the one response it gets.
TEST(PackingTest, PerSetCodes) {
  struct Case {
    const char* what;
    ztproto::IndiReq req;
    ztproto::IndiError code;
    const char* line;
  };
  // Asking for MA without a set still gives one entry in the MA list, which carries the parse
  // error.
  ztproto::IndiReq noSet = MaRequest(10, {});
  const Case cases[] = {
      {"no Ma set", noSet, ztproto::ErrIndiParamParse, "Req_MA GetMA error:not find any MaReq"},
      {"too few closes", MaRequest(2, {3}), ztproto::ErrIndiLenLess, "Req_MA MAs error:ErrIndiLenLess pos:0"},
      // Only the low 32 bits count: 2^32 is 0.
      {"parameter 2^32", MaRequest(10, {int64_t{1} << 32}), ztproto::ErrIndiZero, "Req_MA IsAllPosi error:N:0,pos:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    const auto rsp = indicate::CalcAndPack(c.req);
    ASSERT_TRUE(rsp);
    ASSERT_EQ(rsp->ma_size(), 1);
    EXPECT_EQ(rsp->ma(0).errcode(), c.code);
    // An entry with an error code carries neither times nor values.
    EXPECT_EQ(rsp->ma(0).time_size() + rsp->ma(0).ma_size(), 0);
    EXPECT_TRUE(log.Has(c.line));
  }
}

// A Time list shorter than a result cannot pair every value with a time:
// that set fails, the others are answered.
TEST(PackingTest, ShortTimeFailsOnlyTheSetsItCannotCover) {
  LogCapture log;
  // Ten closes but five times: N = 5 yields 6 values, one more than there are times, and fails; N
  // = 8 yields 3 values and fits.
  const auto rsp = indicate::CalcAndPack(MaRequest(10, {5, 8}, 5));
  ASSERT_TRUE(rsp);
  EXPECT_TRUE(log.Has("Req_MA MAs error:ErrIndiLenNotEqual pos:0"));
  ASSERT_EQ(rsp->ma_size(), 2);
  EXPECT_EQ(rsp->ma(0).errcode(), ztproto::ErrIndiLenNotEqual);
  EXPECT_EQ(rsp->ma(1).errcode(), ztproto::ErrIndiOK);
  EXPECT_EQ(rsp->ma(1).ma_size(), 3);
  EXPECT_EQ(rsp->ma(1).time_size(), 3);
}

TEST(PackingTest, HighParameterBitsAreIgnored) {
  const auto low = indicate::CalcAndPack(MaRequest(10, {5}));
  // 2^32 + 5 has the low 32 bits of 5, so both requests must give equal replies, with no error for
  // the large number.
  const auto high = indicate::CalcAndPack(MaRequest(10, {(int64_t{1} << 32) + 5}));
  ASSERT_TRUE(low && high);
  EXPECT_TRUE(MessageDifferencer::Equals(*low, *high));
}

// The type list comes back as it was sent, duplicates included, but the two sets are answered
// once: the MA list holds 2 entries, not 4.
TEST(PackingTest, RepeatedTypesAreEchoedWithOneList) {
  auto req = MaRequest(10, {5, 3});
  req.add_types(ztproto::MA);
  const auto rsp = indicate::CalcAndPack(req);
  ASSERT_TRUE(rsp);
  ASSERT_EQ(rsp->types_size(), 2);
  EXPECT_EQ(rsp->types(1), ztproto::MA);
  EXPECT_EQ(rsp->ma_size(), 2);
}

TEST(PackingTest, AnUnknownTypeLeavesTheWholeRequestUnanswered) {
  LogCapture log;
  // [MA, 99]: the value outside the enumeration is appended as a raw field.
  const std::string body = MaRequest(10, {5}).SerializeAsString() + std::string("\x08\x63", 2);
  ztproto::IndiReq req;
  // Parsing has to succeed, so that the refusal below comes from the unknown type and not from
  // damaged bytes. The valid MA set is not answered on its own either.
  ASSERT_TRUE(req.ParseFromString(body));
  EXPECT_FALSE(indicate::CalcAndPack(req));
  EXPECT_TRUE(log.Has("CalcAndPack:NOT find matched indicator:99"));
  // The same refusal one level up: ServeRequest turns the missing reply into no bytes at all and
  // adds a log line of its own.
  EXPECT_FALSE(indicate::ServeRequest(Envelope(1, body)));
  EXPECT_TRUE(log.Has("CalcAndPack error"));
}

// The message id of the request does not choose how the body is read. The replies are equal byte
// for byte, so the id is not echoed either.
TEST(PackingTest, AnyMsgIdWithAnIndiReqBodyIsAnswered) {
  const auto req = MaRequest(10, {5});
  const auto one = indicate::ServeRequest(Envelope(9, req.SerializeAsString(), ztproto::Msg_Request));
  const auto five = indicate::ServeRequest(Envelope(9, req.SerializeAsString(), ztproto::Msg_IndiReq));
  ASSERT_TRUE(one && five);
  EXPECT_EQ(*one, *five);
}

TEST(PackingTest, UndecodableRequestsGetNoReply) {
  // SrcData is a required field, so this message can be built but not fully initialized. It is
  // serialized with the partial variant below, which skips the check for required fields.
  ztproto::IndiReq noSrc;
  noSrc.add_types(ztproto::MA);
  noSrc.add_ma()->set_n(5);
  ztproto::BaseMsg noBody;
  noBody.mutable_head()->set_reqid(3);
  // A MaReq without its required N.
  std::string missingParam = MaRequest(10, {}).SerializeAsString() + std::string("\x1a\x00", 2);
  struct Case {
    const char* what;
    std::string data;
    const char* line;
  };
  // Decoding has two stages, and the expected line tells which one refused: first the envelope
  // with its required request id, then the IndiReq in its body. A missing body passes the first
  // stage and fails the second, as an empty IndiReq lacks required fields.
  const Case cases[] = {
      {"no SrcData", Envelope(1, noSrc.SerializePartialAsString()), "unmarshal req failed:"},
      {"no body", noBody.SerializeAsString(), "unmarshal req failed:"},
      {"parameter without its field", Envelope(1, missingParam), "unmarshal req failed:"},
      {"body not an IndiReq", Envelope(1, std::string("\xff\xff\xff", 3)), "unmarshal req failed:"},
      {"no ReqID", std::string("\x0a\x02\x48\x01", 4), "unmarshal basemsg failed:"},
      {"not an envelope", "garbage!", "unmarshal basemsg failed:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    EXPECT_FALSE(indicate::ServeRequest(c.data));
    // Exactly one line, so a failure in the first stage must not go on to report the second as
    // well.
    EXPECT_EQ(log.Count(c.line), 1u);
  }
}

// The bound reckoned from a request holds its reply, and not by much when
// every set is computed; a request whose bound passes the limit gets no
// reply and one line.
TEST(PackingTest, ARequestWhoseReplyCouldPassTheLimitGetsNoReply) {
  const auto req = FifteenIndicators(1000);
  // The bound must also hold where sets fail: three K-lines are too few for most windows, and in
  // the last request 0 is invalid and 3000 exceeds the 2000 closes.
  for (const auto& r : {req, FifteenIndicators(3), MaRequest(2000, {5, 10, 20, 0, 3000})}) {
    const auto reply = DecodeReply(*indicate::ServeRequest(Envelope(9, r)));
    ASSERT_TRUE(reply);
    EXPECT_LE(reply->rsp.ByteSizeLong(), indicate::ReplyBytesBound(r));
  }
  const size_t chart = DecodeReply(*indicate::ServeRequest(Envelope(9, req)))->rsp.ByteSizeLong();
  // Keeps the estimate useful: for a request that is computed in full, the bound may exceed the
  // real size by half at most, or fair requests would be refused.
  EXPECT_LE(indicate::ReplyBytesBound(req), chart * 3 / 2);
  const size_t bound = indicate::ReplyBytesBound(req);
  LogCapture log;
  // One byte below the bound is refused, and the bound itself is accepted further down, so the
  // limit is inclusive. The decision rests on the bound and not on the real size, which may be
  // smaller.
  EXPECT_FALSE(indicate::ServeRequest(Envelope(9, req), bound - 1));
  EXPECT_EQ(log.Count("request 9 refused: its reply could take " + std::to_string(bound) + " bytes, more than " +
                      std::to_string(bound - 1)),
            1u);
  EXPECT_TRUE(indicate::ServeRequest(Envelope(9, req), bound));
  // Five hundred sets over many K-lines pass the default limit by far.
  ztproto::IndiReq many = MaRequest(20000, {});
  // Each set gives 20000 - 5 + 1 = 19996 averages of 8 bytes, so 500 sets need about 80 million
  // bytes before any times are added.
  for (int i = 0; i < 500; ++i) many.add_ma()->set_n(5);
  EXPECT_GT(indicate::ReplyBytesBound(many), indicate::kMaxReplyBytes);
  EXPECT_FALSE(indicate::ServeRequest(Envelope(10, many)));
}

// Every type lands in its own list, with its series in the order of the
// wire fields: each list equals the formula's own result.
TEST(PackingTest, FifteenTypesFillTheirOwnListsFieldByField) {
  const auto req = FifteenIndicators(300);
  const auto rsp = indicate::CalcAndPack(req);
  ASSERT_TRUE(rsp);
  ASSERT_EQ(rsp->types_size(), 15);
  const auto& k = req.srcdata();
  // The spans only point into the request's fields, so req must stay alive and unchanged while src
  // is in use.
  auto span = [](const auto& f) { return std::span(f.data(), static_cast<size_t>(f.size())); };
  // Filled by position, and high comes before open. The order has to follow the members of KLine,
  // not the usual open, high, low, close.
  const indicate::KLine src{span(k.time()), span(k.high()),  span(k.open()),
                            span(k.low()),  span(k.close()), span(k.volume())};
  using S = std::vector<std::vector<double>>;
  // The formula's series for the first set of the type, in wire order.
  auto expected = [&](int type) -> std::pair<std::vector<int64_t>, S> {
    using namespace indicate;
    // The parameters must equal those of the first set FifteenIndicators puts in for each type,
    // because entry 0 of each list is what gets compared. Within a case the series follow the
    // field numbers of the response message, so moving one here breaks the match.
    switch (type) {
      case ztproto::MA: {
        auto r = Calc(src, MaReq{5});
        return {r.Time, {r.Ma}};
      }
      case ztproto::BOLL: {
        auto r = Calc(src, BollReq{20, 2});
        return {r.Time, {r.Boll, r.Ub, r.Lb}};
      }
      case ztproto::MACD: {
        auto r = Calc(src, MacdReq{12, 9, 26});
        return {r.Time, {r.Dif, r.Dea, r.Macd}};
      }
      case ztproto::KDJ: {
        auto r = Calc(src, KdjReq{9, 3, 3});
        return {r.Time, {r.K, r.D, r.J}};
      }
      case ztproto::RSI: {
        auto r = Calc(src, RsiReq{6, 12, 24});
        return {r.Time, {r.Rsi1, r.Rsi2, r.Rsi3}};
      }
      case ztproto::CR: {
        auto r = Calc(src, CrReq{26, 10, 20, 40, 62});
        return {r.Time, {r.Cr, r.Ma1, r.Ma2, r.Ma3, r.Ma4}};
      }
      case ztproto::PSY: {
        auto r = Calc(src, PsyReq{12, 6});
        return {r.Time, {r.Psy, r.Psyma}};
      }
      case ztproto::WR: {
        auto r = Calc(src, WrReq{10, 6});
        return {r.Time, {r.Wr1, r.Wr2}};
      }
      case ztproto::DMA: {
        auto r = Calc(src, DmaReq{10, 50, 10});
        return {r.Time, {r.Dif, r.Difma}};
      }
      case ztproto::TRIX: {
        auto r = Calc(src, TrixReq{12, 20});
        return {r.Time, {r.Trix, r.Matrix}};
      }
      case ztproto::BIAS: {
        auto r = Calc(src, BiasReq{6, 12, 24});
        return {r.Time, {r.Bias1, r.Bias2, r.Bias3}};
      }
      case ztproto::BRAR: {
        auto r = Calc(src, BrarReq{26});
        return {r.Time, {r.Br, r.Ar}};
      }
      case ztproto::CCI: {
        auto r = Calc(src, CciReq{14});
        return {r.Time, {r.Cci}};
      }
      case ztproto::DMI: {
        auto r = Calc(src, DmiReq{14, 6});
        return {r.Time, {r.Di1, r.Di2, r.Adx, r.Adxr}};
      }
      // The volumes are converted to double so that they fit the common series type; the reading
      // loop below converts the received ones in the same way.
      case ztproto::VOL: {
        auto r = Calc(src, VolReq{5, 10, 20});
        return {r.Time, {std::vector<double>(r.Vol.begin(), r.Vol.end()), r.Ma1, r.Ma2, r.Ma3}};
      }
    }
    // A type without a case gives empty lists, which the check for a non-empty time list then
    // reports.
    return {};
  };
  // Reflection lets one loop read all the response messages, although each has a C++ type of its
  // own.
  const auto* desc = ztproto::IndiRsp::descriptor();
  const auto* refl = rsp->GetReflection();
  for (int type = ztproto::IndiType_MIN; type <= ztproto::IndiType_MAX; ++type) {
    // Relies on a numbering rule of the protocol: the list for a type has the field number type +
    // 1. A new type needs its list under that number and a case in the switch above.
    const auto* list = desc->FindFieldByNumber(type + 1);
    SCOPED_TRACE(list->name());
    ASSERT_GE(refl->FieldSize(*rsp, list), 1);
    const auto& one = refl->GetRepeatedMessage(*rsp, list, 0);
    const auto* oneRefl = one.GetReflection();
    const auto* oneDesc = one.GetDescriptor();
    // The entries share a layout: field 1 is the code, field 2 the times, and the series start at
    // field 3.
    EXPECT_EQ(oneRefl->GetEnumValue(one, oneDesc->FindFieldByNumber(1)), ztproto::ErrIndiOK);
    const auto [time, series] = expected(type);
    std::vector<int64_t> gotTime;
    for (int i = 0; i < oneRefl->FieldSize(one, oneDesc->FindFieldByNumber(2)); ++i) {
      gotTime.push_back(oneRefl->GetRepeatedInt64(one, oneDesc->FindFieldByNumber(2), i));
    }
    EXPECT_EQ(gotTime, time);
    EXPECT_FALSE(time.empty());
    // Ties the message to the expected series: MA has 1 + 2 = 3 fields and DMI 4 + 2 = 6. A series
    // added to a message fails here until the switch lists it too.
    ASSERT_EQ(oneDesc->field_count(), static_cast<int>(series.size()) + 2);
    for (size_t s = 0; s < series.size(); ++s) {
      const auto* f = oneDesc->FindFieldByNumber(static_cast<int>(s) + 3);
      std::vector<double> got;
      for (int i = 0; i < oneRefl->FieldSize(one, f); ++i) {
        // The reflection getters demand the exact type of the field, so integer and double series
        // need different calls.
        got.push_back(f->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_INT64
                          ? static_cast<double>(oneRefl->GetRepeatedInt64(one, f, i))
                          : oneRefl->GetRepeatedDouble(one, f, i));
      }
      // Exact equality is right for these doubles, as both sides come from the same formula on the
      // same input and packing must not alter a value.
      EXPECT_EQ(got, series[s]) << f->name();
    }
  }
}

}  // namespace
