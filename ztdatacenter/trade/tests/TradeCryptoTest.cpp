// The trade-body encryption against vectors made with the openssl and
// base64 command lines (make_trade_vectors.sh), its line breaking, its
// refusals of malformed cipher text and bad keys, and MD5.
#include <gtest/gtest.h>

#include <random>

#include "platform/base/testing/TestSupport.h"
#include "sim/trade/tests/TradeVectors.h"
#include "ztdatacenter/trade/TradeCrypto.h"

namespace {

using zt_test::kVectorIv;
using zt_test::kVectorKey;
using zt_test::kVectors;
const std::string kKey = kVectorKey;
const std::string kIv = kVectorIv;

}  // namespace

TEST(TradeCryptoTest, MatchesTheCommandLineVectorsBothWays) {
  for (const auto& v : kVectors) {
    SCOPED_TRACE(v.name);
    const std::string plain = zt_test::Bytes(v.plainHex);
    EXPECT_EQ(EncryptTradeText(plain, kKey, kIv), v.cipher);
    EXPECT_EQ(DecryptTradeText(v.cipher, kKey, kIv), plain);
  }
}

TEST(TradeCryptoTest, OnlyThePaddingLengthIsCheckedNotTheOtherPaddingBytes) {
  EXPECT_EQ(DecryptTradeText(zt_test::kLoosePaddingCipher, kKey, kIv), "hello");
}

TEST(TradeCryptoTest, WholePaddingBlockWhenTheBase64FormFillsTheBlocks) {
  // 152 bytes give 208 Base64 characters with line feeds: 13 blocks, so a
  // 14th block of padding, 224 cipher bytes.
  const std::string cipher = DecodeBase64Lines(EncryptTradeText(std::string(152, 'x'), kKey, kIv));
  EXPECT_EQ(EncodeBase64Lines(std::string(152, 'x')).size(), 208u);
  EXPECT_EQ(cipher.size(), 224u);
}

TEST(TradeCryptoTest, Base64LinesBreakAfterSixtyFourCharacters) {
  EXPECT_EQ(EncodeBase64Lines(""), "");
  EXPECT_EQ(EncodeBase64Lines("abc", -1), "");
  EXPECT_EQ(EncodeBase64Lines("abc"), "YWJj\n");
  const std::string b48 = EncodeBase64Lines(std::string(48, 'a'));
  EXPECT_EQ(b48.size(), 65u);
  EXPECT_EQ(b48.find('\n'), 64u);
  EXPECT_EQ(EncodeBase64Lines("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVW"),
            "YWJjZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXpBQkNERUZHSElKS0xNTk9QUVJTVFVW\nVw==\n");
  EXPECT_EQ(DecodeBase64Lines("YWJjZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXpBQkNERUZHSElKS0xNTk9QUVJTVFVW\nVw==\n"),
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVW");
  EXPECT_EQ(DecodeBase64Lines("not*base64!"), "");
  EXPECT_EQ(DecodeBase64Lines("YWJj", -1), "");
}

TEST(TradeCryptoTest, RoundTripsBodiesOfAnySize) {
  std::mt19937 rng(7);
  for (std::size_t size : {1u, 15u, 16u, 47u, 1000u, 12000u, 40000u}) {
    std::string body(size, '\0');
    for (char& c : body) c = static_cast<char>(rng());
    const std::string cipher = EncryptTradeText(body, kKey, kIv);
    EXPECT_EQ(DecryptTradeText(cipher, kKey, kIv), body) << size;
    EXPECT_EQ(EncryptTradeText(body, kKey, kIv), cipher) << "deterministic";
  }
}

TEST(TradeCryptoTest, MalformedCipherTextAndUnsetKeysGiveNothing) {
  const std::string good = EncryptTradeText("hello", kKey, kIv);
  // 15 bytes: not a whole block.
  const std::string shortBlock = EncodeBase64Lines(std::string(15, 'q'));
  // A whole block whose last byte, once decrypted, is no padding length:
  // the cipher text of "hello" decrypted under an IV whose last byte turns
  // the length 7 into 77.
  const struct {
    const char* name;
    std::string text, key, iv;
  } cases[] = {
      {"empty text", "", kKey, kIv},
      {"not base64", "!!!!", kKey, kIv},
      {"not whole blocks", shortBlock, kKey, kIv},
      {"bad padding length", good, kKey, "fedcba987654321z"},
      {"key of 15 bytes", good, kKey.substr(1), kIv},
      {"iv of 17 bytes", good, kKey, kIv + "x"},
      {"no key", good, "", kIv},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecryptTradeText(c.text, c.key, c.iv), "");
  }
  EXPECT_EQ(EncryptTradeText("hello", "", kIv), "");
  EXPECT_EQ(EncryptTradeText("hello", kKey, kIv.substr(3)), "");
}

TEST(TradeCryptoTest, Md5IsLowerCaseHex) {
  EXPECT_EQ(Md5LowerHex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5LowerHex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5LowerHex("secret"), "5ebe2294ecd0e0f08eab7690d2a6ee69");
}
