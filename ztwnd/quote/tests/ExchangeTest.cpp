// The exchange quote table against the in-process simulator and the real
// data centre: what it asks for (read back from the simulator's journal),
// what its rows become, what it cancels; the coalescing of replies and the
// sort order with built rows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "protocol/msgid.pb.h"
#include "protocol/quote.pb.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/quote/Exchange.h"
#include "ztwnd/quote/tests/ExchangeProbe.h"

namespace {

using Journal = std::vector<ztsim::quote::QuoteRequestRecord>;

// The requests of the journal after `from` that name the object.
Journal RequestsFor(const Journal& journal, const std::string& obj, size_t from = 0) {
  Journal out;
  for (size_t i = from; i < journal.size(); ++i) {
    if (journal[i].request.objs_size() == 1 && journal[i].request.objs(0) == obj) out.push_back(journal[i]);
  }
  return out;
}

std::string Text(const CExchange& table, int row, const char* name) {
  std::string out;
  table.GetRow(row)->GetString(name, out);
  return out;
}

class ExchangeSimTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.StartSimulator()); }
  bool JournalHas(size_t count) {
    return session.PassUntil([&] { return session.Sim().QuoteRequests().size() >= count; });
  }

  zt_test::StoreSession session;
};

TEST_F(ExchangeSimTest, RowsSubscribeOnceAndFillFromTheReplies) {
  const size_t before = session.Sim().QuoteRequests().size();
  auto table = std::make_unique<CExchange>("ZXPZ");
  for (const char* id : {"Au(T+D).SGE", "Au99.99.SGE", "Au(T+D).SGE", "XAU.GOLD", "USDCNY.FOREX"}) {
    table->AddContract(id);
  }
  ASSERT_EQ(table->GetRowCount(), 4);
  EXPECT_EQ(table->GetObj(1), "Au99.99.SGE");
  EXPECT_EQ(table->GetObj(4), "");
  ASSERT_TRUE(JournalHas(before + 3 + 4 * 3));

  const Journal journal = session.Sim().QuoteRequests();
  // One static request per exchange, the one of a code with a point too.
  for (const char* exchange : {"SGE", "GOLD", "FOREX"}) {
    const Journal codes = RequestsFor(journal, exchange, before);
    ASSERT_EQ(codes.size(), 1u) << exchange;
    EXPECT_EQ(codes[0].request.service(), ztproto::ServiceStaticCode);
    EXPECT_EQ(codes[0].request.sub(), ztproto::SubOn);
  }
  // Per row tick (the newest one), book and snapshot, in that order.
  for (const char* id : {"Au(T+D).SGE", "Au99.99.SGE", "XAU.GOLD"}) {
    const Journal rows = RequestsFor(journal, id, before);
    ASSERT_EQ(rows.size(), 3u) << id;
    EXPECT_EQ(rows[0].request.service(), ztproto::ServiceTick);
    EXPECT_EQ(rows[0].request.start(), -1);
    EXPECT_EQ(rows[0].request.count(), 1);
    EXPECT_EQ(rows[1].request.service(), ztproto::ServiceMmp);
    EXPECT_EQ(rows[2].request.service(), ztproto::ServiceDyna);
  }

  // Names, previous prices, snapshot, book and the script's outputs arrive.
  ASSERT_TRUE(session.PassUntil([&] {
    // The market moves on, so that a snapshot follows the static codes.
    session.Sim().Advance(5);
    table->Update();
    for (int i = 0; i < table->GetRowCount(); ++i) {
      double last = 0;
      double buy = 0;
      double change = 0;
      if (Text(*table, i, "InstrumentName").empty() || !table->GetRow(i)->GetDouble("LastPrice", last) ||
          !table->GetRow(i)->GetDouble("BuyPrice1", buy) || !table->GetRow(i)->GetDouble("Change", change)) {
        return false;
      }
    }
    return true;
  }));
  EXPECT_EQ(Text(*table, 1, "InstrumentName"), "黄金99.99");
  EXPECT_EQ(Text(*table, 1, "InstrumentID"), "Au99.99");
  std::int64_t weight = 0;
  EXPECT_TRUE(table->GetRow(2)->GetInt64("WeightType", weight));  // from the international block
  EXPECT_EQ(weight, 2);
  double last = 0;
  double pre = 0;
  double change = 0;
  ASSERT_TRUE(table->GetRow(0)->GetDouble("LastPrice", last));
  ASSERT_TRUE(table->GetRow(0)->GetDouble("PreSettlementPrice", pre));
  ASSERT_TRUE(table->GetRow(0)->GetDouble("Change", change));
  EXPECT_NEAR(change, last - pre, 1e-6);

  // The table's end ends every subscription; the late replies are dropped.
  const std::weak_ptr<CExchange::ReplyStore> store = CExchangeProbe::Store(*table);
  const size_t open = session.Sim().QuoteRequests().size();
  table.reset();
  EXPECT_TRUE(store.expired());
  ASSERT_TRUE(JournalHas(open + 3 + 4 * 3));
  for (const auto& r : RequestsFor(session.Sim().QuoteRequests(), "Au(T+D).SGE", open)) {
    EXPECT_EQ(r.request.sub(), ztproto::SubOff);
  }
}

