// The platform heap in conventional memory. Blocks are paragraph aligned;
// each carries a guard header in emulated memory, so that a program that
// writes over a block's bounds is caught as a corrupt heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace hosted {

class Board;

class Heap {
 public:
  Heap(Board& board, uint32_t start, uint32_t size);

  // nullptr when no free run is large enough.
  void* TryAllocate(uint32_t size);
  // Fatal stops as the run time gives them.
  void* Allocate(uint32_t size);
  void Release(void* block);

  uint32_t BytesInUse() const;
  size_t LiveBlocks() const { return blocks_.size(); }
  uint32_t Start() const { return start_; }
  uint32_t End() const { return end_; }

 private:
  bool HeaderIntact(uint32_t block) const;
  void CheckAll();

  Board& board_;
  uint32_t start_;
  uint32_t end_;
  std::map<uint32_t, uint32_t> blocks_;  // physical start of the data -> size
};

}  // namespace hosted
