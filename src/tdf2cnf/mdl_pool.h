// Memory of one compile pass for the many small records the front end makes
// (parse-tree nodes, symbol-table entries): taken from large blocks and given
// back all at once by the clean-up, instead of one heap allocation each.  As
// module memory, the blocks stay with the module for the next pass.
// Under AddressSanitizer the parts not handed out, and the records given
// back, are poisoned, so that a use after free is still caught.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "mw/mw_build.h"

#ifdef MW_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define MDL_POISON(address, size) ASAN_POISON_MEMORY_REGION((address), (size))
#define MDL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION((address), (size))
#else
#define MDL_POISON(address, size) ((void)(address), (void)(size))
#define MDL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

// Bump allocation from blocks; everything is given back by release().  The
// blocks themselves are kept for the next pass, up to kKept bytes, so that
// each compile does not fetch its memory from the system anew; the rest goes
// back at once, and all of it when the module ends.
class mdl_arena {
 public:
  mdl_arena() = default;
  mdl_arena(const mdl_arena&) = delete;
  mdl_arena& operator=(const mdl_arena&) = delete;
  ~mdl_arena() {
    for (Block& b : blocks_) MDL_UNPOISON(b.memory.get(), b.size);
  }

  // size bytes aligned for any record (or for align, a power of two no
  // larger), or null when memory runs out.
  void* take(std::size_t size, std::size_t align = kAlign) {
    size = (size + align - 1) & ~(align - 1);
    used_ = (used_ + align - 1) & ~(align - 1);
    while (current_ < blocks_.size() && used_ + size > blocks_[current_].size) {
      ++current_;
      used_ = 0;
    }
    if (current_ == blocks_.size() && !add_block(size)) return nullptr;
    std::byte* p = blocks_[current_].memory.get() + used_;
    used_ += size;
    MDL_UNPOISON(p, size);
    return p;
  }
  // Gives back everything taken.
  void release() {
    std::size_t kept = 0;
    std::size_t i = 0;
    for (; i < blocks_.size() && kept + blocks_[i].size <= kKept; ++i) {
      kept += blocks_[i].size;
      MDL_POISON(blocks_[i].memory.get(), blocks_[i].size);
    }
    for (std::size_t j = i; j < blocks_.size(); ++j) MDL_UNPOISON(blocks_[j].memory.get(), blocks_[j].size);
    blocks_.resize(i);
    current_ = 0;
    used_ = 0;
  }

 private:
  static constexpr std::size_t kAlign = alignof(std::max_align_t);
  static constexpr std::size_t kBlock = 1024 * 1024;
  static constexpr std::size_t kKept = 256 * kBlock;

  struct Block {
    std::unique_ptr<std::byte[]> memory;
    std::size_t size;
  };

  bool add_block(std::size_t size) {
    const std::size_t capacity = size > kBlock ? size : kBlock;
    Block block{std::unique_ptr<std::byte[]>(new (std::nothrow) std::byte[capacity]), capacity};
    if (block.memory == nullptr) return false;
    try {
      blocks_.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
      return false;
    }
    MDL_POISON(blocks_.back().memory.get(), capacity);
    current_ = blocks_.size() - 1;
    used_ = 0;
    return true;
  }

  std::vector<Block> blocks_;
  std::size_t current_ = 0;  // block taken from
  std::size_t used_ = 0;     // bytes of it taken
};

// Records of one type: taken from an arena, given back one by one for reuse
// or all at once.
template <class T>
class mdl_record_pool {
 public:
  // Storage for one record, or null when memory runs out.
  void* take() {
    if (!free_.empty()) {
      T* record = free_.back();
      free_.pop_back();
      MDL_UNPOISON(record, sizeof(T));
      return record;
    }
    if (cursor_ == limit_ && !take_chunk()) return nullptr;
    std::byte* record = cursor_;
    cursor_ += sizeof(T);
    MDL_UNPOISON(record, sizeof(T));
    return record;
  }
  void give(T* record) {
    try {
      free_.push_back(record);
    } catch (const std::bad_alloc&) {
      return;  // not reused, given back with the rest
    }
    MDL_POISON(record, sizeof(T));
  }
  void release() {
    free_.clear();
    arena_.release();
    cursor_ = limit_ = nullptr;
  }

 private:
  // Records are handed out from chunks of the arena, packed at the record's
  // own alignment (less memory to stream through).
  static constexpr std::size_t kChunk = 256;

  // Once a chunk: kept out of take(), whose common path is then a few
  // instructions without registers to save.
  [[gnu::noinline]] bool take_chunk() {
    void* chunk = arena_.take(kChunk * sizeof(T), alignof(T));
    if (chunk == nullptr) return false;
    cursor_ = static_cast<std::byte*>(chunk);
    limit_ = cursor_ + kChunk * sizeof(T);
    MDL_POISON(cursor_, kChunk * sizeof(T));
    return true;
  }

  mdl_arena arena_;
  std::vector<T*> free_;
  std::byte* cursor_ = nullptr;  // next record of the chunk handed out from
  std::byte* limit_ = nullptr;   // end of that chunk
};
