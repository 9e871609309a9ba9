/*
 * The tests compare the crypto functions with known answers, namely published vectors for AES and
 * MD5 and the openssl command line for the protected text form, and then check round trips and
 * refusals. AesBase takes its key settings from protect.json, and the tests rewrite that file
 * between calls on one object, so the file in place at the time of a call decides the outcome. The
 * shell tools openssl, cat and base64 must be available where the tests run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/crypto/AesBase.h"
#include "ztbase/crypto/Crypto.h"

namespace {

// The bytes as lower-case hexadecimal without separators.
std::string Hex(const unsigned char* p, size_t n) {
  return zt_test::Hex(std::string_view(reinterpret_cast<const char*>(p), n), "");
}

// Takes two digits at a time and ignores an odd one at the end: seven digits give three bytes.
// std::stoi throws on a pair such as "zz".
std::vector<unsigned char> Unhex(const std::string& hex) {
  std::vector<unsigned char> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Runs a shell command line of the test's own making and returns its output.
std::string RunCommand(const std::string& cmd) {
  // The exit status of the command is not looked at. A failed start or a failing command shows up
  // as output that does not match the expected text.
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

// 26 characters, which is the 26 in the length formula further down.
constexpr const char* kMarker = "abcdefghijklmnopqrstuvwxyz";

TEST(CryptoTest, AesCbcMatchesNistVectorsOverTheTailBlocks) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Cfg("protect.json"), R"({"key": "2b7e151628aed2a6abf7158809cf4f3c"})");
  std::vector<unsigned char> iv = Unhex("000102030405060708090a0b0c0d0e0f");
  const std::vector<unsigned char> ivBefore = iv;
  // The buffer has 68 bytes, and 68 % 16 = 4. The first four bytes stay in clear and the 64 after
  // them are enciphered as four CBC blocks, so the published vector starts at byte 4.
  std::vector<unsigned char> buf = Unhex(
      "01020304"
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const std::vector<unsigned char> plain = buf;
  crpty::EncrptyAES(buf.data(), static_cast<int>(buf.size()), iv.data());
  EXPECT_EQ(Hex(buf.data(), buf.size()),
            "01020304"
            "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
            "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
  // The caller's IV must come back unchanged, because the same array is passed on to the
  // decryption.
  EXPECT_EQ(iv, ivBefore);
  crpty::DecrptyAES(buf.data(), static_cast<int>(buf.size()), iv.data());
  EXPECT_EQ(buf, plain);

  // Fifteen bytes hold no whole block, so both calls must leave them as they are, the second even
  // with a null IV.
  std::vector<unsigned char> small(15, 7);
  crpty::EncrptyAES(small.data(), 15, iv.data());
  crpty::DecrptyAES(small.data(), 15, nullptr);
  EXPECT_EQ(small, std::vector<unsigned char>(15, 7));
}

TEST(CryptoTest, Md5MatchesRfc1321Suite) {
  struct Row {
    const char* text;
    const char* digest;
  } rows[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // The three entry points must agree on each row. The lengths matter: 62 characters leave no room
  // for the padding in the first 64-byte block, and 80 characters fill more than one block by
  // themselves.
  for (const Row& r : rows) {
    // Separate buffers, so that a correct digest from one function cannot hide another that wrote
    // nothing.
    unsigned char d1[16], d2[16], d3[16];
    crpty::MD5String(r.text, d1);
    crpty::MD5Data(reinterpret_cast<const unsigned char*>(r.text), static_cast<int>(std::strlen(r.text)), d2);
    std::string path = zt_test::TempDir() + "md5.txt";
    zt_test::WriteFile(path, r.text);
    EXPECT_EQ(crpty::MD5File(path.c_str(), d3), 1);
    EXPECT_EQ(Hex(d1, 16), r.digest);
    EXPECT_EQ(Hex(d2, 16), r.digest);
    EXPECT_EQ(Hex(d3, 16), r.digest);
  }
  unsigned char d[16];
  // The filler shows that the zeros expected below are written by MD5File itself when it cannot
  // open the file.
  std::memset(d, 0xAA, 16);
  EXPECT_EQ(crpty::MD5File((zt_test::TempDir() + "absent").c_str(), d), 0);
  EXPECT_EQ(Hex(d, 16), std::string(32, '0'));
}

TEST(CryptoTest, Base64CapacityRules) {
  const unsigned char three[] = {'a', 'b', 'c'};
  char out[16] = {};
  EXPECT_EQ(crpty::Base64Encode(three, 3, out, 6), 4);
  EXPECT_EQ(std::string(out, 4), "YWJj");
  std::memset(out, 0, sizeof out);
  EXPECT_EQ(crpty::Base64Encode(three, 1, out, 4), 4);
  EXPECT_EQ(std::string(out, 5), std::string("YQ==\0", 5));  // no terminator written
  std::memset(out, '#', sizeof out);
  // One byte needs four characters, so a capacity of 3 gives 0, and the '#' shows that no partial
  // output is written.
  EXPECT_EQ(crpty::Base64Encode(three, 1, out, 3), 0);
  EXPECT_EQ(out[0], '#');
  EXPECT_EQ(crpty::Base64Encode(three, 0, out, 16), 0);

  unsigned char bytes[16] = {};
  EXPECT_EQ(crpty::Base64Decode("YQ==", 4, bytes, 5), 1);
  EXPECT_EQ(bytes[0], 'a');
  // The text yields a single byte, yet a capacity of 4 is refused while 5 is accepted above. A
  // caller must not size the buffer by the decoded length alone.
  EXPECT_EQ(crpty::Base64Decode("YQ==", 4, bytes, 4), 0);
  EXPECT_EQ(crpty::Base64Decode("YW Jj", 5, bytes, 16), 0);
  EXPECT_EQ(crpty::Base64Decode("YWJj\nYWJj", 9, bytes, 16), 0);
  // Missing padding is accepted: six characters carry 36 bits, which make four bytes with four
  // bits over.
  EXPECT_EQ(crpty::Base64Decode("YWJjYQ", 6, bytes, 16), 4);  // leftover bits dropped

  // Unlike the functions above, this class ends its output with a zero byte, even when the length
  // is 0. The buffer needs one place more than the returned count, and the string comparisons
  // below rely on it.
  Base64 old;
  char text[8];
  EXPECT_EQ(old.Base64_Encode(text, three, 3), 4u);
  EXPECT_STREQ(text, "YWJj");
  std::memset(text, '#', sizeof text);
  EXPECT_EQ(old.Base64_Encode(text, three, 0), 0u);
  EXPECT_EQ(text[0], '\0');
  unsigned char dec[8];
  EXPECT_EQ(old.Base64_Decode(dec, "YWI=", 4), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dec)), "ab");
  EXPECT_EQ(old.Base64_Decode(dec, "", 0), 0u);
  EXPECT_EQ(dec[0], 0);
}

TEST(AesBaseTest, ProtectedFormMatchesTheOpensslCommandLine) {
  zt_test::ProgramFolder prog;
  const std::string keyHex = "5c1e0b7a93d24f68a0b17c3e2d9f4a61";
  const std::string iv = "Qv7#pL2m!Tz9@wX4";
  // Only the marker is set here, so key and IV come from the defaults of AesBase. The two
  // constants above must equal those defaults.
  zt_test::WriteFile(prog.Cfg("protect.json"), std::string(R"({"marker": ")") + kMarker + "\"}");
  AesBase aes;
  for (const std::string text : {"a", "secret", "pw12345678", "黄金账户密码"}) {
    std::string p = text + kMarker;
    // The remainder at the front stays in clear. "a" gives 27 bytes and a head of 11, while
    // "secret" gives exactly 32 and an empty head. The body is then a multiple of 16, which is why
    // openssl can run with -nopad.
    size_t r = p.size() % 16;
    std::string dir = zt_test::TempDir();
    zt_test::WriteFile(dir + "head", p.substr(0, r));
    zt_test::WriteFile(dir + "body", p.substr(r));
    RunCommand("openssl enc -aes-128-cbc -nopad -K " + keyHex + " -iv " +
               Hex(reinterpret_cast<const unsigned char*>(iv.data()), 16) + " -in " + dir + "body -out " + dir + "enc");
    // The option -w0 turns off line wrapping, since the protected form is a single line.
    std::string expected = RunCommand("cat " + dir + "head " + dir + "enc | base64 -w0");
    std::string got = aes.EncrptyAESAndBase64(text);
    EXPECT_EQ(got, expected) << text;
    // Base64 rounds up to groups of three bytes: for "a", (1 + 26 + 2) / 3 = 9 groups, hence 36
    // characters.
    EXPECT_EQ(got.size(), 4 * ((text.size() + 26 + 2) / 3)) << text;
    EXPECT_EQ(aes.DecrptyAESAndBase64(got), text);
  }
}

TEST(AesBaseTest, RoundTripsAndRejections) {
  zt_test::ProgramFolder prog;
  AesBase aes;
  EXPECT_EQ(aes.EncrptyAESAndBase64(""), "");
  EXPECT_EQ(aes.DecrptyAESAndBase64(""), "");
  for (const std::string& text : {std::string("x"), std::string("sixsix"), std::string(40, 'q')}) {
    std::string once = aes.EncrptyAESAndBase64(text);
    EXPECT_EQ(aes.DecrptyAESAndBase64(once), text);
    // Text that is already protected is protected again like any other, so it takes as many
    // decryptions as there were encryptions to get it back.
    std::string twice = aes.EncrptyAESAndBase64(once);
    EXPECT_EQ(aes.DecrptyAESAndBase64(aes.DecrptyAESAndBase64(twice)), text);
  }
  std::string good = aes.EncrptyAESAndBase64("password");
  // "password" happens to be well-formed Base64 for six bytes, so a check of the alphabet alone
  // would let it through.
  EXPECT_EQ(aes.DecrptyAESAndBase64("password"), "");                                // written in clear
  EXPECT_EQ(aes.DecrptyAESAndBase64(good.substr(0, 8) + " " + good.substr(8)), "");  // outside the alphabet
  EXPECT_EQ(aes.DecrptyAESAndBase64("黄金" + good), "");
  EXPECT_EQ(aes.DecrptyAESAndBase64(good.substr(0, good.size() / 2)), "");  // cut short

  // Another key reads its own texts, and those the built-in key wrote before.
  zt_test::WriteFile(prog.Cfg("protect.json"), R"({"key": "00112233445566778899aabbccddeeff"})");
  // The same object picks up the new key without being rebuilt.
  std::string other = aes.EncrptyAESAndBase64("password");
  EXPECT_NE(other, good);
  EXPECT_EQ(aes.DecrptyAESAndBase64(other), "password");
  EXPECT_EQ(aes.DecrptyAESAndBase64(good), "password");
  // A third key reads neither the second's texts, nor does the built-in one.
  zt_test::WriteFile(prog.Cfg("protect.json"), R"({"key": "ffeeddccbbaa99887766554433221100"})");
  EXPECT_EQ(aes.DecrptyAESAndBase64(other), "");
  ::unlink(prog.Cfg("protect.json").c_str());
  EXPECT_EQ(aes.DecrptyAESAndBase64(other), "");
  // Malformed settings fall back to the defaults.
  zt_test::WriteFile(prog.Cfg("protect.json"), R"({"key": "xyz", "iv": "short", "marker": "ABC"})");
  EXPECT_EQ(aes.DecrptyAESAndBase64(good), "password");
}

// The installation's key: made once, private, its own in every folder, and
// what it protects the built-in key does not open.
TEST(AesBaseTest, TheInstallationKeyIsMadeOnceAndIsEachFoldersOwn) {
  std::string made[2];
  for (std::string& text : made) {
    // The address comparison picks "one" for the first pass and "two" for the second, so each pass
    // works in a folder of its own.
    zt_test::ProgramFolder prog(&text == &made[0] ? "one" : "two");
    ASSERT_TRUE(AesBase::MakeInstallationKey());
    text = zt_test::ReadFile(prog.Cfg("protect.json"));
    struct stat st {};
    ASSERT_EQ(::stat(prog.Cfg("protect.json").c_str(), &st), 0);
    // The mask leaves only the permission bits: the owner may read and write, and nobody else has
    // access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(AesBase::MakeInstallationKey());  // an existing file stays
    EXPECT_EQ(zt_test::ReadFile(prog.Cfg("protect.json")), text);

    rapidjson::Document doc;
    ASSERT_TRUE(ZtCfg::ParseJson(prog.Cfg("protect.json"), doc));
    const std::string key = doc["key"].GetString();
    const std::string iv = doc["iv"].GetString();
    // 32 hexadecimal digits are the 16 bytes of an AES-128 key, whereas the IV is kept as 16 plain
    // characters.
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
    EXPECT_EQ(iv.size(), 16u);
    EXPECT_NE(key, "5c1e0b7a93d24f68a0b17c3e2d9f4a61");

    AesBase aes;
    const std::string stored = aes.EncrptyAESAndBase64("quote-password");
    EXPECT_EQ(aes.DecrptyAESAndBase64(stored), "quote-password");
    ::unlink(prog.Cfg("protect.json").c_str());
    // With the file gone only the built-in key is left, so the empty result proves that the text
    // depended on the installation's key.
    EXPECT_EQ(aes.DecrptyAESAndBase64(stored), "");
  }
  EXPECT_NE(made[0], made[1]);
}

}  // namespace
