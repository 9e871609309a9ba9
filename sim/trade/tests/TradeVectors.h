// Known-answer vectors of the trade link's body encryption, made with the
// openssl and base64 command lines only (make_trade_vectors.sh beside this
// file), shared by the client's and the simulated server's tests.
#pragma once

namespace zt_test {

inline constexpr char kVectorKey[] = "0123456789abcdef";
inline constexpr char kVectorIv[] = "fedcba9876543210";

struct Vector {
  const char* name;
  const char* plainHex;
  const char* cipher;
};

// Output of make_trade_vectors.sh.
inline constexpr Vector kVectors[] = {
    {"empty", "", "PEks7dlUzDg/PT7pPnKEhA==\n"},
    {"hello", "68656c6c6f", "JPA+qx+rgDYjaqXMHFFGeQ==\n"},
    {"bytes48", "6162636465666768696a6b6c6d6e6f707172737475767778797a4142434445464748494a4b4c4d4e4f50515253545556",
     "jOphYCEkBe5U34iv+xflQBWzZU7xFN3QK99taCjnTAKOt+FLNTapsDxOX5oBy0YZ\n+LUYOKjgoz2A/6/HouINbqIcA/"
     "+LdWvlK4lWX+XsthQ=\n"},
    {"bytes49", "6162636465666768696a6b6c6d6e6f707172737475767778797a4142434445464748494a4b4c4d4e4f5051525354555657",
     "jOphYCEkBe5U34iv+xflQBWzZU7xFN3QK99taCjnTAKOt+FLNTapsDxOX5oBy0YZ\n+LUYOKjgoz2A/6/HouINbi5ag0w+34U/"
     "OxX9niBhT6Y=\n"},
    {"binary", "0a0608011202313200fffe80", "uRfqh5SDx87+9IxnQ9ee2nFhdxoSnF9RKS2pQJ0de14=\n"},
    {"chinese", "e4baa4e69893e5af86e7a081", "8hn3Uo2QLLuoXO9tz0i8zO4kfv/P/UPz4VU5GMgkI0I=\n"},
    {"padblock",
     "78787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787"
     "87878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878"
     "787878787878787878787878787878787878787878787878787878787878787878787878787878",
     "k+y8PRgPjxE7BQe5rKxoown8Xgsu62MJfmzuwS2SRkpWDX2T7eG5BhSX4PqwuCYp\nSxq2fObRvuak2Sq/sC2DWDimZdN6/"
     "FhKNXUN90NUeywwU7+CAoiP71Zy17mBRb61\ndMhAyE1Y5Xj6MayBLcDtfg9o/"
     "s79uP8H+nAdH6uux00rYMRW6MBpaTRo9KWd6E4O\nzuG+"
     "mtFWTKfwmfEYhlKg8RA3FuoHiVM8WnMgAwFwLjY7vmIUs9oURwl02FJKBwYj\n84rv9NJto9dlw2xfpUE3+oJmALnoZz/Cyh1piJO7w+A=\n"},
};

// "hello" whose padding is 00 01 02 03 04 05 07: only the last byte is the
// padding length (the "loose padding" line of make_trade_vectors.sh).
inline constexpr char kLoosePaddingCipher[] = "yfLm2TvzoShTI0khYUHLTQ==\n";

}  // namespace zt_test
