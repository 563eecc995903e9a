// The XNF converter's netlist: one primitive record per symbol instance,
// placeholder or constant source, filed by the name of the net it drives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "genlib/ge_huge.h"
#include "h/msg_id.h"
#include "x2c/x2c.h"

struct x2c_primitive;

// Room in whole blocks of 2 MB, each starting on a 2 MB boundary, asked of
// the system as huge pages where it gives them (a hint: it may give small
// pages).  The netlist's records, pins and name index are read in scattered
// order; with small pages nearly every such read of a large netlist also
// misses the address translation cache, and every 4 KB is a page fault of
// its own.  bytes is rounded up to whole blocks, alike when taken and given.
inline constexpr size_t X2C_HUGE_BLOCK = GE_HUGE_PAGE;
void* x2c_take_huge_room(size_t bytes);
void x2c_give_huge_room(void* room, size_t bytes);
// Asks for the cache line at p without waiting for it.  The empty asm
// keeps the request: GCC takes a function that only reads and prefetches
// for one without effects and drops the calls to it.
inline void x2c_prefetch(const void* p) {
  __builtin_prefetch(p);
  asm volatile("" : : "r"(p));
}

// Rooms cut one after another from whole blocks of huge room, kept until
// dropped; a block's end too short for the room asked is left unused.
class x2c_block_cursor {
 public:
  explicit x2c_block_cursor(size_t block_bytes) : block_(block_bytes) {}
  // Room of bytes, at most a block's.
  unsigned char* cut(size_t bytes) {
    if (left_ < bytes) {
      blocks_.push_back(static_cast<unsigned char*>(x2c_take_huge_room(block_)));
      next_ = blocks_.back();
      left_ = block_;
    }
    unsigned char* room = next_;
    next_ += bytes;
    left_ -= bytes;
    return room;
  }
  // Every block given back.
  void drop() {
    for (unsigned char* block : blocks_) x2c_give_huge_room(block, block_);
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
  }

 private:
  size_t block_;
  std::vector<unsigned char*> blocks_;
  unsigned char* next_ = nullptr;
  size_t left_ = 0;
};
// For a large table: room of a megabyte or more in huge blocks, less from
// the heap.
template <class T>
struct x2c_huge_allocator {
  using value_type = T;
  static constexpr size_t kFrom = X2C_HUGE_BLOCK / 2;
  x2c_huge_allocator() = default;
  template <class U>
  x2c_huge_allocator(const x2c_huge_allocator<U>&) {}
  T* allocate(size_t n) {
    if (n * sizeof(T) >= kFrom) return static_cast<T*>(x2c_take_huge_room(n * sizeof(T)));
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* room, size_t n) {
    if (n * sizeof(T) >= kFrom)
      x2c_give_huge_room(room, n * sizeof(T));
    else
      ::operator delete(room);
  }
  friend bool operator==(const x2c_huge_allocator&, const x2c_huge_allocator&) { return true; }
};

// A standard allocator whose room comes from one of the module's stores:
// Take and Give count the room in elements of T.
template <class T, void* (*Take)(size_t), void (*Give)(void*, size_t)>
struct x2c_room_allocator {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = x2c_room_allocator<U, Take, Give>;
  };
  x2c_room_allocator() = default;
  template <class U>
  x2c_room_allocator(const x2c_room_allocator<U, Take, Give>&) {}
  T* allocate(size_t n) { return static_cast<T*>(Take(n)); }
  void deallocate(T* room, size_t n) { Give(room, n); }
  friend bool operator==(const x2c_room_allocator&, const x2c_room_allocator&) { return true; }
};

struct x2c_pin {
  x2c_primitive* net = nullptr;
  int32_t port = 0;
  int32_t inverted = 0;
};

