// Any indicator request and response in one shape, for table-driven tests:
// the kind's name, its parameters in message order, and the named series.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "indicator/indicate/Indicators.h"

namespace indicate_test {

using namespace indicate;

// Parameters are read by position with no bounds check, so `params` must hold as many values as
// the branch for `kind` in Compute reads: one for MA, five for CR.
struct Request {
  std::string kind;
  std::vector<int64_t> params;  // in the order of the parameter message
};

// A response of any type: its code, Time and named series.
struct Response {
  // 0 stands for success here, as the tests compare it with 0 and with codes such as 4002.
  int code = 0;
  std::vector<int64_t> time;
  // Kept in the order Compute lists them, so two responses of the same request can be compared
  // whole, names included.
  std::vector<std::pair<std::string, std::vector<double>>> series;
  // Filled for VOL alone. It stays apart from `series` because volumes are 64-bit integers, not
  // doubles.
  std::vector<int64_t> vol;
};

// The pointers in `series` lead into the caller's own response, which must outlive this call.
// Names and values are copied, so the result doesn't depend on it afterwards.
template <class Rsp>
inline Response Generic(const Rsp& r, std::initializer_list<std::pair<const char*, const Series*>> series) {
  Response out;
  out.code = r.Errcode;
  out.time = r.Time;
  for (const auto& [name, s] : series) out.series.emplace_back(name, *s);
  return out;
}

// Picks the typed request by comparing `kind` and passes the parameters in message order. A failed
// Calc takes the same path: its code is carried over with whatever series it left.
inline Response Compute(const Request& q, const KLine& k) {
  const std::vector<int64_t>& p = q.params;
  if (q.kind == "MA") {
    auto r = Calc(k, MaReq{p[0]});
    return Generic(r, {{"Ma", &r.Ma}});
  }
  if (q.kind == "BOLL") {
    auto r = Calc(k, BollReq{p[0], p[1]});
    return Generic(r, {{"Boll", &r.Boll}, {"Ub", &r.Ub}, {"Lb", &r.Lb}});
  }
  if (q.kind == "MACD") {
    // The middle parameter is the window of Dea over Dif: {12, 9, 26} over 100 K-lines gives 75
    // values of Dif and 75 - 9 + 1 = 67 of Dea.
    auto r = Calc(k, MacdReq{p[0], p[1], p[2]});
    return Generic(r, {{"Dif", &r.Dif}, {"Dea", &r.Dea}, {"Macd", &r.Macd}});
  }
  if (q.kind == "KDJ") {
    auto r = Calc(k, KdjReq{p[0], p[1], p[2]});
    return Generic(r, {{"K", &r.K}, {"D", &r.D}, {"J", &r.J}});
  }
  if (q.kind == "RSI") {
    auto r = Calc(k, RsiReq{p[0], p[1], p[2]});
    return Generic(r, {{"Rsi1", &r.Rsi1}, {"Rsi2", &r.Rsi2}, {"Rsi3", &r.Rsi3}});
  }
  if (q.kind == "CR") {
    auto r = Calc(k, CrReq{p[0], p[1], p[2], p[3], p[4]});
    return Generic(r, {{"Cr", &r.Cr}, {"Ma1", &r.Ma1}, {"Ma2", &r.Ma2}, {"Ma3", &r.Ma3}, {"Ma4", &r.Ma4}});
  }
  if (q.kind == "PSY") {
    auto r = Calc(k, PsyReq{p[0], p[1]});
    return Generic(r, {{"Psy", &r.Psy}, {"Psyma", &r.Psyma}});
  }
  if (q.kind == "WR") {
    auto r = Calc(k, WrReq{p[0], p[1]});
    return Generic(r, {{"Wr1", &r.Wr1}, {"Wr2", &r.Wr2}});
  }
  if (q.kind == "DMA") {
    auto r = Calc(k, DmaReq{p[0], p[1], p[2]});
    return Generic(r, {{"Dif", &r.Dif}, {"Difma", &r.Difma}});
  }
  if (q.kind == "TRIX") {
    auto r = Calc(k, TrixReq{p[0], p[1]});
    return Generic(r, {{"Trix", &r.Trix}, {"Matrix", &r.Matrix}});
  }
  if (q.kind == "BIAS") {
    auto r = Calc(k, BiasReq{p[0], p[1], p[2]});
    return Generic(r, {{"Bias1", &r.Bias1}, {"Bias2", &r.Bias2}, {"Bias3", &r.Bias3}});
  }
  if (q.kind == "BRAR") {
    auto r = Calc(k, BrarReq{p[0]});
    return Generic(r, {{"Br", &r.Br}, {"Ar", &r.Ar}});
  }
  if (q.kind == "CCI") {
    auto r = Calc(k, CciReq{p[0]});
    return Generic(r, {{"Cci", &r.Cci}});
  }
  if (q.kind == "DMI") {
    auto r = Calc(k, DmiReq{p[0], p[1]});
    return Generic(r, {{"Di1", &r.Di1}, {"Di2", &r.Di2}, {"Adx", &r.Adx}, {"Adxr", &r.Adxr}});
  }
  // Any kind not matched above is computed as VOL and needs three parameters, so a new kind must
  // get its branch before this line.
  auto r = Calc(k, VolReq{p[0], p[1], p[2]});
  Response out = Generic(r, {{"Ma1", &r.Ma1}, {"Ma2", &r.Ma2}, {"Ma3", &r.Ma3}});
  out.vol = r.Vol;
  return out;
}

// The fifteen indicators with the parameters a chart starts with.
inline std::vector<Request> DefaultSets() {
  // MA comes three times, so there are 17 sets for 15 kinds; tests that want one per kind filter
  // the list.
  return {{"MA", {5}},           {"MA", {10}},       {"MA", {20}},          {"BOLL", {20, 2}},
          {"MACD", {12, 9, 26}}, {"KDJ", {9, 3, 3}}, {"RSI", {6, 12, 24}},  {"CR", {26, 10, 20, 40, 62}},
          {"PSY", {12, 6}},      {"WR", {10, 6}},    {"DMA", {10, 50, 10}}, {"TRIX", {12, 20}},
          {"BIAS", {6, 12, 24}}, {"BRAR", {26}},     {"CCI", {14}},         {"DMI", {14, 6}},
          {"VOL", {5, 10, 20}}};
}

}  // namespace indicate_test
