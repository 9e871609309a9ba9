// The parameter text of bus commands: the input's first byte chooses whether
// the text is decoded and which encoder the set writes with, the rest is the
// text a receiver reads. Whatever pairs it gives must come back unchanged
// from the text the set writes, read again with decoding, and every value
// must read the same as text and as bytes.
#include <algorithm>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "ztbase/cmd/UrlParameter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool decode = (data[0] & 1) != 0;
  const bool plusForm = (data[0] & 2) != 0;
  const std::string text(zt_fuzz::Bytes(data + 1, size - 1));

  CUrlParameter set(text, decode, plusForm);
  CUrlParameter again(set.GetUrlParameter(), true, plusForm);
  auto a = set.begin(), b = again.begin();
  for (; a != set.end() && b != again.end(); ++a, ++b) {
    zt_fuzz::Check(a->first == b->first && a->second == b->second, "a pair changed through the written text");
  }
  zt_fuzz::Check(a == set.end() && b == again.end(), "the written text holds another number of pairs");

  for (const auto& [key, value] : set) {
    std::string got;
    zt_fuzz::Check(set.IsKeyExsit(key) && set.GetString(key, got) && got == value, "a value read as text");
    auto buffer = set.GetBuffer(key);
    zt_fuzz::Check(buffer && static_cast<std::size_t>(buffer->size()) == value.size() &&
                       std::equal(value.begin(), value.end(), buffer->data(),
                                  [](char c, unsigned char u) { return static_cast<unsigned char>(c) == u; }),
                   "a value read as bytes");
  }
  return 0;
}
