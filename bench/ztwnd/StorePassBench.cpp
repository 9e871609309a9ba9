// The client store's pass over its quote replies: 200 contracts, each with
// a queued snapshot and book, folded in by one ProceMsgResponseQueue (the
// replies are queued outside the timing, as the data centre's threads
// queue them).
#include <benchmark/benchmark.h>

#include "protocol/service.pb.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/store/tests/DataStorageProbe.h"

namespace {

// Snapshot requests are numbered from 1000 and book requests from 2000, so the two ranges stay
// apart only while this is at most 1000.
constexpr int kContracts = 200;

// Wraps a reply in two layers: the response is serialised to bytes for the body, while the head
// carries the request id it answers. Callers also hand the same id to FeedQuote, so the two must
// agree.
ztproto::BaseMsg Envelope(std::int64_t reqId, const ztproto::Response& rsp) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(static_cast<std::uint64_t>(reqId));
  msg.mutable_head()->set_msgid(ztproto::Msg_Response);
  msg.mutable_body()->set_msgdata(rsp.SerializeAsString());
  return msg;
}

// Joins the instrument and exchange ids of the static table with a dot: contract 7, listed there
// as "C7" under "SGE", becomes "C7.SGE". Subscriptions and replies must both use this form.
std::string IdOf(int i) { return "C" + std::to_string(i) + ".SGE"; }

// The store with 200 contracts of one static table and their subscriptions.
CDataStorage& StoreWithContracts() {
  // The static local runs the set-up once per process. The benchmark library may call BM_StorePass
  // several times while it settles the iteration count, and later calls get the same filled store.
  static CDataStorage* store = [] {
    CDataStorage* s = CDataStorage::GetInstance();
    CDataStorageProbe probe(*s);
    ztproto::Response rsp;
    rsp.set_result(ztproto::ErrServiceOK);
    rsp.set_service(ztproto::ServiceStaticCode);
    ztproto::QuoteData& data = *rsp.add_data();
    data.set_obj("SGE");
    ztproto::StaticCode& code = *data.mutable_staticcodes();
    code.set_exchangeid("SGE");
    code.set_exchangename("SGE");
    code.set_tradingday("20260303");
    code.mutable_tradetime()->set_timezone(8);
    for (int i = 0; i < kContracts; ++i) {
      ztproto::InstrumentInfo& info = *code.add_instruments();
      info.set_instrumentid("C" + std::to_string(i));
      info.set_instrumentname("合约" + std::to_string(i));
      info.set_presettlementprice(400 + i);
      ztproto::SGEInstrmentInfo& sge = *info.mutable_sgeinfo();
      sge.set_instrumentid(info.instrumentid());
      sge.mutable_tradetime()->set_timezone(8);
      for (int t : {-2000, 230, 900, 1130, 1330, 1530}) sge.mutable_tradetime()->add_duration(t);
      // These request ids pair with the ones Replies uses: contract 7 has its snapshot under 1007
      // and its book under 2007. Change both places together.
      probe.DynaSubscriptions()[IdOf(i)] = 1000 + i;
      probe.MmpSubscriptions()[IdOf(i)] = 2000 + i;
    }
    // Request 1 is entered as a static request before the reply bearing that id is fed on the next
    // line.
    probe.StaticRequests() = {1};
    probe.FeedQuote(1, Envelope(1, rsp));
    // This first pass takes in the static table, so that work stays out of the timed passes.
    s->ProceMsgResponseQueue(ZTM_STATIC_QUEUED);
    return s;
  }();
  return *store;
}

// One snapshot and one book reply per contract, as the server sends them.
std::vector<std::pair<int, ztproto::BaseMsg>> Replies() {
  // Holds 400 entries, snapshot and book alternating contract by contract, each beside the request
  // id it is fed under.
  std::vector<std::pair<int, ztproto::BaseMsg>> replies;
  for (int i = 0; i < kContracts; ++i) {
    ztproto::Response dyna;
    dyna.set_result(ztproto::ErrServiceOK);
    dyna.set_service(ztproto::ServiceDyna);
    ztproto::QuoteData& d = *dyna.add_data();
    d.set_obj(IdOf(i));
    // The quote is laid out by column: each field is a list, and entry 0 of every list together
    // makes one row. Each column filled here therefore gets exactly one value.
    ztproto::QuoteDyna& q = *d.mutable_dynas();
    q.add_id(1);
    q.add_time(1772500000);
    q.add_openprice(401);
    q.add_highestprice(405);
    q.add_lowestprice(399);
    q.add_lastprice(402.5 + i);
    q.add_volume(12000);
    q.add_amount(4.8e6);
    q.add_tickcount(300);
    q.add_averageprice(402);
    replies.emplace_back(1000 + i, Envelope(1000 + i, dyna));

    ztproto::Response book;
    book.set_result(ztproto::ErrServiceOK);
    book.set_service(ztproto::ServiceMmp);
    ztproto::QuoteData& b = *book.add_data();
    b.set_obj(IdOf(i));
    ztproto::QuoteMmp& m = *b.mutable_mmps();
    m.add_id(1);
    m.add_time(1772500000);
    for (auto* column : {m.mutable_buyprice1(), m.mutable_buyprice2(), m.mutable_buyprice3(), m.mutable_buyprice4(),
                         m.mutable_buyprice5(), m.mutable_sellprice1(), m.mutable_sellprice2(), m.mutable_sellprice3(),
                         m.mutable_sellprice4(), m.mutable_sellprice5()}) {
      column->Add(402.5);
    }
    for (auto* column : {m.mutable_buyvolume1(), m.mutable_buyvolume2(), m.mutable_buyvolume3(), m.mutable_buyvolume4(),
                         m.mutable_buyvolume5(), m.mutable_sellvolume1(), m.mutable_sellvolume2(),
                         m.mutable_sellvolume3(), m.mutable_sellvolume4(), m.mutable_sellvolume5()}) {
      column->Add(15);
    }
    replies.emplace_back(2000 + i, Envelope(2000 + i, book));
  }
  return replies;
}

void BM_StorePass(benchmark::State& state) {
  CDataStorage& store = StoreWithContracts();
  CDataStorageProbe probe(store);
  const std::vector<std::pair<int, ztproto::BaseMsg>> replies = Replies();
  for (auto _ : state) {
    state.PauseTiming();
    // The messages are built once and only read here, so each round queues the same 400 replies
    // again.
    for (const auto& [reqId, msg] : replies) probe.FeedQuote(reqId, msg);
    state.ResumeTiming();
    benchmark::DoNotOptimize(store.ProceMsgResponseQueue(ZTM_STATIC_QUEUED));
  }
  // Counts replies, not contracts: ten iterations give 4000 items.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(replies.size()));
}
BENCHMARK(BM_StorePass)->Unit(benchmark::kMicrosecond);

}  // namespace
