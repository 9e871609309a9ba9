// SHA-512 of a byte stream, fed in pieces, with the digest's text form: 128
// upper-case hexadecimal digits. A thin layer over OpenSSL.
// Threading: a context belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ztwnd/ZtWndExport.h"

struct ZTWND_API Sha512Context {
  Sha512Context();
  ~Sha512Context();
  Sha512Context(const Sha512Context&) = delete;
  Sha512Context& operator=(const Sha512Context&) = delete;

  struct Engine;
  std::unique_ptr<Engine> engine;
  // Set by Sha512Final.
  char text[129] = {};
};

ZTWND_API void Sha512Init(Sha512Context& context);
ZTWND_API void Sha512Update(Sha512Context& context, const void* bytes, std::uint64_t length);
ZTWND_API void Sha512Final(Sha512Context& context);