// Room for pin lists, taken from large blocks with one free list for each
// list length up to the most pins a symbol may have (longer lists come
// from the heap): a netlist makes one or two lists a record, and a record's
// pins then lie next to those of the records read before it.
void* x2c_take_pin_room(size_t pins);
void x2c_give_pin_room(void* room, size_t pins);
using x2c_pin_list = std::vector<x2c_pin, x2c_room_allocator<x2c_pin, x2c_take_pin_room, x2c_give_pin_room>>;

// Room for the table's buckets, taken from huge blocks in rooms of a power
// of two entries, with one free list for each such size: every record
// filed appends to one of X2C_HASH_BUCKETS lists, and with the lists on the
// heap's small pages nearly every append of a large netlist missed the
// address translation cache.  The room is kept for reuse while the program
// runs, as the buckets keep their capacity from one conversion to the next.
void* x2c_take_bucket_room(size_t entries);
void x2c_give_bucket_room(void* room, size_t entries);
using x2c_bucket = std::vector<x2c_primitive*, x2c_room_allocator<x2c_primitive*, x2c_take_bucket_room, x2c_give_bucket_room>>;

struct x2c_primitive_cold;

// A record is split in two.  Its hot part (this one, two cache lines on a
// 128-byte boundary) holds what the reader's lookups, the two walks and the
// netlist writer read: the walks jump from record to record, and a large
// netlist's records lie far apart, so every byte a record takes there is
// read from memory.  The cold part (x2c_primitive::cold()) holds what is
// written once and read for messages, the table's order and the rarer
// record kinds; it lies in the same block as the hot part, found from the
// hot part's place there.
struct alignas(128) x2c_primitive {
  // The id of cnf_record's record (0 while it has none), kept with the
  // fields a lookup of a net's newest driver reads: the writer asks a pin's
  // source for its id once for every pin that reads it.
  int32_t cnf_id = 0;
  uint32_t flags = 0;
  int32_t type = 0;
  int32_t pin_count = 0;
  int32_t fanout = 0;
  bool filed = false;
  bool has_equation = false;
  // While names are frozen, in a name's newest driver: a PULLUP record is
  // filed under the name.
  bool pulled_up = false;
  x2c_pin_list pins;
  // The newest driver of the name, kept once the netlist is complete.
  x2c_primitive* newest = nullptr;
  x2c_primitive* same_name_next = nullptr;
  // The name, on the line after: a lookup by name compares it in the
  // record of the name's newest driver, and then reads the fields above.
  std::string name;
  void* cnf_record = nullptr;
  void* io_cnf_record = nullptr;
  int32_t id = 0;
  int32_t line = 0;
  // The table's entry of the name the primitive was filed under.
  std::pair<const std::string, x2c_primitive*>* name_entry = nullptr;

  x2c_primitive_cold& cold();
  const x2c_primitive_cold& cold() const;
};
static_assert(offsetof(x2c_primitive, same_name_next) + sizeof(x2c_primitive*) <= 64,
              "the fields the walks read share the record's first cache line");
static_assert(offsetof(x2c_primitive, name) == 64, "the name begins the record's second cache line");
static_assert(offsetof(x2c_primitive, cnf_id) < 64 && offsetof(x2c_primitive, newest) < 64,
              "a pin's source and its newest driver's id share the record's first cache line");
static_assert(sizeof(x2c_primitive) == 128, "a record's hot part is two cache lines");

// What a record keeps besides its hot part.
struct x2c_primitive_cold {
  std::string instance_name;
  std::string equation;
  x2c_primitive* bus_next = nullptr;
  x2c_primitive* output_buffer = nullptr;
  int32_t bucket = -1;
  int32_t bucket_slot = -1;  // position in its bucket, oldest first
  int32_t sym_line = 0;      // the line of the SYM record that made it (0: none)
};

// The records' blocks: each of X2C_HUGE_BLOCK bytes on a boundary of its
// size, its first X2C_RECORDS_PER_BLOCK hot parts in a row, then their cold
// parts in the same order.
inline constexpr size_t X2C_RECORDS_PER_BLOCK =
    X2C_HUGE_BLOCK / (sizeof(x2c_primitive) + sizeof(x2c_primitive_cold));
