// Scratch memory for the intermediate series of one formula call. Each thread
// keeps its own arena between requests, so a warm request task allocates
// nothing but the result series. A Scratch is a scope: what it hands out is
// valid until it is destroyed. Scopes nest; use them on one thread only.
#pragma once

#include <cstddef>
#include <span>

namespace indicate::detail {

class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // n doubles, uninitialised.
  std::span<double> Take(size_t n);

 private:
  size_t block_;
  size_t used_;
};

}  // namespace indicate::detail
