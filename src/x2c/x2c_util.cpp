// Module state, messages and the primitive table of the XNF converter.
//
// Records live in a stable arena (a record never moves: pin entries point at
// the records that drive their nets).  Table order is bucket by bucket, each
// bucket newest first; lookups go through an index on the exact net name, so
// whether two names that differ only in case are one net never depends on
// their bucket.

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "cmpw/cmp_options.h"
#include "dbb/dbb.h"
#include "errhand/eh.h"
#include "genlib/ge_huge.h"
#include "cmpw/cmp_sequencer.h"
#include "x2c/x2c_cnf.h"
#include "x2c/x2c_tdf.h"

int x2c_emulate_tbuf = 1;
int x2c_translate_nodenames = 1;
int x2c_generate_tdf = 0;
std::string x2c_xnf_filename;
std::string x2c_cnf_filename;
std::string x2c_xnf_partname;
long x2c_line_count = 1;
long x2c_char_count = 1;
int x2c_fatal_error_reported = 0;
int x2c_syntax_error_reported = 0;
int x2c_found_lcanet_record = 0;
int x2c_xnf_generated_by_lca2xnf = 0;
int32_t x2c_primitive_id = 1;
int x2c_ram_block_count = 0;

namespace {

constexpr int kXnfSourceType = 9;
constexpr size_t kTextLimit = 1024;

// Records in blocks of 2 MB that never move, in the order they were made:
// each block holds its records' hot parts in a row, then their cold parts
// (x2c_primitive::cold() finds a record's from its place in the block).
class Arena {
 public:
  ~Arena() { clear(); }
  x2c_primitive& emplace_back() {
    if (left_ == 0) {
      blocks_.push_back(static_cast<unsigned char*>(x2c_take_huge_room(X2C_HUGE_BLOCK)));
      next_hot_ = blocks_.back();
      next_cold_ = blocks_.back() + X2C_COLD_PARTS_AT;
      left_ = kBlock;
    }
    // Made by their members' own initializers (every member has one), not
    // cleared whole first: the compiler clears a part whole by a block
    // store that is slow to start for a few lines, before the initializers
    // write the members again, and every record of a netlist is made here.
    x2c_primitive* p = new (next_hot_) x2c_primitive;
    new (next_cold_) x2c_primitive_cold;
    next_hot_ += sizeof(x2c_primitive);
    next_cold_ += sizeof(x2c_primitive_cold);
    --left_;
    ++used_;
    return *p;
  }
  size_t size() const { return used_; }
  // The records go in the order they were made, then their blocks.
  void clear() {
    for_each_block([](x2c_primitive* hot, x2c_primitive_cold* cold, size_t n) {
      for (size_t k = 0; k < n; ++k) {
        cold[k].~x2c_primitive_cold();
        hot[k].~x2c_primitive();
      }
    });
    for (unsigned char* block : blocks_) x2c_give_huge_room(block, X2C_HUGE_BLOCK);
    blocks_.clear();
    used_ = 0;
    left_ = 0;
    next_hot_ = next_cold_ = nullptr;
  }
  template <class Visit>
  void for_each(Visit&& visit) {
    for_each_block([&visit](x2c_primitive* hot, x2c_primitive_cold*, size_t n) {
      for (size_t k = 0; k < n; ++k) visit(hot[k]);
    });
  }
  // Block by block: its hot parts, its cold parts in the same order and how
  // many records it holds.
  template <class Visit>
  void for_each_block(Visit&& visit) {
    size_t left = used_;
    for (size_t b = 0; left > 0; ++b) {
      const size_t n = std::min(left, kBlock);
      visit(reinterpret_cast<x2c_primitive*>(blocks_[b]),
            reinterpret_cast<x2c_primitive_cold*>(blocks_[b] + X2C_COLD_PARTS_AT), n);
      left -= n;
    }
  }

 private:
  static constexpr size_t kBlock = X2C_RECORDS_PER_BLOCK;
  std::vector<unsigned char*> blocks_;
  size_t used_ = 0;
  // Where the last block's next record goes, and how many more it holds.
  unsigned char* next_hot_ = nullptr;
  unsigned char* next_cold_ = nullptr;
  size_t left_ = 0;
};
Arena arena;
std::vector<x2c_primitive*> free_records;
// The room for the most pins a symbol may have, kept from the last symbol
// whose pins were fitted, for the next symbol read.
x2c_pin_list spare_pins;
std::array<x2c_bucket, X2C_HASH_BUCKETS> buckets;  // oldest first

// Names compared in line (a lookup compares the name it finds).
inline bool same_name(const std::string& a, std::string_view b) {
  return a.size() == b.size() && x2c_same_bytes(a.data(), b.data(), b.size());
}

// The index of exact names: entries in creation order (they never move),
// found through an open-addressing table of one word a slot: the name's
// newest driver, or the entry's number for a name without a driver, and a
// tag from the name's hash in the word's top bits.  Eight slots share a
// cache line, so that a probe nearly always reads one line, and the table
// takes half the room it would with the entry's number beside the driver
// (the lookups of a large netlist's names miss the caches less often).
// A filed record keeps the name it was filed under, so a lookup compares
// the name held in the driver's own record (read with the fields the
// caller reads next) and reaches the entry itself only for a name without
// a driver.
class NameIndex {
 public:
  using Entry = std::pair<const std::string, x2c_primitive*>;  // name, newest not-ignored driver

