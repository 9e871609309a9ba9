// One quote update of a row or panel: a clone of the calculator, the
// message set by reflection and the shipped "quote.lua" run for its outputs.
// A 2,000-row quote list runs this up to 2,000 times a second.
#include <benchmark/benchmark.h>

#include <string>

#include "protocol/quote.pb.h"
#include "ztwnd/infolayout/LuaCalculator.h"

namespace {

// ZT_SOURCE_DIR has to expand to a string literal, as the path is joined to it at compile time.
const std::string kScript = ZT_SOURCE_DIR "/cfg/skin/modules/lua/quote.lua";

// What the panel holds before the update: static prices and a book.
std::shared_ptr<lua_calculator> Panel() {
  auto calc = CreateLuaCalculator();
  calc->SetString("Obj", "Au(T+D).SGE");
  calc->SetString("InstrumentID", "Au(T+D)");
  calc->SetString("InstrumentName", "黄金延期");
  calc->SetDouble("PreSettlementPrice", 880.5);
  calc->SetDouble("PreClosePrice", 879.9);
  calc->SetDouble("UpperLimitPrice", 942.1);
  calc->SetDouble("LowerLimitPrice", 818.9);
  // Five levels step away from 881 by 0.01 on each side: level 1 is 880.99 for 10 against 881.01
  // for 7, level 5 is 880.95 for 50 against 881.05 for 35.
  for (int i = 1; i <= 5; ++i) {
    calc->SetDouble("BuyPrice" + std::to_string(i), 881 - i * 0.01);
    calc->SetInt64("BuyVolume" + std::to_string(i), 10 * i);
    calc->SetDouble("SellPrice" + std::to_string(i), 881 + i * 0.01);
    calc->SetInt64("SellVolume" + std::to_string(i), 7 * i);
  }
  return calc;
}

void BM_SnapshotUpdate(benchmark::State& state) {
  // Each field set here gets exactly one entry, so the message carries a single row.
  ztproto::QuoteDyna dyna;
  dyna.add_id(1);
  dyna.add_time(1772503200);
  dyna.add_openprice(880.1);
  dyna.add_highestprice(884.2);
  dyna.add_lowestprice(878.3);
  dyna.add_lastprice(882.4);
  dyna.add_volume(125000);
  dyna.add_amount(1.1e11);
  dyna.add_tickcount(5000);
  dyna.add_averageprice(881.6);
  // Built once outside the loop, so filling the panel is not timed; cloning it is, as part of each
  // update.
  const auto panel = Panel();
  for (auto _ : state) {
    auto calc = panel->Clone();
    // The message goes in before the script runs, so that the outputs are worked out with its
    // values present.
    calc->SetMessage(dyna);
    calc->RunFile(kScript, {"Change", "ChangeRatio", "Amplitude", "AveragePrice"});
    benchmark::DoNotOptimize(calc);
  }
}
BENCHMARK(BM_SnapshotUpdate)->Unit(benchmark::kMicrosecond);

void BM_BookUpdate(benchmark::State& state) {
  ztproto::QuoteMmp mmp;
  mmp.add_id(1);
  mmp.add_time(1772503200);
  // A braced list needs one element type, so the ten price lists are filled here and the volume
  // lists in a loop of their own.
  for (auto* list : {mmp.mutable_buyprice1(), mmp.mutable_buyprice2(), mmp.mutable_buyprice3(), mmp.mutable_buyprice4(),
                     mmp.mutable_buyprice5(), mmp.mutable_sellprice1(), mmp.mutable_sellprice2(),
                     mmp.mutable_sellprice3(), mmp.mutable_sellprice4(), mmp.mutable_sellprice5()}) {
    list->Add(882.0);
  }
  for (auto* list :
       {mmp.mutable_buyvolume1(), mmp.mutable_buyvolume2(), mmp.mutable_buyvolume3(), mmp.mutable_buyvolume4(),
        mmp.mutable_buyvolume5(), mmp.mutable_sellvolume1(), mmp.mutable_sellvolume2(), mmp.mutable_sellvolume3(),
        mmp.mutable_sellvolume4(), mmp.mutable_sellvolume5()}) {
    // Five levels of 12 make 60 on each side, a balanced book.
    list->Add(12);
  }
  const auto panel = Panel();
  for (auto _ : state) {
    auto calc = panel->Clone();
    calc->SetMessage(mmp);
    calc->RunFile(kScript, {"CommitteePoor", "CommitteeRatio"});
    // Keeps the compiler from discarding the result as unused.
    benchmark::DoNotOptimize(calc);
  }
}
BENCHMARK(BM_BookUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
