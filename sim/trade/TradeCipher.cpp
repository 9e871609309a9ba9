/*
 * Turns plain bytes into the sealed text of the trade link and back. Seal encodes the plain bytes
 * as Base64 lines, encrypts those lines and encodes the result again; Open undoes the three steps
 * in reverse and fails if one of them does. Md5Hex stands apart from that path and makes the
 * digest that passwords are compared by.
 */
#include "sim/trade/TradeCipher.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace ztsim::trade {

namespace {

// A multiple of 3, so padding can appear only in the last line.
constexpr size_t kLineBytes = 48;  // 64 characters

struct CipherFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// OpenSSL reads 16 bytes through each bare pointer whatever the string's length, so callers must
// check Valid() first. out is set only on success.
bool Crypt(bool encrypt, const std::string& key, const std::string& iv, std::string_view in, std::string& out) {
  std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  const bool ok = encrypt ? EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, v) == 1
                          : EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, v) == 1;
  if (!ok) return false;
  // Padding can add a whole block: 16 bytes in become 32 out.
  std::string buffer(in.size() + 32, '\0');
  auto* dst = reinterpret_cast<unsigned char*>(buffer.data());
  int n = 0;
  int last = 0;
  const auto* src = reinterpret_cast<const unsigned char*>(in.data());
  if (encrypt) {
    if (EVP_EncryptUpdate(ctx.get(), dst, &n, src, static_cast<int>(in.size())) != 1) return false;
    if (EVP_EncryptFinal_ex(ctx.get(), dst + n, &last) != 1) return false;
  } else {
    if (EVP_DecryptUpdate(ctx.get(), dst, &n, src, static_cast<int>(in.size())) != 1) return false;
    // Checks the padding too.
    if (EVP_DecryptFinal_ex(ctx.get(), dst + n, &last) != 1) return false;
  }
  buffer.resize(static_cast<size_t>(n + last));
  out = std::move(buffer);
  return true;
}

}  // namespace

std::string Base64Lines(std::string_view bytes) {
  std::string out;
  // 64 characters and the zero byte that EVP_EncodeBlock appends.
  unsigned char line[65];
  for (size_t pos = 0; pos < bytes.size(); pos += kLineBytes) {
    const size_t n = std::min(kLineBytes, bytes.size() - pos);
    const int written =
        EVP_EncodeBlock(line, reinterpret_cast<const unsigned char*>(bytes.data() + pos), static_cast<int>(n));
    out.append(reinterpret_cast<const char*>(line), static_cast<size_t>(written));
    out.push_back('\n');
  }
  return out;
}

bool FromBase64Lines(std::string_view text, std::string& out) {
  std::string packed;
  packed.reserve(text.size());
  for (char c : text) {
    if (c == '\n' || c == '\r') continue;
    const bool alphabet =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
    if (!alphabet) return false;
    packed.push_back(c);
  }
  out.clear();
  // Empty text, or line ends alone, is a valid empty result.
  if (packed.empty()) return true;
  if (packed.size() % 4 != 0) return false;
  std::string decoded(packed.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                                reinterpret_cast<const unsigned char*>(packed.data()), static_cast<int>(packed.size()));
  if (n < 0) return false;
  // EVP_DecodeBlock counts the padding as zero bytes.
  size_t pad = 0;
  // A single byte travels as 4 characters ending in two padding signs and decodes to 3 bytes;
  // taking off 2 leaves the 1.
  if (packed.back() == '=') ++pad;
  if (packed.size() >= 2 && packed[packed.size() - 2] == '=') ++pad;
  decoded.resize(static_cast<size_t>(n) - pad);
  out = std::move(decoded);
  return true;
}

std::string Md5Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
  std::string out;
  static const char kHex[] = "0123456789abcdef";
  for (unsigned int i = 0; i < size; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

TradeCipher::TradeCipher(std::string key, std::string iv) : key_(std::move(key)), iv_(std::move(iv)) {}

// Even empty input yields a sealed line, as the padding alone fills one 16-byte block.
bool TradeCipher::Seal(std::string_view plain, std::string& out) const {
  std::string cipher;
  if (!Valid() || !Crypt(true, key_, iv_, Base64Lines(plain), cipher)) return false;
  out = Base64Lines(cipher);
  return true;
}

bool TradeCipher::Open(std::string_view sealed, std::string& out) const {
  std::string cipher, lines;
  // At least one whole block is required here, since padding makes Seal's cipher text a multiple
  // of 16 that is never empty.
  if (!Valid() || !FromBase64Lines(sealed, cipher) || cipher.empty() || cipher.size() % 16 != 0) return false;
  if (!Crypt(false, key_, iv_, cipher, lines)) return false;
  return FromBase64Lines(lines, out);
}

}  // namespace ztsim::trade