  void clear() {
    entries_.clear();
    slots_.assign(kInitialSlots, 0);
    filter_.assign(filter_words(kInitialSlots), 0);
    waiting_ = 0;
  }
  void reserve(size_t n) {
    size_t want = kInitialSlots;
    while (want < 2 * n) want *= 2;
    if (want > slots_.size()) rehash(want);
  }
  // The newest driver of name: null when it has none or is not filed.
  x2c_primitive* driver(std::string_view name) { return driver(name, hash(name)); }
  x2c_primitive* driver(std::string_view name, uint64_t h) {
    const uint64_t* s = find_slot(name, h);
    return s != nullptr ? driver_of(*s) : nullptr;
  }
  // The same for a name that is nearly always new (a symbol's own name,
  // about to be filed): the filter answers first.  A name looked up to be
  // read is nearly always filed, and the filter would only be read besides.
  x2c_primitive* new_name_driver(std::string_view name, uint64_t h) {
    return may_be_filed(h) ? driver(name, h) : nullptr;
  }
  static uint64_t hash(std::string_view name) { return x2c_name_hash(name); }
  // Files p under its name; p becomes the name's newest driver when
  // driver is set.
  Entry& file(x2c_primitive* p, bool driver) { return file(p, driver, hash(p->name)); }
  // The same, h being the hash of p's name.
  Entry& file(x2c_primitive* p, bool driver, uint64_t h) {
    uint64_t* s = may_be_filed(h) ? find_slot(p->name, h) : nullptr;
    Entry* e;
    if (s == nullptr) {
      if (2 * (entries_.size() + 1) > slots_.size()) rehash(slots_.empty() ? kInitialSlots : 2 * slots_.size());
      entries_.emplace_back(p->name, nullptr);
      e = &entries_.back();
      mark(h);
      if (driver) {
        // A new name with a driver: its slot is written a few names later,
        // once its line has come (see waiting_).
        p->same_name_next = nullptr;
        e->second = p;
        wait_for_slot(h, driver_word(p) | tag_of(h));
        return *e;
      }
      s = place(h, entry_word(entries_.size()));
    } else {
      e = &entry_of(*s);
    }
    if (driver) {
      p->same_name_next = e->second;
      e->second = p;
      *s = driver_word(p) | tag_of(h);
    }
    return *e;
  }

 private:
  // A slot's word: 0 for a free slot; else the tag in the top 16 bits and
  // below them either the driver's address (its low bit clear: a record is
  // aligned on 128 bytes) or, with the low bit set, 1 + the entry's number
  // shifted up by one.  Addresses of user memory take at most 48 bits on
  // the systems built for (x86-64 and AArch64 with 4-level tables).
  static constexpr unsigned kTagShift = 48;
  static constexpr uint64_t kTagBits = ~uint64_t{0} << kTagShift;
  static_assert(alignof(x2c_primitive) > 1, "the low bit of a driver's address is clear");
  static constexpr size_t kInitialSlots = 1024;
  static uint64_t tag_of(uint64_t h) { return h & kTagBits; }
  static uint64_t driver_word(const x2c_primitive* p) {
    const uint64_t at = reinterpret_cast<uintptr_t>(p);
    if ((at & kTagBits) != 0) address_too_wide();
    return at;
  }
  static uint64_t entry_word(size_t entry) { return uint64_t{entry} << 1 | 1; }
  static x2c_primitive* driver_of(uint64_t s) {
    return (s & 1) != 0 ? nullptr : reinterpret_cast<x2c_primitive*>(static_cast<uintptr_t>(s & ~kTagBits));
  }
  // The entry of an occupied slot: a driver's is the entry it was filed
  // under (the one whose slot names it).
  Entry& entry_of(uint64_t s) {
    if (x2c_primitive* d = driver_of(s)) return *d->name_entry;
    return entries_[((s & ~kTagBits) >> 1) - 1];
  }
  [[noreturn]] __attribute__((noinline, cold)) static void address_too_wide() {
    x2c_internal_error("x2cutil", __LINE__, "a record's address takes more than %u bits", kTagShift);
    std::abort();
  }
  uint64_t* find_slot(std::string_view name, uint64_t h) {
    if (slots_.empty()) return nullptr;
    const uint64_t tag = tag_of(h);
    for (size_t at = h & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      uint64_t& s = slots_[at];
      if (s == 0) break;
      if ((s & kTagBits) != tag) continue;
      const x2c_primitive* d = driver_of(s);
      const std::string& text = d != nullptr ? d->name : entry_name(s);
      if (same_name(text, name)) return &s;
    }
    return waiting_ != 0 ? find_waiting(name, h) : nullptr;
  }
  // Not in the table: a name of the same hash filed a moment ago may still
  // wait for its slot.  The waiting ones are placed, and the name is looked
  // for again.  (Out of line: the lookup's own loop stays as short as it
  // was.)
  __attribute__((noinline)) uint64_t* find_waiting(std::string_view name, uint64_t h) {
    if (!waits(h)) return nullptr;
    place_waiting();
    return find_slot(name, h);
  }

