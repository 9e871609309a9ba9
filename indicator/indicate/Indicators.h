// The fifteen indicators, computed for one parameter set over the K-lines of
// one request. The parameter and result records mirror the wire messages field
// by field and in the same order, so the request handlers copy them across one
// to one; a result holds its code, its Time list (the last entries of the
// K-lines' Time, one per value) and its series, all aligned to the newest
// K-line. A set that cannot be computed gives a result with its code only.
// A second overload set writes the series into storage the caller provides
// (SeriesOut), as the service does straight into its reply.
// Pure functions: any number of threads may compute at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "indicator/indicate/Primitives.h"
#include "indicator/indicate/ZtIndicateExport.h"

namespace indicate {

// Result codes, with the numbers of the wire enumeration.
enum IndiError : int32_t {
  ErrIndiOK = 0,
  ErrIndiUnsupport = 4001,
  ErrIndiZero = 4002,         // a parameter is below 1
  ErrIndiLenLess = 4003,      // too few K-lines for the set
  ErrIndiLenNotEqual = 4004,  // lists used together differ in length
  ErrIndiParamParse = 4005,
  ErrIndiPackUnmashal = 4006,
};

// The columns of a request's K-lines, oldest first, borrowed for one call.
struct KLine {
  std::span<const int64_t> Time;
  SeriesIn High;
  SeriesIn Open;
  SeriesIn Low;
  SeriesIn Close;
  std::span<const int64_t> Volume;
};

// Parameters as they arrive; only their low 32 bits are used.
struct MaReq {
  int64_t N = 0;
};
struct BollReq {
  int64_t N = 0;
  int64_t P = 0;
};
struct MacdReq {
  int64_t Short = 0;
  int64_t Middle = 0;
  int64_t Long = 0;
};
struct KdjReq {
  int64_t N = 0;
  int64_t M1 = 0;
  int64_t M2 = 0;
};
struct RsiReq {
  int64_t N1 = 0;
  int64_t N2 = 0;
  int64_t N3 = 0;
};
struct CrReq {
  int64_t N = 0;
  int64_t M1 = 0;
  int64_t M2 = 0;
  int64_t M3 = 0;
  int64_t M4 = 0;
};
struct PsyReq {
  int64_t N = 0;
  int64_t M = 0;
};
struct WrReq {
  int64_t N1 = 0;
  int64_t N2 = 0;
};
struct DmaReq {
  int64_t N1 = 0;
  int64_t N2 = 0;
  int64_t M = 0;
};
struct TrixReq {
  int64_t N = 0;
  int64_t M = 0;
};
struct BiasReq {
  int64_t N1 = 0;
  int64_t N2 = 0;
  int64_t N3 = 0;
};
struct BrarReq {
  int64_t N = 0;
};
struct CciReq {
  int64_t N = 0;
};
struct DmiReq {
  int64_t M1 = 0;
  int64_t M2 = 0;
};
struct VolReq {
  int64_t M1 = 0;
  int64_t M2 = 0;
  int64_t M3 = 0;
};

using TimeList = std::vector<int64_t>;

struct MaRsp {
  IndiError Errcode = ErrIndiOK;
  TimeList Time;
  Series Ma;
};
struct BollRsp {
  IndiError Errcode = ErrIndiOK;
  TimeList Time;
  Series Boll, Ub, Lb;
};
struct MacdRsp {
  IndiError Errcode = ErrIndiOK;
  TimeList Time;
  Series Dif, Dea, Macd;
};
struct KdjRsp {
  IndiError Errcode = ErrIndiOK;
  TimeList Time;
  Series K, D, J;
};
struct RsiRsp {
  IndiError Errcode = ErrIndiOK;
  TimeList Time;
  Series Rsi1, Rsi2, Rsi3;
};
struct CrRsp {
  IndiError Errcode = ErrIndiOK;
  TimeList Time;
  Series Cr, Ma1, Ma2, Ma3, Ma4;
};
struct PsyRsp {
  IndiError Errcode = ErrIndiOK;
  TimeList Time;
  Series Psy, Psyma;
};
struct WrRsp {
  IndiError Errcode = ErrIndiOK;
  TimeList Time;
  Series Wr1, Wr2;
};
struct DmaRsp {
  IndiError Errcode = ErrIndiOK;
  TimeList Time;
  Series Dif, Difma;
};
struct TrixRsp {
  IndiError Errcode = ErrIndiOK;
  TimeList Time;
  Series Trix, Matrix;
};
struct BiasRsp {
  IndiError Errcode = ErrIndiOK;
  TimeList Time;
  Series Bias1, Bias2, Bias3;
};
struct BrarRsp {
  IndiError Errcode = ErrIndiOK;
  TimeList Time;
  Series Br, Ar;
};
struct CciRsp {
  IndiError Errcode = ErrIndiOK;
  TimeList Time;
  Series Cci;
};
struct DmiRsp {
  IndiError Errcode = ErrIndiOK;
  TimeList Time;
  Series Di1, Di2, Adx, Adxr;
};
struct VolRsp {
  IndiError Errcode = ErrIndiOK;
  TimeList Time;
  std::vector<int64_t> Vol;
  Series Ma1, Ma2, Ma3;
};

// Where a formula writes the series of one parameter set. Series(i, n) gives
// room for the n values of the set's series i (0 for the first of its
// response, in wire order), which the formula fills and may read back; it
// asks for each series at most once, and one it never asks for is empty.
// What it wrote counts only when the set's code is 0. VOL's series 0 (Vol)
// is the K-lines' Volume itself and is never asked for.
class SeriesOut {
 public:
  virtual double* Series(size_t index, size_t n) = 0;

