#!/usr/bin/python3
"""Second, independent computation of the indicator formulas, for the tests.

It reads K-line cases and parameter sets from a text file and writes every
response: its code, its Time list and its series, doubles as hex floats, so
that the C++ library can be compared with it bit for bit.  Plain Python floats
are IEEE doubles, so each expression below is evaluated in the operation order
the formulas define; only the CR shift needs 32-bit floats (numpy.float32).

Usage: indicator_reference.py <cases.txt> <responses.txt>
"""

import math
import sys

import numpy

OK, ZERO, LEN_LESS, LEN_NOT_EQUAL = 0, 4002, 4003, 4004
EPS = 1e-15


# -- series primitives; None is "no series", [] an empty one ----------------

def mas(x, n):
    if x is None or len(x) < n:
        return None
    s = 0.0
    for i in range(n):
        s = s + x[i]
    out = [s / n]
    for k in range(1, len(x) - n + 1):
        s = (x[k + n - 1] + s) - x[k - 1]
        out.append(s / n)
    return out


def masi(v, n):
    if len(v) < n:
        return None
    s = 0
    for i in range(n):
        s += v[i]
    out = [float(s) / n]
    for k in range(1, len(v) - n + 1):
        s = (v[k + n - 1] + s) - v[k - 1]
        out.append(float(s) / n)
    return out


def sums(x, n):
    if x is None or len(x) < n:
        return None
    s = 0.0
    for i in range(n):
        s = s + x[i]
    out = [s]
    for k in range(1, len(x) - n + 1):
        s = (x[k + n - 1] + s) - x[k - 1]
        out.append(s)
    return out


def stds(x, n):
    m = mas(x, n)
    if m is None:
        return None
    out = []
    for k in range(len(m)):
        q = 0.0
        for j in range(k, k + n):
            q = q + (x[j] - m[k]) * (x[j] - m[k])
        out.append(math.sqrt(q / n))
    return out


def avedevs(x, n):
    m = mas(x, n)
    if m is None:
        return None
    out = []
    for k in range(len(m)):
        q = 0.0
        for j in range(k, k + n):
            q = q + abs(x[j] - m[k])
        out.append(q / n)
    return out


def emas(x, n):
    if x is None or len(x) < n:
        return None
    a = float(n - 1)
    b = float(n + 1)
    out = []
    for k in range(len(x) - n + 1):
        v = x[k]
        for j in range(k + 1, k + n):
            v = (a * v + x[j] * 2) / b
        out.append(v)
    return out


def smas(x, n, m):
    if x is None or len(x) <= n:
        return None
    v = x[n]
    out = []
    for j in range(n + 1, len(x)):
        v = (float(m) * x[j] + float(n - m) * v) / n
        out.append(v)
    return out


def llvs(x, n):
    if x is None or len(x) < n:
        return None

    def scan(start):
        c = x[start]
        for i in range(start, start + n):
            if c > x[i]:
                c = x[i]
        return c

    out = [scan(0)]
    for k in range(1, len(x) - n + 1):
        prev = out[-1]
        if x[k - 1] > prev:
            cur = prev
            if prev > x[k + n - 1]:
                cur = x[k + n - 1]
        else:
            cur = scan(k)
        out.append(cur)
    return out


def hhvs(x, n):
    if x is None or len(x) < n:
        return None

    def scan(start):
        c = x[start]
        for i in range(start, start + n):
            if c < x[i]:
                c = x[i]
        return c

    out = [scan(0)]
    for k in range(1, len(x) - n + 1):
        prev = out[-1]
        if x[k - 1] < prev:
            cur = prev
            if prev < x[k + n - 1]:
                cur = x[k + n - 1]
        else:
            cur = scan(k)
        out.append(cur)
    return out


def refs(x, n):
    if x is None or len(x) - 1 < n:
        return None
    return list(x[:len(x) - n])


def maxs(a, b):
    if len(a) != len(b):
        return None
    return [a[i] if a[i] - b[i] > 0 else b[i] for i in range(len(a))]


def subs(a, b):
    if len(a) != len(b):
        return None
    return [a[i] - b[i] for i in range(len(a))]


def abss(a, b):
    if len(a) != len(b):
        return None
    return [abs(a[i] - b[i]) for i in range(len(a))]


def zeros(n):
    return [0.0] * n


