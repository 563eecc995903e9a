// The symbol table: 128 hash buckets of entries named by (parent, name),
// names compared without regard to case; the unhashed parameter and macro
// entries; generated unique names; primitive record types.
//
// The bucket chains fix the order in which mdl_find_next_symbol visits the
// entries, and with it the order of the netlist writer's records, so their
// hash function and the head insertion are kept exactly.  Lookups go through
// an index of their own (open addressing over the same entries), so that a
// design with many thousands of names does not walk long chains.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "database/db_types.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_pool.h"
#include "tdf2cnf/mdl_ram.h"
#include "tdf2cnf/mdl_tree.h"

namespace {

inline char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_name(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (*a == *b) {
      if (*a == '\0') return true;
    } else if (upper(*a) != upper(*b)) {
      return false;
    }
  }
}

// n (1 to 8) bytes of text as one word, the rest zero.
inline std::uint64_t load_word(const char* text, std::size_t n) {
  std::uint64_t word = 0;
  if (n == 8) {
    std::memcpy(&word, text, 8);
  } else if (n >= 4) {
    std::uint32_t low = 0, high = 0;
    std::memcpy(&low, text, 4);
    std::memcpy(&high, text + n - 4, 4);
    word = low | static_cast<std::uint64_t>(high) << (8 * (n - 4));
  } else {
    const auto byte = [text](std::size_t i) {
      return static_cast<std::uint64_t>(static_cast<unsigned char>(text[i]));
    };
    word = byte(0) | byte(n / 2) << (8 * (n / 2)) | byte(n - 1) << (8 * (n - 1));
  }
  return word;
}

// Whether two texts of length bytes are the same bytes.
inline bool same_bytes(const char* a, const char* b, std::size_t length) {
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    if (load_word(a + i, 8) != load_word(b + i, 8)) return false;
  }
  return i == length || load_word(a + i, length - i) == load_word(b + i, length - i);
}

// Names of equal length compare equal without regard to case: the same
// bytes first (a name is mostly written as it was declared), then letter by
// letter.
bool same_name_of_length(const char* a, const char* b, std::size_t length) {
  return same_bytes(a, b, length) || same_name(a, b);
}

// same_name_of_length of an entry's name and a padded name (both can be
// read in whole words up to the next multiple of eight bytes past their
// end, see allocate_entry): the same bytes compared a word at a time, the
// bytes past the end masked off.
inline bool same_padded_name(const char* entry_name, const char* name, std::size_t length) {
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    if (load_word(entry_name + i, 8) != load_word(name + i, 8)) return same_name(entry_name, name);
  }
  if (i < length) {
    const std::uint64_t kept = ~0ull >> (8 * (8 - (length - i)));
    if (((load_word(entry_name + i, 8) ^ load_word(name + i, 8)) & kept) != 0)
      return same_name(entry_name, name);
  }
  return true;
}

// The lookup index: entries by (parent, name without regard to case).  Each
// slot keeps its entry's hash and the length of its name, so that a probe
// reads only the entries whose hash and length agree.
class SymbolIndex {
 public:
  SymbolIndex() = default;
  SymbolIndex(const SymbolIndex&) = delete;
  SymbolIndex& operator=(const SymbolIndex&) = delete;
  // The next table's index starts at the size this one's entries need: a
  // pass over the same design then builds its index without growing it
  // step by step (and a smaller design's pass shrinks it again).
  ~SymbolIndex() {
    std::size_t size = kFirstSize;
    while (size < kLargestFirstSize && (count_ + 1) * 2 > size) size *= 2;
    next_first_size = size;
  }

