// Serial numbers and the request ids read from them.
#include <gtest/gtest.h>

#include <set>

#include "ztdatacenter/trade/SerialNo.h"

TEST(SerialNoTest, ComposesAndCutsToTwentyCharacters) {
  const struct {
    const char* user;
    std::uint32_t time;
    int random;
    const char* serial;
    std::uint64_t reqId;
  } cases[] = {
      // 17 + 10 + 4 characters: the last 20 are kept.
      {"12345678901234567", 4294967295u, 9999, "23456742949672959999", 6742949672959999ull},
      {"1234567", 123456789u, 1234, "12345671234567891234", 5671234567891234ull},   // exactly 20
      {"12345678", 123456789u, 1234, "23456781234567891234", 6781234567891234ull},  // 21: first one dropped
      {"77", 5u, 3, "7753", 0},                                                     // four characters
      {"8", 12u, 7, "8127", 0},
      {"880001", 42u, 15, "8800014215", 14215},  // short: read from the fifth character
      {"", 987654u, 321, "987654321", 54321},    // no user id: digits only
      {"abcdefgh", 1u, 2, "abcdefgh12", 0},      // a letter at the fifth character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    const std::string serial = zt_serial::ComposeSerialNo(c.user, c.time, c.random);
    EXPECT_EQ(serial, c.serial);
    EXPECT_EQ(SerialToReqId(serial), c.reqId);
  }
}

TEST(SerialNoTest, RequestIdReadsLikeAtoll) {
  EXPECT_EQ(SerialToReqId(""), 0u);
  EXPECT_EQ(SerialToReqId("abcd    12x9"), 12u);
  EXPECT_EQ(SerialToReqId("abcd+34"), 34u);
  EXPECT_EQ(SerialToReqId("abc"), 0u);
}

TEST(SerialNoTest, TrailingDigitsGiveAnIdWhereTheUserIdLeavesNone) {
  EXPECT_EQ(zt_serial::TrailingDigitsReqId("abcdefgh12"), 12u);
  EXPECT_EQ(zt_serial::TrailingDigitsReqId("x12345678901234567890"), 5678901234567890ull);
  EXPECT_EQ(zt_serial::TrailingDigitsReqId("abc"), 0u);
}

TEST(SerialNoTest, SuccessiveSerialsOfOneUserDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string serial = MakeSerialNo("1000001234");
    EXPECT_LE(serial.size(), zt_serial::kSerialLength);
    seen.insert(serial);
  }
  EXPECT_GT(seen.size(), 190u);
  // Different seeds, different draws (within the same microsecond too).
  EXPECT_NE(zt_serial::RandomPart(1), zt_serial::RandomPart(2));
  EXPECT_LT(zt_serial::RandomPart(12345), 10000);
}
