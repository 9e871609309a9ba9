#include "indicator/indicate/detail/Scratch.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace indicate::detail {
namespace {

// Requests of a few thousand K-lines need well under this; a thread that once
// served a huge request gives the memory back when its outermost scope ends.
constexpr size_t kKeptDoubles = size_t{1} << 20;
constexpr size_t kMinBlock = size_t{1} << 15;

struct Block {
  std::unique_ptr<double[]> data;
  size_t size;
};

struct Arena {
  std::vector<Block> blocks;
  size_t current = 0;  // block being filled
  size_t used = 0;     // doubles taken from it
  int depth = 0;

  // At the end of the outermost scope: one block holding what the last
  // request needed, so that the next one takes it without allocating.
  void Settle() {
    size_t total = 0;
    for (const Block& b : blocks) total += b.size;
    if (blocks.size() <= 1 && total <= kKeptDoubles) return;
    blocks.clear();
    if (total <= kKeptDoubles) blocks.push_back({std::make_unique_for_overwrite<double[]>(total), total});
  }
};

thread_local Arena t_arena;

}  // namespace

Scratch::Scratch() : block_(t_arena.current), used_(t_arena.used) { ++t_arena.depth; }

Scratch::~Scratch() {
  Arena& a = t_arena;
  a.current = block_;
  a.used = used_;
  if (--a.depth == 0) {
    a.Settle();
    a.current = 0;
    a.used = 0;
  }
}

std::span<double> Scratch::Take(size_t n) {
  Arena& a = t_arena;
  while (a.current < a.blocks.size() && a.blocks[a.current].size - a.used < n) {
    ++a.current;
    a.used = 0;
  }
  if (a.current == a.blocks.size()) {
    size_t size = std::max(n, a.blocks.empty() ? kMinBlock : 2 * a.blocks.back().size);
    a.blocks.push_back({std::make_unique_for_overwrite<double[]>(size), size});
  }
  double* p = a.blocks[a.current].data.get() + a.used;
  a.used += n;
  return {p, n};
}

}  // namespace indicate::detail