def divide_series(length, numerator, denominator):
    """The zero-denominator rule: a tiny denominator repeats the element before."""
    out = []
    for k in range(length):
        d = denominator(k)
        if abs(d) <= EPS:
            out.append(0.0 if k == 0 else out[k - 1])
        else:
            out.append(numerator(k, d))
    return out


def from_end(series, length):
    """The last `length` elements: the part aligned with a shorter series."""
    return series[len(series) - length:]


# -- indicators: each returns (code, [series...]) ---------------------------

def boll(close, n, p):
    mid = mas(close, n)
    sd = stds(close, n)
    if mid is None or sd is None:
        return LEN_LESS, None
    ub = [sd[k] * float(p) + mid[k] for k in range(len(mid))]
    lb = [mid[k] - sd[k] * float(p) for k in range(len(mid))]
    return OK, [mid, ub, lb]


def bias(close, n1, n2, n3):
    out = []
    for n in (n1, n2, n3):
        a = mas(close, n)
        if a is None:
            return LEN_LESS, None
        out.append(divide_series(
            len(a), lambda k, d, a=a, n=n: ((close[k + n - 1] - a[k]) / d) * 100,
            lambda k, a=a: a[k]))
    return OK, out


def dma(close, n1, n2, m):
    a1 = mas(close, n1)
    a2 = mas(close, n2)
    if a1 is None or a2 is None:
        return LEN_LESS, None
    length = min(len(a1), len(a2))
    e1, e2 = from_end(a1, length), from_end(a2, length)
    dif = [e1[i] - e2[i] for i in range(length)]
    difma = mas(dif, m)
    return OK, [dif, difma or []]


def trix(close, n, m):
    tr = emas(emas(emas(close, n), n), n)
    if tr is None:
        return LEN_LESS, None
    r = refs(tr, 1)
    if r is None:
        return LEN_LESS, None
    t = divide_series(len(r), lambda k, d: ((tr[k + 1] - r[k]) / d) * 100, lambda k: r[k])
    return OK, [t, mas(t, m) or []]


def macd(close, short, middle, long_):
    s = emas(close, short)
    if s is None:
        return LEN_LESS, None
    lo = emas(close, long_)
    if lo is None:
        return LEN_LESS, None
    length = min(len(s), len(lo))
    es, el = from_end(s, length), from_end(lo, length)
    dif = [es[i] - el[i] for i in range(length)]
    dea = emas(dif, middle)
    if dea is None:
        return LEN_LESS, None
    edif = from_end(dif, len(dea))
    bar = [(edif[i] - dea[i]) * 2 for i in range(len(dea))]
    return OK, [dif, dea, bar]


def kdj(close, low, high, n, m1, m2):
    if not len(close) == len(low) == len(high):
        return LEN_NOT_EQUAL, None
    ll = llvs(low, n)
    hh = hhvs(high, n)
    if ll is None or hh is None:
        return LEN_LESS, None
    rsv = divide_series(len(ll), lambda k, d: ((close[k + n - 1] - ll[k]) / d) * 100,
                        lambda k: hh[k] - ll[k])
    k_line = smas(rsv, m1, 1)
    if k_line is None:
        return LEN_LESS, None
    d_line = smas(k_line, m2, 1)
    if d_line is None:
        return LEN_LESS, None
    ek = from_end(k_line, len(d_line))
    j_line = [ek[i] * 3 - d_line[i] * 2 for i in range(len(d_line))]
    return OK, [k_line, d_line, j_line]


def rsi(close, n1, n2, n3):
    p = refs(close, 1)
    if p is None:
        return LEN_LESS, None
    cur = close[1:]
    up = maxs(subs(cur, p), zeros(len(p)))
    ab = abss(cur, p)
    out = []
    for n in (n1, n2, n3):
        a = smas(up, n, 1)
        b = smas(ab, n, 1)
        if a is None:
            out.append([])
            continue
        out.append(divide_series(len(a), lambda k, d, a=a: (a[k] / d) * 100, lambda k, b=b: b[k]))
    return OK, out


def psy(close, n, m):
    if len(close) < n:
        return LEN_LESS, None
    if refs(close, 1) is None:
        return LEN_LESS, None
    line = []
    for k in range(len(close) - n):
        rises = sum(1 for j in range(k, k + n) if close[j + 1] > close[j])
        line.append((float(rises) / n) * 100)
    return OK, [line, mas(line, m) or []]