  // A padded name is read as hash_of reads it.
  template <bool kPadded>
  mdl_symbol* find(const mdl_symbol* parent, const char* name, std::size_t length, std::uint32_t hash) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = hash & mask(); slots_[i].entry != nullptr; i = (i + 1) & mask()) {
      if (slots_[i].hash != hash || slots_[i].length != length) continue;
      mdl_symbol* s = slots_[i].entry;
      if (s->parent != parent) continue;
      if (kPadded ? same_padded_name(s->string.text, name, length)
                  : same_name_of_length(s->string.text, name, length))
        return s;
    }
    return nullptr;
  }
  bool insert(mdl_symbol* entry, std::size_t length, std::uint32_t hash) {
    if ((count_ + 1) * 2 > slots_.size() && !grow()) return false;
    place(Slot{entry, hash, static_cast<std::uint32_t>(length)});
    ++count_;
    return true;
  }
  // The hash of a name under a parent, eight characters at a time.  Bit 5
  // of every byte cleared folds the case of letters (and merges a few other
  // pairs of characters, which only share a hash): names equal without
  // regard to case hash alike.  A padded name can be read in whole words up
  // to the next multiple of eight bytes past its end.
  template <bool kPadded>
  static std::uint32_t hash_of(const mdl_symbol* parent, const char* name, std::size_t length) {
    constexpr std::uint64_t kFold = 0xDFDFDFDFDFDFDFDFull;
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(parent) * 0x9E3779B97F4A7C15ull ^ length;
    const auto mix = [&h](std::uint64_t word) {
      h = (h ^ (word & kFold)) * 0x9E3779B97F4A7C15ull;
      h = h << 31 | h >> 33;
    };
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) mix(load_word(name + i, 8));
    if (i < length && kPadded) {
      std::uint64_t word;
      std::memcpy(&word, name + i, 8);
      mix(word & (~0ull >> (8 * (8 - (length - i)))));
    } else if (i < length) {
      mix(load_word(name + i, length - i));
    }
    h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
    return static_cast<std::uint32_t>(h ^ (h >> 33));
  }

 private:
  struct Slot {
    mdl_symbol* entry = nullptr;
    std::uint32_t hash = 0;
    std::uint32_t length = 0;
  };
  static constexpr std::size_t kFirstSize = 1024;
  static constexpr std::size_t kLargestFirstSize = std::size_t{1} << 18;
  static inline std::size_t next_first_size = kFirstSize;

  std::size_t mask() const { return slots_.size() - 1; }
  void place(const Slot& slot) {
    std::size_t i = slot.hash & mask();
    while (slots_[i].entry != nullptr) i = (i + 1) & mask();
    slots_[i] = slot;
  }
  bool grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    try {
      slots_.assign(old.empty() ? next_first_size : old.size() * 2, Slot{});
    } catch (const std::bad_alloc&) {
      slots_.swap(old);
      return false;
    }
    for (const Slot& s : old) {
      if (s.entry != nullptr) place(s);
    }
    return true;
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

// Calls left before an operation beats the heartbeat next: every 50th call does.
constexpr unsigned kCallsPerBeat = 50;
unsigned lookup_calls_left = kCallsPerBeat;
unsigned iteration_calls_left = kCallsPerBeat;

void count_call(unsigned& calls_left) {
  if (--calls_left != 0) return;
  calls_left = kCallsPerBeat;
  if (!mdl_supress_clk) mdl_advance_clock();
}

// The entries of the table, given back all at once with it.
mdl_arena table_entries;

// One allocation holds the entry and its name: from the table's arena, or
// (parameter and macro entries) from the heap.  The name of a table entry
// starts on a word and can be read in whole words up to the next multiple
// of eight bytes past its end: the arena hands out whole multiples of its
// alignment.
static_assert(sizeof(mdl_symbol) % 8 == 0 && alignof(std::max_align_t) % 8 == 0);
mdl_symbol* allocate_entry(const char* name, std::size_t length, bool in_table) {
  const std::size_t size = sizeof(mdl_symbol) + length + 1;
  void* memory = in_table ? table_entries.take(size) : ::operator new(size, std::nothrow);
  if (memory == nullptr) {
    mdl_msg(MDL_MSG_OUT_OF_MEMORY);
    return nullptr;
  }
  auto* entry = new (memory) mdl_symbol{};
  entry->string.text = reinterpret_cast<char*>(entry + 1);
  std::memcpy(entry->string.text, name, length);
  entry->string.text[length] = '\0';
  static constexpr char kInvalid[] = "INVALID";
  static_assert(sizeof kInvalid <= sizeof entry->string.cnf_name);
  std::memcpy(entry->string.cnf_name, kInvalid, sizeof kInvalid);
  return entry;
}

void free_heap_entry(mdl_symbol* entry) {
  entry->~mdl_symbol();
  ::operator delete(entry);
}

void free_heap_entry_list(mdl_symbol** first) {
  while (*first != nullptr) {
    mdl_symbol* next = (*first)->hash_next;
    free_heap_entry(*first);
    *first = next;
  }
}

void append_sub_symbol(mdl_symbol* parent, mdl_symbol* entry) {
  mdl_symbol** link = &parent->next_sub_symbol;
  while (*link != nullptr) link = &(*link)->next_sub_symbol;
  *link = entry;
}

// State bits of a machine named like a defined output get a "~".
bool needs_state_bit_tilde(const mdl_symbol* parent, const char* name) {
  if (parent == nullptr || parent->db_type != DBRT_MACHINE) return false;
  if (same_name(name, "ENA") || same_name(name, "CLK") || same_name(name, "RESET")) return false;
  const mdl_symbol* top = mdl_lookup_sub_symbol(nullptr, name);
  return top->flags.defined && top->db_type == DBRT_OUTPUT;
}

}  // namespace