  // The names filed, two bits each in one word of a filter of four bits for
  // every slot of the table (at most half the slots are taken: eight bits
  // or more a name), both bits from the name's hash.  A name with either
  // bit clear is not filed, known without the table's line: a symbol's own
  // name is nearly always new when it is looked up and filed, and the table
  // of a large netlist is far larger than the caches while the filter is a
  // sixteenth of its size.
  static size_t filter_words(size_t slots) { return slots / 16 > 0 ? slots / 16 : 1; }
  static uint64_t filter_bits(uint64_t h) {
    return uint64_t{1} << ((h >> 8) & 63) | uint64_t{1} << ((h >> 14) & 63);
  }
  size_t filter_word(uint64_t h) const { return (h >> 24) & (filter_.size() - 1); }
  bool may_be_filed(uint64_t h) const {
    const uint64_t bits = filter_bits(h);
    return (filter_[filter_word(h)] & bits) == bits;
  }
  void mark(uint64_t h) { filter_[filter_word(h)] |= filter_bits(h); }

  // A new name's slot is found and written kWaiting names later: its line
  // is asked for now and has come by then, where a large netlist's new
  // name would otherwise wait for a line from memory at its filing.  Every
  // waiting name is in entries_ and the filter already.
  static constexpr size_t kWaiting = 4;
  struct Waiting {
    uint64_t h;
    uint64_t word;  // the slot's word
  };
  void wait_for_slot(uint64_t h, uint64_t word) {
    __builtin_prefetch(&slots_[h & (slots_.size() - 1)], 1);
    if (waiting_ == kWaiting) {
      place(waiting_names_[0].h, waiting_names_[0].word);
      for (size_t k = 1; k < kWaiting; ++k) waiting_names_[k - 1] = waiting_names_[k];
      --waiting_;
    }
    waiting_names_[waiting_++] = Waiting{h, word};
  }
  bool waits(uint64_t h) const {
    bool found = false;
    for (size_t k = 0; k < waiting_; ++k) found |= waiting_names_[k].h == h;
    return found;
  }
  void place_waiting() {
    for (size_t k = 0; k < waiting_; ++k) place(waiting_names_[k].h, waiting_names_[k].word);
    waiting_ = 0;
  }
  // The name of an entry without a driver (out of line: the deque's
  // indexing would otherwise be made ready in every lookup, which nearly
  // always compares the driver's own name).
  __attribute__((noinline)) const std::string& entry_name(uint64_t s) { return entry_of(s).first; }
  uint64_t* place(uint64_t h, uint64_t word) {
    size_t at = h & (slots_.size() - 1);
    while (slots_[at] != 0) at = (at + 1) & (slots_.size() - 1);
    slots_[at] = word | tag_of(h);
    return &slots_[at];
  }
  // Every entry placed anew, the waiting ones with them.
  void rehash(size_t size) {
    slots_.assign(size, 0);
    filter_.assign(filter_words(size), 0);
    waiting_ = 0;
    for (size_t k = 0; k < entries_.size(); ++k) {
      const Entry& e = entries_[k];
      const uint64_t h = hash(e.first);
      mark(h);
      place(h, e.second != nullptr ? driver_word(e.second) : entry_word(k + 1));
    }
  }