def wr(high, low, close, n1, n2):
    if not len(high) == len(low) == len(close):
        return LEN_NOT_EQUAL, None
    out = []
    for n in (n1, n2):
        hh = hhvs(high, n)
        ll = llvs(low, n)
        if hh is None or ll is None:
            return LEN_LESS, None
        out.append(divide_series(
            len(hh), lambda k, d, hh=hh, n=n: ((hh[k] - close[k + n - 1]) / d) * 100,
            lambda k, hh=hh, ll=ll: hh[k] - ll[k]))
    return OK, out


def cci(high, low, close, n):
    if not len(high) == len(low) == len(close):
        return LEN_NOT_EQUAL, None
    typ = [(high[i] + low[i] + close[i]) / 3 for i in range(len(close))]
    a = mas(typ, n)
    ad = avedevs(typ, n)
    if a is None or ad is None:
        return LEN_LESS, None
    # A window of equal typical prices has no deviation, whatever rounding
    # left in the average; it takes the zero-denominator path.
    def deviation(k):
        window = typ[k:k + n]
        return 0.0 if min(window) == max(window) else ad[k]

    return OK, [divide_series(len(a), lambda k, d: (typ[k + n - 1] - a[k]) / (d * 0.015), deviation)]


def cr_shift(m):
    return int(numpy.float32(m) / numpy.float32(2.5) + numpy.float32(1.0))


def cr(high, low, n, m1, m2, m3, m4):
    if len(high) != len(low):
        return LEN_NOT_EQUAL, None
    hl = [high[i] + low[i] for i in range(len(high))]
    mid = refs(hl, 1)
    if mid is None:
        return LEN_LESS, None
    mid = [v / 2 for v in mid]
    up = sums(maxs(subs(high[1:], mid), zeros(len(mid))), n)
    dn = sums(maxs(subs(mid, low[1:]), zeros(len(mid))), n)
    if up is None or dn is None:
        return LEN_LESS, None
    line = divide_series(len(up), lambda k, d: (up[k] / d) * 100, lambda k: dn[k])
    averages = []
    for m in (m1, m2, m3, m4):
        a = mas(line, m)
        if a is None:
            return LEN_LESS, None
        averages.append(a)
    shifted = []
    for m, a in zip((m1, m2, m3, m4), averages):
        r = refs(a, cr_shift(m))
        if r is None:
            return LEN_LESS, None
        shifted.append(r)
    return OK, [line] + shifted


def brar(open_, close, high, low, n):
    if not len(open_) == len(close) == len(high) == len(low):
        return LEN_NOT_EQUAL, None
    pc = refs(close, 1)
    if pc is None:
        return LEN_LESS, None
    shb = sums(maxs(subs(high[1:], pc), zeros(len(pc))), n)
    slb = sums(maxs(subs(pc, low[1:]), zeros(len(pc))), n)
    if shb is None or slb is None:
        return LEN_LESS, None
    br = divide_series(len(shb), lambda k, d: (shb[k] / d) * 100, lambda k: slb[k])
    sha = sums(subs(high, open_), n)
    sla = sums(subs(open_, low), n)
    ar = divide_series(len(sha), lambda k, d: (sha[k] / d) * 100, lambda k: sla[k])
    return OK, [br, ar]


def dmi(high, low, close, m1, m2):
    if not len(high) == len(low) == len(close):
        return LEN_NOT_EQUAL, None
    ph = refs(high, 1)
    pl = refs(low, 1)
    if ph is None or pl is None:
        return LEN_LESS, None
    hd = [high[t + 1] - ph[t] for t in range(len(ph))]
    ld = [pl[t] - low[t + 1] for t in range(len(pl))]
    pdm = [hd[t] if hd[t] > 0 and hd[t] > ld[t] else 0.0 for t in range(len(hd))]
    mdm = [ld[t] if ld[t] > 0 and hd[t] < ld[t] else 0.0 for t in range(len(hd))]
    dmp = sums(pdm, m1)
    dmm = sums(mdm, m1)
    pcl = refs(close, 1)
    h1, l1 = high[1:], low[1:]
    tr = maxs(maxs(subs(h1, l1), abss(h1, pcl)), abss(l1, pcl))
    mtr = sums(tr, m1)
    if dmp is None or dmm is None or mtr is None:
        return OK, [[], [], [], []]
    di1 = divide_series(len(mtr), lambda k, d: (dmp[k] * 100) / d, lambda k: mtr[k])
    di2 = divide_series(len(mtr), lambda k, d: (dmm[k] * 100) / d, lambda k: mtr[k])
    dx = divide_series(len(mtr), lambda k, d: (abs(di2[k] - di1[k]) / d) * 100,
                       lambda k: di2[k] + di1[k])
    adx = mas(dx, m2)
    adxr = []
    if adx is not None:
        back = refs(adx, m2)
        if back is not None:
            adxr = [(adx[r + m2] + back[r]) / 2 for r in range(len(back))]
    return OK, [di1, di2, adx or [], adxr]