struct mdl_symbol_table_rec {
  mdl_symbol* bucket[MDL_HASH_TABLE_SIZE] = {};
  SymbolIndex index;
  std::vector<mdl_symbol*> created;  // every entry, in creation order (and so in memory order)
};

mdl_symbol_table_rec* mdl_symbol_table = nullptr;
mdl_symbol* mdl_first_param_entry = nullptr;
mdl_symbol* mdl_first_macro_def = nullptr;
unsigned long mdl_next_unique_symbol_number = 0;
mdl_symbol* mdl_first_variable_symbol = nullptr;
mdl_symbol* mdl_last_variable_symbol = nullptr;
mdl_symbol* mdl_first_lpm_symbol = nullptr;
mdl_symbol* mdl_last_lpm_symbol = nullptr;

mdl_symbol_table_rec* mdl_init_symbol_table() {
  mdl_next_unique_symbol_number = 0;
  mdl_first_variable_symbol = mdl_last_variable_symbol = nullptr;
  mdl_first_lpm_symbol = mdl_last_lpm_symbol = nullptr;
  mdl_symbol_table = new (std::nothrow) mdl_symbol_table_rec;
  if (mdl_symbol_table == nullptr) mdl_msg(MDL_MSG_OUT_OF_MEMORY);
  return mdl_symbol_table;
}

void mdl_free_symbol_table(mdl_symbol_table_rec** table) {
  if (*table == nullptr) return;
  // In creation order, which is the entries' order in memory: the same
  // entries as the bucket chains hold, read front to back.
  for (mdl_symbol* entry : (*table)->created) {
    mdl_free_ram(entry->ram);
    entry->ram = nullptr;
    mdl_free_id_list(&entry->driver_ids);
  }
  table_entries.release();
  delete *table;
  *table = nullptr;
}

int mdl_get_hash_index(const mdl_symbol* parent, const char* name) {
  std::uint32_t h = parent == nullptr
                        ? 0u
                        : static_cast<std::uint32_t>(mdl_get_hash_index(parent->parent, parent->string.text));
  for (const char* p = name; *p != '\0'; ++p) {
    std::uint32_t c =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(upper(*p))));
    h += ((h ^ c) * 83u) >> 3;
  }
  return static_cast<int>(h & 127u);
}

namespace {

// A new entry of the table, made once for each name: kept out of the
// lookups, which mostly find theirs.
[[gnu::noinline]] mdl_symbol* add_entry(mdl_symbol* parent, const char* name, std::size_t length,
                                        std::uint32_t hash) {
  mdl_symbol* entry = allocate_entry(name, length, true);
  entry->parent = parent;
  mdl_symbol*& head = mdl_symbol_table->bucket[mdl_get_hash_index(parent, name)];
  entry->hash_next = head;
  head = entry;
  if (!mdl_symbol_table->index.insert(entry, length, hash)) mdl_msg(MDL_MSG_OUT_OF_MEMORY);
  try {
    mdl_symbol_table->created.push_back(entry);
  } catch (const std::bad_alloc&) {
    mdl_msg(MDL_MSG_OUT_OF_MEMORY);
  }
  if (parent != nullptr) append_sub_symbol(parent, entry);
  return entry;
}

// The entry of a name of length characters (no zero among them, one after
// them) under a parent (padded: see hash_of), made when it is missing; the
// entry it stands for when it is an alias.
template <bool kPadded>
mdl_symbol* find_or_add_entry(mdl_symbol* parent, const char* name, std::size_t length) {
  const std::uint32_t hash = SymbolIndex::hash_of<kPadded>(parent, name, length);
  if (mdl_symbol_table == nullptr) {
    mdl_internal_error();
    return nullptr;
  }
  mdl_symbol* entry = mdl_symbol_table->index.find<kPadded>(parent, name, length, hash);
  if (entry == nullptr) entry = add_entry(parent, name, length, hash);
  return entry->alias != nullptr ? entry->alias : entry;
}

}  // namespace

