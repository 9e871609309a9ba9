/*
 * Supplies the key, vector and marker used for field protection, and can create the file that
 * overrides the built-in key and vector. Loading starts from the defaults and replaces a value
 * only when its text passes a format check, so a damaged entry falls back by itself. Creating
 * draws random values, writes them to a temporary file and links that under the final name. No
 * settings are cached between calls.
 */
#include "ztbase/crypto/ProtectionSettings.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "ztbase/config/ZtCfg.h"

namespace zt::crypto {

namespace {

constexpr unsigned char kDefaultKey[16] = {0x5c, 0x1e, 0x0b, 0x7a, 0x93, 0xd2, 0x4f, 0x68,
                                           0xa0, 0xb1, 0x7c, 0x3e, 0x2d, 0x9f, 0x4a, 0x61};
constexpr char kDefaultIv[] = "Qv7#pL2m!Tz9@wX4";
constexpr char kDefaultMarker[] = "zqjxvkwmhprbtlgfndycsuoeai";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Works on a local array and assigns `key` only after all 32 digits pass, so a bad digit near the
// end cannot leave a half-replaced key. The pair "a7" becomes 10 * 16 + 7 = 167.
bool ParseKey(const std::string& hex, std::array<unsigned char, 16>& key) {
  if (hex.size() != 32) return false;
  std::array<unsigned char, 16> out{};
  for (size_t i = 0; i < 16; ++i) {
    int hi = HexDigit(hex[2 * i]);
    int lo = HexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  key = out;
  return true;
}

// Checks length and letter range only; repeated letters pass.
bool IsMarker(const std::string& s) {
  if (s.size() != 26) return false;
  for (char c : s) {
    if (c < 'a' || c > 'z') return false;
  }
  return true;
}

// `root` must be an object. A missing or non-string member comes back empty, which then fails the
// length check for 32, 16 or 26 characters.
std::string Member(const rapidjson::Value& root, const char* name) {
  auto it = root.FindMember(name);
  return it != root.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
}

// `count` characters drawn evenly from letters and digits, or empty when
// the random source fails.
std::string RandomText(size_t count) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // The size is 62 without the terminator, so the limit below is 256 / 62 * 62 = 248. Bytes 248 to
  // 255 are dropped; byte 200 picks index 200 % 62 = 14, 'O'.
  constexpr unsigned kSize = sizeof kAlphabet - 1;
  std::string out;
  while (out.size() < count) {
    unsigned char bytes[64];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    for (unsigned char b : bytes) {
      // Bytes past the last whole multiple of the alphabet would favour its start.
      if (b < 256 / kSize * kSize && out.size() < count) out += kAlphabet[b % kSize];
    }
    OPENSSL_cleanse(bytes, sizeof bytes);
  }
  return out;
}

// Gives 32 lower-case digits, the form ParseKey accepts, or an empty text when the random source
// fails.
std::string RandomKeyHex() {
  unsigned char key[16];
  if (RAND_bytes(key, sizeof key) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : key) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  OPENSSL_cleanse(key, sizeof key);
  return hex;
}

bool WriteAll(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // write may take fewer bytes than asked, so the loop moves on by what was taken. An
    // interrupted call is repeated; a result of zero counts as failure, which avoids looping
    // forever.
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

ProtectionSettings DefaultProtectionSettings() {
  ProtectionSettings s;
  std::copy(std::begin(kDefaultKey), std::end(kDefaultKey), s.key.begin());
  // Exactly 16 characters are copied; the terminator stays out of the vector.
  std::copy(kDefaultIv, kDefaultIv + 16, s.iv.begin());
  s.marker = kDefaultMarker;
  return s;
}

bool CreateProtectionSettings() {
  const std::string path = ZtCfg().GetConfigFile("protect.json");
  // This early exit spares the work in the usual case; the link further down decides if a file
  // appears in between.
  if (::access(path.c_str(), F_OK) == 0) return false;
  std::string key = RandomKeyHex();
  std::string iv = RandomText(16);
  if (key.empty() || iv.empty()) return false;
  // Hex digits, letters and digits need no JSON escaping, so the text can be joined directly.
  // There is no marker member, so loading this file keeps the default marker.
  std::string text = "{\r\n    \"key\": \"" + key + "\",\r\n    \"iv\": \"" + iv + "\"\r\n}";
  OPENSSL_cleanse(key.data(), key.size());
  OPENSSL_cleanse(iv.data(), iv.size());
  // A whole file under a name of its own first, then linked in place: a
  // crash leaves no half-written key, and a file another program made
  // meanwhile stays.
  const std::string tmp = path + ".tmp" + std::to_string(::getpid());
  ::unlink(tmp.c_str());
  // O_EXCL refuses an existing name, so the descriptor belongs to a new file whose mode is set
  // from the start.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  bool ok = fd >= 0 && WriteAll(fd, text);
  OPENSSL_cleanse(text.data(), text.size());
  if (fd >= 0) {
    // The call stands before `&& ok` so that sync and close run even after a failed write;
    // otherwise the descriptor would leak.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
  }
  // link fails when the target exists, where rename would replace it. Removing the temporary name
  // afterwards leaves the linked file in place.
  ok = ok && ::link(tmp.c_str(), path.c_str()) == 0;
  ::unlink(tmp.c_str());
  return ok;
}

ProtectionSettings LoadProtectionSettings() {
  ProtectionSettings s = DefaultProtectionSettings();

  rapidjson::Document doc;
  if (!ZtCfg::ParseJson(ZtCfg().GetConfigFile("protect.json"), doc) || !doc.IsObject()) {
    return s;
  }
  // The result can be ignored, as a failed parse leaves the default key in s.
  ParseKey(Member(doc, "key"), s.key);
  std::string iv = Member(doc, "iv");
  if (iv.size() == 16) {
    std::copy(iv.begin(), iv.end(), s.iv.begin());
  }
  std::string marker = Member(doc, "marker");
  if (IsMarker(marker)) {
    s.marker = marker;
  }
  return s;
}

}  // namespace zt::crypto