inline constexpr size_t X2C_COLD_PARTS_AT = X2C_RECORDS_PER_BLOCK * sizeof(x2c_primitive);
static_assert(X2C_COLD_PARTS_AT % alignof(x2c_primitive_cold) == 0);

inline x2c_primitive_cold& x2c_primitive::cold() {
  const uintptr_t at = reinterpret_cast<uintptr_t>(this);
  const uintptr_t block = at & ~(uintptr_t{X2C_HUGE_BLOCK} - 1);
  const size_t k = (at - block) / sizeof(x2c_primitive);
  return reinterpret_cast<x2c_primitive_cold*>(block + X2C_COLD_PARTS_AT)[k];
}
inline const x2c_primitive_cold& x2c_primitive::cold() const {
  return const_cast<x2c_primitive*>(this)->cold();
}

// Per-primitive flags.
inline constexpr uint32_t X2C_F_SLOW = 0x1;
inline constexpr uint32_t X2C_F_FAST = 0x2;
inline constexpr uint32_t X2C_F_INIT_S = 0x4;
inline constexpr uint32_t X2C_F_INIT_R = 0x8;
inline constexpr uint32_t X2C_F_EQN = 0x10;
inline constexpr uint32_t X2C_F_FLIPFLOP = 0x400;
inline constexpr uint32_t X2C_F_TRISTATE = 0x800;
inline constexpr uint32_t X2C_F_LATCH = 0x2000;
inline constexpr uint32_t X2C_F_VCC = 0x4000;
inline constexpr uint32_t X2C_F_GND = 0x8000;
inline constexpr uint32_t X2C_F_LCELL = 0x40000;
inline constexpr uint32_t X2C_F_OUTPUT_PIN = 0x100000;
inline constexpr uint32_t X2C_F_INPUT_PIN = 0x200000;
inline constexpr uint32_t X2C_F_BIDIR_PIN = 0x400000;
// Any of the design pin flags, which only the reader sets.
inline constexpr uint32_t X2C_F_DESIGN_PIN = X2C_F_INPUT_PIN | X2C_F_OUTPUT_PIN | X2C_F_BIDIR_PIN;
inline constexpr uint32_t X2C_F_NODE = 0x800000;
inline constexpr uint32_t X2C_F_PIN_BUS = 0x1000000;
inline constexpr uint32_t X2C_F_GTS_TRISTATE = 0x2000000;
inline constexpr uint32_t X2C_F_UNDRIVEN_REPORTED = 0x8000000;
inline constexpr uint32_t X2C_F_CONTROL_COUNTED = 0x40000000;
inline constexpr uint32_t X2C_F_VISITED = 0x80000000;

// Type-class flags.
inline constexpr uint32_t X2C_T_IGNORED = 0x1;
inline constexpr uint32_t X2C_T_WARN_IGNORED = 0x2;
inline constexpr uint32_t X2C_T_UNSUPPORTED = 0x4;
inline constexpr uint32_t X2C_T_BUFFER = 0x10;
inline constexpr uint32_t X2C_T_GATE = 0x20;
inline constexpr uint32_t X2C_T_FUNCTION = 0x40;
inline constexpr uint32_t X2C_T_PASS = 0x100;
inline constexpr uint32_t X2C_T_LOGIC = 0x200;
inline constexpr uint32_t X2C_T_FLIPFLOP = 0x400;
inline constexpr uint32_t X2C_T_TRISTATE = 0x800;
inline constexpr uint32_t X2C_T_TBUF = 0x1000;
inline constexpr uint32_t X2C_T_LATCH = 0x2000;
inline constexpr uint32_t X2C_T_VCC = 0x4000;
inline constexpr uint32_t X2C_T_GND = 0x8000;
inline constexpr uint32_t X2C_T_STARTUP = 0x10000;
inline constexpr uint32_t X2C_T_CNF_PRIMITIVE = 0x20000;
inline constexpr uint32_t X2C_T_LCELL = 0x40000;
inline constexpr uint32_t X2C_T_WAND = 0x80000;

