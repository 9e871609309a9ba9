// The reply envelopes, byte for byte: for a table of requests (every shape
// the packing treats apart, and markets that reach the formulas' special
// cases) the bytes the request road gives are pinned by their length and an
// FNV-1a digest. Any change of the packing or of a formula that alters one
// bit of a reply fails here; CTest runs it at every vector width.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "indicator/indicate/Handlers.h"
#include "indicator/tests/ServiceTestSupport.h"

namespace {

using namespace ds_test;

uint64_t Fnv1a(const std::string& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : bytes) {
    h ^= static_cast<uint8_t>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

ztproto::IndiReq Chart(const ztproto::QuoteKline& k) { return ChartIndicatorRequest(k); }

// The chart's types, each with the one set given (as in message order).
ztproto::IndiReq EverySetOf(const ztproto::QuoteKline& k, int64_t p) {
  ztproto::IndiReq req;
  *req.mutable_srcdata() = k;
  for (int t = ztproto::IndiType_MIN; t <= ztproto::IndiType_MAX; ++t) req.add_types(static_cast<ztproto::IndiType>(t));
  req.add_ma()->set_n(p);
  auto* boll = req.add_boll();
  boll->set_n(p);
  boll->set_p(p);
  auto* macd = req.add_macd();
  macd->set_short_(p);
  macd->set_middle(p);
  macd->set_long_(p);
  auto* kdj = req.add_kdj();
  kdj->set_n(p);
  kdj->set_m1(p);
  kdj->set_m2(p);
  auto* rsi = req.add_rsi();
  rsi->set_n1(p);
  rsi->set_n2(p);
  rsi->set_n3(p);
  auto* cr = req.add_cr();
  cr->set_n(p);
  cr->set_m1(p);
  cr->set_m2(p);
  cr->set_m3(p);
  cr->set_m4(p);
  auto* psy = req.add_psy();
  psy->set_n(p);
  psy->set_m(p);
  auto* wr = req.add_wr();
  wr->set_n1(p);
  wr->set_n2(p);
  auto* dma = req.add_dma();
  dma->set_n1(p);
  dma->set_n2(p);
  dma->set_m(p);
  auto* trix = req.add_trix();
  trix->set_n(p);
  trix->set_m(p);
  auto* bias = req.add_bias();
  bias->set_n1(p);
  bias->set_n2(p);
  bias->set_n3(p);
  req.add_brar()->set_n(p);
  req.add_cci()->set_n(p);
  auto* dmi = req.add_dmi();
  dmi->set_m1(p);
  dmi->set_m2(p);
  auto* vol = req.add_vol();
  vol->set_m1(p);
  vol->set_m2(p);
  vol->set_m3(p);
  return req;
}

// Every price the same; without volume when `price` is 0.
ztproto::QuoteKline Flat(int n, double price) {
  ztproto::QuoteKline k = MakeKLines(n);
  for (int i = 0; i < n; ++i) {
    for (auto* list : {k.mutable_open(), k.mutable_high(), k.mutable_low(), k.mutable_close()}) list->Set(i, price);
    if (price == 0) k.set_volume(i, 0);
  }
  return k;
}

// Values no market sends, but the wire can: a NaN close, -0, negative
// volumes and times (ten-byte varints); and, apart, infinities and huge and
// tiny magnitudes, which make NaNs of their own. A NaN denominator divides
// like any other that is not near 0. (Where NaNs of both kinds meet, which
// one an operation passes on is the compiler's choice: no case mixes them.)
ztproto::QuoteKline OddValues(int n) {
  ztproto::QuoteKline k = RandomWalkKLines(n, 7);
  k.set_close(40, std::numeric_limits<double>::quiet_NaN());
  k.set_close(150, -0.0);
  for (int i = 0; i < n; i += 17) k.set_volume(i, -1 - i);
  for (int i = 0; i < n; i += 5) k.set_time(i, -k.time(i));
  return k;
}

ztproto::QuoteKline OddRanges(int n) {
  ztproto::QuoteKline k = RandomWalkKLines(n, 8);
  const double inf = std::numeric_limits<double>::infinity();
  k.set_high(90, inf);
  k.set_low(120, -inf);
  k.set_open(151, 1e300);
  k.set_close(160, 1e-310);
  k.set_high(170, -5e307);
  return k;
}

struct Case {
  const char* what;
  std::string request;
  size_t size;
  uint64_t digest;
};

std::vector<Case> Table() {
  ztproto::IndiReq empty;
  *empty.mutable_srcdata() = MakeKLines(10);

  ztproto::IndiReq maSets = empty;
  maSets.add_types(ztproto::MA);
  for (int64_t n : {int64_t{5}, int64_t{0}, (int64_t{1} << 32) + 3, int64_t{-1}, int64_t{10}, int64_t{11}})
    maSets.add_ma()->set_n(n);

  ztproto::IndiReq noSets = empty;
  for (int t = ztproto::IndiType_MIN; t <= ztproto::IndiType_MAX; ++t)
    noSets.add_types(static_cast<ztproto::IndiType>(t));

  ztproto::IndiReq repeated = Chart(RandomWalkKLines(120, 3));
  repeated.clear_types();
  for (auto t : {ztproto::VOL, ztproto::MA, ztproto::KDJ, ztproto::MA, ztproto::VOL}) repeated.add_types(t);

  ztproto::QuoteKline unequal = RandomWalkKLines(200, 5);
  unequal.mutable_high()->RemoveLast();
  unequal.mutable_low()->RemoveLast();
  ztproto::QuoteKline shortTime = RandomWalkKLines(200, 6);
  shortTime.mutable_time()->Truncate(150);

  ztproto::IndiReq several = Chart(RandomWalkKLines(400, 9));
  several.add_ma()->set_n(1);
  several.add_ma()->set_n(400);
  auto* kdj = several.add_kdj();
  kdj->set_n(1);
  kdj->set_m1(1);
  kdj->set_m2(1);
  auto* rsi = several.add_rsi();
  rsi->set_n1(3);
  rsi->set_n2(1);
  rsi->set_n3(7);
  auto* cr = several.add_cr();
  cr->set_n(1);
  cr->set_m1(2);
  cr->set_m2(3);
  cr->set_m3(4);
  cr->set_m4(5);

  return {
      {"chart over 1000 K-lines", Envelope(1, Chart(RandomWalkKLines(1000))), 481385, 0x0c601e7a2095c1d2ull},
      {"chart over 5000 K-lines", Envelope(0xFFFFFFFFFFFFFFFFull, Chart(RandomWalkKLines(5000, 11))), 2452562,
       0x590166b12e7e92b0ull},
      {"chart over a steady market", Envelope(300, Chart(MakeKLines(300))), 135904, 0x010b2f8e48e70d8dull},
      {"chart over a flat market", Envelope(4, Chart(Flat(200, 400.5))), 86803, 0xf05e6985cdba453eull},
      {"chart over zeros", Envelope(5, Chart(Flat(120, 0))), 47403, 0x6a2eb20fc4331492ull},
      {"chart over odd values", Envelope(6, Chart(OddValues(400))), 191061, 0xc4b2f0f10e436315ull},
      {"chart over odd ranges", Envelope(17, Chart(OddRanges(400))), 185731, 0x057a9b0cd80cd6f6ull},
      {"chart over too few K-lines", Envelope(7, Chart(RandomWalkKLines(3))), 124, 0xedfc41c85212f93cull},
      {"chart with unequal lists", Envelope(8, Chart(unequal)), 60741, 0x750ccbef2f480550ull},
      {"chart with a short Time list", Envelope(9, Chart(shortTime)), 3803, 0xacc40abade3d2792ull},
      {"several sets per type", Envelope(10, several), 239674, 0xdfdd6f3bc00569beull},
      {"every window 1", Envelope(11, EverySetOf(RandomWalkKLines(60, 2), 1)), 27357, 0x6c2d6d8657972866ull},
      {"every window the length", Envelope(12, EverySetOf(RandomWalkKLines(30, 2), 30)), 628, 0x5e9315349c11de81ull},
      {"empty Types", Envelope(13, empty), 10, 0x3979c0b60b6d9498ull},
      {"MA sets of every code", Envelope(14, maSets), 282, 0x5469697265952117ull},
      {"types without sets", Envelope(15, noSets), 116, 0xc6635569895c36b2ull},
      {"repeated types", Envelope(16, repeated.SerializeAsString(), ztproto::Msg_IndiReq), 13256,
       0x8ca8c75b0dc65c9bull},
  };
}

TEST(ReplyBytesTest, EveryReplyKeepsItsBytes) {
  for (const Case& c : Table()) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> reply = indicate::ServeRequest(c.request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->size(), c.size);
    EXPECT_EQ(Fnv1a(*reply), c.digest);
  }
}

// A request task keeps one packer and writes every reply over the buffer of
// an earlier one: nothing of one request may show in the next.
TEST(ReplyBytesTest, OnePackerAndBufferServeTheTableInAnyOrder) {
  std::vector<Case> table = Table();
  indicate::ReplyPacker packer;
  std::string out;
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : table) {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(packer.Serve(c.request, out));
      EXPECT_EQ(out.size(), c.size);
      EXPECT_EQ(Fnv1a(out), c.digest);
    }
    std::reverse(table.begin(), table.end());
  }
  // A request that gets no reply leaves the packer as good as before.
  EXPECT_FALSE(packer.Serve("garbage!", out));
  ASSERT_TRUE(packer.Serve(table.front().request, out));
  EXPECT_EQ(Fnv1a(out), table.front().digest);
}

}  // namespace
