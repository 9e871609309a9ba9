// Byte buffers handed back once their bytes have been sent, for the next
// replies to be written into: a steady stream of replies reuses the same few
// buffers instead of allocating and faulting in fresh memory for each. It
// keeps a few buffers of moderate size only, so that a burst of large
// replies gives its memory back. Every member may be called from any thread.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace utils {

class BufferPool {
 public:
  static constexpr size_t kMaxBuffers = 8;
  static constexpr size_t kMaxKeptBytes = size_t{4} << 20;

  // A kept buffer (with whatever bytes it last held), or an empty one.
  std::string Take() {
    std::lock_guard lock(mutex_);
    if (free_.empty()) return {};
    std::string buffer = std::move(free_.back());
    free_.pop_back();
    return buffer;
  }

  void Give(std::string&& buffer) {
    if (buffer.capacity() > kMaxKeptBytes) return;
    std::lock_guard lock(mutex_);
    if (free_.size() < kMaxBuffers) free_.push_back(std::move(buffer));
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> free_;
};

}  // namespace utils
