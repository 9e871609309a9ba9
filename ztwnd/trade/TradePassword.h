// CTradePassword: the trading password of the current trade login, kept
// only as the digest the trading client sends (lower-case hexadecimal MD5
// of its GBK bytes), never in clear. The trade system window holds one and
// registers it while it lives, so the fund transfer can send it; the trade
// logout empties it; a password change the server accepted replaces it.
// WipeSecret overwrites a secret's characters before
// emptying it. UI thread only.
#pragma once

#include <string>

#include "platform/mfc/String.h"
#include "ztwnd/ZtWndExport.h"

ZTWND_API void WipeSecret(CString& secret);
ZTWND_API void WipeSecret(std::string& secret);

class ZTWND_API CTradePassword {
 public:
  CTradePassword() = default;
  ~CTradePassword();
  CTradePassword(const CTradePassword&) = delete;
  CTradePassword& operator=(const CTradePassword&) = delete;

  // Keeps the digest of the typed text and wipes the text.
  void Set(CString& typed);
  // Keeps a digest made elsewhere (a changed password's) and wipes the argument.
  void SetDigest(std::string& digest);
  void Clear();
  bool Empty() const { return m_digest.empty(); }
  const std::string& Digest() const { return m_digest; }

 private:
  std::string m_digest;
};

// The holder of the open trade system window; null when there is none.
ZTWND_API void SetTradeLoginPassword(CTradePassword* holder);
ZTWND_API const CTradePassword* GetTradeLoginPassword();
// After a change of the trading password the server accepted: the holder
// keeps the new digest, so that a transfer sends what the server now
// expects. The argument is wiped; false when no holder is registered.
ZTWND_API bool ReplaceTradeLoginPassword(std::string& digest);
