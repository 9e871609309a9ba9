/*
 * Serves indicator requests: it decodes a message and the request inside it, runs the formula of
 * each requested type over the request's K-lines and encodes the reply. One small struct per
 * indicator feeds the shared Handle template, which lets the formulas write straight into the
 * response fields. CalcAll finds the handlers through the table kLists. CalcAndPack and the Req_
 * functions build complete responses, while ReplyPacker keeps codes and Time lengths apart in
 * outcomes_ and adds them when it writes the bytes. Its steps share req_, rsp_, requested_ and
 * outcomes_, so Encode is valid only after CalcAll has succeeded for the same request.
 */
#include "indicator/indicate/Handlers.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <span>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/wire_format_lite.h>

#include "indicator/indicate/ReplySize.h"
#include "indicator/utils/Log.h"
#include "protocol/msgid.pb.h"

namespace indicate {
namespace {

using google::protobuf::internal::WireFormatLite;
using google::protobuf::io::CodedOutputStream;
using utils::LogError;
using Doubles = google::protobuf::RepeatedField<double>;

// The formulas use the low 32 bits of each parameter; so do the log lines.
int L(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The cast needs both enumerations to use the same numbers. The returned pointer is good only
// because IndiError_Name hands back a reference to a lasting string; the pointer into a temporary
// would dangle.
const char* Name(IndiError e) { return ztproto::IndiError_Name(static_cast<ztproto::IndiError>(e)).c_str(); }

// The spans point into the message and nothing is copied, so k must outlive the KLine and stay
// unchanged while it is used. The values fill KLine by position, which makes their order here
// significant.
KLine View(const ztproto::QuoteKline& k) {
  auto span = [](const auto& field) { return std::span(field.data(), static_cast<size_t>(field.size())); };
  return {span(k.time()), span(k.high()), span(k.open()), span(k.low()), span(k.close()), span(k.volume())};
}

// What each indicator's handler differs in: where its sets and responses
// live, how a set becomes the formula's parameters, which field holds each
// of its series, and its three log lines.
struct Ma {
  static constexpr const char* kNoSet = "Req_MA GetMA error:not find any MaReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.ma(); }
  // The full 64-bit value is passed on; cutting it to 32 bits is left to the formula and to L in
  // the log lines.
  static MaReq Params(const ztproto::MaReq& w) { return {w.n()}; }
  static void Zero(const MaReq& p, int pos) { LogError("Req_MA IsAllPosi error:N:%d,pos:%d", L(p.N), pos); }
  static void Fail(IndiError e, const MaReq&, int pos) { LogError("Req_MA MAs error:%s pos:%d", Name(e), pos); }
  // A single series needs no lookup, so the index is ignored.
  static Doubles* Series(ztproto::MaRsp& w, size_t) { return w.mutable_ma(); }
  // The const overload serves reading a finished reply, the other one filling it. ListOf picks
  // between them by the constness of its argument.
  static const auto& List(const ztproto::IndiRsp& r) { return r.ma(); }
  static auto& List(ztproto::IndiRsp& r) { return *r.mutable_ma(); }
};

struct Boll {
  static constexpr const char* kNoSet = "Req_BOLL GetBoll error:not find any BollReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.boll(); }
  static BollReq Params(const ztproto::BollReq& w) { return {w.n(), w.p()}; }
  static void Zero(const BollReq& p, int pos) {
    LogError("Req_BOLL IsAllPosi error:N:%d P:%d pos:%d", L(p.N), L(p.P), pos);
  }
  static void Fail(IndiError e, const BollReq&, int pos) { LogError("Req_BOLL BOLLS error:%s pos:%d", Name(e), pos); }
  // The index is the series number used by the formula: 0 for the average, 1 for the upper and 2
  // for the lower band. Building the array calls all three accessors each time, which for repeated
  // fields only yields their addresses.
  static Doubles* Series(ztproto::BollRsp& w, size_t i) {
    return std::array<Doubles*, 3>{w.mutable_boll(), w.mutable_ub(), w.mutable_lb()}[i];
  }
  static const auto& List(const ztproto::IndiRsp& r) { return r.boll(); }
  static auto& List(ztproto::IndiRsp& r) { return *r.mutable_boll(); }
};

struct Macd {
  static constexpr const char* kNoSet = "Req_MACD GetMacd error:not find any MacdReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.macd(); }
  // The braces fill MacdReq by position, so this order must follow its members and not the log
  // line below, which prints Long before Middle. The trailing underscores come from protobuf,
  // which adds them to field names that are C++ keywords.
  static MacdReq Params(const ztproto::MacdReq& w) { return {w.short_(), w.middle(), w.long_()}; }
  static void Zero(const MacdReq& p, int pos) {
    LogError("Req_MACD IsAllPosi error:short:%d long:%d middle:%d pos:%d", L(p.Short), L(p.Long), L(p.Middle), pos);
  }
  static void Fail(IndiError e, const MacdReq&, int pos) { LogError("Req_MACD MACDs error:%s pos:%d", Name(e), pos); }
  static Doubles* Series(ztproto::MacdRsp& w, size_t i) {
    return std::array<Doubles*, 3>{w.mutable_dif(), w.mutable_dea(), w.mutable_macd()}[i];
  }
  static const auto& List(const ztproto::IndiRsp& r) { return r.macd(); }
  static auto& List(ztproto::IndiRsp& r) { return *r.mutable_macd(); }
};

struct Kdj {
  static constexpr const char* kNoSet = "Req_KDJ GetKdj error:not find any KdjReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.kdj(); }
  static KdjReq Params(const ztproto::KdjReq& w) { return {w.n(), w.m1(), w.m2()}; }
  static void Zero(const KdjReq& p, int pos) {
    LogError("Req_KDJ IsAllPosi error:N:%d M1:%d M2:%d pos:%d", L(p.N), L(p.M1), L(p.M2), pos);
  }
  static void Fail(IndiError e, const KdjReq&, int pos) { LogError("Req_KDJ KDJs error:%s pos:%d", Name(e), pos); }
  // An index of 3 or more would read past the array, here and in the other lookups of this kind:
  // the formula's series numbers and the array must be changed together.
  static Doubles* Series(ztproto::KdjRsp& w, size_t i) {
    return std::array<Doubles*, 3>{w.mutable_k(), w.mutable_d(), w.mutable_j()}[i];
  }
  static const auto& List(const ztproto::IndiRsp& r) { return r.kdj(); }
  static auto& List(ztproto::IndiRsp& r) { return *r.mutable_kdj(); }
};

struct Rsi {
  static constexpr const char* kNoSet = "Req_RSI GetRsi error:not find any RsiReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.rsi(); }
  static RsiReq Params(const ztproto::RsiReq& w) { return {w.n1(), w.n2(), w.n3()}; }
  static void Zero(const RsiReq& p, int pos) {
    LogError("Req_RSI IsAllPosi error:N1:%d N2:%d N3:%d pos:%d", L(p.N1), L(p.N2), L(p.N3), pos);
  }
  static void Fail(IndiError e, const RsiReq&, int pos) { LogError("Req_RSI RSIs error:%s pos:%d", Name(e), pos); }
  static Doubles* Series(ztproto::RsiRsp& w, size_t i) {
    return std::array<Doubles*, 3>{w.mutable_rsi1(), w.mutable_rsi2(), w.mutable_rsi3()}[i];
  }
  static const auto& List(const ztproto::IndiRsp& r) { return r.rsi(); }
  static auto& List(ztproto::IndiRsp& r) { return *r.mutable_rsi(); }
};

struct Cr {
  static constexpr const char* kNoSet = "Req_CR GetCr error:not find any CrReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.cr(); }
  static CrReq Params(const ztproto::CrReq& w) { return {w.n(), w.m1(), w.m2(), w.m3(), w.m4()}; }
  static void Zero(const CrReq& p, int pos) {
    LogError("Req_CR IsAllPosi error:N:%d M1:%d M2:%d M3:%d M4:%d pos:%d", L(p.N), L(p.M1), L(p.M2), L(p.M3), L(p.M4),
             pos);
  }
  static void Fail(IndiError e, const CrReq&, int pos) { LogError("Req_CR CRs error:%s pos:%d", Name(e), pos); }
  // Series 0 is the ratio itself and 1 to 4 are its shifted averages, in the order of M1 to M4.
  static Doubles* Series(ztproto::CrRsp& w, size_t i) {
    return std::array<Doubles*, 5>{w.mutable_cr(), w.mutable_ma1(), w.mutable_ma2(), w.mutable_ma3(),
                                   w.mutable_ma4()}[i];
  }
  static const auto& List(const ztproto::IndiRsp& r) { return r.cr(); }
  static auto& List(ztproto::IndiRsp& r) { return *r.mutable_cr(); }
};

struct Psy {
  static constexpr const char* kNoSet = "Req_PSY GetPsy error:not find any PsyReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.psy(); }
  static PsyReq Params(const ztproto::PsyReq& w) { return {w.n(), w.m()}; }
  // The position is accepted but not printed, because Handle calls Zero and Fail with the same
  // arguments for every indicator.
  static void Zero(const PsyReq& p, int) { LogError("Req_PSY IsAllPosi error:N:%d M:%d", L(p.N), L(p.M)); }
  static void Fail(IndiError e, const PsyReq&, int) { LogError("Req_Psy PSYs error:%s", Name(e)); }
  static Doubles* Series(ztproto::PsyRsp& w, size_t i) {
    return std::array<Doubles*, 2>{w.mutable_psy(), w.mutable_psyma()}[i];
  }
  static const auto& List(const ztproto::IndiRsp& r) { return r.psy(); }
  static auto& List(ztproto::IndiRsp& r) { return *r.mutable_psy(); }
};

struct Wr {
  static constexpr const char* kNoSet = "Req_WR GetWr error:not find any WrReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.wr(); }
  static WrReq Params(const ztproto::WrReq& w) { return {w.n1(), w.n2()}; }
  static void Zero(const WrReq& p, int pos) {
    LogError("Req_WR IsAllPosi error:N1:%d N2:%d pos:%d", L(p.N1), L(p.N2), pos);
  }
  // This line carries no position, although the one for bad parameters does.
  static void Fail(IndiError e, const WrReq&, int) { LogError("Req_WR WRs error:%s", Name(e)); }
  static Doubles* Series(ztproto::WrRsp& w, size_t i) {
    return std::array<Doubles*, 2>{w.mutable_wr1(), w.mutable_wr2()}[i];
  }
  static const auto& List(const ztproto::IndiRsp& r) { return r.wr(); }
  static auto& List(ztproto::IndiRsp& r) { return *r.mutable_wr(); }
};

struct Dma {
  static constexpr const char* kNoSet = "Req_DMA GetDma error:not find any DmaReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.dma(); }
  static DmaReq Params(const ztproto::DmaReq& w) { return {w.n1(), w.n2(), w.m()}; }
  static void Zero(const DmaReq& p, int pos) {
    LogError("Req_DMA IsAllPosi error:N1:%d N2:%d M:%d pos:%d", L(p.N1), L(p.N2), L(p.M), pos);
  }
  static void Fail(IndiError e, const DmaReq&, int) { LogError("Req_DMA DMAs error:%s", Name(e)); }
  // Difma may be left empty by a successful formula, when Dif is shorter than M.
  static Doubles* Series(ztproto::DmaRsp& w, size_t i) {
    return std::array<Doubles*, 2>{w.mutable_dif(), w.mutable_difma()}[i];
  }
  static const auto& List(const ztproto::IndiRsp& r) { return r.dma(); }
  static auto& List(ztproto::IndiRsp& r) { return *r.mutable_dma(); }
};

struct Trix {
  static constexpr const char* kNoSet = "Req_TRIX GetTrix error:not find any TrixReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.trix(); }
  static TrixReq Params(const ztproto::TrixReq& w) { return {w.n(), w.m()}; }
  static void Zero(const TrixReq& p, int pos) {
    LogError("Req_TRIX IsAllPosi error:N:%d M:%d pos:%d", L(p.N), L(p.M), pos);
  }
  static void Fail(IndiError e, const TrixReq&, int pos) { LogError("Req_TRIX TRIXs error:%s pos:%d", Name(e), pos); }
  // Both fields get the same number of values, or both stay empty.
  static Doubles* Series(ztproto::TrixRsp& w, size_t i) {
    return std::array<Doubles*, 2>{w.mutable_trix(), w.mutable_matrix()}[i];
  }
  static const auto& List(const ztproto::IndiRsp& r) { return r.trix(); }
  static auto& List(ztproto::IndiRsp& r) { return *r.mutable_trix(); }
};

struct Bias {
  static constexpr const char* kNoSet = "Req_BIAS GetBias error:not find any BiasReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.bias(); }
  static BiasReq Params(const ztproto::BiasReq& w) { return {w.n1(), w.n2(), w.n3()}; }
  static void Zero(const BiasReq& p, int pos) {
    LogError("Req_BIAS IsAllPosi error:N1:%d N2:%d N3:%d pos:%d", L(p.N1), L(p.N2), L(p.N3), pos);
  }
  static void Fail(IndiError e, const BiasReq&, int pos) { LogError("Req_BIAS BIASs error:%s pos:%d", Name(e), pos); }
  // The index follows the windows, so a response can hold three lists of different lengths that
  // end at the same K-line.
  static Doubles* Series(ztproto::BiasRsp& w, size_t i) {
    return std::array<Doubles*, 3>{w.mutable_bias1(), w.mutable_bias2(), w.mutable_bias3()}[i];
  }
  static const auto& List(const ztproto::IndiRsp& r) { return r.bias(); }
  static auto& List(ztproto::IndiRsp& r) { return *r.mutable_bias(); }
};

struct Brar {
  static constexpr const char* kNoSet = "Req_BRAR GetBrar error:not find any BrarReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.brar(); }
  static BrarReq Params(const ztproto::BrarReq& w) { return {w.n()}; }
  static void Zero(const BrarReq& p, int pos) { LogError("Req_BRAR IsAllPosi erroc:N:%d pos:%d", L(p.N), pos); }
  static void Fail(IndiError e, const BrarReq&, int pos) { LogError("Req_BRAR BRARs error:%s pos:%d", Name(e), pos); }
  // BR comes first because the formula writes it as series 0, and AR as series 1.
  static Doubles* Series(ztproto::BrarRsp& w, size_t i) {
    return std::array<Doubles*, 2>{w.mutable_br(), w.mutable_ar()}[i];
  }
  static const auto& List(const ztproto::IndiRsp& r) { return r.brar(); }
  static auto& List(ztproto::IndiRsp& r) { return *r.mutable_brar(); }
};

struct Cci {
  static constexpr const char* kNoSet = "Req_CCI GetCci error:not find any CciReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.cci(); }
  static CciReq Params(const ztproto::CciReq& w) { return {w.n()}; }
  static void Zero(const CciReq& p, int pos) { LogError("Req_CCI IsAllPosi error:N:%d pos:%d", L(p.N), pos); }
  static void Fail(IndiError e, const CciReq&, int pos) { LogError("Req_CCI CCIs error:%s pos:%d", Name(e), pos); }
  static Doubles* Series(ztproto::CciRsp& w, size_t) { return w.mutable_cci(); }
  static const auto& List(const ztproto::IndiRsp& r) { return r.cci(); }
  static auto& List(ztproto::IndiRsp& r) { return *r.mutable_cci(); }
};

struct Dmi {
  static constexpr const char* kNoSet = "Req_DMI GetDmi error:not find any DmiReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.dmi(); }
  static DmiReq Params(const ztproto::DmiReq& w) { return {w.m1(), w.m2()}; }
  static void Zero(const DmiReq& p, int pos) {
    LogError("Req_DMI IsAllPosi error:M1:%d,M2:%d pos:%d", L(p.M1), L(p.M2), pos);
  }
  static void Fail(IndiError e, const DmiReq&, int pos) { LogError("Req_DMI DMIs error:%s pos:%d", Name(e), pos); }
  // The last two can stay empty in a successful response, when there are too few values for M2.
  static Doubles* Series(ztproto::DmiRsp& w, size_t i) {
    return std::array<Doubles*, 4>{w.mutable_di1(), w.mutable_di2(), w.mutable_adx(), w.mutable_adxr()}[i];
  }
  static const auto& List(const ztproto::IndiRsp& r) { return r.dmi(); }
  static auto& List(ztproto::IndiRsp& r) { return *r.mutable_dmi(); }
};

struct Vol {
  static constexpr const char* kNoSet = "Req_VOL GetVol error:not find any VolReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.vol(); }
  static VolReq Params(const ztproto::VolReq& w) { return {w.m1(), w.m2(), w.m3()}; }
  static void Zero(const VolReq& p, int pos) {
    LogError("Req_VOL IsAllPosi error:M1:%d M2:%d M3:%d pos:%d", L(p.M1), L(p.M2), L(p.M3), pos);
  }
  static void Fail(IndiError e, const VolReq&, int pos) { LogError("Req_VOL MAs error:%s pos:%d", Name(e), pos); }
  // Index 0 has no field to offer: the formula writes series 1 to 3 only, and Handle copies the
  // volumes afterwards. A formula that asked for series 0 would make FieldsOut use a null pointer.
  static Doubles* Series(ztproto::VolRsp& w, size_t i) {
    return std::array<Doubles*, 4>{nullptr, w.mutable_ma1(), w.mutable_ma2(), w.mutable_ma3()}[i];
  }
  static const auto& List(const ztproto::IndiRsp& r) { return r.vol(); }
  static auto& List(ztproto::IndiRsp& r) { return *r.mutable_vol(); }
};

// A response's series written by the formula straight into its fields.
template <class T, class Rsp>
class FieldsOut final : public SeriesOut {
 public:
  // Only a reference is kept, so the response must outlive this object.
  explicit FieldsOut(Rsp& w) : w_(w) {}
  // Hands out room for n values that the formula must fill completely, since the added elements
  // are not initialised. The field has to be empty beforehand: Reserve takes a total capacity, and
  // the new elements are appended to what is there. A second request for the same index would
  // therefore break the series.
  double* Series(size_t index, size_t n) override {
    Doubles* field = T::Series(w_, index);
    field->Reserve(static_cast<int>(n));
    return field->AddNAlreadyReserved(static_cast<int>(n));
  }

 private:
  Rsp& w_;
};

// MA: the sets that fit are computed together before the walk over the
// sets (their running sums overlap); the mask of those. `out` holds one
// response per set already.
uint64_t AveragesTogether(const KLine& src, const ztproto::IndiReq& req, RspList<ztproto::MaRsp>& out,
                          std::array<Computed, 64>& done) {
  // The limit is the number of bits in the mask. Further sets are computed one at a time in
  // Handle: with 70 sets, the last 6.
  constexpr size_t kMost = 64;
  const size_t count = std::min<size_t>(static_cast<size_t>(req.ma_size()), kMost);
  std::array<MaReq, kMost> params;
  // FieldsOut holds a reference and has no default constructor, so the array is made of optionals
  // and each object is built in place. The pointers in outs lead into this array, which must live
  // until CalcFitting returns.
  std::array<std::optional<FieldsOut<Ma, ztproto::MaRsp>>, kMost> fields;
  std::array<SeriesOut*, kMost> outs;
  for (size_t i = 0; i < count; ++i) {
    params[i] = Ma::Params(req.ma(static_cast<int>(i)));
    outs[i] = &fields[i].emplace(*out.Mutable(static_cast<int>(i)));
  }
  return CalcFitting(src, {params.data(), count}, {outs.data(), count}, {done.data(), count});
}

// Fills `out`, the list of T, one response per set. With `outcomes` each
// response holds only its series, and the set's code and Time length go
// there; without, the response is complete.
template <class T, class Rsp>
void Handle(const ztproto::IndiReq& req, RspList<Rsp>& out, std::vector<Computed>* outcomes) {
  // Clearing a repeated message field keeps its message objects for reuse, so a list that is
  // filled again can take over memory from the previous request.
  out.Clear();
  if (outcomes) outcomes->clear();
  // Finishes one response. With outcomes it only notes the result, one entry per response and in
  // the same order, which Encode relies on when it indexes both lists with i.
  auto keep = [&](Rsp& w, Computed done, const KLine* src) {
    if (outcomes) {
      outcomes->push_back(done);
      return;
    }
    w.set_errcode(static_cast<ztproto::IndiError>(done.Errcode));
    // done.Time counts from the end of the list: with 10 times and a value of 8, the last 8 are
    // copied. src is read only after a success, so the null passed for a request without sets is
    // not touched.
    if (done.Errcode == ErrIndiOK) w.mutable_time()->Add(src->Time.end() - done.Time, src->Time.end());
  };
  const auto& sets = T::Sets(req);
  // A type requested without any parameter set still gets one response, which carries the error
  // code and no series.
  if (sets.empty()) {
    LogError("%s", T::kNoSet);
    keep(*out.Add(), {ErrIndiParamParse, 0}, nullptr);
    return;
  }
  const KLine src = View(req.srcdata());
  out.Reserve(sets.size());
  uint64_t together = 0;
  // An entry has meaning only where the matching bit of together is set.
  std::array<Computed, 64> early;
  if constexpr (std::is_same_v<T, Ma>) {
    // All responses must exist before the joint calculation, which writes into them. The walk
    // below therefore fetches them by position for Ma, while it adds one per set for the other
    // types.
    for (int pos = 0; pos < sets.size(); ++pos) out.Add();
    together = AveragesTogether(src, req, out, early);
  }
  for (int pos = 0; pos < sets.size(); ++pos) {
    const auto params = T::Params(sets[pos]);
    Rsp& w = std::is_same_v<T, Ma> ? *out.Mutable(pos) : *out.Add();
    FieldsOut<T, Rsp> fields(w);
    // The position is tested first because shifting a 64-bit value by 64 or more is undefined.
    const bool computed = pos < 64 && ((together >> pos) & 1) != 0;
    // A set that was computed together must not go through Calc again: its field already holds the
    // series, and a second run would append to it.
    const Computed done = computed ? early[static_cast<size_t>(pos)] : Calc(src, params, fields);
    // Bad parameters and a failed calculation have separate log lines. The walk goes on in both
    // cases, so one bad set does not spoil the others.
    if (done.Errcode == ErrIndiZero) {
      T::Zero(params, pos);
    } else if (done.Errcode != ErrIndiOK) {
      T::Fail(done.Errcode, params, pos);
    }
    if (done.Errcode != ErrIndiOK) {
      // A formula can fail after it has written something, as CR does when its averages do not
      // fit, so the partial series are dropped. This has to happen before keep, or the error code
      // would be erased with them.
      w.Clear();
    } else if constexpr (std::is_same_v<T, Vol>) {
      // The Vol series is the Volume list itself.
      w.mutable_vol()->Add(src.Volume.begin(), src.Volume.end());
    }
    keep(w, done, &src);
  }
}

// The handler table, by IndiType value: each type's handler and its list
// in the reply, seen as messages.
struct List {
  // Takes the whole reply and picks its own list. A null last argument asks for complete
  // responses.
  void (*handle)(const ztproto::IndiReq&, ztproto::IndiRsp&, std::vector<Computed>*);
  int (*size)(const ztproto::IndiRsp&);
  // MessageLite is enough for the caller, which needs only the size and the bytes of a response,
  // whatever its type.
  const google::protobuf::MessageLite& (*at)(const ztproto::IndiRsp&, int);
};

// The lambdas capture nothing, so they turn into plain function pointers and the table can be a
// compile-time constant.
template <class T>
constexpr List ListOf() {
  return {[](const ztproto::IndiReq& q, ztproto::IndiRsp& r, std::vector<Computed>* outcomes) {
            Handle<T>(q, T::List(r), outcomes);
          },
          [](const ztproto::IndiRsp& r) { return T::List(r).size(); },
          [](const ztproto::IndiRsp& r, int i) -> const google::protobuf::MessageLite& { return T::List(r)[i]; }};
}

// The position is the type's number, so entries cannot be reordered or left out; Encode also
// derives the field number in the reply from it. Entry 0 holds null pointers and is kept from
// being called by the range test in CalcAll.
constexpr std::array<List, 16> kLists = {
    List{},         ListOf<Ma>(),  ListOf<Boll>(), ListOf<Macd>(), ListOf<Kdj>(),  ListOf<Rsi>(),
    ListOf<Cr>(),   ListOf<Psy>(), ListOf<Wr>(),   ListOf<Dma>(),  ListOf<Trix>(), ListOf<Bias>(),
    ListOf<Brar>(), ListOf<Cci>(), ListOf<Dmi>(),  ListOf<Vol>(),
};

// Decodes with the required fields enforced; the decoder's error text on failure.
std::optional<std::string> Decode(google::protobuf::MessageLite& msg, std::string_view data) {
  // The partial parse does not check required fields. That separates broken bytes from a message
  // that is readable but incomplete, and each gets its own text.
  if (!msg.ParsePartialFromArray(data.data(), static_cast<int>(data.size()))) return std::string("invalid wire format");
  if (!msg.IsInitialized()) return "missing required fields: " + msg.InitializationErrorString();
  return std::nullopt;
}

// True, after the line, when a Types value lies outside the enumeration: it
// is kept among the unknown fields under the number of Types.
bool HasUnknownType(const ztproto::IndiReq& req) {
  // Protobuf does not put an unlisted value of a closed enumeration into the field itself, so a
  // look at types() alone would miss it.
  const auto& unknown = req.GetReflection()->GetUnknownFields(req);
  for (int i = 0; i < unknown.field_count(); ++i) {
    const auto& field = unknown.field(i);
    if (field.number() != ztproto::IndiReq::kTypesFieldNumber) continue;
    if (field.type() == google::protobuf::UnknownField::TYPE_VARINT) {
      // The varint is cut to 32 bits to get the signed value back: -1 travels as a 64-bit number
      // with all bits set and is printed as -1.
      LogError("CalcAndPack:NOT find matched indicator:%lld",
               static_cast<long long>(static_cast<int32_t>(field.varint())));
    } else {
      // Another wire type under this number holds no single value that could be printed.
      LogError("CalcAndPack:NOT find matched indicator:%s", "undecodable");
    }
    return true;
  }
  return false;
}

// Runs the handler of every requested type once, in the order of Types.
bool CalcAll(const ztproto::IndiReq& req, ztproto::IndiRsp& rsp, std::bitset<kLists.size()>& done,
             std::array<std::vector<Computed>, kLists.size()>* outcomes, ReplyPacker::Step step = nullptr,
             void* stepArg = nullptr) {
  // The set starts empty for every request, so after a refusal it names no type from an earlier
  // one.
  done.reset();
  // Checked before the loop so that no formula runs for a request that will be refused anyway.
  if (HasUnknownType(req)) return false;
  for (const int type : req.types()) {
    // Covers listed values that have no handler, such as 0. Handlers of earlier types may have run
    // by then, so rsp is not to be used after a false.
    if (type <= 0 || type >= static_cast<int>(kLists.size())) {
      LogError("CalcAndPack:NOT find matched indicator:%d", type);
      return false;
    }
    // A repeated type would only compute the same list again.
    if (done[type]) continue;
    kLists[type].handle(req, rsp, outcomes ? &(*outcomes)[type] : nullptr);
    // The set is more than a guard against repeats: in a reused rsp, the lists of types not
    // requested now may still hold an earlier request's results, and these bits tell which lists
    // are current.
    done.set(type);
    // Called after each type that was computed, and not for a repeated one.
    if (step != nullptr) step(stepArg);
  }
  return true;
}

}  // namespace

// As in the Req_ functions below, the returned code is OK whatever happens to the sets. A failure,
// or a request without sets, shows in the Errcode of the responses in out, so callers have to look
// there.
ztproto::IndiError Req_MA(const ztproto::IndiReq& req, RspList<ztproto::MaRsp>& out) {
  Handle<Ma>(req, out, nullptr);
  return ztproto::ErrIndiOK;
}
ztproto::IndiError Req_BOLL(const ztproto::IndiReq& req, RspList<ztproto::BollRsp>& out) {
  Handle<Boll>(req, out, nullptr);
  return ztproto::ErrIndiOK;
}
ztproto::IndiError Req_MACD(const ztproto::IndiReq& req, RspList<ztproto::MacdRsp>& out) {
  Handle<Macd>(req, out, nullptr);
  return ztproto::ErrIndiOK;
}
ztproto::IndiError Req_KDJ(const ztproto::IndiReq& req, RspList<ztproto::KdjRsp>& out) {
  Handle<Kdj>(req, out, nullptr);
  return ztproto::ErrIndiOK;
}
ztproto::IndiError Req_RSI(const ztproto::IndiReq& req, RspList<ztproto::RsiRsp>& out) {
  Handle<Rsi>(req, out, nullptr);
  return ztproto::ErrIndiOK;
}
ztproto::IndiError Req_CR(const ztproto::IndiReq& req, RspList<ztproto::CrRsp>& out) {
  Handle<Cr>(req, out, nullptr);
  return ztproto::ErrIndiOK;
}
ztproto::IndiError Req_PSY(const ztproto::IndiReq& req, RspList<ztproto::PsyRsp>& out) {
  Handle<Psy>(req, out, nullptr);
  return ztproto::ErrIndiOK;
}
ztproto::IndiError Req_WR(const ztproto::IndiReq& req, RspList<ztproto::WrRsp>& out) {
  Handle<Wr>(req, out, nullptr);
  return ztproto::ErrIndiOK;
}
ztproto::IndiError Req_DMA(const ztproto::IndiReq& req, RspList<ztproto::DmaRsp>& out) {
  Handle<Dma>(req, out, nullptr);
  return ztproto::ErrIndiOK;
}
ztproto::IndiError Req_TRIX(const ztproto::IndiReq& req, RspList<ztproto::TrixRsp>& out) {
  Handle<Trix>(req, out, nullptr);
  return ztproto::ErrIndiOK;
}
ztproto::IndiError Req_BIAS(const ztproto::IndiReq& req, RspList<ztproto::BiasRsp>& out) {
  Handle<Bias>(req, out, nullptr);
  return ztproto::ErrIndiOK;
}
ztproto::IndiError Req_BRAR(const ztproto::IndiReq& req, RspList<ztproto::BrarRsp>& out) {
  Handle<Brar>(req, out, nullptr);
  return ztproto::ErrIndiOK;
}
ztproto::IndiError Req_CCI(const ztproto::IndiReq& req, RspList<ztproto::CciRsp>& out) {
  Handle<Cci>(req, out, nullptr);
  return ztproto::ErrIndiOK;
}
ztproto::IndiError Req_DMI(const ztproto::IndiReq& req, RspList<ztproto::DmiRsp>& out) {
  Handle<Dmi>(req, out, nullptr);
  return ztproto::ErrIndiOK;
}
// The volumes are part of each successful response, so they are repeated for every parameter set.
ztproto::IndiError Req_VOL(const ztproto::IndiReq& req, RspList<ztproto::VolRsp>& out) {
  Handle<Vol>(req, out, nullptr);
  return ztproto::ErrIndiOK;
}

// Nothing is returned only for a type without a handler. Failed sets do not count as a failure
// here; their codes are in the responses.
std::optional<ztproto::IndiRsp> CalcAndPack(const ztproto::IndiReq& req) {
  ztproto::IndiRsp rsp;
  std::bitset<kLists.size()> done;
  // The null makes the handlers write Errcode and Time into the responses, which this reply needs
  // because it is handed out as messages.
  if (!CalcAll(req, rsp, done, nullptr)) return std::nullopt;
  *rsp.mutable_types() = req.types();
  return rsp;
}

// Goes through decoding, the size limit, the calculation and the encoding, and stops at the first
// that fails, after a log line. out changes only on success: it is first touched in Encode, once
// the total size is accepted.
bool ReplyPacker::Serve(std::string_view data, std::string& out) {
  if (auto err = Decode(msg_, data)) {
    LogError("unmarshal basemsg failed:%s", err->c_str());
    return false;
  }
  // The request travels as a byte field inside the outer message, so it needs a decoding of its
  // own.
  if (auto err = Decode(req_, msg_.body().msgdata())) {
    LogError("unmarshal req failed:%s", err->c_str());
    return false;
  }
  // The bound is taken from the request alone, before any series is computed, so an oversized
  // reply costs neither time nor memory for its lists. A bound equal to the limit is accepted.
  if (const size_t bound = ReplyBytesBound(req_); bound > maxReplyBytes_) {
    LogError("request %llu refused: its reply could take %zu bytes, more than %zu",
             static_cast<unsigned long long>(msg_.head().reqid()), bound, maxReplyBytes_);
    return false;
  }
  // One call comes before the calculation; CalcAll makes the others, one after each computed type.
  if (step_ != nullptr) step_(stepArg_);
  // The previous request's lists stay allocated for this one's.
  if (!CalcAll(req_, rsp_, requested_, &outcomes_, step_, stepArg_)) {
    LogError("CalcAndPack error");
    return false;
  }
  return Encode(out);
}

// Clearing the messages would keep their memory, so the whole object is replaced by a new one. The
// size limit and the step callback are carried over first, as they would be lost with the rest.
void ReplyPacker::FreeMemory() {
  ReplyPacker fresh(maxReplyBytes_);
  fresh.OnStep(step_, stepArg_);
  *this = std::move(fresh);
}

// Encodes the request's times once and notes where each begins. With a one-byte tag, the times 5
// and 300 take 2 and 3 bytes, so timeStart_ becomes 0, 2, 5. The offsets are needed because the
// length of a varint depends on its value.
void ReplyPacker::EncodeTimes() {
  const auto& time = req_.srcdata().time();
  // The extra entry holds the total size, so an empty list still has one entry, 0.
  timeStart_.resize(static_cast<size_t>(time.size()) + 1);
  size_t size = 0;
  for (int i = 0; i < time.size(); ++i) {
    timeStart_[i] = size;
    size += WireFormatLite::TagSize(ztproto::MaRsp::kTimeFieldNumber, WireFormatLite::TYPE_INT64) +
            WireFormatLite::Int64Size(time[i]);
  }
  timeStart_.back() = size;
  // The buffer must have its full size before the loop below, which writes through a bare pointer
  // without checking bounds.
  times_.resize(size);
  auto* p = reinterpret_cast<uint8_t*>(times_.data());
  // Each value gets its own tag, the unpacked form, which is what allows a tail of the bytes to be
  // used as a valid shorter list.
  for (const int64_t t : time) p = WireFormatLite::WriteInt64ToArray(ztproto::MaRsp::kTimeFieldNumber, t, p);
}

// The reply as CalcAndPack's IndiRsp would encode: Types, then the lists in
// field order, each response as Errcode, Time and its series. Every Time
// field is the same number in each response, and the tail of the request's
// list, so its bytes are a tail of the request's encoded once.
bool ReplyPacker::Encode(std::string& out) {
  using Field = WireFormatLite;
  constexpr auto kMessage = Field::TYPE_MESSAGE;
  const auto& types = req_.types();
  EncodeTimes();
  // Gives the size of the last K times. With the offsets 0, 2, 5, K = 1 gives 5 - 2 = 3 and K = 0
  // gives 0. K must not exceed the number of times, or the index would wrap.
  auto timeBytes = [&](size_t K) { return timeStart_.back() - timeStart_[timeStart_.size() - 1 - K]; };
  size_t rspSize = 0;
  for (const int t : types)
    rspSize += Field::TagSize(ztproto::IndiRsp::kTypesFieldNumber, Field::TYPE_ENUM) + Field::EnumSize(t);
  sizes_.clear();
  // The first of two walks over the same lists. It only measures, because each length has to be
  // written ahead of its content; the second must visit the responses in the same order.
  for (size_t type = 1; type < kTypes; ++type) {
    if (!requested_[type]) continue;
    const List& list = kLists[type];
    const int field = static_cast<int>(type) + 1;  // IndiRsp's list of the type
    for (int i = 0; i < list.size(rsp_); ++i) {
      // There is one outcome per response, also for a type without sets, where both lists have one
      // entry.
      const Computed& done = outcomes_[type][i];
      // The response itself holds only series here, so Errcode and Time are counted separately.
      // ByteSizeLong also stores the sizes inside the message for the later
      // SerializeWithCachedSizes, so responses must not change between the two walks. The field
      // numbers of MaRsp are used for every type.
      const size_t size = Field::TagSize(ztproto::MaRsp::kErrcodeFieldNumber, Field::TYPE_ENUM) +
                          Field::EnumSize(done.Errcode) + timeBytes(done.Time) + list.at(rsp_, i).ByteSizeLong();
      sizes_.push_back(size);
      rspSize += Field::TagSize(field, kMessage) + CodedOutputStream::VarintSize64(size) + size;
    }
  }
  // The reply repeats the request's reqid, so the two can be matched.
  head_.Clear();
  head_.set_reqid(msg_.head().reqid());
  head_.set_msgid(ztproto::Msg_IndiRsp);
  const size_t headSize = head_.ByteSizeLong();
  // Sizes are built from the inside out: the body's length includes the tag and the length prefix
  // of the reply it wraps, and the total does the same for head and body.
  const size_t bodySize = Field::TagSize(ztproto::BaseBody::kMsgDataFieldNumber, Field::TYPE_BYTES) +
                          CodedOutputStream::VarintSize64(rspSize) + rspSize;
  const size_t total = Field::TagSize(ztproto::BaseMsg::kHeadFieldNumber, kMessage) +
                       CodedOutputStream::VarintSize64(headSize) + headSize +
                       Field::TagSize(ztproto::BaseMsg::kBodyFieldNumber, kMessage) +
                       CodedOutputStream::VarintSize64(bodySize) + bodySize;
  // The stream below takes its size as an int, and so does WriteRaw. Refusing here keeps those
  // casts from overflowing.
  if (total > static_cast<size_t>(INT32_MAX)) {
    LogError("marshal failed:%s", "the reply is larger than 2 GiB");
    return false;
  }
  // The string gets exactly the measured size, so the writes below must add up to total; a field
  // added to only one of the two walks would break the reply.
  out.resize(total);
  google::protobuf::io::ArrayOutputStream array(out.data(), static_cast<int>(total));
  CodedOutputStream os(&array);  // flushes into `out` when it goes
  os.WriteTag(Field::MakeTag(ztproto::BaseMsg::kHeadFieldNumber, Field::WIRETYPE_LENGTH_DELIMITED));
  os.WriteVarint64(headSize);
  // Relies on the sizes stored by head_.ByteSizeLong() above, so head_ must not be changed after
  // that call.
  head_.SerializeWithCachedSizes(&os);
  os.WriteTag(Field::MakeTag(ztproto::BaseMsg::kBodyFieldNumber, Field::WIRETYPE_LENGTH_DELIMITED));
  os.WriteVarint64(bodySize);
  os.WriteTag(Field::MakeTag(ztproto::BaseBody::kMsgDataFieldNumber, Field::WIRETYPE_LENGTH_DELIMITED));
  os.WriteVarint64(rspSize);
  // The types are written as requested, repeats included, although a repeated type was computed
  // once and its list appears once.
  for (const int t : types) Field::WriteEnum(ztproto::IndiRsp::kTypesFieldNumber, t, &os);
  // Runs through sizes_ without a break across types, as the first walk filled it.
  size_t at = 0;
  for (size_t type = 1; type < kTypes; ++type) {
    if (!requested_[type]) continue;
    const List& list = kLists[type];
    const int field = static_cast<int>(type) + 1;
    for (int i = 0; i < list.size(rsp_); ++i) {
      const Computed& done = outcomes_[type][i];
      os.WriteTag(Field::MakeTag(field, Field::WIRETYPE_LENGTH_DELIMITED));
      os.WriteVarint64(sizes_[at++]);
      Field::WriteEnum(ztproto::MaRsp::kErrcodeFieldNumber, done.Errcode, &os);
      const size_t K = timeBytes(done.Time);
      // The last K bytes of times_ are the response's whole Time list, tags included. For a failed
      // set K is 0 if its outcome has no times, and nothing is written.
      os.WriteRaw(times_.data() + (timeStart_.back() - K), static_cast<int>(K));
      // Adds the series after the two fields written by hand. This call does not check required
      // fields, so it works although Errcode and Time are not set in the message.
      list.at(rsp_, i).SerializeWithCachedSizes(&os);
    }
  }
  return true;
}

// Serves a single request with a packer of its own, whose memory is gone afterwards. A packer that
// is kept can reuse its lists and buffers from one request to the next.
std::optional<std::string> ServeRequest(const std::string& data, size_t maxReplyBytes) {
  ReplyPacker packer(maxReplyBytes);
  std::string out;
  if (!packer.Serve(data, out)) return std::nullopt;
  return out;
}

}  // namespace indicate
