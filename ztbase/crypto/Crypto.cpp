/*
 * AES-CBC runs over the tail of a buffer, MD5 digests come from OpenSSL's EVP calls, and two
 * Base64 coders share one character table. Both AES entry points load the protection settings on
 * each call and pass them to AesCbcTail, which works in a scratch buffer and copies back on
 * success. The text digest goes through the byte digest, while the file digest is fed in pieces.
 * The strict decoder rejects characters outside the alphabet; the older one reads them as zero.
 */
#include "ztbase/crypto/Crypto.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "ztbase/crypto/ProtectionSettings.h"

namespace {

// Indices 0 to 63 are the Base64 digits and index 64 is the padding sign, matching the values
// DecodeValue returns.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

namespace zt::crypto {

void AesCbcTail(unsigned char* data, int len, const ProtectionSettings& settings, const unsigned char* iv,
                bool encrypt) {
  if (data == nullptr || len < 16) {
    return;
  }
  // The caller's vector or the settings' one lands in this copy, so neither source is touched.
  std::array<unsigned char, 16> ivCopy = settings.iv;
  if (iv != nullptr) {
    std::memcpy(ivCopy.data(), iv, ivCopy.size());
  }
  // The odd bytes sit at the front: len 37 gives offset 5 and body 32, so bytes 0 to 4 stay plain
  // and two blocks follow.
  int offset = len % 16;
  int body = len - offset;
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, settings.key.data(), ivCopy.data(),
                                encrypt ? 1 : 0) != 1) {
    return;
  }
  // With padding on, encryption would add a block and the result would no longer fit in place.
  // Without it a wrong key raises no error on decryption; it just yields different bytes.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  std::vector<unsigned char> out(static_cast<size_t>(body) + 16);
  int n = 0;
  int tail = 0;
  // The caller's buffer changes only when both steps succeed and the length matches, so a failure
  // leaves it as it was.
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n, data + offset, body) == 1 &&
      EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) == 1 && n + tail == body) {
    std::memcpy(data + offset, out.data(), static_cast<size_t>(body));
  }
  // The scratch buffer holds plain text after a decryption, so it is wiped before the vector frees
  // it.
  OPENSSL_cleanse(out.data(), out.size());
}

}  // namespace zt::crypto

namespace {

// Gives 0 to 63 for a digit, 64 for '=' and -1 for other characters, so callers can tell padding
// from bad input.
int DecodeValue(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  if (c == '=') return 64;
  return -1;
}

}  // namespace

// The settings are read afresh here and in DecrptyAES, so a round trip needs the same key and
// vector in force at both calls.
void crpty::EncrptyAES(unsigned char* data, int len, const unsigned char* iv) {
  zt::crypto::AesCbcTail(data, len, zt::crypto::LoadProtectionSettings(), iv, true);
}

void crpty::DecrptyAES(unsigned char* data, int len, const unsigned char* iv) {
  zt::crypto::AesCbcTail(data, len, zt::crypto::LoadProtectionSettings(), iv, false);
}

void crpty::MD5Data(const unsigned char* data, int len, unsigned char digest[16]) {
  unsigned int n = 16;
  // A zero or negative length gives the digest of empty input.
  EVP_Digest(data, len > 0 ? static_cast<size_t>(len) : 0, digest, &n, EVP_md5(), nullptr);
}

void crpty::MD5String(const char* text, unsigned char digest[16]) {
  MD5Data(reinterpret_cast<const unsigned char*>(text), text != nullptr ? static_cast<int>(std::strlen(text)) : 0,
          digest);
}

int crpty::MD5File(const char* path, unsigned char digest[16]) {
  // Cleared before the open, so the early return leaves zeros rather than old bytes.
  std::memset(digest, 0, 16);
  FILE* f = path != nullptr ? std::fopen(path, "rb") : nullptr;
  if (f == nullptr) {
    return 0;
  }
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (ctx && EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) == 1) {
    unsigned char buf[1024];
    size_t n;
    // Reading in 1024-byte pieces keeps memory use constant for large files.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
      EVP_DigestUpdate(ctx.get(), buf, n);
    }
    unsigned int len = 16;
    EVP_DigestFinal_ex(ctx.get(), digest, &len);
  }
  std::fclose(f);
  return 1;
}