  std::deque<Entry> entries_;
  std::vector<uint64_t, x2c_huge_allocator<uint64_t>> slots_;
  std::vector<uint64_t> filter_ = std::vector<uint64_t>(1, 0);
  std::array<Waiting, kWaiting> waiting_names_{};
  size_t waiting_ = 0;
};
NameIndex by_name;

// The pin lists' room: blocks never move while lists live in them.
class PinRoom {
 public:
  void* take(size_t pins) {
    ++live_;
    if (pins > kLongest) return ::operator new(pins * sizeof(x2c_pin));
    if (Free* f = free_[pins]) {
      free_[pins] = f->next;
      return f;
    }
    // Raw room: the lists make their pins in it.
    return cursor_.cut(pins * sizeof(x2c_pin));
  }
  void give(void* room, size_t pins) {
    --live_;
    if (pins > kLongest) {
      ::operator delete(room);
      return;
    }
    if (dropping_) return;
    Free* f = static_cast<Free*>(room);
    f->next = free_[pins];
    free_[pins] = f;
  }
  // Every list is about to go: their room is not kept for reuse, and the
  // blocks are freed once no list is left in them.
  void begin_dropping() { dropping_ = true; }
  void end_dropping() {
    dropping_ = false;
    if (live_ != 0) return;
    cursor_.drop();
    free_.fill(nullptr);
  }

 private:
  struct Free {
    Free* next;
  };
  static_assert(sizeof(Free) <= sizeof(x2c_pin));
  static constexpr size_t kLongest = X2C_MAX_PINS;
  static constexpr size_t kBlockPins = X2C_HUGE_BLOCK / sizeof(x2c_pin);
  x2c_block_cursor cursor_{kBlockPins * sizeof(x2c_pin)};
  std::array<Free*, kLongest + 1> free_{};
  size_t live_ = 0;
  bool dropping_ = false;
};
// The buckets' room: rooms of up to kHugeFrom bytes cut from huge blocks,
// larger ones huge rooms of their own.  A block's end too short for the
// room asked is left unused.
class BucketRoom {
 public:
  void* take(size_t entries) {
    const size_t c = size_class(entries);
    const size_t bytes = sizeof(void*) << c;
    if (bytes > kHugeFrom) return x2c_take_huge_room(bytes);
    if (Free* f = free_[c]) {
      free_[c] = f->next;
      return f;
    }
    return cursor_.cut(bytes);
  }
  void give(void* room, size_t entries) {
    const size_t c = size_class(entries);
    const size_t bytes = sizeof(void*) << c;
    if (bytes > kHugeFrom) {
      x2c_give_huge_room(room, bytes);
      return;
    }
    Free* f = static_cast<Free*>(room);
    f->next = free_[c];
    free_[c] = f;
  }

 private:
  struct Free {
    Free* next;
  };
  static constexpr size_t kHugeFrom = X2C_HUGE_BLOCK / 4;
  // The power of two entries that holds entries (at least one).
  static size_t size_class(size_t entries) { return entries <= 1 ? 0 : static_cast<size_t>(std::bit_width(entries - 1)); }
  std::array<Free*, 64> free_{};
  x2c_block_cursor cursor_{X2C_HUGE_BLOCK};
};
BucketRoom& bucket_room() {
  // Never destroyed: the buckets give their room back while the program
  // ends.
  static BucketRoom* const room = new BucketRoom;
  return *room;
}
PinRoom& pin_room() {
  // Never destroyed: records of the module's globals give their pins back
  // while the program ends.
  static PinRoom* const room = new PinRoom;
  return *room;
}
int hash_calls = 0;
bool names_frozen = false;
// Flags that no filed record has, as far as x2c_clear_all_flags and the
// freezing of the names know (x2c_flags_may_be_set takes them back).
uint32_t flags_known_clear = 0;
// While names are frozen: the filed records with any of X2C_F_DESIGN_PIN, in
// table order (the walks and writers ask for them several times, and the
// arena need not be swept for each).
std::vector<x2c_primitive*> frozen_pins;
// Table order: bucket by bucket, each bucket newest first.
void sort_in_table_order(std::vector<x2c_primitive*>& found);
char printable[X2C_NAME_LIMIT + 1];

void report(msg_id id, va_list args) { eh_vmsg(id, args); }

}  // namespace

// --- State --------------------------------------------------------------------------------------

void x2c_begin() {
  x2c_end();
  x2c_emulate_tbuf = 1;
  x2c_translate_nodenames = 1;
  x2c_xnf_filename.clear();
  x2c_cnf_filename.clear();
  x2c_xnf_partname.clear();
  x2c_line_count = 1;
  x2c_char_count = 1;
  x2c_fatal_error_reported = 0;
  x2c_syntax_error_reported = 0;
  x2c_found_lcanet_record = 0;
  x2c_xnf_generated_by_lca2xnf = 0;
  x2c_primitive_id = 1;
  x2c_ram_block_count = 0;
  x2c_tdf_reset();
}