# -- one parameter set as the service answers it ----------------------------

def low32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v >= (1 << 31) else v


def compute(kind, params, kl):
    c, h, l, o, v = kl["Close"], kl["High"], kl["Low"], kl["Open"], kl["Volume"]
    p = [low32(x) for x in params]
    if any(x < 1 for x in p):
        return ZERO, [], []
    if kind == "MA":
        ma = mas(c, p[0])
        if ma is None:
            return LEN_LESS, [], []
        code, series, k_len = OK, [ma], len(ma)
    elif kind == "VOL":
        avs = [masi(v, m) for m in p]
        if any(a is None for a in avs):
            return LEN_LESS, [], []
        code, series, k_len = OK, [list(v)] + avs, len(v)
    else:
        code, series = {
            "BOLL": lambda: boll(c, *p),
            "MACD": lambda: macd(c, *p),
            "KDJ": lambda: kdj(c, l, h, *p),
            "RSI": lambda: rsi(c, *p),
            "CR": lambda: cr(h, l, *p),
            "PSY": lambda: psy(c, *p),
            "WR": lambda: wr(h, l, c, *p),
            "DMA": lambda: dma(c, *p),
            "TRIX": lambda: trix(c, *p),
            "BIAS": lambda: bias(c, *p),
            "BRAR": lambda: brar(o, c, h, l, *p),
            "CCI": lambda: cci(h, l, c, *p),
            "DMI": lambda: dmi(h, l, c, *p),
        }[kind]()
        if code != OK:
            return code, [], []
        if kind == "TRIX":
            k_len = min(len(series[0]), len(series[1]), len(kl["Time"]))
            series = [s[len(s) - k_len:] for s in series]
        else:
            k_len = max(len(s) for s in series)
    if len(kl["Time"]) < k_len:
        return LEN_NOT_EQUAL, [], []
    return code, kl["Time"][len(kl["Time"]) - k_len:], series


NAMES = {
    "MA": ["Ma"], "BOLL": ["Boll", "Ub", "Lb"], "MACD": ["Dif", "Dea", "Macd"],
    "KDJ": ["K", "D", "J"], "RSI": ["Rsi1", "Rsi2", "Rsi3"],
    "CR": ["Cr", "Ma1", "Ma2", "Ma3", "Ma4"], "PSY": ["Psy", "Psyma"], "WR": ["Wr1", "Wr2"],
    "DMA": ["Dif", "Difma"], "TRIX": ["Trix", "Matrix"], "BIAS": ["Bias1", "Bias2", "Bias3"],
    "BRAR": ["Br", "Ar"], "CCI": ["Cci"], "DMI": ["Di1", "Di2", "Adx", "Adxr"],
    "VOL": ["Vol", "Ma1", "Ma2", "Ma3"],
}

INT_COLUMNS = ("Time", "Volume")


def main(argv):
    cases = []
    with open(argv[1]) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "case":
                case = {"id": words[1], "kl": {}, "reqs": []}
                cases.append(case)
            elif words[0] == "req":
                case["reqs"].append((words[1], [int(w) for w in words[2:]]))
            else:
                name, count, values = words[0], int(words[1]), words[2:]
                assert count == len(values)
                parse = int if name in INT_COLUMNS else float.fromhex
                case["kl"][name] = [parse(w) for w in values]
    with open(argv[2], "w") as out:
        for case in cases:
            for index, (kind, params) in enumerate(case["reqs"]):
                code, time, series = compute(kind, params, case["kl"])
                out.write("rsp %s %d %s %d\n" % (case["id"], index, kind, code))
                out.write("Time %d %s\n" % (len(time), " ".join(str(t) for t in time)))
                for name, values in zip(NAMES[kind], series):
                    text = " ".join(str(x) if isinstance(x, int) else x.hex() for x in values)
                    out.write("%s %d %s\n" % (name, len(values), text))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