// Record keywords, rows 1..16.
enum x2c_record_type {
  X2C_R_LCANET = 1, X2C_R_PROG, X2C_R_PART, X2C_R_PWR, X2C_R_SYM, X2C_R_END, X2C_R_MODEL, X2C_R_ENDMOD,
  X2C_R_PIN, X2C_R_PULSE, X2C_R_SETUP, X2C_R_SIG, X2C_R_EXT, X2C_R_CFG, X2C_R_USER, X2C_R_EOF
};
inline constexpr int X2C_RECORD_TYPES = 16;

// Port rows 1..17.
enum x2c_port_type {
  X2C_P_O = 1, X2C_P_Q, X2C_P_I, X2C_P_D, X2C_P_C, X2C_P_L, X2C_P_T, X2C_P_RD, X2C_P_SD, X2C_P_GR, X2C_P_GS,
  X2C_P_CE, X2C_P_GSR, X2C_P_GTS, X2C_P_CLK, X2C_P_TRIG, X2C_P_DATA
};
inline constexpr int X2C_PORT_TYPES = 17;

// Primitive type rows used by name in the reader.
enum x2c_primitive_row {
  X2C_BSCAN = 3, X2C_BUF = 4, X2C_CLBMAP = 10, X2C_FMAP = 14, X2C_GND = 16, X2C_HMAP = 17, X2C_MD0 = 23,
  X2C_MD1 = 24, X2C_MD2 = 25, X2C_OBUF = 29, X2C_OBUFT = 30, X2C_OSC = 33, X2C_OUTFF = 35, X2C_OUTFFT = 36,
  X2C_PULLDOWN = 37, X2C_PULLUP = 38, X2C_RAM = 39, X2C_RDCLK = 41, X2C_ROM = 42, X2C_STARTUP = 43,
  X2C_TBUF = 44, X2C_TIMESPEC = 45, X2C_VCC = 46
};
inline constexpr int X2C_PRIMITIVE_TYPES = 49;
// Rows looked up by the writers.
inline constexpr int X2C_DFF = 11, X2C_DLAT = 12, X2C_EQN = 13, X2C_INFF = 19, X2C_INLAT = 20, X2C_INV = 21,
                     X2C_LCELL = 28, X2C_OBUFZ = 31, X2C_WAND = 47;

struct x2c_record_info_t { const char* name; };
struct x2c_attribute_info_t { const char* name; uint32_t flag; };
struct x2c_port_info_t {
  const char* name;
  int direction;  // 1 input, 0 output
  int pin_position;
  int inverted;
  uint32_t class_mask;
};
struct x2c_port_new_name_info_t { const char* names[4]; };
struct x2c_primitive_info_t {
  const char* name;
  const char* target;
  int cnf_code;
  int op;
  const char* target2;
  int cnf_code2;
  int operator2;
  int target_pins;
  int target_pins2;
  uint32_t class_flags;
  uint32_t class_flags2;
};

extern const x2c_record_info_t x2c_xnf_record_info[X2C_RECORD_TYPES + 1];
extern const x2c_attribute_info_t x2c_attribute_info[];
extern const x2c_port_info_t x2c_port_info[X2C_PORT_TYPES + 1];
extern const x2c_port_new_name_info_t x2c_port_new_name_info[X2C_PORT_TYPES + 1];
extern const x2c_primitive_info_t x2c_primitive_info[X2C_PRIMITIVE_TYPES + 1];

inline constexpr int X2C_HASH_BUCKETS = 1009;
inline constexpr int X2C_MAX_PINS = 16;
inline constexpr size_t X2C_NAME_LIMIT = 256;