namespace {

// Rooms given back, kept for the next conversion up to kKeptHugeRoom bytes
// in all: each conversion takes about the same rooms as the one before,
// and a room asked of the system anew is faulted in and cleared page by
// page (at 10,000 symbols a tenth of the conversion's time).  A netlist of
// 100,000 symbols takes about 52 MB (its text 8, records 24, pins 6, name
// index 4, netlist records 10): with less kept, some 20 MB of it were
// cleared again by every conversion, 4 to 5 % of its time.
constexpr size_t kKeptHugeRoom = size_t{64} << 20;
struct KeptRoom {
  void* room;
  size_t size;
};
std::vector<KeptRoom>& kept_rooms() {
  static std::vector<KeptRoom>* const kept = new std::vector<KeptRoom>;  // never destroyed
  return *kept;
}
size_t kept_bytes = 0;

}  // namespace

void* x2c_take_huge_room(size_t bytes) {
  const size_t size = ge_huge_length(bytes > 0 ? bytes : 1);
  std::vector<KeptRoom>& kept = kept_rooms();
  for (size_t k = kept.size(); k-- > 0;) {
    if (kept[k].size != size) continue;
    void* room = kept[k].room;
    kept_bytes -= size;
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
    return room;
  }
  void* room = ge_map_huge(size);
  if (room == nullptr) throw std::bad_alloc();
  return room;
}

void x2c_give_huge_room(void* room, size_t bytes) {
  if (room == nullptr) return;
  const size_t size = ge_huge_length(bytes > 0 ? bytes : 1);
  if (kept_bytes + size <= kKeptHugeRoom) {
    kept_rooms().push_back(KeptRoom{room, size});
    kept_bytes += size;
    return;
  }
  ge_unmap_huge(room, size);
}

void* x2c_take_bucket_room(size_t entries) {
  if (entries > (size_t{1} << 60)) throw std::bad_alloc();
  return bucket_room().take(entries);
}
void x2c_give_bucket_room(void* room, size_t entries) { bucket_room().give(room, entries); }
void* x2c_take_pin_room(size_t pins) { return pin_room().take(pins); }
void x2c_give_pin_room(void* room, size_t pins) { pin_room().give(room, pins); }

void x2c_end() {
  names_frozen = false;
  flags_known_clear = 0;
  frozen_pins.clear();
  x2c_cnf_reset();
  pin_room().begin_dropping();
  arena.clear();
  free_records.clear();
  spare_pins = x2c_pin_list{};
  pin_room().end_dropping();
  for (auto& b : buckets) b.clear();
  by_name.clear();
}

void x2c_set_options() {
  const cmp_options* options = cmp_get_options();
  if (options == nullptr) return;
  x2c_emulate_tbuf = options->xnf_tri_state_option == 1 ? 0 : 1;
  x2c_generate_tdf = options->xnf_write_tdx != 0 ? 1 : 0;
  x2c_translate_nodenames = options->xnf_translate_internal_nodes != 0 ? 1 : 0;
}

void x2c_advance_meter(int percent) { dbb_advance_meter(percent, 100, percent, 100); }

// --- Messages -----------------------------------------------------------------------------------

void x2c_locate(long line) {
  char path[kTextLimit + 300];
  path[0] = '\0';
  dbb_construct_path(path, "", -1);
  eh_write_error_locations(kXnfSourceType, path[0] != '\0' ? path : "|", static_cast<int>(line), 1,
                           x2c_xnf_filename.c_str());
}

void x2c_info(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
}

void x2c_warning(msg_id id, ...) {
  if (x2c_fatal_error_reported || x2c_syntax_error_reported) return;
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
}

void x2c_error(msg_id id, ...) {
  x2c_syntax_error_reported = 1;
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
}

void x2c_fatal_error(msg_id id, ...) {
  if (x2c_fatal_error_reported) return;
  x2c_fatal_error_reported = 1;
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
}

static void syntax_error_at(long line, const char* format, va_list args) {
  if (x2c_fatal_error_reported) return;
  x2c_syntax_error_reported = 1;
  char text[kTextLimit + 1];
  std::vsnprintf(text, sizeof text, format, args);
  x2c_locate(line);
  eh_msg(kX2cESyntax, line, x2c_xnf_filename.c_str(), text);
}

void x2c_syntax_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  syntax_error_at(x2c_line_count, format, args);
  va_end(args);
}

void x2c_syntax_error_at(long line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  syntax_error_at(line, format, args);
  va_end(args);
}