// Builds the envelope of a snapshot push of one contract.
ztproto::BaseMsg DynaPush(const std::string& obj, double last) {
  ztproto::Response rsp;
  rsp.set_result(ztproto::ErrServiceOK);
  rsp.set_service(ztproto::ServiceDyna);
  ztproto::QuoteData* data = rsp.add_data();
  data->set_obj(obj);
  data->mutable_dynas()->add_lastprice(last);
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_msgid(ztproto::Msg_Response);
  rsp.SerializeToString(msg.mutable_body()->mutable_msgdata());
  return msg;
}

TEST(Exchange, OnlyTheNewestReplyOfARequestIsApplied) {
  CExchange table("SGE");
  table.SetReqSwitches(false, false, false);
  table.AddContract("Au(T+D).SGE");
  const auto store = CExchangeProbe::Store(table);
  ztproto::BaseMsg first = DynaPush("Au(T+D).SGE", 880);
  ztproto::BaseMsg second = DynaPush("Au(T+D).SGE", 881);
  ztproto::BaseMsg other = DynaPush("Ag(T+D).SGE", 10500);
  ztproto::BaseMsg notAResponse = DynaPush("Au(T+D).SGE", 1);
  notAResponse.mutable_head()->set_msgid(ztproto::Msg_PushData);
  CExchange::StoreReply(store, 7, &first);
  CExchange::StoreReply(store, 7, &second);
  CExchange::StoreReply(store, 8, &other);
  CExchange::StoreReply(store, 9, &notAResponse);
  ASSERT_EQ(store.lock()->replies.size(), 3u);
  table.Update();
  double last = 0;
  ASSERT_TRUE(table.GetRow(0)->GetDouble("LastPrice", last));
  EXPECT_EQ(last, 881);
  EXPECT_TRUE(store.lock()->replies.empty());
}

// What the quote list builds again after a tick: the rows its replies
// changed, by position, or every row once rows came or moved.
TEST(Exchange, TheChangedRowsAreTheRepliedOnesUntilRowsAreAddedOrSorted) {
  CExchange table("SGE");
  table.SetReqSwitches(false, false, false);
  for (const char* id : {"A.X", "B.X", "C.X", "D.X"}) table.AddContract(id);
  const auto store = CExchangeProbe::Store(table);
  std::vector<int> rows;
  EXPECT_FALSE(table.TakeChangedRows(rows));  // new rows: every one
  EXPECT_TRUE(table.TakeChangedRows(rows));
  EXPECT_TRUE(rows.empty());

  ztproto::BaseMsg b = DynaPush("B.X", 2);
  ztproto::BaseMsg d = DynaPush("D.X", 1);
  ztproto::BaseMsg unknown = DynaPush("Z.X", 3);
  CExchange::StoreReply(store, 1, &b);
  CExchange::StoreReply(store, 2, &d);
  CExchange::StoreReply(store, 3, &unknown);
  table.Update();
  EXPECT_TRUE(table.TakeChangedRows(rows));
  EXPECT_EQ(rows, (std::vector<int>{1, 3}));

  table.Sort("LastPrice", -1);
  CExchange::StoreReply(store, 1, &b);
  table.Update();
  EXPECT_FALSE(table.TakeChangedRows(rows));  // the order moved
  CExchange::StoreReply(store, 2, &d);
  table.Update();
  EXPECT_TRUE(table.TakeChangedRows(rows));
  EXPECT_EQ(rows, (std::vector<int>{1}));  // D.X after B.X, then the rows without a price
  EXPECT_EQ(table.GetObj(1), "D.X");
}

TEST(Exchange, SortKeepsOneOrderForMixedAndMissingValues) {
  CExchange table("SGE");
  table.SetReqSwitches(false, false, false);
  const char* ids[] = {"A.X", "B.X", "C.X", "D.X", "E.X"};
  for (const char* id : ids) table.AddContract(id);
  // A 1e10 and a NaN count as the floor, like a row without the price.
  const double prices[] = {5, 1e10, 7, std::numeric_limits<double>::quiet_NaN()};
  for (int i = 0; i < 4; ++i) table.GetRow(i)->SetDouble("LastPrice", prices[i]);
  const std::string names[] = {"b", "d", "a", "c", "e"};
  for (int i = 0; i < 5; ++i) table.GetRow(i)->SetString("InstrumentName", names[i]);
  table.GetRow(2)->SetString("Mixed", "text");
  table.GetRow(0)->SetInt64("Mixed", 3);
  table.GetRow(4)->SetDouble("Mixed", 2.5);

  const auto order = [&] {
    std::string out;
    for (int i = 0; i < table.GetRowCount(); ++i) out += table.GetObj(i).substr(0, 1);
    return out;
  };
  const struct {
    const char* field;
    int mode;
    const char* expected;
  } cases[] = {
      {"LastPrice", -1, "CABDE"},  // the floor rows keep their order
      {"LastPrice", 1, "BDEAC"},
      {"InstrumentName", -1, "CADBE"},  // texts: the smaller first
      {"InstrumentName", 1, "EBDAC"},
      {"Mixed", 1, "BDEAC"},  // numbers (missing as the floor beside a price) before texts
      {"Index", 0, "ABCDE"},
  };
  for (const auto& c : cases) {
    table.Sort(c.field, c.mode);
    EXPECT_EQ(order(), c.expected) << c.field << " " << c.mode;
  }
}

}  // namespace
