// The simulated trade server's encryption against the command-line vectors.
#include <gtest/gtest.h>

#include "platform/base/testing/TestSupport.h"
#include "sim/trade/TradeCipher.h"
#include "sim/trade/tests/TradeVectors.h"

using ztsim::trade::Base64Lines;
using ztsim::trade::FromBase64Lines;
using ztsim::trade::Md5Hex;
using ztsim::trade::TradeCipher;

// Comparing the sealed text exactly works because the same key, IV and plain text give the same
// output each time.
TEST(SimTradeCipherTest, MatchesTheCommandLineVectorsBothWays) {
  const TradeCipher cipher(zt_test::kVectorKey, zt_test::kVectorIv);
  for (const auto& v : zt_test::kVectors) {
    SCOPED_TRACE(v.name);
    const std::string plain = zt_test::Bytes(v.plainHex);
    std::string sealed, opened;
    ASSERT_TRUE(cipher.Seal(plain, sealed));
    EXPECT_EQ(sealed, v.cipher);
    ASSERT_TRUE(cipher.Open(v.cipher, opened));
    EXPECT_EQ(opened, plain);
  }
}

TEST(SimTradeCipherTest, RefusesWhatIsNotSealedUnderItsKey) {
  const TradeCipher cipher(zt_test::kVectorKey, zt_test::kVectorIv);
  const TradeCipher other("ffffffffffffffff", zt_test::kVectorIv);
  std::string out;
  EXPECT_FALSE(cipher.Open("", out));
  EXPECT_FALSE(cipher.Open("a*b=", out));
  // Decodes as Base64, but fifteen bytes are not a whole number of cipher blocks.
  EXPECT_FALSE(cipher.Open(Base64Lines("fifteen bytes!!"), out));
  EXPECT_FALSE(other.Open(zt_test::kVectors[1].cipher, out));
  // A key and IV of the wrong length show up as a failed Seal, not in the constructor.
  EXPECT_FALSE(TradeCipher("short", "iv").Seal("x", out));
}

TEST(SimTradeCipherTest, Base64LinesAndMd5) {
  EXPECT_EQ(Base64Lines(""), "");
  // 48 bytes make 64 Base64 characters plus the line break, 65 in all.
  EXPECT_EQ(Base64Lines(std::string(48, 'a')).size(), 65u);
  // The 49th byte starts a second line, padded to "YQ==".
  EXPECT_EQ(Base64Lines(std::string(49, 'a')), std::string(Base64Lines(std::string(48, 'a'))) + "YQ==\n");
  std::string out;
  // The line breaks are skipped: "YWJj" gives "abc" and "ZA==" gives "d".
  ASSERT_TRUE(FromBase64Lines("YWJj\nZA==\n", out));
  EXPECT_EQ(out, "abcd");
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}
