/*
 * Turns short texts into their protected Base64 form and back. Both directions load the settings
 * on each call, so a changed settings file takes effect without a restart. The marker appended
 * before encryption is what decryption looks for: finding it shows that the settings fit, and its
 * position gives the end of the text.
 */
#include "ztbase/crypto/AesBase.h"

#include <openssl/crypto.h>

#include <cstring>
#include <vector>

#include "ztbase/crypto/Crypto.h"
#include "ztbase/crypto/ProtectionSettings.h"

std::string AesBase::EncrptyAESAndBase64(const std::string& text) const {
  if (text.empty()) {
    return {};
  }
  zt::crypto::ProtectionSettings settings = zt::crypto::LoadProtectionSettings();
  std::vector<unsigned char> p(text.begin(), text.end());
  p.insert(p.end(), settings.marker.begin(), settings.marker.end());
  int n = static_cast<int>(p.size());
  // Works in place and keeps the length. With the 26-letter marker n is at least 27, so there is
  // always a whole block to encrypt.
  zt::crypto::AesCbcTail(p.data(), n, settings, nullptr, true);
  // Room for the padded Base64 form without a terminator: n = 28 gives 37 + 3 = 40, exactly what
  // is needed.
  std::vector<char> out(static_cast<size_t>(4 * n / 3 + 3), '\0');
  int written = crpty::Base64Encode(p.data(), n, out.data(), static_cast<int>(out.size()));
  // The first n % 16 bytes are still clear text, and freeing a vector does not erase them.
  OPENSSL_cleanse(p.data(), p.size());
  return std::string(out.data(), static_cast<size_t>(written));
}

namespace {

// The clear text of a form made with these settings, or empty.
std::string Unprotect(const std::string& text, const zt::crypto::ProtectionSettings& settings) {
  std::vector<unsigned char> buf(text.size());
  int m = crpty::Base64Decode(text.data(), static_cast<int>(text.size()), buf.data(), static_cast<int>(buf.size()));
  // Fewer than 16 bytes hold no whole block to decrypt.
  if (m >= 16) {
    zt::crypto::AesCbcTail(buf.data(), m, settings, nullptr, false);
  }
  std::string clear(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(m));
  OPENSSL_cleanse(buf.data(), buf.size());
  // Cuts at the first zero byte, so a marker behind one is not found.
  clear.resize(std::strlen(clear.c_str()));
  size_t at = clear.find(settings.marker);
  if (at == std::string::npos) {
    OPENSSL_cleanse(clear.data(), clear.size());
    return {};
  }
  clear.resize(at);
  return clear;
}

}  // namespace

std::string AesBase::DecrptyAESAndBase64(const std::string& text) const {
  if (text.empty()) {
    return {};
  }
  const zt::crypto::ProtectionSettings settings = zt::crypto::LoadProtectionSettings();
  std::string clear = Unprotect(text, settings);
  // Written before the installation had a key of its own.
  const zt::crypto::ProtectionSettings defaults = zt::crypto::DefaultProtectionSettings();
  // The encoder never protects an empty text, so an empty result is taken as a failed attempt.
  // Equal settings would only repeat it.
  if (clear.empty() && !(settings == defaults)) clear = Unprotect(text, defaults);
  return clear;
}

bool AesBase::MakeInstallationKey() { return zt::crypto::CreateProtectionSettings(); }
