// AesBase: the field protection of stored account fields and of the proxy
// password in "config.json". A text T is stored as Base64 of P[0..r) followed
// by AES-128-CBC(P[r..n)), where P is T followed by a fixed 26-letter marker,
// n = |P| and r = n % 16. The key, vector and marker are settings read from
// "cfg/protect.json" ("key" as 32 hexadecimal digits, "iv" as 16 characters,
// "marker" as 26 lower-case letters), with built-in defaults.
// The form keeps a text from a casual look only: the vector is fixed, the
// first n % 16 bytes stand in clear, and unless protect.json replaces them the
// key and vector are the same in every installation.
// Stateless: callable from any thread.
#pragma once

#include <string>

#include "ztbase/ZtBaseExport.h"

class ZTBASE_API AesBase {
 public:
  // The protected form; the empty text stays empty.
  std::string EncrptyAESAndBase64(const std::string& text) const;
  // The clear text, or empty when the input is empty or not a protected form
  // made with the same settings.
  std::string DecrptyAESAndBase64(const std::string& text) const;
};