mdl_symbol* mdl_lookup_sub_symbol(mdl_symbol* parent, const char* name) {
  // The name as looked up: at most 1024 characters, a "~" added for a state
  // bit.
  char buffer[MDL_MAX_NAME + 2];
  const char* working = name;
  std::size_t length = strnlen(name, MDL_MAX_NAME);
  if (name[length] != '\0') {
    std::memcpy(buffer, name, length);
    buffer[length] = '\0';
    working = buffer;
  }
  const bool tilde = needs_state_bit_tilde(parent, working);
  if (tilde && length < MDL_MAX_NAME) {
    if (working != buffer) std::memcpy(buffer, name, length);
    buffer[length++] = '~';
    buffer[length] = '\0';
    working = buffer;
  }
  mdl_symbol* entry = find_or_add_entry<false>(parent, working, length);
  if (entry == nullptr) return nullptr;
  if (tilde) entry->flags2.tilde_state_bit = 1;
  count_call(lookup_calls_left);
  return entry;
}

mdl_symbol* mdl_lookup_symbol_of_length(const char* name, std::size_t length) {
  if (length >= MDL_MAX_NAME) return mdl_lookup_symbol(name);
  mdl_symbol* entry = find_or_add_entry<true>(nullptr, name, length);
  if (entry == nullptr) return nullptr;
  count_call(lookup_calls_left);
  return entry;
}

mdl_symbol* mdl_lookup_symbol(const char* name) { return mdl_lookup_sub_symbol(nullptr, name); }

mdl_symbol* mdl_find_next_symbol(mdl_symbol* entry) {
  if (mdl_symbol_table == nullptr) return nullptr;
  mdl_symbol* next = entry;
  do {
    if (next == nullptr || next->hash_next == nullptr) {
      int bucket = next == nullptr ? 0 : mdl_get_hash_index(next->parent, next->string.text) + 1;
      while (bucket < MDL_HASH_TABLE_SIZE && mdl_symbol_table->bucket[bucket] == nullptr) ++bucket;
      next = bucket < MDL_HASH_TABLE_SIZE ? mdl_symbol_table->bucket[bucket] : nullptr;
    } else {
      next = next->hash_next;
    }
    count_call(iteration_calls_left);
  } while (next != nullptr && next->alias != nullptr);
  return next;
}

void mdl_for_each_symbol(const std::function<void(mdl_symbol*)>& visit) {
  if (mdl_symbol_table == nullptr) return;
  // Entries made by visit itself are not visited.
  const std::size_t count = mdl_symbol_table->created.size();
  for (std::size_t k = 0; k < count; ++k) {
    mdl_symbol* entry = mdl_symbol_table->created[k];
    if (entry->alias != nullptr) continue;
    if (k % 256 == 255) mdl_yield_step();
    visit(entry);
  }
}

mdl_symbol* mdl_make_unique_symbol() {
  mdl_symbol* entry = nullptr;
  do {
    char name[32];
    std::snprintf(name, sizeof name, "~%05lu", mdl_next_unique_symbol_number++);
    entry = mdl_lookup_symbol(name);
  } while (entry->flags.defined || entry->flags.prototype);
  entry->flags2.is_unique = 1;
  return entry;
}

mdl_symbol* mdl_lookup_param(const char* name) {
  mdl_symbol* entry = allocate_entry(name, std::strlen(name), false);
  entry->hash_next = mdl_first_param_entry;
  mdl_first_param_entry = entry;
  return entry;
}

void mdl_free_param_symbols() { free_heap_entry_list(&mdl_first_param_entry); }

mdl_symbol* mdl_lookup_macro(const char* name) {
  for (mdl_symbol* entry = mdl_first_macro_def; entry != nullptr; entry = entry->hash_next) {
    if (same_name(entry->string.text, name)) return entry;
  }
  mdl_symbol* entry = allocate_entry(name, std::strlen(name), false);
  entry->hash_next = mdl_first_macro_def;
  mdl_first_macro_def = entry;
  return entry;
}

void mdl_free_macro_symbols() { free_heap_entry_list(&mdl_first_macro_def); }

char* mdl_pin_name_of_symbol(char* buffer, std::size_t size, const mdl_symbol* entry) {
  if (entry->flags2.is_array) {
    std::snprintf(buffer, size, "%s[%0*d..%0*d]", entry->string.text, entry->index_digits, entry->first_index,
                  entry->index_digits, entry->last_index);
  } else {
    std::snprintf(buffer, size, "%s", entry->string.text);
  }
  return buffer;
}

bool mdl_is_a_primitive(int record_type) {
  if (record_type == DBRT_WIRE || record_type == DBRT_MACHINE_REF) return true;
  if (record_type <= 0 || record_type >= DB_NUMBER_OF_TYPES) return false;
  const std::uint32_t flags = db_record_info_array[record_type].flags;
  return (flags & (1u << 30)) != 0 && (flags & (1u << 28)) != 0;
}

void mdl_free_ram(mdl_ram* ram) { delete ram; }
