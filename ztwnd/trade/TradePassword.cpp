/*
 * Turns a typed password into its digest and wipes the typed text and the converted bytes as soon
 * as they are used. The free functions reach one registered holder through a plain pointer that
 * owns nothing, so null has to be registered before that holder is destroyed.
 */
#include "ztwnd/trade/TradePassword.h"

#include <openssl/crypto.h>

#include "ztdatacenter/trade/TradeCrypto.h"
#include "ztwnd/framework/WndHelpers.h"

namespace {
CTradePassword* g_loginPassword = nullptr;
}

void WipeSecret(CString& secret) {
  const int length = secret.GetLength();
  // The length counts characters, the wipe counts bytes: 6 characters are 12 bytes on Windows.
  if (length > 0) OPENSSL_cleanse(secret.GetBuffer(), static_cast<size_t>(length) * sizeof(wchar_t));
  secret.Empty();
}

void WipeSecret(std::string& secret) {
  if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
  secret.clear();
}

CTradePassword::~CTradePassword() { Clear(); }

void CTradePassword::Set(CString& typed) {
  std::string bytes = UnicodeToAnsi(typed);
  WipeSecret(typed);
  Clear();
  m_digest = Md5LowerHex(bytes);
  WipeSecret(bytes);
}

void CTradePassword::SetDigest(std::string& digest) {
  Clear();
  m_digest = digest;
  WipeSecret(digest);
}

void CTradePassword::Clear() { WipeSecret(m_digest); }

void SetTradeLoginPassword(CTradePassword* holder) { g_loginPassword = holder; }

const CTradePassword* GetTradeLoginPassword() { return g_loginPassword; }

bool ReplaceTradeLoginPassword(std::string& digest) {
  if (g_loginPassword == nullptr) {
    WipeSecret(digest);
    return false;
  }
  g_loginPassword->SetDigest(digest);
  return true;
}
