/*
 * Checks CUrlParameter, a set of key and value pairs that can be read from and written as the
 * query text of an address, and zt::PercentEncode, which does such encoding by kinds of
 * characters. Text goes in through the constructor or AddUrlParameter, with or without decoding,
 * and comes out of GetUrlParameter encoded. When pairs are added from text or from another set, a
 * key already present keeps its value, while setting a buffer again replaces it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ztbase/cmd/UrlCoding.h"
#include "ztbase/cmd/UrlParameter.h"

namespace {

using Pairs = std::map<std::string, std::string>;

// Copies the pairs into a plain map, so that whole sets can be compared and printed.
Pairs PairsOf(const CUrlParameter& set) { return Pairs(set.begin(), set.end()); }

TEST(UrlParameterTest, TextFormIsEncodedInKeyOrder) {
  CUrlParameter obj;
  obj.SetString("Obj", "Au(T+D).SGE");
  // By default even "." is encoded, as %2E.
  EXPECT_EQ(obj.GetUrlParameter(), "Obj=Au%28T%2BD%29%2ESGE");

  CUrlParameter two;
  two.SetString("z", "1");
  two.SetString("a", "x y");
  two.SetString("m", "\xC8\xFD");  // bytes above 0x7F too
  EXPECT_EQ(two.GetUrlParameter(), "a=x%20y&m=%C8%FD&z=1");
  // With the third argument true, a space is written as "+" instead of %20.
  CUrlParameter plus("", false, true);
  plus.SetString("a", "x y");
  plus.SetString("b", "~");
  EXPECT_EQ(plus.GetUrlParameter(), "a=x+y&b=%7E");

  CUrlParameter emptyKey;
  emptyKey.SetString("", "v");
  // An empty key is a valid pair, which differs from an empty set.
  EXPECT_EQ(emptyKey.GetUrlParameter(), "=v");
  EXPECT_EQ(CUrlParameter().GetUrlParameter(), "");
}

TEST(UrlParameterTest, ParsingSplitsPiecesAndTheFirstKeyWins) {
  // "added" counts the pairs stored, not the pieces seen: empty pieces are skipped, and in
  // "a=x%20y&b=2&a=3" the second "a" does not count, so the result is 2. A piece splits at its
  // first "=", and a broken escape such as %4 or %zz is kept as it stands.
  struct Row {
    const char* text;
    bool decode;
    int added;
    Pairs pairs;
  } rows[] = {
      {"a=1&&b=2&", false, 2, {{"a", "1"}, {"b", "2"}}},
      {"a", false, 1, {{"a", ""}}},
      {"=5", false, 1, {{"", "5"}}},
      {"a=1=2", false, 1, {{"a", "1=2"}}},
      {"a=x%20y&b=2&a=3", true, 2, {{"a", "x y"}, {"b", "2"}}},
      {"a=x%20y", false, 1, {{"a", "x%20y"}}},
      {"k=%4", true, 1, {{"k", "%4"}}},
      {"k=%zz%41+b", true, 1, {{"k", "%zzA b"}}},
      {"%6B=%00", true, 1, {{"k", std::string(1, '\0')}}},
      {"&&&", true, 0, {}},
      {"", true, 0, {}},
  };
  for (const Row& r : rows) {
    CUrlParameter set;
    EXPECT_EQ(set.AddUrlParameter(r.text, r.decode), r.added) << r.text;
    EXPECT_EQ(PairsOf(set), r.pairs) << r.text;
  }

  CUrlParameter received("a=x%20y&b=2", true, false);
  EXPECT_EQ(received.AddUrlParameter("b=9&c=3", false), 1);  // b was there before
  std::string value = "untouched";
  EXPECT_TRUE(received.GetString("b", value));
  EXPECT_EQ(value, "2");
  // A failed lookup leaves the output as it was.
  EXPECT_FALSE(received.GetString("none", value));
  EXPECT_EQ(value, "2");

  CUrlParameter other;
  other.SetString("c", "other");
  other.SetString("d", "%41");
  // Key c already exists from the text above, so only d is added.
  EXPECT_EQ(received.AddUrlParameter(other), 1);
  received.GetString("d", value);
  EXPECT_EQ(value, "%41");  // copied without coding
  received.DelKey("a");
  received.DelKey("none");
  EXPECT_FALSE(received.IsKeyExsit("a"));
  EXPECT_TRUE(received.IsKeyExsit("c"));
}

TEST(UrlParameterTest, BuffersKeepZeroBytes) {
  const unsigned char bytes[] = {'x', 0, 'y', 0};
  CUrlParameter set;
  set.SetBuffer("bin", bytes, 4);
  set.SetBuffer("bin", bytes, 4);  // replaces, never a second pair
  auto buf = set.GetBuffer("bin");
  ASSERT_NE(buf, nullptr);
  ASSERT_EQ(buf->size(), 4);
  // The lengths are given because both texts contain zero bytes, which would otherwise end them
  // early.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf->data()), 4), std::string("x\0y\0", 4));
  EXPECT_EQ(set.GetUrlParameter(), "bin=x%00y%00");
  EXPECT_EQ(set.GetBuffer("none"), nullptr);

  // Zero bytes survive the round trip: each is written as %00 and decoded back, so the size is
  // again 4.
  CUrlParameter back(set.GetUrlParameter(), true, false);
  EXPECT_EQ(back.GetBuffer("bin")->size(), 4);
}

TEST(UrlParameterTest, CodingRoutinesCanBeReplaced) {
  CUrlParameter set;
  // This encoder leaves upper-case letters out of the kept kinds, so "Y" becomes %59, while "." is
  // now kept.
  set.SetParseFunc([](const std::string& s) { return zt::PercentEncode(s, kUrlDigit | kUrlLower | kUrlUnreserved); },
                   nullptr);
  set.SetString("a.b", "x-Y_~");
  EXPECT_EQ(set.GetUrlParameter(), "a.b=x-%59_~");
  EXPECT_EQ(set.AddUrlParameter("c=%41", true), 1);  // an empty decoder decodes nothing
  std::string v;
  set.GetString("c", v);
  EXPECT_EQ(v, "%41");

  // The copy takes the replaced encoder along; the default one would write "." as %2E.
  CUrlParameter copy = set;
  EXPECT_EQ(copy.GetUrlParameter(), set.GetUrlParameter());
}

// Each row keeps some characters of the text and escapes the others. The space and "%" are escaped
// in every row, and kinds may overlap: "!'()*" is kept in the second row and also by kUrlSubDelim.
TEST(UrlParameterTest, PercentEncodeKeepsOnlyTheNamedKinds) {
  const std::string all = "09azAZ-._~!'()*[]#/:?@$&+,;= %";
  struct Row {
    unsigned kinds;
    const char* expected;
  } rows[] = {
      {kUrlDigit | kUrlLower | kUrlUpper,
       "09azAZ%2D%2E%5F%7E%21%27%28%29%2A%5B%5D%23%2F%3A%3F%40%24%26%2B%2C%3B%3D%20%25"},
      {kUrlUnreserved | kUrlMark, "%30%39%61%7A%41%5A-._~!'()*%5B%5D%23%2F%3A%3F%40%24%26%2B%2C%3B%3D%20%25"},
      {kUrlBracket | kUrlGenDelim, "%30%39%61%7A%41%5A%2D%2E%5F%7E%21%27%28%29%2A[]#/:?@%24%26%2B%2C%3B%3D%20%25"},
      {kUrlSubDelim, "%30%39%61%7A%41%5A%2D%2E%5F%7E!'()*%5B%5D%23%2F%3A%3F%40$&+,;=%20%25"},
      {kUrlJsSafe, "%30%39%61%7A%41%5A-._%7E%21%27%28%29*%5B%5D%23/%3A%3F@%24%26+%2C%3B%3D%20%25"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(zt::PercentEncode(all, r.kinds), r.expected) << r.kinds;
  }
  // Even with all these kind bits set, a zero byte and 0xFF are escaped.
  EXPECT_EQ(zt::PercentEncode(std::string("\0\xFF", 2), 0xFFFF), "%00%FF");
}

}  // namespace