int crpty::Base64Encode(const unsigned char* data, int len, char* out, int capacity) {
  if (len <= 0 || data == nullptr || out == nullptr) {
    return 0;
  }
  // Both limits matter: 4 bytes need 8 characters while the first limit asks for just 7; 3 bytes
  // need 4 but the first limit asks for 6.
  long long need = 4LL * ((len + 2LL) / 3);
  if (capacity < 4LL * len / 3 + 2 || capacity < need) {
    return 0;
  }
  // EVP_EncodeBlock adds a terminating zero, which a caller's buffer of exactly `need` characters
  // could not hold; the extra byte takes it and the copy leaves it out.
  std::vector<unsigned char> buf(static_cast<size_t>(need) + 1);
  int n = EVP_EncodeBlock(buf.data(), data, len);
  std::memcpy(out, buf.data(), static_cast<size_t>(n));
  return n;
}

int crpty::Base64Decode(const char* text, int len, unsigned char* out, int capacity) {
  if (text == nullptr || out == nullptr || len <= 0 || capacity < 3LL * len / 4 + 2) {
    return 0;
  }
  int written = 0;
  unsigned bits = 0;
  int nbits = 0;
  for (int i = 0; i < len; ++i) {
    int v = DecodeValue(static_cast<unsigned char>(text[i]));
    if (v == 64) {
      return written;
    }
    if (v < 0) {
      return 0;
    }
    // "TWF" traced: T and W give 19 * 64 + 22 = 1238 in 12 bits, so 1238 >> 4 = 77 is stored and 6
    // remains in 4 bits. F makes 6 * 64 + 5 = 389 in 10 bits, and 389 >> 2 = 97 is stored.
    bits = (bits << 6) | static_cast<unsigned>(v);
    nbits += 6;
    if (nbits >= 8) {
      nbits -= 8;
      out[written++] = static_cast<unsigned char>(bits >> nbits);
      bits &= (1u << nbits) - 1;
    }
  }
  return written;
}

unsigned char Base64::Decode_GetByte(char c) {
  int v = DecodeValue(static_cast<unsigned char>(c));
  // A character outside the alphabet counts as 0, the same as 'A', so this decoder has no error
  // result.
  return static_cast<unsigned char>(v < 0 ? 0 : v);
}

char Base64::Encode_GetChar(unsigned char num) { return kAlphabet[num <= 64 ? num : 64]; }

unsigned Base64::Base64_Encode(char* out, const unsigned char* in, unsigned len) {
  unsigned pos = 0;
  for (unsigned i = 0; i < len; i += 3) {
    unsigned b0 = in[i];
    unsigned b1 = i + 1 < len ? in[i + 1] : 0;
    unsigned b2 = i + 2 < len ? in[i + 2] : 0;
    // One input byte 77 gives 77 >> 2 = 19, 'T', then (77 & 3) << 4 = 16, 'Q', and two padding
    // signs: "TQ==".
    out[pos++] = Encode_GetChar(static_cast<unsigned char>(b0 >> 2));
    out[pos++] = Encode_GetChar(static_cast<unsigned char>(((b0 & 0x03) << 4) | (b1 >> 4)));
    out[pos++] = i + 1 < len ? Encode_GetChar(static_cast<unsigned char>(((b1 & 0x0F) << 2) | (b2 >> 6))) : '=';
    out[pos++] = i + 2 < len ? Encode_GetChar(static_cast<unsigned char>(b2 & 0x3F)) : '=';
  }
  out[pos] = '\0';
  return pos;
}

unsigned Base64::Base64_Decode(unsigned char* out, const char* in, unsigned len) {
  unsigned pos = 0;
  // A trailing group of fewer than four characters is ignored.
  for (unsigned i = 0; i + 4 <= len; i += 4) {
    // The mask turns the padding value 64 into 0, so '=' adds no bits. "TQ==" gives (19 << 2) |
    // (16 >> 4) = 77, and the two tests below hold back the other bytes.
    unsigned char c0 = Decode_GetByte(in[i]) & 0x3F;
    unsigned char c1 = Decode_GetByte(in[i + 1]) & 0x3F;
    unsigned char c2 = Decode_GetByte(in[i + 2]) & 0x3F;
    unsigned char c3 = Decode_GetByte(in[i + 3]) & 0x3F;
    out[pos++] = static_cast<unsigned char>((c0 << 2) | (c1 >> 4));
    if (in[i + 2] != '=') {
      out[pos++] = static_cast<unsigned char>((c1 << 4) | (c2 >> 2));
    }
    if (in[i + 3] != '=') {
      out[pos++] = static_cast<unsigned char>((c2 << 6) | c3);
    }
  }
  out[pos] = '\0';
  return pos;
}