// Module state, reset by x2c_begin.
extern int x2c_emulate_tbuf;
extern int x2c_translate_nodenames;
extern int x2c_generate_tdf;
extern std::string x2c_xnf_filename;
extern std::string x2c_cnf_filename;
extern std::string x2c_xnf_partname;
extern long x2c_line_count;
extern long x2c_char_count;
extern int x2c_fatal_error_reported;
extern int x2c_syntax_error_reported;
extern int x2c_found_lcanet_record;
extern int x2c_xnf_generated_by_lca2xnf;
extern int32_t x2c_primitive_id;
extern int x2c_ram_block_count;

// Messages of module 81 and the general file messages.
inline constexpr msg_id kX2cMStart = 0x4D510012;          // M 81/18
inline constexpr msg_id kX2cENoPins = 0x45510002;         // E 81/2 file
inline constexpr msg_id kX2cENoNet = 0x45510004;          // E 81/4 symbol, net
inline constexpr msg_id kX2cESymbolTableFull = 0x45510006; // E 81/6
inline constexpr msg_id kX2cEBadEquation = 0x45510007;    // E 81/7 equation
inline constexpr msg_id kX2cMConnectedPins = 0x4D510011;  // M 81/17 names
inline constexpr msg_id kX2cFWriteFailed = 0x460D000B;    // F 13/11 path
inline constexpr msg_id kX2cESyntax = 0x45510003;         // E 81/3 line, file, text
inline constexpr msg_id kX2cEUnsupported = 0x45510005;    // E 81/5 type, instance
inline constexpr msg_id kX2cWSyntax = 0x57510008;         // W 81/8 line, file, text
inline constexpr msg_id kX2cWShortened = 0x57510009;      // W 81/9 name, shortened
inline constexpr msg_id kX2cWOsc = 0x5751000A;            // W 81/10 net
inline constexpr msg_id kX2cWPullup = 0x5751000B;         // W 81/11 net
inline constexpr msg_id kX2cWPulldown = 0x5751000C;       // W 81/12 net
inline constexpr msg_id kX2cWNoExtNet = 0x5751000D;       // W 81/13 net
inline constexpr msg_id kX2cWNotLca2xnf = 0x5751000E;     // W 81/14 file
inline constexpr msg_id kX2cWInitS = 0x5751000F;          // W 81/15 net
inline constexpr msg_id kX2cWIgnoredType = 0x57510010;    // W 81/16 type
inline constexpr msg_id kX2cIInternal = 0x49510013;       // I 81/19 unit, line, text
inline constexpr msg_id kX2cFOpenFailed = 0x460D0002;     // F 13/2 path
inline constexpr msg_id kX2cFOutOfMemory = 0x460D0010;    // F 13/16

// Driver and state.
void x2c_begin();
void x2c_set_options();
void x2c_advance_meter(int percent);