 protected:
  ~SeriesOut() = default;
};

// The outcome of a set written into a SeriesOut: its code and, when that is
// 0, the length of its Time list (the last `Time` entries of the K-lines').
struct Computed {
  IndiError Errcode = ErrIndiOK;
  size_t Time = 0;
};

// One parameter set: 4002 when a parameter is below 1, then the formula's own
// code (4003 too short, 4004 lists of different lengths), else 0 with the
// series. A Time list shorter than the series also gives 4004.
ZTINDICATE_API MaRsp Calc(const KLine& src, const MaReq& req);
ZTINDICATE_API BollRsp Calc(const KLine& src, const BollReq& req);
ZTINDICATE_API MacdRsp Calc(const KLine& src, const MacdReq& req);
ZTINDICATE_API KdjRsp Calc(const KLine& src, const KdjReq& req);
ZTINDICATE_API RsiRsp Calc(const KLine& src, const RsiReq& req);
ZTINDICATE_API CrRsp Calc(const KLine& src, const CrReq& req);
ZTINDICATE_API PsyRsp Calc(const KLine& src, const PsyReq& req);
ZTINDICATE_API WrRsp Calc(const KLine& src, const WrReq& req);
ZTINDICATE_API DmaRsp Calc(const KLine& src, const DmaReq& req);
ZTINDICATE_API TrixRsp Calc(const KLine& src, const TrixReq& req);
ZTINDICATE_API BiasRsp Calc(const KLine& src, const BiasReq& req);
ZTINDICATE_API BrarRsp Calc(const KLine& src, const BrarReq& req);
ZTINDICATE_API CciRsp Calc(const KLine& src, const CciReq& req);
ZTINDICATE_API DmiRsp Calc(const KLine& src, const DmiReq& req);
ZTINDICATE_API VolRsp Calc(const KLine& src, const VolReq& req);

// The same, the series written into `out`.
ZTINDICATE_API Computed Calc(const KLine& src, const MaReq& req, SeriesOut& out);
ZTINDICATE_API Computed Calc(const KLine& src, const BollReq& req, SeriesOut& out);
ZTINDICATE_API Computed Calc(const KLine& src, const MacdReq& req, SeriesOut& out);
ZTINDICATE_API Computed Calc(const KLine& src, const KdjReq& req, SeriesOut& out);
ZTINDICATE_API Computed Calc(const KLine& src, const RsiReq& req, SeriesOut& out);
ZTINDICATE_API Computed Calc(const KLine& src, const CrReq& req, SeriesOut& out);
ZTINDICATE_API Computed Calc(const KLine& src, const PsyReq& req, SeriesOut& out);
ZTINDICATE_API Computed Calc(const KLine& src, const WrReq& req, SeriesOut& out);
ZTINDICATE_API Computed Calc(const KLine& src, const DmaReq& req, SeriesOut& out);
ZTINDICATE_API Computed Calc(const KLine& src, const TrixReq& req, SeriesOut& out);
ZTINDICATE_API Computed Calc(const KLine& src, const BiasReq& req, SeriesOut& out);
ZTINDICATE_API Computed Calc(const KLine& src, const BrarReq& req, SeriesOut& out);
ZTINDICATE_API Computed Calc(const KLine& src, const CciReq& req, SeriesOut& out);
ZTINDICATE_API Computed Calc(const KLine& src, const DmiReq& req, SeriesOut& out);
ZTINDICATE_API Computed Calc(const KLine& src, const VolReq& req, SeriesOut& out);

// Several MA sets over the same K-lines at once: every set whose N fits the
// closes (1 <= N <= their count; at most 64 sets) is computed, into
// *outs[i] with its result in done[i], in one pass whose running sums step
// side by side, each with the operations it has alone (the same bits as
// Calc). Writes no line. Returns the mask of the sets computed; the others
// are the caller's to hand to Calc, which writes their lines.
ZTINDICATE_API uint64_t CalcFitting(const KLine& src, std::span<const MaReq> reqs, std::span<SeriesOut* const> outs,
                                    std::span<Computed> done);

}  // namespace indicate
