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
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "database/db_types.h"
#include "genlib/ge_string.h"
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

// The lookup index: entries by (parent, name without regard to case).  Each
// slot keeps its entry's whole hash, so that a probe reads only the entries
// whose hash agrees.
class SymbolIndex {
 public:
  mdl_symbol* find(const mdl_symbol* parent, const char* name, std::size_t hash) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = hash & mask(); slots_[i].entry != nullptr; i = (i + 1) & mask()) {
      if (slots_[i].hash != hash) continue;
      mdl_symbol* s = slots_[i].entry;
      if (s->parent == parent && same_name(s->string.text, name)) return s;
    }
    return nullptr;
  }
  bool insert(mdl_symbol* entry, std::size_t hash) {
    if ((count_ + 1) * 2 > slots_.size() && !grow()) return false;
    place(entry, hash);
    ++count_;
    return true;
  }
  static std::size_t seed(const mdl_symbol* parent) {
    return reinterpret_cast<std::uintptr_t>(parent) * 0x9E3779B97F4A7C15ull;
  }
  // Bit 5 cleared folds the case of letters (and merges a few other pairs of
  // characters, which only share a hash): names equal without regard to case
  // hash alike.
  static std::size_t step(std::size_t h, char c) {
    return (h ^ (static_cast<unsigned char>(c) & 0xDFu)) * 0x100000001B3ull;
  }
  static std::size_t finish(std::size_t h) { return h ^ (h >> 29); }

 private:
  // The whole hash is kept (the slot is 16 bytes either way), so that
  // growing re-places the slots without reading the entries themselves.
  struct Slot {
    mdl_symbol* entry = nullptr;
    std::size_t hash = 0;
  };
  std::size_t mask() const { return slots_.size() - 1; }
  void place(mdl_symbol* entry, std::size_t hash) {
    std::size_t i = hash & mask();
    while (slots_[i].entry != nullptr) i = (i + 1) & mask();
    slots_[i] = Slot{entry, hash};
  }
  bool grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    try {
      slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    } catch (const std::bad_alloc&) {
      slots_.swap(old);
      return false;
    }
    for (const Slot& s : old) {
      if (s.entry != nullptr) place(s.entry, s.hash);
    }
    return true;
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

unsigned lookup_calls = 0;
unsigned iteration_calls = 0;

// Every 50th call of an operation beats the heartbeat.
void count_call(unsigned& calls) {
  if (++calls % 50 == 0 && !mdl_supress_clk) mdl_advance_clock();
}

// The entries of the table, given back all at once with it.
mdl_arena table_entries;

// One allocation holds the entry and its name: from the table's arena, or
// (parameter and macro entries) from the heap.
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
  ge_strncpy(entry->string.cnf_name, "INVALID", sizeof entry->string.cnf_name);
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

mdl_symbol* mdl_lookup_sub_symbol(mdl_symbol* parent, const char* name) {
  // The name as looked up: at most 1024 characters, a "~" added for a state
  // bit.  Its length and index hash are taken in one pass.
  char buffer[MDL_MAX_NAME + 2];
  const char* working = name;
  std::size_t hash = SymbolIndex::seed(parent);
  std::size_t length = 0;
  for (; length < MDL_MAX_NAME && name[length] != '\0'; ++length)
    hash = SymbolIndex::step(hash, name[length]);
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
    hash = SymbolIndex::step(hash, '~');
  }
  hash = SymbolIndex::finish(hash);
  if (mdl_symbol_table == nullptr) {
    mdl_internal_error();
    return nullptr;
  }
  mdl_symbol* entry = mdl_symbol_table->index.find(parent, working, hash);
  if (entry == nullptr) {
    entry = allocate_entry(working, length, true);
    entry->parent = parent;
    mdl_symbol*& head = mdl_symbol_table->bucket[mdl_get_hash_index(parent, working)];
    entry->hash_next = head;
    head = entry;
    if (!mdl_symbol_table->index.insert(entry, hash)) mdl_msg(MDL_MSG_OUT_OF_MEMORY);
    try {
      mdl_symbol_table->created.push_back(entry);
    } catch (const std::bad_alloc&) {
      mdl_msg(MDL_MSG_OUT_OF_MEMORY);
    }
    if (parent != nullptr) append_sub_symbol(parent, entry);
  }
  if (entry->alias != nullptr) entry = entry->alias;
  if (tilde) entry->flags2.tilde_state_bit = 1;
  count_call(lookup_calls);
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
    count_call(iteration_calls);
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
