// An output stream that accepts and discards every write: the output of the
// option parsers, which print nothing. Stateless; usable from any thread.
#pragma once

#include <ostream>
#include <streambuf>

namespace utils {

class NullWriter final : public std::ostream {
 public:
  NullWriter() : std::ostream(&buf_) {}

 private:
  class Buf final : public std::streambuf {
   protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  };
  Buf buf_;
};

}  // namespace utils
