// Encryption of the trading link and password hashing. Bodies and the login
// token travel as Base64 lines of AES-128-CBC cipher text whose plain text
// is the Base64 lines of the message, padded as PKCS#7 (on reading, only
// the padding length in the last byte is looked at); every call starts
// from the same IV. Passwords travel as lower-case hexadecimal MD5.
// Stateless and thread-safe; the key and IV are passed in on every call and
// are never written anywhere.
#pragma once

#include <cstddef>
#include <string>

#include "ztdatacenter/ZtDataCenterExport.h"

namespace zt_trade_crypto {
inline constexpr std::size_t kKeyLength = 16;
// A key or IV of any other length counts as not set.
inline bool IsKeySet(const std::string& key, const std::string& iv) {
  return key.size() == kKeyLength && iv.size() == kKeyLength;
}
}  // namespace zt_trade_crypto

// Standard alphabet with '=' padding, a line feed after every 64 characters
// and after the last line; "" for an empty input or a negative length.
ZTDATACENTER_API std::string EncodeBase64Lines(const char* data, int length);
// The bytes of line-broken Base64; "" when the text does not decode.
ZTDATACENTER_API std::string DecodeBase64Lines(const char* text, int length);

inline std::string EncodeBase64Lines(const std::string& s) {
  return EncodeBase64Lines(s.data(), static_cast<int>(s.size()));
}
inline std::string DecodeBase64Lines(const std::string& s) {
  return DecodeBase64Lines(s.data(), static_cast<int>(s.size()));
}

// "" when the key or IV is not set.
ZTDATACENTER_API std::string EncryptTradeText(const std::string& text, const std::string& key, const std::string& iv);
// "" when the text is empty, the key or IV is not set, or the cipher text
// is malformed (not whole blocks, or a last byte, the padding length, that
// is not 1 to 16). The other padding bytes are not checked.
ZTDATACENTER_API std::string DecryptTradeText(const std::string& text, const std::string& key, const std::string& iv);

ZTDATACENTER_API std::string Md5LowerHex(const std::string& text);
