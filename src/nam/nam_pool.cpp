// The module's memory pool: one class of fixed-size blocks for name
// records and one for tree nodes.  A class hands out blocks from chunks
// that double in size (256 blocks up to 65,536), keeps freed blocks on a
// list for reuse, and starts again from its first chunk when its last
// block is freed.  The chunks go back to the system when the module ends
// (nam_free_all_memory), or else when the program ends.
//
// Chunks of 2 MiB and more are mapped on their own, on 2 MiB boundaries,
// rounded up to whole 2 MiB and offered to the kernel for huge pages: a
// large database then costs a page fault per 2 MiB of records instead of
// one per 4 KiB.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "genlib/ge_huge.h"
#include "nam/nam_internal.h"

namespace {

// The length of the mapping that holds `bytes` on whole huge pages; 0 for
// an area small enough to come from the heap.
std::size_t mapped_length(std::size_t bytes) { return bytes < GE_HUGE_PAGE ? 0 : ge_huge_length(bytes); }

}  // namespace

void nam_area_free::operator()(std::byte* memory) const {
  if (mapped != 0)
    ge_unmap_huge(memory, mapped);
  else
    std::free(memory);
}

nam_area nam_allocate_area(std::size_t bytes, std::size_t* got) {
  *got = bytes;
  const std::size_t mapped = mapped_length(bytes);
  if (mapped == 0) return nam_area(static_cast<std::byte*>(std::calloc(1, bytes)), nam_area_free{0});
  void* area = ge_map_huge(mapped);
  if (area == nullptr) return nam_area(nullptr, nam_area_free{0});
  *got = mapped;
  return nam_area(static_cast<std::byte*>(area), nam_area_free{mapped});
}

void nam_free_area(void* memory, std::size_t bytes) {
  if (memory == nullptr) return;
  nam_area_free{mapped_length(bytes)}(static_cast<std::byte*>(memory));
}

namespace {

class block_class {
 public:
  explicit block_class(std::size_t size) : size_((size + 7) / 8 * 8) {}

  std::size_t size() const { return size_; }

  // A zero-filled block, or null when no memory is left.  Blocks of a
  // chunk never handed out are still zero from its allocation; those of a
  // chunk used before are zeroed here.
  void* take() {
    void* block = free_;
    if (block != nullptr) {
      std::memcpy(&free_, block, sizeof free_);
      std::memset(block, 0, size_);
      ++live_;
    } else {
      if (take_run(1, &block) == 0) return nullptr;
      if (chunks_[current_].used) std::memset(block, 0, size_);
    }
    return block;
  }

  // A block as it lies, for a caller that sets every field; null when no
  // memory is left.
  void* take_as_is() {
    void* block = free_;
    if (block == nullptr) return take_run(1, &block) != 0 ? block : nullptr;
    std::memcpy(&free_, block, sizeof free_);
    ++live_;
    return block;
  }

  // Up to n blocks side by side from the current chunk, not zeroed; how
  // many, 0 when no memory is left.  A block given back is handed out
  // first, alone: runs of blocks never handed out would leave the ones
  // given back unused for as long as a block of the class is live, so that
  // a database read again and again beside one kept open would take new
  // memory at every read.
  std::size_t take_run(std::size_t n, void** run) {
    if (free_ != nullptr && n > 0) {
      *run = take_as_is();
      return 1;
    }
    if (fresh_ == 0 && !next_chunk()) return 0;
    const chunk& c = chunks_[current_];
    const std::size_t got = std::min(n, fresh_);
    *run = c.memory.get() + (c.blocks - fresh_) * size_;
    fresh_ -= got;
    live_ += got;
    return got;
  }

  bool owns(const void* block) const {
    const auto* p = static_cast<const std::byte*>(block);
    for (const chunk& c : chunks_)
      if (p >= c.memory.get() && p < c.memory.get() + c.blocks * size_) return true;
    return false;
  }

  // When the last block comes back, the chunks are kept and handed out
  // again from the first: the next database of the session takes memory
  // already mapped instead of faulting in and zeroing fresh pages.
  void give(void* block) {
    std::memcpy(block, &free_, sizeof free_);
    free_ = block;
    if (--live_ == 0) recycle();
  }

