// The simulated trade server's side of the trade link's encryption: Base64
// lines (64 columns, a line feed after each line), AES-128-CBC with PKCS#7
// padding under one account's key and IV (every message starts from the
// same IV), and the lower-case MD5 digest that passwords travel as.
// Written apart from the client's code, so each checks the other. Pure
// functions and immutable objects: any thread.
#pragma once

#include <string>
#include <string_view>

#include "sim/SimExport.h"

namespace ztsim::trade {

ZTSIM_API std::string Base64Lines(std::string_view bytes);
// False when the text holds anything but Base64 characters, padding and line ends.
ZTSIM_API bool FromBase64Lines(std::string_view text, std::string& out);
ZTSIM_API std::string Md5Hex(std::string_view bytes);

class ZTSIM_API TradeCipher {
 public:
  // Both must be 16 bytes; otherwise every Seal and Open fails.
  TradeCipher(std::string key, std::string iv);

  bool Valid() const { return key_.size() == 16 && iv_.size() == 16; }
  // Base64 lines of the cipher text of the Base64 lines of the plain bytes.
  bool Seal(std::string_view plain, std::string& out) const;
  // False for anything that is not the sealed form under this key.
  bool Open(std::string_view sealed, std::string& out) const;

 private:
  std::string key_;
  std::string iv_;
};

}  // namespace ztsim::trade