void x2c_report_undriven(x2c_primitive* owner, const char* net, bool fatal) {
  const char* symbol = "";
  if (owner != nullptr) {
    const x2c_primitive_cold& cold = owner->cold();
    x2c_locate(cold.sym_line != 0 ? cold.sym_line : owner->line);
    symbol = cold.instance_name.empty() ? x2c_printable_primitive_name(owner) : cold.instance_name.c_str();
  } else {
    x2c_locate(x2c_line_count);
  }
  const std::string shown_symbol = symbol;  // the printable name lives in a shared buffer
  if (fatal)
    x2c_fatal_error(kX2cENoNet, shown_symbol.c_str(), net);
  else
    x2c_error(kX2cENoNet, shown_symbol.c_str(), net);
}

void x2c_syntax_warning(msg_id id, ...) {
  if (x2c_syntax_error_reported) return;
  char text[kTextLimit + 300];
  va_list args;
  va_start(args, id);
  eh_get_vstring(text, id, args);
  va_end(args);
  x2c_locate(x2c_line_count);
  eh_msg(kX2cWSyntax, x2c_line_count, x2c_xnf_filename.c_str(), text);
}

void x2c_internal_error(const char* source_unit, int line, const char* format, ...) {
  char text[kTextLimit + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  eh_msg(kX2cIInternal, source_unit, line, text);
}

// --- Primitive table ----------------------------------------------------------------------------

void x2c_clear_primitive(x2c_primitive* p) {
  // Made anew in place (by the members' initializers) rather than assigned
  // from a record cleared whole.
  x2c_primitive_cold& cold = p->cold();
  p->~x2c_primitive();
  new (p) x2c_primitive;
  cold.~x2c_primitive_cold();
  new (&cold) x2c_primitive_cold;
}

namespace {

// A record newly made (or one given back, cleared), with the next id and
// room for slots pins (the spare room when its own is too small).
x2c_primitive* take_record(size_t slots) {
  x2c_primitive* p;
  if (!free_records.empty()) {
    p = free_records.back();
    free_records.pop_back();
    x2c_clear_primitive(p);
  } else {
    p = &arena.emplace_back();
  }
  p->id = x2c_primitive_id++;
  if (p->pins.capacity() < slots && spare_pins.capacity() >= slots) p->pins.swap(spare_pins);
  return p;
}

}  // namespace

x2c_primitive* x2c_allocate_primitive(int n) {
  const size_t slots = static_cast<size_t>(n > 0 ? n : 1);
  x2c_primitive* p = take_record(slots);
  p->pin_count = n;
  p->pins.assign(slots, x2c_pin{});
  return p;
}

x2c_primitive* x2c_allocate_symbol() {
  constexpr size_t kSlots = X2C_MAX_PINS;
  x2c_primitive* p = take_record(kSlots);
  p->pin_count = 0;
  // The spare room (a symbol's before) has the size already: only the
  // slot that fitting keeps when no pin is made is cleared.
  if (p->pins.size() == kSlots)
    p->pins[0] = x2c_pin{};
  else
    p->pins.assign(kSlots, x2c_pin{});
  return p;
}

void x2c_fit_pins(x2c_primitive* p) {
  const size_t slots = static_cast<size_t>(p->pin_count > 0 ? p->pin_count : 1);
  if (p->pins.size() == slots && p->pins.capacity() == slots) return;
  x2c_pin_list exact(p->pins.begin(), p->pins.begin() + static_cast<std::ptrdiff_t>(std::min(slots, p->pins.size())));
  exact.resize(slots);
  p->pins.swap(exact);
  if (exact.capacity() > spare_pins.capacity()) spare_pins.swap(exact);
}

// A record that was never filed goes back to the arena for reuse.
void x2c_release_primitive(x2c_primitive* p) {
  if (p == nullptr || p->filed) return;
  x2c_clear_primitive(p);
  free_records.push_back(p);
}

int x2c_get_hash_key(std::string_view name) {
  if (hash_calls++ % 20 == 0) mdp_AdvanceClock();
  // Groups of four bytes, the first the least significant, padded with zeros:
  // whole groups read as one word each, the last one to three bytes alone.
  const auto* at = reinterpret_cast<const unsigned char*>(name.data());
  size_t left = name.size();
  uint32_t sum = 0;
  for (; left >= 4; at += 4, left -= 4) {
    uint32_t group;
    std::memcpy(&group, at, 4);
    if constexpr (std::endian::native == std::endian::big) group = __builtin_bswap32(group);
    sum += group;
  }
  uint32_t last = 0;
  switch (left) {
    case 3: last |= static_cast<uint32_t>(at[2]) << 16; [[fallthrough]];
    case 2: last |= static_cast<uint32_t>(at[1]) << 8; [[fallthrough]];
    case 1: last |= at[0]; break;
    default: break;
  }
  return static_cast<int>((sum + last) % X2C_HASH_BUCKETS);
}

void x2c_add_primitive(x2c_primitive* p) { x2c_add_primitive(p, NameIndex::hash(p->name)); }

void x2c_add_primitive(x2c_primitive* p, uint64_t name_hash) {
  const int key = x2c_get_hash_key(p->name);
  x2c_primitive_cold& cold = p->cold();
  cold.bucket = key;
  p->filed = true;
  p->same_name_next = nullptr;
  cold.bucket_slot = static_cast<int32_t>(buckets[static_cast<size_t>(key)].size());
  buckets[static_cast<size_t>(key)].push_back(p);
  p->name_entry = &by_name.file(p, !x2c_type_ignored(p->type), name_hash);
}

x2c_primitive* x2c_find_primitive(const char* name) {
  if (name == nullptr) {
    x2c_internal_error("x2cutil", __LINE__, "x2c_find_primitive(NULL)");
    return nullptr;
  }
  return x2c_find_name(name);
}

x2c_primitive* x2c_find_name(std::string_view name) { return x2c_find_name(name, NameIndex::hash(name)); }

namespace {

// p or the first of the older drivers after it whose type is not ignored (a
// driver whose type became ignored after filing is skipped).
x2c_primitive* not_ignored(x2c_primitive* p) {
  for (; p != nullptr; p = p->same_name_next) {
    if (!x2c_type_ignored(p->type)) return p;
  }
  return nullptr;
}

}  // namespace

x2c_primitive* x2c_find_name(std::string_view name, uint64_t hash) {
  return not_ignored(by_name.driver(name, hash));
}

x2c_primitive* x2c_find_new_name(std::string_view name, uint64_t hash) {
  return not_ignored(by_name.new_name_driver(name, hash));
}

void x2c_reserve_names(size_t n) { by_name.reserve(n); }

x2c_primitive* x2c_newest_of(const x2c_primitive* p) {
  if (names_frozen) return p->newest;
  if (p->name_entry == nullptr || !same_name(p->name_entry->first, p->name)) return x2c_find_primitive(p->name.c_str());
  for (x2c_primitive* q = p->name_entry->second; q != nullptr; q = q->same_name_next) {
    if (!x2c_type_ignored(q->type)) return q;
  }
  return nullptr;
}

void x2c_freeze_names() {
  names_frozen = false;
  frozen_pins.clear();
  // The newest drivers of the names that PULLUP records are filed under,
  // marked once the sweep has cleared every record's mark.
  std::vector<x2c_primitive*> pulled_up;
  // Every filed record, in the arena's order rather than the table's: each
  // record's driver is its own, and the arena is walked in memory order.
  // The walk's marks are cleared in the same sweep: the walk that follows
  // would clear them in a sweep of its own.  Each record's newest driver
  // is found through its name's entry, which lies apart from the records:
  // the entries of the records a few places on are asked for ahead.
  constexpr size_t kAhead = 8;
  arena.for_each_block([&pulled_up](x2c_primitive* hot, x2c_primitive_cold*, size_t n) {
    for (size_t k = 0; k < n; ++k) {
      if (k + kAhead < n) x2c_prefetch(hot[k + kAhead].name_entry);
      x2c_primitive& p = hot[k];
      if (!p.filed) continue;
      p.flags &= ~X2C_F_WALK_MARKS;
      p.pulled_up = false;
      p.newest = x2c_newest_of(&p);
      if (p.type == X2C_PULLUP && p.newest != nullptr) pulled_up.push_back(p.newest);
      if ((p.flags & X2C_F_DESIGN_PIN) != 0) frozen_pins.push_back(&p);
    }
  });
  for (x2c_primitive* d : pulled_up) d->pulled_up = true;
  sort_in_table_order(frozen_pins);
  names_frozen = true;
  flags_known_clear = X2C_F_WALK_MARKS;
}

bool x2c_frozen_pullup_on(const x2c_primitive* h, bool* known) {
  // A name with no newest driver (only ignored types) is left to the
  // caller's own search.
  *known = names_frozen && h->newest != nullptr;
  return *known && h->newest->pulled_up;
}

namespace {

x2c_primitive* first_from_bucket(size_t bucket) {
  for (size_t b = bucket; b < buckets.size(); ++b) {
    if (!buckets[b].empty()) return buckets[b].back();
  }
  return nullptr;
}

}  // namespace

x2c_primitive* x2c_first_primitive() { return first_from_bucket(0); }

size_t x2c_primitive_count() { return arena.size(); }

const x2c_bucket& x2c_bucket_of(const x2c_primitive* p) {
  return buckets[static_cast<size_t>(p->cold().bucket)];
}

x2c_primitive* x2c_next_primitive(x2c_primitive* p) {
  const x2c_primitive_cold& cold = p->cold();
  const auto& bucket = buckets[static_cast<size_t>(cold.bucket)];
  if (cold.bucket_slot > 0) return bucket[static_cast<size_t>(cold.bucket_slot - 1)];
  return first_from_bucket(static_cast<size_t>(cold.bucket) + 1);
}

namespace {

// Table order: bucket by bucket, each bucket newest first.  Each record's
// place is read from its cold part once, not at every comparison.
void sort_in_table_order(std::vector<x2c_primitive*>& found) {
  std::vector<std::pair<uint64_t, x2c_primitive*>> keyed;
  keyed.reserve(found.size());
  for (x2c_primitive* p : found) {
    const x2c_primitive_cold& cold = p->cold();
    const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(cold.bucket)) << 32 |
                         (0xFFFFFFFFu - static_cast<uint32_t>(cold.bucket_slot));
    keyed.emplace_back(key, p);
  }
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t k = 0; k < keyed.size(); ++k) found[k] = keyed[k].second;
}

}  // namespace

