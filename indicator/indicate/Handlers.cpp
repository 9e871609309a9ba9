#include "indicator/indicate/Handlers.h"

#include <array>
#include <bitset>
#include <climits>
#include <cstdint>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/unknown_field_set.h>

#include "indicator/indicate/Indicators.h"
#include "indicator/utils/Log.h"
#include "protocol/base.pb.h"
#include "protocol/msgid.pb.h"

namespace indicate {
namespace {

using utils::LogError;

// The formulas use the low 32 bits of each parameter; so do the log lines.
int L(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

const char* Name(IndiError e) { return ztproto::IndiError_Name(static_cast<ztproto::IndiError>(e)).c_str(); }

template <class T>
void Put(const std::vector<T>& from, google::protobuf::RepeatedField<T>* to) {
  to->Reserve(static_cast<int>(from.size()));
  to->Add(from.begin(), from.end());
}

KLine View(const ztproto::QuoteKline& k) {
  auto span = [](const auto& field) { return std::span(field.data(), static_cast<size_t>(field.size())); };
  return {span(k.time()), span(k.high()), span(k.open()), span(k.low()), span(k.close()), span(k.volume())};
}

// What each indicator's handler differs in: where its sets and responses
// live, how a set becomes the formula's parameters, how a result is copied
// out, and its three log lines.
struct Ma {
  static constexpr const char* kNoSet = "Req_MA GetMA error:not find any MaReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.ma(); }
  static MaReq Params(const ztproto::MaReq& w) { return {w.n()}; }
  static void Zero(const MaReq& p, int pos) { LogError("Req_MA IsAllPosi error:N:%d,pos:%d", L(p.N), pos); }
  static void Fail(IndiError e, const MaReq&, int pos) { LogError("Req_MA MAs error:%s pos:%d", Name(e), pos); }
  static void Fill(const MaRsp& r, ztproto::MaRsp& w) { Put(r.Ma, w.mutable_ma()); }
};

struct Boll {
  static constexpr const char* kNoSet = "Req_BOLL GetBoll error:not find any BollReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.boll(); }
  static BollReq Params(const ztproto::BollReq& w) { return {w.n(), w.p()}; }
  static void Zero(const BollReq& p, int pos) {
    LogError("Req_BOLL IsAllPosi error:N:%d P:%d pos:%d", L(p.N), L(p.P), pos);
  }
  static void Fail(IndiError e, const BollReq&, int pos) { LogError("Req_BOLL BOLLS error:%s pos:%d", Name(e), pos); }
  static void Fill(const BollRsp& r, ztproto::BollRsp& w) {
    Put(r.Boll, w.mutable_boll());
    Put(r.Ub, w.mutable_ub());
    Put(r.Lb, w.mutable_lb());
  }
};

struct Macd {
  static constexpr const char* kNoSet = "Req_MACD GetMacd error:not find any MacdReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.macd(); }
  static MacdReq Params(const ztproto::MacdReq& w) { return {w.short_(), w.middle(), w.long_()}; }
  static void Zero(const MacdReq& p, int pos) {
    LogError("Req_MACD IsAllPosi error:short:%d long:%d middle:%d pos:%d", L(p.Short), L(p.Long), L(p.Middle), pos);
  }
  static void Fail(IndiError e, const MacdReq&, int pos) { LogError("Req_MACD MACDs error:%s pos:%d", Name(e), pos); }
  static void Fill(const MacdRsp& r, ztproto::MacdRsp& w) {
    Put(r.Dif, w.mutable_dif());
    Put(r.Dea, w.mutable_dea());
    Put(r.Macd, w.mutable_macd());
  }
};

struct Kdj {
  static constexpr const char* kNoSet = "Req_KDJ GetKdj error:not find any KdjReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.kdj(); }
  static KdjReq Params(const ztproto::KdjReq& w) { return {w.n(), w.m1(), w.m2()}; }
  static void Zero(const KdjReq& p, int pos) {
    LogError("Req_KDJ IsAllPosi error:N:%d M1:%d M2:%d pos:%d", L(p.N), L(p.M1), L(p.M2), pos);
  }
  static void Fail(IndiError e, const KdjReq&, int pos) { LogError("Req_KDJ KDJs error:%s pos:%d", Name(e), pos); }
  static void Fill(const KdjRsp& r, ztproto::KdjRsp& w) {
    Put(r.K, w.mutable_k());
    Put(r.D, w.mutable_d());
    Put(r.J, w.mutable_j());
  }
};

struct Rsi {
  static constexpr const char* kNoSet = "Req_RSI GetRsi error:not find any RsiReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.rsi(); }
  static RsiReq Params(const ztproto::RsiReq& w) { return {w.n1(), w.n2(), w.n3()}; }
  static void Zero(const RsiReq& p, int pos) {
    LogError("Req_RSI IsAllPosi error:N1:%d N2:%d N3:%d pos:%d", L(p.N1), L(p.N2), L(p.N3), pos);
  }
  static void Fail(IndiError e, const RsiReq&, int pos) { LogError("Req_RSI RSIs error:%s pos:%d", Name(e), pos); }
  static void Fill(const RsiRsp& r, ztproto::RsiRsp& w) {
    Put(r.Rsi1, w.mutable_rsi1());
    Put(r.Rsi2, w.mutable_rsi2());
    Put(r.Rsi3, w.mutable_rsi3());
  }
};

struct Cr {
  static constexpr const char* kNoSet = "Req_CR GetCr error:not find any CrReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.cr(); }
  static CrReq Params(const ztproto::CrReq& w) { return {w.n(), w.m1(), w.m2(), w.m3(), w.m4()}; }
  static void Zero(const CrReq& p, int pos) {
    LogError("Req_CR IsAllPosi error:N:%d M1:%d M2:%d M3:%d M4:%d pos:%d", L(p.N), L(p.M1), L(p.M2), L(p.M3),
             L(p.M4), pos);
  }
  static void Fail(IndiError e, const CrReq&, int pos) { LogError("Req_CR CRs error:%s pos:%d", Name(e), pos); }
  static void Fill(const CrRsp& r, ztproto::CrRsp& w) {
    Put(r.Cr, w.mutable_cr());
    Put(r.Ma1, w.mutable_ma1());
    Put(r.Ma2, w.mutable_ma2());
    Put(r.Ma3, w.mutable_ma3());
    Put(r.Ma4, w.mutable_ma4());
  }
};

struct Psy {
  static constexpr const char* kNoSet = "Req_PSY GetPsy error:not find any PsyReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.psy(); }
  static PsyReq Params(const ztproto::PsyReq& w) { return {w.n(), w.m()}; }
  static void Zero(const PsyReq& p, int) { LogError("Req_PSY IsAllPosi error:N:%d M:%d", L(p.N), L(p.M)); }
  static void Fail(IndiError e, const PsyReq&, int) { LogError("Req_Psy PSYs error:%s", Name(e)); }
  static void Fill(const PsyRsp& r, ztproto::PsyRsp& w) {
    Put(r.Psy, w.mutable_psy());
    Put(r.Psyma, w.mutable_psyma());
  }
};

struct Wr {
  static constexpr const char* kNoSet = "Req_WR GetWr error:not find any WrReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.wr(); }
  static WrReq Params(const ztproto::WrReq& w) { return {w.n1(), w.n2()}; }
  static void Zero(const WrReq& p, int pos) {
    LogError("Req_WR IsAllPosi error:N1:%d N2:%d pos:%d", L(p.N1), L(p.N2), pos);
  }
  static void Fail(IndiError e, const WrReq&, int) { LogError("Req_WR WRs error:%s", Name(e)); }
  static void Fill(const WrRsp& r, ztproto::WrRsp& w) {
    Put(r.Wr1, w.mutable_wr1());
    Put(r.Wr2, w.mutable_wr2());
  }
};

struct Dma {
  static constexpr const char* kNoSet = "Req_DMA GetDma error:not find any DmaReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.dma(); }
  static DmaReq Params(const ztproto::DmaReq& w) { return {w.n1(), w.n2(), w.m()}; }
  static void Zero(const DmaReq& p, int pos) {
    LogError("Req_DMA IsAllPosi error:N1:%d N2:%d M:%d pos:%d", L(p.N1), L(p.N2), L(p.M), pos);
  }
  static void Fail(IndiError e, const DmaReq&, int) { LogError("Req_DMA DMAs error:%s", Name(e)); }
  static void Fill(const DmaRsp& r, ztproto::DmaRsp& w) {
    Put(r.Dif, w.mutable_dif());
    Put(r.Difma, w.mutable_difma());
  }
};

struct Trix {
  static constexpr const char* kNoSet = "Req_TRIX GetTrix error:not find any TrixReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.trix(); }
  static TrixReq Params(const ztproto::TrixReq& w) { return {w.n(), w.m()}; }
  static void Zero(const TrixReq& p, int pos) {
    LogError("Req_TRIX IsAllPosi error:N:%d M:%d pos:%d", L(p.N), L(p.M), pos);
  }
  static void Fail(IndiError e, const TrixReq&, int pos) { LogError("Req_TRIX TRIXs error:%s pos:%d", Name(e), pos); }
  static void Fill(const TrixRsp& r, ztproto::TrixRsp& w) {
    Put(r.Trix, w.mutable_trix());
    Put(r.Matrix, w.mutable_matrix());
  }
};

struct Bias {
  static constexpr const char* kNoSet = "Req_BIAS GetBias error:not find any BiasReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.bias(); }
  static BiasReq Params(const ztproto::BiasReq& w) { return {w.n1(), w.n2(), w.n3()}; }
  static void Zero(const BiasReq& p, int pos) {
    LogError("Req_BIAS IsAllPosi error:N1:%d N2:%d N3:%d pos:%d", L(p.N1), L(p.N2), L(p.N3), pos);
  }
  static void Fail(IndiError e, const BiasReq&, int pos) { LogError("Req_BIAS BIASs error:%s pos:%d", Name(e), pos); }
  static void Fill(const BiasRsp& r, ztproto::BiasRsp& w) {
    Put(r.Bias1, w.mutable_bias1());
    Put(r.Bias2, w.mutable_bias2());
    Put(r.Bias3, w.mutable_bias3());
  }
};

struct Brar {
  static constexpr const char* kNoSet = "Req_BRAR GetBrar error:not find any BrarReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.brar(); }
  static BrarReq Params(const ztproto::BrarReq& w) { return {w.n()}; }
  static void Zero(const BrarReq& p, int pos) { LogError("Req_BRAR IsAllPosi erroc:N:%d pos:%d", L(p.N), pos); }
  static void Fail(IndiError e, const BrarReq&, int pos) { LogError("Req_BRAR BRARs error:%s pos:%d", Name(e), pos); }
  static void Fill(const BrarRsp& r, ztproto::BrarRsp& w) {
    Put(r.Br, w.mutable_br());
    Put(r.Ar, w.mutable_ar());
  }
};

struct Cci {
  static constexpr const char* kNoSet = "Req_CCI GetCci error:not find any CciReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.cci(); }
  static CciReq Params(const ztproto::CciReq& w) { return {w.n()}; }
  static void Zero(const CciReq& p, int pos) { LogError("Req_CCI IsAllPosi error:N:%d pos:%d", L(p.N), pos); }
  static void Fail(IndiError e, const CciReq&, int pos) { LogError("Req_CCI CCIs error:%s pos:%d", Name(e), pos); }
  static void Fill(const CciRsp& r, ztproto::CciRsp& w) { Put(r.Cci, w.mutable_cci()); }
};

struct Dmi {
  static constexpr const char* kNoSet = "Req_DMI GetDmi error:not find any DmiReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.dmi(); }
  static DmiReq Params(const ztproto::DmiReq& w) { return {w.m1(), w.m2()}; }
  static void Zero(const DmiReq& p, int pos) {
    LogError("Req_DMI IsAllPosi error:M1:%d,M2:%d pos:%d", L(p.M1), L(p.M2), pos);
  }
  static void Fail(IndiError e, const DmiReq&, int pos) { LogError("Req_DMI DMIs error:%s pos:%d", Name(e), pos); }
  static void Fill(const DmiRsp& r, ztproto::DmiRsp& w) {
    Put(r.Di1, w.mutable_di1());
    Put(r.Di2, w.mutable_di2());
    Put(r.Adx, w.mutable_adx());
    Put(r.Adxr, w.mutable_adxr());
  }
};

struct Vol {
  static constexpr const char* kNoSet = "Req_VOL GetVol error:not find any VolReq";
  static const auto& Sets(const ztproto::IndiReq& r) { return r.vol(); }
  static VolReq Params(const ztproto::VolReq& w) { return {w.m1(), w.m2(), w.m3()}; }
  static void Zero(const VolReq& p, int pos) {
    LogError("Req_VOL IsAllPosi error:M1:%d M2:%d M3:%d pos:%d", L(p.M1), L(p.M2), L(p.M3), pos);
  }
  static void Fail(IndiError e, const VolReq&, int pos) { LogError("Req_VOL MAs error:%s pos:%d", Name(e), pos); }
  static void Fill(const VolRsp& r, ztproto::VolRsp& w) {
    Put(r.Vol, w.mutable_vol());
    Put(r.Ma1, w.mutable_ma1());
    Put(r.Ma2, w.mutable_ma2());
    Put(r.Ma3, w.mutable_ma3());
  }
};

template <class T, class Rsp>
ztproto::IndiError Handle(const ztproto::IndiReq& req, RspList<Rsp>& out) {
  out.Clear();
  const auto& sets = T::Sets(req);
  if (sets.empty()) {
    LogError("%s", T::kNoSet);
    out.Add()->set_errcode(ztproto::ErrIndiParamParse);
    return ztproto::ErrIndiOK;
  }
  const KLine src = View(req.srcdata());
  out.Reserve(sets.size());
  for (int pos = 0; pos < sets.size(); ++pos) {
    const auto params = T::Params(sets[pos]);
    const auto result = Calc(src, params);
    Rsp& w = *out.Add();
    w.set_errcode(static_cast<ztproto::IndiError>(result.Errcode));
    if (result.Errcode == ErrIndiZero) {
      T::Zero(params, pos);
    } else if (result.Errcode != ErrIndiOK) {
      T::Fail(result.Errcode, params, pos);
    } else {
      Put(result.Time, w.mutable_time());
      T::Fill(result, w);
    }
  }
  return ztproto::ErrIndiOK;
}

// The handler table, by IndiType value.
using Slot = ztproto::IndiError (*)(const ztproto::IndiReq&, ztproto::IndiRsp&);
constexpr std::array<Slot, 16> kHandlers = {
    nullptr,
    [](const ztproto::IndiReq& q, ztproto::IndiRsp& r) { return Req_MA(q, *r.mutable_ma()); },
    [](const ztproto::IndiReq& q, ztproto::IndiRsp& r) { return Req_BOLL(q, *r.mutable_boll()); },
    [](const ztproto::IndiReq& q, ztproto::IndiRsp& r) { return Req_MACD(q, *r.mutable_macd()); },
    [](const ztproto::IndiReq& q, ztproto::IndiRsp& r) { return Req_KDJ(q, *r.mutable_kdj()); },
    [](const ztproto::IndiReq& q, ztproto::IndiRsp& r) { return Req_RSI(q, *r.mutable_rsi()); },
    [](const ztproto::IndiReq& q, ztproto::IndiRsp& r) { return Req_CR(q, *r.mutable_cr()); },
    [](const ztproto::IndiReq& q, ztproto::IndiRsp& r) { return Req_PSY(q, *r.mutable_psy()); },
    [](const ztproto::IndiReq& q, ztproto::IndiRsp& r) { return Req_WR(q, *r.mutable_wr()); },
    [](const ztproto::IndiReq& q, ztproto::IndiRsp& r) { return Req_DMA(q, *r.mutable_dma()); },
    [](const ztproto::IndiReq& q, ztproto::IndiRsp& r) { return Req_TRIX(q, *r.mutable_trix()); },
    [](const ztproto::IndiReq& q, ztproto::IndiRsp& r) { return Req_BIAS(q, *r.mutable_bias()); },
    [](const ztproto::IndiReq& q, ztproto::IndiRsp& r) { return Req_BRAR(q, *r.mutable_brar()); },
    [](const ztproto::IndiReq& q, ztproto::IndiRsp& r) { return Req_CCI(q, *r.mutable_cci()); },
    [](const ztproto::IndiReq& q, ztproto::IndiRsp& r) { return Req_DMI(q, *r.mutable_dmi()); },
    [](const ztproto::IndiReq& q, ztproto::IndiRsp& r) { return Req_VOL(q, *r.mutable_vol()); },
};

// Decodes with the required fields enforced; the decoder's error text on failure.
std::optional<std::string> Decode(google::protobuf::Message& msg, const std::string& data) {
  if (!msg.ParsePartialFromString(data)) return std::string("invalid wire format");
  if (!msg.IsInitialized()) return "missing required fields: " + msg.InitializationErrorString();
  return std::nullopt;
}

}  // namespace

ztproto::IndiError Req_MA(const ztproto::IndiReq& req, RspList<ztproto::MaRsp>& out) { return Handle<Ma>(req, out); }
ztproto::IndiError Req_BOLL(const ztproto::IndiReq& req, RspList<ztproto::BollRsp>& out) {
  return Handle<Boll>(req, out);
}
ztproto::IndiError Req_MACD(const ztproto::IndiReq& req, RspList<ztproto::MacdRsp>& out) {
  return Handle<Macd>(req, out);
}
ztproto::IndiError Req_KDJ(const ztproto::IndiReq& req, RspList<ztproto::KdjRsp>& out) {
  return Handle<Kdj>(req, out);
}
ztproto::IndiError Req_RSI(const ztproto::IndiReq& req, RspList<ztproto::RsiRsp>& out) {
  return Handle<Rsi>(req, out);
}
ztproto::IndiError Req_CR(const ztproto::IndiReq& req, RspList<ztproto::CrRsp>& out) { return Handle<Cr>(req, out); }
ztproto::IndiError Req_PSY(const ztproto::IndiReq& req, RspList<ztproto::PsyRsp>& out) {
  return Handle<Psy>(req, out);
}
ztproto::IndiError Req_WR(const ztproto::IndiReq& req, RspList<ztproto::WrRsp>& out) { return Handle<Wr>(req, out); }
ztproto::IndiError Req_DMA(const ztproto::IndiReq& req, RspList<ztproto::DmaRsp>& out) {
  return Handle<Dma>(req, out);
}
ztproto::IndiError Req_TRIX(const ztproto::IndiReq& req, RspList<ztproto::TrixRsp>& out) {
  return Handle<Trix>(req, out);
}
ztproto::IndiError Req_BIAS(const ztproto::IndiReq& req, RspList<ztproto::BiasRsp>& out) {
  return Handle<Bias>(req, out);
}
ztproto::IndiError Req_BRAR(const ztproto::IndiReq& req, RspList<ztproto::BrarRsp>& out) {
  return Handle<Brar>(req, out);
}
ztproto::IndiError Req_CCI(const ztproto::IndiReq& req, RspList<ztproto::CciRsp>& out) {
  return Handle<Cci>(req, out);
}
ztproto::IndiError Req_DMI(const ztproto::IndiReq& req, RspList<ztproto::DmiRsp>& out) {
  return Handle<Dmi>(req, out);
}
ztproto::IndiError Req_VOL(const ztproto::IndiReq& req, RspList<ztproto::VolRsp>& out) {
  return Handle<Vol>(req, out);
}

std::optional<ztproto::IndiRsp> CalcAndPack(const ztproto::IndiReq& req) {
  // A type value outside the enumeration is kept among the unknown fields
  // under the number of Types.
  const auto& unknown = req.GetReflection()->GetUnknownFields(req);
  for (int i = 0; i < unknown.field_count(); ++i) {
    const auto& field = unknown.field(i);
    if (field.number() != ztproto::IndiReq::kTypesFieldNumber) continue;
    if (field.type() == google::protobuf::UnknownField::TYPE_VARINT) {
      LogError("CalcAndPack:NOT find matched indicator:%lld", static_cast<long long>(static_cast<int32_t>(field.varint())));
    } else {
      LogError("CalcAndPack:NOT find matched indicator:%s", "undecodable");
    }
    return std::nullopt;
  }
  ztproto::IndiRsp rsp;
  *rsp.mutable_types() = req.types();
  std::bitset<kHandlers.size()> done;
  for (const int type : req.types()) {
    const Slot handler = type > 0 && type < static_cast<int>(kHandlers.size()) ? kHandlers[type] : nullptr;
    if (!handler) {
      LogError("CalcAndPack:NOT find matched indicator:%d", type);
      return std::nullopt;
    }
    // A repeated type would only compute the same list again.
    if (done[type]) continue;
    handler(req, rsp);
    done.set(type);
  }
  return rsp;
}

std::optional<std::string> ServeRequest(const std::string& data) {
  ztproto::BaseMsg msg;
  if (auto err = Decode(msg, data)) {
    LogError("unmarshal basemsg failed:%s", err->c_str());
    return std::nullopt;
  }
  ztproto::IndiReq req;
  if (auto err = Decode(req, msg.body().msgdata())) {
    LogError("unmarshal req failed:%s", err->c_str());
    return std::nullopt;
  }
  std::optional<ztproto::IndiRsp> rsp = CalcAndPack(req);
  if (!rsp) {
    LogError("CalcAndPack error");
    return std::nullopt;
  }
  // The reply envelope is written around the encoded IndiRsp in one buffer,
  // as BaseMsg{Head, Body{MsgData}} encodes: replies run to megabytes.
  ztproto::BaseHead head;
  head.set_reqid(msg.head().reqid());
  head.set_msgid(ztproto::Msg_IndiRsp);
  using google::protobuf::io::CodedOutputStream;
  const size_t rspSize = rsp->ByteSizeLong();
  const size_t headSize = head.ByteSizeLong();
  const size_t bodySize = 1 + CodedOutputStream::VarintSize64(rspSize) + rspSize;
  const size_t total = 1 + CodedOutputStream::VarintSize64(headSize) + headSize + 1 +
                       CodedOutputStream::VarintSize64(bodySize) + bodySize;
  if (total > static_cast<size_t>(INT32_MAX)) {
    LogError("marshal failed:%s", "the reply is larger than 2 GiB");
    return std::nullopt;
  }
  std::string out(total, '\0');
  {
    google::protobuf::io::ArrayOutputStream array(out.data(), static_cast<int>(total));
    CodedOutputStream os(&array);  // flushes into `out` when it goes
    os.WriteTag(ztproto::BaseMsg::kHeadFieldNumber << 3 | 2);
    os.WriteVarint64(headSize);
    head.SerializeWithCachedSizes(&os);
    os.WriteTag(ztproto::BaseMsg::kBodyFieldNumber << 3 | 2);
    os.WriteVarint64(bodySize);
    os.WriteTag(ztproto::BaseBody::kMsgDataFieldNumber << 3 | 2);
    os.WriteVarint64(rspSize);
    rsp->SerializeWithCachedSizes(&os);
  }
  return out;
}

}  // namespace indicate
