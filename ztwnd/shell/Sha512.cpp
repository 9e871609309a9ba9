/*
 * Wraps an OpenSSL digest context for use in the order init, any number of updates, final; another
 * init clears the text and restarts the same context.
 */
#include "ztwnd/shell/Sha512.h"

#include <openssl/evp.h>

#include <cstdio>

struct Sha512Context::Engine {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  ~Engine() { EVP_MD_CTX_free(md); }
};

Sha512Context::Sha512Context() : engine(std::make_unique<Engine>()) {}
Sha512Context::~Sha512Context() = default;

void Sha512Init(Sha512Context& context) {
  context.text[0] = '\0';
  EVP_DigestInit_ex(context.engine->md, EVP_sha512(), nullptr);
}

void Sha512Update(Sha512Context& context, const void* bytes, std::uint64_t length) {
  EVP_DigestUpdate(context.engine->md, bytes, static_cast<size_t>(length));
}

void Sha512Final(Sha512Context& context) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_DigestFinal_ex(context.engine->md, digest, &size);
  // Two digits plus a terminator that the next step overwrites; the last, i = 63, fills text[126]
  // to text[128].
  for (unsigned int i = 0; i < size && i < 64; ++i) std::snprintf(context.text + 2 * i, 3, "%02X", digest[i]);
}
