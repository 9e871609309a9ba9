/*
 * Turns message text into the encrypted lines of the trading link and back, using OpenSSL's EVP
 * functions. Encryption runs through Base64, padding, AES and Base64 again; decryption undoes
 * these steps in reverse order. Failures come back as an empty string, so a caller cannot tell
 * them from an empty message. Each OpenSSL context belongs to a unique_ptr inside one call, so the
 * early returns free it as well.
 */
#include "ztdatacenter/trade/TradeCrypto.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

using zt_trade_crypto::IsKeySet;

namespace {

struct EncodeCtxFree {
  void operator()(EVP_ENCODE_CTX* c) const { EVP_ENCODE_CTX_free(c); }
};
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// AES-128-CBC over whole blocks, padding handled by the callers.
bool AesCbc(bool encrypt, const std::string& in, const std::string& key, const std::string& iv, std::string& out) {
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, Bytes(key), Bytes(iv), encrypt ? 1 : 0) != 1) {
    return false;
  }
  // OpenSSL's own padding check would refuse a last block whose filler bytes differ from the
  // length byte. With padding off, the input must be whole blocks, or the final step fails.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  out.assign(in.size() + 16, '\0');
  int n = 0;
  int tail = 0;
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), dst, &n, Bytes(in), static_cast<int>(in.size())) != 1) return false;
  if (EVP_CipherFinal_ex(ctx.get(), dst + n, &tail) != 1) return false;
  out.resize(static_cast<std::size_t>(n + tail));
  return true;
}

}  // namespace

std::string EncodeBase64Lines(const char* data, int length) {
  if (length <= 0 || data == nullptr) return {};
  std::unique_ptr<EVP_ENCODE_CTX, EncodeCtxFree> ctx(EVP_ENCODE_CTX_new());
  if (!ctx) return {};
  // Every 48 input bytes give a line of 64 characters and a line feed.
  std::string out(static_cast<std::size_t>(length) / 48 * 65 + 70, '\0');
  // For example, 100 bytes get 2 * 65 + 70 = 200 bytes of room and use 65 + 65 + 9 = 139. The
  // spare room also holds the NUL that OpenSSL writes after its output.
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  int n = 0;
  int tail = 0;
  EVP_EncodeInit(ctx.get());
  if (EVP_EncodeUpdate(ctx.get(), dst, &n, reinterpret_cast<const unsigned char*>(data), length) != 1) return {};
  EVP_EncodeFinal(ctx.get(), dst + n, &tail);
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

std::string DecodeBase64Lines(const char* text, int length) {
  if (length <= 0 || text == nullptr) return {};
  std::unique_ptr<EVP_ENCODE_CTX, EncodeCtxFree> ctx(EVP_ENCODE_CTX_new());
  if (!ctx) return {};
  std::string out(static_cast<std::size_t>(length) / 4 * 3 + 3, '\0');
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  int n = 0;
  int tail = 0;
  EVP_DecodeInit(ctx.get());
  // Zero means that the end of the data was reached and is a success; only a negative result is an
  // error.
  if (EVP_DecodeUpdate(ctx.get(), dst, &n, reinterpret_cast<const unsigned char*>(text), length) < 0) return {};
  if (EVP_DecodeFinal(ctx.get(), dst + n, &tail) != 1) return {};
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

std::string EncryptTradeText(const std::string& text, const std::string& key, const std::string& iv) {
  if (!IsKeySet(key, iv)) return {};
  std::string plain = EncodeBase64Lines(text);
  const std::size_t n = plain.size();
  // A length of 65 gives (4 + 1) * 16 = 80, so 15 bytes of value 15 are added. A length that
  // already fills its blocks gets a whole extra block, so the last byte is always a padding
  // length.
  const std::size_t padded = (n / 16 + 1) * 16;
  plain.append(padded - n, static_cast<char>(padded - n));
  std::string cipher;
  if (!AesCbc(true, plain, key, iv, cipher)) return {};
  return EncodeBase64Lines(cipher);
}

std::string DecryptTradeText(const std::string& text, const std::string& key, const std::string& iv) {
  if (text.empty() || !IsKeySet(key, iv)) return {};
  const std::string cipher = DecodeBase64Lines(text);
  const std::size_t m = cipher.size();
  if (m == 0 || m % 16 != 0) return {};
  std::string plain;
  if (!AesCbc(false, cipher, key, iv, plain)) return {};
  // Only the last byte counts: a server may fill the rest of the padding
  // with bytes of its own choice.
  const std::size_t v = static_cast<unsigned char>(plain.back());
  if (v < 1 || v > 16) return {};
  // Cannot go below zero: v is at most 16 and m is at least 16.
  plain.resize(m - v);
  return DecodeBase64Lines(plain);
}

std::string Md5LowerHex(const std::string& text) {
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), text.data(), text.size()) != 1 || EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1) {
    return {};
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (unsigned int i = 0; i < size; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0x0f]);
  }
  return out;
}
