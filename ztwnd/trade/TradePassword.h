// CTradePassword: the trading password of the current trade login, kept
// only as the digest the trading client sends (lower-case hexadecimal MD5
// of its GBK bytes), never in clear. The trade system window holds one and
// registers it while it lives, so the fund transfer can send it; the trade
// logout empties it. WipeSecret overwrites a secret's characters before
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
  void Clear();
  bool Empty() const { return m_digest.empty(); }
  const std::string& Digest() const { return m_digest; }

 private:
  std::string m_digest;
};

// The holder of the open trade system window; null when there is none.
ZTWND_API void SetTradeLoginPassword(const CTradePassword* holder);
ZTWND_API const CTradePassword* GetTradeLoginPassword();