std::vector<x2c_primitive*> x2c_flagged_in_table_order(uint32_t mask) {
  std::vector<x2c_primitive*> found;
  if (names_frozen && (mask & ~X2C_F_DESIGN_PIN) == 0) {
    for (x2c_primitive* p : frozen_pins)
      if ((p->flags & mask) != 0) found.push_back(p);
    return found;
  }
  arena.for_each([&](x2c_primitive& p) {
    if (p.filed && (p.flags & mask) != 0) found.push_back(&p);
  });
  sort_in_table_order(found);
  return found;
}

std::vector<x2c_primitive*> x2c_kept_in_table_order(const std::vector<x2c_primitive*>& candidates,
                                                   bool (*keep)(const x2c_primitive&)) {
  std::vector<x2c_primitive*> found;
  for (x2c_primitive* p : candidates)
    if (p->filed && keep(*p)) found.push_back(p);
  // A record's place in the table is its own: its copies sort together.
  sort_in_table_order(found);
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

void x2c_clear_all_flags(uint32_t mask) {
  // Nothing to do when every filed record has them clear already.
  if ((mask & ~flags_known_clear) == 0) return;
  // The filed records are those in the buckets; the arena holds them in memory order.
  arena.for_each([mask](x2c_primitive& p) {
    if (p.filed) p.flags &= ~mask;
  });
  flags_known_clear |= mask;
}

void x2c_flags_may_be_set(uint32_t mask) { flags_known_clear &= ~mask; }

namespace {

// The printable form of found's net name written at to (room for
// X2C_NAME_LIMIT bytes and a NUL after them); its length.
size_t printable_name_into(const x2c_primitive* found, char* to) {
  if (x2c_translate_nodenames && (found->flags & X2C_F_NODE) != 0) {
    const int n = std::snprintf(to, X2C_NAME_LIMIT + 1, "N~%ld", static_cast<long>(found->id));
    return static_cast<size_t>(n);
  }
  size_t n = 0;
  for (char c : found->name) {
    if (n == X2C_NAME_LIMIT) break;
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                      c == '_';
    to[n++] = keep ? c : '~';
  }
  to[n] = '\0';
  return n;
}

// The same in the one static buffer.
const char* printable_name_of(const x2c_primitive* found) {
  printable_name_into(found, printable);
  return printable;
}

// The record whose name p is printed by: its name's newest driver, or p
// itself (reported) when the name has none.
x2c_primitive* printable_source_of(x2c_primitive* p) {
  x2c_primitive* found = x2c_newest_of(p);
  if (found == nullptr) {
    x2c_internal_error("x2cutil", __LINE__, "Can't find primitive %s", p->name.c_str());
    found = p;
  }
  return found;
}

}  // namespace

const char* x2c_printable_primitive_name(x2c_primitive* p) { return printable_name_of(printable_source_of(p)); }

size_t x2c_write_printable_primitive_name(x2c_primitive* p, char* to) {
  return printable_name_into(printable_source_of(p), to);
}

const char* x2c_printable_symbol_name(x2c_primitive* p) {
  x2c_primitive* found = x2c_newest_of(p);
  return printable_name_of(found != nullptr ? found : p);
}

std::string x2c_without_extension(const char* path) {
  std::string p = path != nullptr ? path : "";
  const size_t slash = p.find_last_of('/');
  const size_t dot = p.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
  return p;
}

// --- Module entry points ------------------------------------------------------------------------

int x2c_DllEntry() { return 1; }
