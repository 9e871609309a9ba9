// FetchTradeKey: asks the key service for the trade link's AES key and
// vector with the quote token, as the trade login and the trade window's
// re-fetch both do: POST to KeyUrl + "?token=" + token with an empty body,
// the reply read as JSON {"code", "message", "result": {"key",
// "ivParameter"}}. Only an https address or one on this machine is asked
// (the key must not cross the wire in clear); the address and the token
// are never logged. Blocks the calling thread up to the client's bounds.
#pragma once

#include <string>

#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/http/HttpClient.h"

struct TradeKeyReply {
  enum Status {
    kOk,         // key and iv set
    kUnsafeUrl,  // neither https nor loopback: nothing was sent
    kNotJson,    // no answer, or not a JSON object
    kRefused,    // "code" present and not 0 (or not an integer): see message
    kNoKey,      // "result" or its "key" missing or empty
    kNoIv,       // "ivParameter" missing or empty
  };
  Status status = kNotJson;
  std::string key;
  std::string iv;
  std::wstring message;  // the service's "message" (kRefused)
};

// True for an https address, and for an http address whose host is
// localhost or a loopback address.
ZTWND_API bool IsSafeKeyUrl(const std::string& url);

// One request through `http`, with the client's own bounds.
ZTWND_API TradeKeyReply FetchTradeKey(CHttpClient& http, const std::string& keyUrl, const std::wstring& token);