// Message routines.
void x2c_locate(long line);
void x2c_info(msg_id id, ...);
void x2c_warning(msg_id id, ...);
void x2c_error(msg_id id, ...);
void x2c_fatal_error(msg_id id, ...);
void x2c_syntax_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A syntax error located at a line read earlier rather than the current one.
void x2c_syntax_error_at(long line, const char* format, ...) __attribute__((format(printf, 2, 3)));
// E 81/4 for a pin of owner reading net, which nothing drives: located at
// the symbol's own line and naming the symbol and the net.  Fatal or not.
void x2c_report_undriven(x2c_primitive* owner, const char* net, bool fatal);
void x2c_syntax_warning(msg_id id, ...);
void x2c_internal_error(const char* source_unit, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Primitive table.
x2c_primitive* x2c_allocate_primitive(int n);
// A record for a symbol being read: no pins yet, room for X2C_MAX_PINS, of
// which only the first is cleared (the others are written before they are
// read, and x2c_fit_pins keeps only those).
x2c_primitive* x2c_allocate_symbol();
void x2c_release_primitive(x2c_primitive* p);
// Both parts of p as a record newly made.
void x2c_clear_primitive(x2c_primitive* p);
// Leaves p with exactly its pins (at least one slot), in their order; the
// room a symbol was read with is kept for the next one.
void x2c_fit_pins(x2c_primitive* p);
int x2c_get_hash_key(std::string_view name);
void x2c_add_primitive(x2c_primitive* p);
// The same, name_hash being x2c_name_hash of p's name.
void x2c_add_primitive(x2c_primitive* p, uint64_t name_hash);
x2c_primitive* x2c_find_primitive(const char* name);
// The same for a name whose length is known.
x2c_primitive* x2c_find_name(std::string_view name);
// The same for a name whose x2c_name_hash is known.
x2c_primitive* x2c_find_name(std::string_view name, uint64_t hash);
// The same for a name that is nearly always new (a symbol's own name, about
// to be filed): a name not filed is mostly known so without a look at the
// name index's table.
x2c_primitive* x2c_find_new_name(std::string_view name, uint64_t hash);
// Makes room in the name index for about n names.
void x2c_reserve_names(size_t n);
// The four and the eight bytes at `at` as one word, the first byte lowest
// (loads of any alignment).
inline uint32_t x2c_load4(const char* at) {
  uint32_t w;
  std::memcpy(&w, at, 4);
  return w;
}
inline uint64_t x2c_load8(const char* at) {
  uint64_t w;
  std::memcpy(&w, at, 8);
  return w;
}
// The n bytes at text (n at most 8) as one word, the first byte lowest
// and the bytes above the last cleared: read by loads that may overlap,
// none of them past the n bytes.
inline uint64_t x2c_short_word(const char* text, size_t n) {
  if (n >= 4) return uint64_t{x2c_load4(text)} | uint64_t{x2c_load4(text + n - 4)} << (8 * (n - 4));
  if (n == 0) return 0;
  const auto byte = [text](size_t k) { return uint64_t{static_cast<unsigned char>(text[k])} << (8 * k); };
  return byte(0) | byte(n / 2) | byte(n - 1);  // every byte of up to three
}
// A word with each small ASCII letter among its bytes made a capital, all
// eight bytes at once.
inline uint64_t x2c_capitals(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  const uint64_t low = w & (0x7F * kOnes);                // each byte without its top bit, so no carries
  const uint64_t from_a = low + (0x80 - 'a') * kOnes;     // top bit: at least 'a'
  const uint64_t past_z = low + (0x80 - 'z' - 1) * kOnes;  // top bit: above 'z'
  const uint64_t small = from_a & ~past_z & ~w & (0x80 * kOnes);
  return w ^ (small >> 2);  // 0x20 off each small letter
}
// The name index's hash of a name, in line: the reader hashes the net of
// every PIN line.
inline uint64_t x2c_name_hash(std::string_view name) {
  const char* const at = name.data();
  const size_t n = name.size();
  constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ull;
  // Net names are short: a name of up to 8 bytes is taken as one word of
  // its bytes, a longer one 8 bytes at a time.
  uint64_t h = n;
  if (n <= 8) {
    // The length in the top byte, which no name of fewer than 8 bytes
    // fills: no two such names make the same word.
    h = (x2c_short_word(at, n) ^ (h << 56)) * kOdd;
  } else {
    for (size_t k = 0; k + 8 < n; k += 8) {
      h = (h ^ x2c_load8(at + k)) * kOdd;
      h ^= h >> 31;
    }
    h = (h ^ x2c_load8(at + n - 8)) * kOdd;
  }
  // Every bit of the word reaches both the low bits (the slot) and the
  // high ones (the tag).
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  return h ^ (h >> 29);
}
// Whether the n bytes at a and b are the same.  Net names are short: up to
// 16 bytes are compared in two loads of each side that may overlap (no
// call out), a longer name by memcmp.
inline bool x2c_same_bytes(const char* a, const char* b, size_t n) {
  if (n >= 8) {
    if (n > 16) return std::memcmp(a, b, n) == 0;
    return ((x2c_load8(a) ^ x2c_load8(b)) | (x2c_load8(a + n - 8) ^ x2c_load8(b + n - 8))) == 0;
  }
  if (n >= 4) return ((x2c_load4(a) ^ x2c_load4(b)) | (x2c_load4(a + n - 4) ^ x2c_load4(b + n - 4))) == 0;
  if (n == 0) return true;
  // The first, middle and last bytes: every byte of up to three.
  const size_t mid = n / 2;
  return ((a[0] ^ b[0]) | (a[mid] ^ b[mid]) | (a[n - 1] ^ b[n - 1])) == 0;
}
// x2c_find_primitive of p's name, through p's own entry in the table.
x2c_primitive* x2c_newest_of(const x2c_primitive* p);
// The netlist is complete: names and drivers no longer change, so each
// primitive keeps its newest driver (until x2c_end).
void x2c_freeze_names();
// Once the names are frozen: whether a PULLUP record is filed under h's
// name (*known set), taken from the frozen netlist, where the name has a
// newest driver; *known is cleared before.
bool x2c_frozen_pullup_on(const x2c_primitive* h, bool* known);
x2c_primitive* x2c_first_primitive();
size_t x2c_primitive_count();
// The primitives filed in p's bucket, oldest first.
const x2c_bucket& x2c_bucket_of(const x2c_primitive* p);
x2c_primitive* x2c_next_primitive(x2c_primitive* p);
// The filed primitives with any of the flags in mask, in table order (as
// x2c_first_primitive and x2c_next_primitive give them), found by one walk
// over the records in memory rather than bucket by bucket.
std::vector<x2c_primitive*> x2c_flagged_in_table_order(uint32_t mask);
// The filed primitives among candidates for which keep answers true, in
// table order, without a walk over every record (a candidate may be among
// them more than once, or released since): every such record when the
// candidates hold them all.
std::vector<x2c_primitive*> x2c_kept_in_table_order(const std::vector<x2c_primitive*>& candidates,
                                                   bool (*keep)(const x2c_primitive&));
void x2c_clear_all_flags(uint32_t mask);
// Whoever may set any of mask's flags in a filed record says so first, so
// that x2c_clear_all_flags clears them again.
void x2c_flags_may_be_set(uint32_t mask);
// The marks the walks and the export's statistics leave (cleared once the
// names freeze).
inline constexpr uint32_t X2C_F_WALK_MARKS = X2C_F_VISITED | X2C_F_UNDRIVEN_REPORTED;
const char* x2c_printable_primitive_name(x2c_primitive* p);
// The same written at to, which has room for X2C_NAME_LIMIT bytes and a
// NUL after them, rather than in the shared buffer; its length.
size_t x2c_write_printable_primitive_name(x2c_primitive* p, char* to);
// The same for a symbol that may drive nothing a lookup finds (a pull-up
// or another ignored type): named after its own net then.
const char* x2c_printable_symbol_name(x2c_primitive* p);

// In line: the walks ask it of every driver of a net they pass.
inline bool x2c_type_ignored(int type) {
  return type > 0 && type <= X2C_PRIMITIVE_TYPES && (x2c_primitive_info[type].class_flags & X2C_T_IGNORED) != 0;
}

// A path without the extension of its file name.
std::string x2c_without_extension(const char* path);

// Lookups.
int x2c_get_record_type(std::string_view keyword);
int x2c_get_primitive_type(std::string_view name);
int x2c_get_port_type(std::string_view name);
void x2c_set_primitive_attribute(x2c_primitive* p, std::string_view field);

// Reader.
int x2c_load_xnf(const char* xnf_path);
// Reads a netlist from memory (the fuzz target and tests); file is the name
// that messages show.
int x2c_load_xnf_text(std::string_view text, const char* file);
void x2c_sanitize_nodename(std::string& name);
// A netlist text of this size or more is large: its name index and records
// outgrow the caches, and the reader's tests hold what it reads from a
// large text to what it reads from a small one.
inline constexpr size_t X2C_PINS_AHEAD_FROM = size_t{2} << 20;