  void release_all() {
    chunks_.clear();
    current_ = 0;
    free_ = nullptr;
    fresh_ = 0;
    live_ = 0;
  }

 private:
  struct chunk {
    nam_area memory;
    std::size_t blocks;
    bool used = false;  // blocks were handed out before the last recycling
  };

  void recycle() {
    free_ = nullptr;
    if (chunks_.empty()) return;
    for (std::size_t k = 0; k <= current_; ++k) chunks_[k].used = true;
    current_ = 0;
    fresh_ = chunks_.front().blocks;
  }

  // Moves on to the next chunk kept, or grows by a new one.
  bool next_chunk() {
    if (current_ + 1 < chunks_.size()) {
      fresh_ = chunks_[++current_].blocks;
      return true;
    }
    return grow();
  }

  bool grow() {
    std::size_t bytes = 0;
    nam_area memory = nam_allocate_area((std::size_t{256} << std::min<std::size_t>(chunks_.size(), 8)) * size_, &bytes);
    if (memory == nullptr) return false;
    const std::size_t blocks = bytes / size_;
    try {
      chunks_.push_back({std::move(memory), blocks});
    } catch (const std::bad_alloc&) {
      return false;
    }
    current_ = chunks_.size() - 1;
    fresh_ = blocks;
    return true;
  }

  std::size_t size_;
  std::vector<chunk> chunks_;
  std::size_t current_ = 0;  // the chunk blocks are handed out from
  std::size_t fresh_ = 0;    // blocks at the end of the current chunk not handed out yet
  void* free_ = nullptr;     // freed blocks, linked through their first word
  std::size_t live_ = 0;
};

// The two classes, made on first use and given back when the program
// ends.  An exit that skips the module's exit procedure (a batch internal
// error ends the program in the middle of a compile) finds databases still
// open: they are freed before the chunks go, since their records own heap
// memory of their own (names, fan lists, expanders) that the chunks alone
// do not give back.
struct pool_classes {
  block_class records{sizeof(name_info)};
  block_class nodes{sizeof(nam_tree_node)};
  pool_classes() = default;
  pool_classes(const pool_classes&) = delete;
  pool_classes& operator=(const pool_classes&) = delete;
  ~pool_classes() { nam_free_open_databases(); }
};

pool_classes& pool() {
  static pool_classes classes;
  return classes;
}

block_class& record_class() { return pool().records; }

block_class& node_class() { return pool().nodes; }

}  // namespace

void* nam_alloc(std::size_t size) {
  if (size <= node_class().size()) return node_class().take();
  if (size <= record_class().size()) return record_class().take();
  return nullptr;
}

void nam_free_alloc_ptr(void** pointer) {
  if (*pointer == nullptr) return;
  if (node_class().owns(*pointer))
    node_class().give(*pointer);
  else if (record_class().owns(*pointer))
    record_class().give(*pointer);
  else
    nam_internal_error("block of the module pool");
  *pointer = nullptr;
}

void nam_free_record_block(void* block) { record_class().give(block); }

void* nam_take_record_block() { return record_class().take_as_is(); }

void* nam_take_node_block() { return node_class().take_as_is(); }

std::size_t nam_take_record_run(std::size_t count, name_info** run) {
  static_assert(sizeof(name_info) % 8 == 0, "records lie a record's size apart in their class");
  void* memory = nullptr;
  const std::size_t got = record_class().take_run(count, &memory);
  *run = static_cast<name_info*>(memory);
  return got;
}

std::size_t nam_take_node_run(std::size_t count, nam_tree_node** run) {
  static_assert(sizeof(nam_tree_node) % 8 == 0, "nodes lie a node's size apart in their class");
  void* memory = nullptr;
  const std::size_t got = node_class().take_run(count, &memory);
  *run = static_cast<nam_tree_node*>(memory);
  return got;
}

void nam_free_node_block(void* block) { node_class().give(block); }

void nam_free_all_memory() {
  nam_release_read_buffers();
  record_class().release_all();
  node_class().release_all();
}
