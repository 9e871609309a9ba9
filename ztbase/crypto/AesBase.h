// AesBase: the field protection of stored account fields and of the proxy
// password in "config.json". A text T is stored as Base64 of P[0..r) followed
// by AES-128-CBC(P[r..n)), where P is T followed by a fixed 26-letter marker,
// n = |P| and r = n % 16. The key, vector and marker are settings read from
// "cfg/protect.json" ("key" as 32 hexadecimal digits, "iv" as 16 characters,
// "marker" as 26 lower-case letters), with built-in defaults.
// The client makes protect.json with a key and vector of the installation's
// own at its first start (MakeInstallationKey); a text that does not open
// under them is tried under the built-in ones, so files written before
// still open. The form keeps a text from a casual look only: the vector is
// fixed and the first n % 16 bytes stand in clear.
// Stateless: callable from any thread.
#pragma once

#include <string>

#include "ztbase/ZtBaseExport.h"

class ZTBASE_API AesBase {
 public:
  // The protected form; the empty text stays empty.
  std::string EncrptyAESAndBase64(const std::string& text) const;
  // The clear text, or empty when the input is empty or not a protected form
  // made with the settings in force or with the built-in ones.
  std::string DecrptyAESAndBase64(const std::string& text) const;

  // Writes "cfg/protect.json" (mode 0600) with a random key and vector
  // when it is missing; true when it made the file.
  static bool MakeInstallationKey();
};
