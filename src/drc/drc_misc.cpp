// The services every check of the design rule checker shares: message
// routines, locating and naming records, the counted pool, the record-type
// predicates and the record marks.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "drc/drc_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_alloc.h"
#include "msgw/msg.h"

ge_module_handle drc_memory_ptr = nullptr;
long drc_total_mem = 0;
long drc_num_allocs = 0;

drc_mark drc_mark_visited(0x1u);
drc_mark drc_mark_path(0x1000000u);
drc_mark drc_mark_checked(0x2000000u);
drc_mark drc_mark_group(0x4000000u);
drc_mark drc_mark_link(0x8000000u);

namespace {

drc_report_observer observer = nullptr;
long refuse_countdown = 0;
// The records located for the next message (kept for the observer only).
std::vector<std::int32_t> pending_locations;

// Every block carries the size it was asked with in front of it.
struct block_header {
  std::size_t size;
  std::size_t reserved;
};
static_assert(sizeof(block_header) == 16);

block_header* header_of(const void* block) {
  return reinterpret_cast<block_header*>(const_cast<char*>(static_cast<const char*>(block)) - sizeof(block_header));
}

// Freed blocks of up to kCachedSize bytes, by size, linked through their data.
constexpr std::size_t kCachedSize = 64;
struct cached_block {
  cached_block* next;
};
cached_block* block_cache[kCachedSize + 1] = {};

// Blocks of the cached sizes are cut from chunks of the pool, kChunkBlocks
// at a time: a stage holds thousands of them at once (the members of the
// clock and reset groups, the nodes of the trees), and a block of the
// pool's own costs many times what cutting one does.  A block cut from a
// chunk carries kChunkTag in its header; it always goes back to the cache
// and the chunks go back to the pool with the cache at the end of the stage.
constexpr std::size_t kChunkBlocks = 64;
constexpr std::size_t kChunkTag = 0x4348554Eu;
std::vector<void*> chunks;
std::size_t chunk_blocks_cut = 0;

// Every small size, the smallest too: a block of a chunk has room for the
// cache's link whatever its size, and a block of the pool of its own has
// (the pool rounds the header and the data to whole words of 8 bytes).
// The smallest ones (a single literal) are the most frequent of all.
static_assert(sizeof(cached_block) <= 8 && GE_ALIGN >= 8);
bool cacheable(std::size_t size) { return size >= 1 && size <= kCachedSize; }
static_assert(kCachedSize <= 64);  // clear_small_block clears a slot of at most 64 bytes

// Cuts a new chunk into blocks of `size` bytes onto the cache; false when
// the pool refuses the chunk.
bool cut_chunk(std::size_t size) {
  const std::size_t stride = sizeof(block_header) + ((size + 15) & ~std::size_t{15});
  void* chunk = ge_module_alloc(&drc_memory_ptr, stride * kChunkBlocks);
  if (chunk == nullptr) return false;
  chunks.push_back(chunk);
  chunk_blocks_cut += kChunkBlocks;
  char* base = static_cast<char*>(chunk);
  // Pushed from the last, so that the blocks are handed out in address order.
  for (std::size_t k = kChunkBlocks; k-- > 0;) {
    auto* header = reinterpret_cast<block_header*>(base + k * stride);
    header->size = size;
    header->reserved = kChunkTag;
    auto* block = reinterpret_cast<cached_block*>(header + 1);
    block->next = block_cache[size];
    block_cache[size] = block;
  }
  return true;
}

bool cut_from_chunk(const void* block) { return header_of(block)->reserved == kChunkTag; }

// Zeroes a cached block of `size` bytes for its next use.  A block of a
// chunk owns its whole slot (the size rounded up to 16 bytes), so it is
// cleared slot-wide in stores of a size known here, without a call: the
// trees take and give back such a block for nearly every node and literal.
void clear_small_block(void* block, std::size_t size, bool from_chunk) {
  if (!from_chunk) {
    std::memset(block, 0, size);
    return;
  }
  switch ((size + 15) / 16) {
    case 1:
      std::memset(block, 0, 16);
      break;
    case 2:
      std::memset(block, 0, 32);
      break;
    case 3:
      std::memset(block, 0, 48);
      break;
    default:
      std::memset(block, 0, 64);
      break;
  }
}

bool refused() {
  if (refuse_countdown <= 0) return false;
  return --refuse_countdown == 0;
}

// The arguments of a module-73 message as text, from its conversions.
std::vector<std::string> argument_texts(msg_id id, va_list args) {
  std::vector<std::string> texts;
  if (msg_id_module(id) != 73) return texts;
  const char* format = drc_string_text(msg_id_number(id));
  if (format == nullptr) return texts;
  va_list copy;
  va_copy(copy, args);
  for (const char* p = std::strchr(format, '%'); p != nullptr; p = std::strchr(p + 2, '%')) {
    if (p[1] == 's') {
      const char* s = va_arg(copy, const char*);
      texts.emplace_back(s != nullptr ? s : "");
    } else if (p[1] == 'd') {
      texts.push_back(std::to_string(va_arg(copy, int)));
    }
  }
  va_end(copy);
  return texts;
}

void observe(msg_id id, va_list args) {
  if (observer != nullptr) observer({id, argument_texts(id, args), pending_locations});
  pending_locations.clear();
}

// Reports through the compiler message layer and counts after the list ended.
void report(msg_id id, va_list args) {
  observe(id, args);
  if (eh_report_vmsg(id, args)) mdp_check_errors(id);
}

}  // namespace

// --- Messages ------------------------------------------------------------------------------

void drc_info(int log, msg_id id, ...) {
  va_list args;
  va_start(args, id);
  observe(id, args);
  eh_log_vmsg(log, id, args);
  va_end(args);
}

void drc_warning(msg_id id, ...) {
  if (drc_warning_count == 0) cmp_display_special_icon(5);
  va_list args;
  va_start(args, id);
  observe(id, args);
  const bool count = eh_report_vmsg(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);
  ++drc_warning_count;
}

void drc_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  observe(id, args);
  const bool count = eh_report_vmsg(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);
}

void drc_debug(msg_id id, ...) {
  if (!drc_debug_messages) return;
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
}

void drc_internal_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  if (!drc_internal_to_debug) {
    observe(id, args);
    const bool count = eh_report_vmsg(id, args);
    va_end(args);
    if (count) mdp_check_errors(id);
  } else {
    char text[EH_STRING_SIZE] = "";
    eh_get_vstring(text, id, args);
    observe(id, args);
    va_end(args);
    char stripped[EH_STRING_SIZE] = "";
    msg_strip_msg_names(stripped, text);
    drc_report_observer keep = observer;
    if (keep != nullptr) keep({DRC_D_NOTE, {"(Internal): "}, {}});
    if (keep != nullptr) keep({DRC_A_TEXT, {stripped}, {}});
    observer = nullptr;
    eh_msg(DRC_D_NOTE, "(Internal): ");
    eh_msg(DRC_A_TEXT, stripped);
    observer = keep;
  }
  drc_advance_clock();
}

void drc_locate(std::int32_t id) {
  const std::int32_t r = DB_ABS(id);
  if (r < DB_FIRST_ID) return;
  std::int32_t located = 0;
  if (!db_is_valid_record(r)) {
    drc_internal_error(DRC_I_BAD_RECORD, r, "drc_locate");
    return;
  }
  const std::int32_t type = drc_type(r);
  auto real_or_none = [](std::int32_t x) { return drc_real(x) ? DB_ABS(x) : 0; };
  if (drc_logic_element(r) || type == DBRT_INPUT || type == DBRT_BIDIR || type == DBRT_OUTPUT ||
      type == DBRT_MACHINE || type == DBRT_STATE_BIT) {
    located = r;
  } else if (type == DBRT_DB_EQUATION) {
    located = real_or_none(db_rec<db_db_equation>(r)->src1);
  } else if (type == DBRT_PTERM) {
    located = real_or_none(db_rec<db_pterm>(r)->unnamed);
  } else if (type == DBRT_RDF) {
    const db_rdf* cell = db_rec<db_rdf>(r);
    for (std::int32_t candidate : {cell->reg_id, cell->pin_id, cell->tri_id})
      if (located == 0 && candidate >= DB_FIRST_ID && db_is_valid_record(candidate)) located = candidate;
  } else if (type == DBRT_STATE) {
    located = real_or_none(db_rec<db_node>(r)->machine);
  } else {
    drc_internal_error(DRC_I_BAD_RECORD, r, "drc_locate");
    return;
  }
  if (located == 0) return;
  db_locate(located);
  pending_locations.push_back(located);
}

void drc_get_name(std::int32_t id, char* buffer) {
  if (buffer == nullptr) {
    DRC_CHECK_FAILED("drcmisc");
    return;
  }
  buffer[0] = '\0';
  if (id == DB_VCC_ID) {
    std::strcpy(buffer, "VCC");
  } else if (id == DB_GND_ID) {
    std::strcpy(buffer, "GND");
  } else if (DB_ABS(id) < DB_FIRST_ID) {
    DRC_CHECK_FAILED("drcmisc");
  } else {
    db_get_default_hpath_of_node(buffer, DB_ABS(id));
  }
}

namespace {

// The record's name when the design gave it one (names made up for records
// without one read ":<net>" or "~db<id>~").
bool named(std::int32_t id, char* buffer) {
  drc_get_name(id, buffer);
  return buffer[0] != '\0' && buffer[0] != ':' && buffer[0] != '~';
}

// A design name for clock, preset or reset logic: the root's own, else the
// register it drives (the first member of the root's group).
void logic_name(std::int32_t root, const drc_group* groups, char* buffer) {
  if (named(root, buffer)) return;
  for (const drc_group* g = groups; g != nullptr; g = g->next)
    if (g->source == root && g->members != nullptr) {
      drc_get_name(g->members->reg, buffer);
      return;
    }
}

// The first of sources that is neither a pin, a constant nor a register:
// the logic that gates; 0 when there is none.
std::int32_t gating_source(const std::int32_t* sources, int count) {
  for (int k = 0; k < count; ++k) {
    const std::int32_t s = DB_ABS(drc_find_gate(sources[k]));
    if (!drc_has_record(s) || drc_synchronous_device(s) || drc_synchronous_ram(s)) continue;
    const std::int32_t type = drc_type(s);
    if (type != DBRT_GND && type != DBRT_VCC && type != DBRT_INPUT && type != DBRT_BIDIR) return s;
  }
  return 0;
}

// The named signals of the gating logic: its own name, or the names met
// first going back through the compiler's unnamed gates ("'c', 'd'").
std::string gating_names(std::int32_t gate) {
  constexpr int kMaxNames = 4, kMaxVisits = 256;
  char name[DRC_NAME_SIZE];
  std::vector<std::int32_t> level{gate};
  std::vector<bool> seen(static_cast<std::size_t>(db_get_last_record()) + 1, false);
  int visits = 0;
  while (!level.empty() && visits < kMaxVisits) {
    std::string names;
    int found = 0;
    std::vector<std::int32_t> next;
    for (std::int32_t id : level) {
      if (++visits > kMaxVisits) break;
      if (named(id, name)) {
        if (found++ < kMaxNames) names += (names.empty() ? "'" : ", '") + std::string(name) + "'";
        continue;
      }
      int n = 0;
      std::int32_t* inputs = drc_get_gate_sources(id, &n);
      for (int k = 0; inputs != nullptr && k < n; ++k) {
        const std::int32_t s = DB_ABS(drc_find_gate(inputs[k]));
        if (!drc_has_record(s) || static_cast<std::size_t>(s) >= seen.size() || seen[s]) continue;
        seen[s] = true;
        next.push_back(s);
      }
      if (inputs != nullptr) drc_free(&inputs);
    }
    if (found > 0) return names;
    level = std::move(next);
  }
  drc_get_name(gate, name);
  return "'" + std::string(name) + "'";
}

}  // namespace

void drc_warn_gated(std::int32_t root, const char* word, const drc_group* groups, const std::int32_t* sources,
                    int count) {
  // Named after nodes of the design, not the compiler's own gates: the
  // register the logic drives and the signals behind the gating logic.
  const std::int32_t gate = gating_source(sources, count);
  const std::string gating = gating_names(gate != 0 ? gate : root);
  logic_name(root, groups, drc_name_buffer);
  drc_locate(root);
  drc_warning(DRC_X_GATED, word, drc_name_buffer, gating.c_str());
}

void drc_warn_at_root(msg_id id, std::int32_t root, const char* word) {
  if (id == DRC_X_GATED) {
    drc_warn_gated(root, word, nullptr, nullptr, 0);
    return;
  }
  drc_get_name(root, drc_name_buffer);
  drc_locate(root);
  if (id == DRC_X_MULTI_LEVEL)
    drc_warning(DRC_X_MULTI_LEVEL, word, drc_name_buffer, word);
  else
    drc_warning(id, word, drc_name_buffer);
}

const std::uint8_t* drc_type_table = nullptr;
std::uint32_t drc_type_table_size = 0;

const std::uint32_t* drc_source_start = nullptr;
const std::int32_t* drc_source_words = nullptr;
std::uint32_t drc_source_table_size = 0;

namespace {
std::vector<std::uint8_t> type_table;
std::vector<std::uint32_t> source_start;
// The records whose flags held a mark's bit when the table was made (the
// checker keeps its marks as stamps and sets no bit), and the id the scan
// ended at: clearing the marks' bits at the end of the stage then needs
// only these records and those made after the scan.
std::vector<std::int32_t> flagged_records;
std::int32_t flags_scanned_to = 0;
bool flags_scanned = false;
std::unique_ptr<std::int32_t[]> source_words;
std::size_t source_capacity = 0;

// A block of at least `capacity` words holding the first `kept` of the old one.
void grow_source_words(std::size_t capacity, std::size_t kept) {
  std::unique_ptr<std::int32_t[]> grown(new std::int32_t[capacity]);
  if (kept > 0) std::memcpy(grown.get(), source_words.get(), kept * sizeof(std::int32_t));
  source_words = std::move(grown);
  source_capacity = capacity;
}
}  // namespace

void drc_index_types() {
  drc_forget_types();
  // Every id below the next one the database gives; a record made later
  // lies outside the table and is asked itself.
  const std::int32_t next = db_get_last_record();
  if (next <= DB_FIRST_ID || db_record_ptr == nullptr) return;
  type_table.assign(static_cast<std::size_t>(next), DRC_NO_TYPE);
  source_start.assign(static_cast<std::size_t>(next), DRC_NO_SOURCES);
  // Filled through local pointers into a block grown by doubling and kept
  // between stages (its words are all written before they are read).
  if (source_capacity < static_cast<std::size_t>(next) * 4) grow_source_words(static_cast<std::size_t>(next) * 4, 0);
  std::size_t used = 0;
  std::uint8_t* types = type_table.data();
  std::uint32_t* starts = source_start.data();
  const std::uint8_t* properties = drc_type_properties();
  flagged_records.clear();
  for (std::int32_t id = drc_next_record(DB_FIRST_ID - 1); id != 0 && id < next; id = drc_next_record(id)) {
    const db_record* record = db_ptr(id);
    if ((record->flags & DRC_MARK_BITS) != 0) flagged_records.push_back(id);
    const std::int32_t type = record->type;
    if (type < 0 || type >= DRC_NO_TYPE) continue;
    types[id] = static_cast<std::uint8_t>(type);
    if (type >= DB_NUMBER_OF_TYPES || (properties[type] & (DRC_TYPE_LOGIC | DRC_TYPE_TEMP_PTR)) == 0) continue;
    // The record's block size, as db_record_size gives it for an id the
    // walk has just found in the record table.
    const std::size_t size = ge_alloc_size(record);
    if (size <= DB_SOURCE_OFFSET) continue;
    const std::size_t words = (size - DB_SOURCE_OFFSET) / sizeof(std::int32_t);
    if (words == 0 || used + words >= DRC_NO_SOURCES) continue;
    if (used + words > source_capacity) grow_source_words(2 * (used + words), used);
    starts[id] = static_cast<std::uint32_t>(used);
    // Most records hold a few source words: a plain loop beats a call.
    const std::int32_t* from = db_source(const_cast<db_record*>(record), 0);
    std::int32_t* to = source_words.get() + used;
    for (std::size_t k = 0; k < words; ++k) to[k] = from[k];
    used += words;
  }
  flags_scanned = true;
  flags_scanned_to = next;
  drc_type_table = type_table.data();
  drc_type_table_size = static_cast<std::uint32_t>(type_table.size());
  drc_source_start = source_start.data();
  drc_source_words = source_words.get();
  drc_source_table_size = static_cast<std::uint32_t>(source_start.size());
}

std::int32_t drc_find_next_record(std::int32_t id, std::int32_t type) {
  if (id >= db_next_record_id || type < 1 || type >= DB_NUMBER_OF_TYPES || db_record_type == nullptr ||
      drc_type_table == nullptr)
    return db_find_next_record(id, type);
  const db_type_index& e = db_record_type[type];
  if (e.count == 0) return 0;
  std::int32_t n = id < e.first ? e.first : id + 1;
  const std::int32_t in_table = std::min<std::int32_t>(e.last + 1, static_cast<std::int32_t>(drc_type_table_size));
  for (; n < in_table; ++n)
    if (drc_type_table[n] == type) return n;
  return n <= e.last ? db_find_next_record(n - 1, type) : 0;
}

void drc_forget_types() {
  drc_type_table = nullptr;
  drc_type_table_size = 0;
  type_table.clear();
  drc_source_start = nullptr;
  drc_source_words = nullptr;
  drc_source_table_size = 0;
  source_start.clear();
}

void (*drc_installed_clock_hook)() = nullptr;
unsigned drc_clock_steps = 0;

void drc_ask_compiler_clock() { mdp_AdvanceClock(); }

// --- Allocation --------------------------------------------------------------------------------------

namespace {

// Everything but a block taken from a non-empty cache: the first of a
// size, a large block, a refused one and the checks.  Kept out of line, so
// that taking a cached block (nearly every node and literal list of the
// trees) saves and restores no registers.
[[gnu::noinline]] void* alloc_uncached(std::size_t size) {
  if (size == 0) {
    DRC_CHECK_FAILED("drcmisc");
    return nullptr;
  }
  if (refused()) {
    drc_error(DRC_F_NO_MEMORY);
    return nullptr;
  }
  block_header* header = nullptr;
  if (cacheable(size) && block_cache[size] == nullptr && !cut_chunk(size)) {
    drc_error(DRC_F_NO_MEMORY);
    return nullptr;
  }
  if (cacheable(size)) {
    cached_block* reused = block_cache[size];
    block_cache[size] = reused->next;
    header = header_of(reused);
    clear_small_block(reused, size, header->reserved == kChunkTag);
  } else {
    header = static_cast<block_header*>(ge_module_alloc(&drc_memory_ptr, size + sizeof(block_header)));
    if (header == nullptr) {
      drc_error(DRC_F_NO_MEMORY);
      return nullptr;
    }
  }
  header->size = size;
  drc_total_mem += static_cast<long>(size);
  ++drc_num_allocs;
  return header + 1;
}

}  // namespace

void* drc_alloc(std::size_t size) {
  // A cached block while no allocation is to be refused: what the general
  // path does for it, without its calls.
  if (cacheable(size) && refuse_countdown <= 0) {
    if (cached_block* reused = block_cache[size]; reused != nullptr) {
      block_cache[size] = reused->next;
      block_header* header = header_of(reused);
      clear_small_block(reused, size, header->reserved == kChunkTag);
      header->size = size;
      drc_total_mem += static_cast<long>(size);
      ++drc_num_allocs;
      return header + 1;
    }
  }
  return alloc_uncached(size);
}

void* drc_realloc(void* block, std::size_t size) {
  if (size == 0) {
    DRC_CHECK_FAILED("drcmisc");
    return nullptr;
  }
  if (block == nullptr) return drc_alloc(size);
  block_header* old_header = header_of(block);
  const std::size_t before = old_header->size;
  if (cut_from_chunk(block)) {
    // A block of a chunk moves to a block of the new size (zero past the
    // old bytes, as a grown block is); the old one goes back to the cache.
    void* moved = drc_alloc(size);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, block, std::min(before, size));
    drc_free_block(&block);
    return moved;
  }
  void* raw = refused() ? nullptr : ge_module_realloc(&drc_memory_ptr, old_header, size + sizeof(block_header));
  if (raw == nullptr) {
    drc_error(DRC_F_NO_MEMORY);
    return nullptr;
  }
  auto* header = static_cast<block_header*>(raw);
  // A grown block's new bytes are zero, as the pool hands out blocks.
  if (size > before) std::memset(reinterpret_cast<char*>(header + 1) + before, 0, size - before);
  header->size = size;
  drc_total_mem += static_cast<long>(size) - static_cast<long>(before);
  return header + 1;
}

void drc_free_block(void** block) {
  if (*block == nullptr) return;
  void* data = *block;
  void* raw = header_of(data);
  const std::size_t size = header_of(data)->size;
  *block = nullptr;
  if (cacheable(size)) {
    auto* kept = static_cast<cached_block*>(data);
    kept->next = block_cache[size];
    block_cache[size] = kept;
  } else if (ge_module_free_alloc_ptr(&drc_memory_ptr, &raw) != 0) {
    DRC_CHECK_FAILED("drcmisc");
    return;
  }
  drc_total_mem -= static_cast<long>(size);
  --drc_num_allocs;
}

void drc_release_block_cache() {
  std::size_t chunk_blocks_back = 0;
  for (cached_block*& head : block_cache) {
    while (head != nullptr) {
      cached_block* next = head->next;
      if (cut_from_chunk(head)) {
        ++chunk_blocks_back;
      } else {
        void* raw = header_of(head);
        ge_module_free_alloc_ptr(&drc_memory_ptr, &raw);
      }
      head = next;
    }
  }
  // A block still held (the stage's end reports it as memory left) keeps
  // its chunk: the chunks then go with the pool as a whole.
  if (chunk_blocks_back == chunk_blocks_cut)
    for (void* chunk : chunks) ge_module_free_alloc_ptr(&drc_memory_ptr, &chunk);
  chunks.clear();
  chunk_blocks_cut = 0;
}

void drc_forget_block_cache() {
  for (cached_block*& head : block_cache) head = nullptr;
  chunks.clear();
  chunk_blocks_cut = 0;
}

std::size_t drc_block_size(const void* block) { return block != nullptr ? header_of(block)->size : 0; }

// --- Record types ---------------------------------------------------------------------------------------

namespace {

std::array<std::uint8_t, DB_NUMBER_OF_TYPES> type_properties() {
  std::array<std::uint8_t, DB_NUMBER_OF_TYPES> t{};
  for (int type = 0; type < DB_NUMBER_OF_TYPES; ++type) {
    if (db_record_info_array[type].flags & DB_PRIMITIVE) t[type] |= DRC_TYPE_LOGIC | DRC_TYPE_TEMP_PTR;
  }
  for (int type : {DBRT_DFFE, DBRT_JKFFE, DBRT_LATCH, DBRT_MACHINE, DBRT_SRFFE, DBRT_STATE_BIT, DBRT_TFFE, DBRT_DFF,
                   DBRT_JKFF, DBRT_SRFF, DBRT_TFF})
    t[type] |= DRC_TYPE_SYNCHRONOUS;
  for (int type : {DBRT_INPUT, DBRT_BIDIR, DBRT_OUTPUT, DBRT_STATE, DBRT_STATE_BIT}) t[type] |= DRC_TYPE_TEMP_PTR;
  for (int type : {DBRT_INPUT, DBRT_BIDIR}) t[type] |= DRC_TYPE_INPUT_PIN;
  for (int type : {DBRT_SOFT, DBRT_WIRE, DBRT_GLOBAL, DBRT_NOT, DBRT_EXP, DBRT_SCLK, DBRT_MCELL})
    t[type] |= DRC_TYPE_BUFFER;
  return t;
}

}  // namespace

const std::uint8_t* drc_make_type_properties() {
  static const std::array<std::uint8_t, DB_NUMBER_OF_TYPES> table = type_properties();
  return table.data();
}

const std::uint8_t* const drc_type_property_table = drc_make_type_properties();





int drc_synchronous_ram(std::int32_t id) {
  const std::int32_t r = DB_ABS(id);
  if (!drc_has_record(r) || drc_type(r) != DBRT_RAM_SLICE) return 0;
  const std::int32_t parent = db_rec<db_ram_slice>(r)->parent;
  if (!drc_has_record(parent) || drc_type(parent) != DBRT_RAM) return 0;
  return (db_rec<db_ram>(parent)->ram_bits & 0xF0u) != 0 ? 1 : 0;
}

namespace {

int pin_count_of_type(std::int32_t type) {
  switch (type) {
    case DBRT_EXP:
    case DBRT_MCELL:
    case DBRT_NOT:
    case DBRT_SCLK:
    case DBRT_SOFT:
    case DBRT_TRI:
    case DBRT_WIRE:
    case DBRT_GLOBAL: return 1;
    default: return db_record_info_array[type].inputs;
  }
}

}  // namespace

int drc_type_pin_count(std::int32_t type) { return pin_count_of_type(type); }

const std::int32_t* drc_make_pin_counts() {
  static std::array<std::int32_t, DB_NUMBER_OF_TYPES> counts{};
  for (int type = 0; type < DB_NUMBER_OF_TYPES; ++type) counts[type] = pin_count_of_type(type);
  return counts.data();
}

const std::int32_t* const drc_pin_count_table = drc_make_pin_counts();


namespace {

void clear_temp_ptrs_where(bool (*owns)(std::int32_t id)) {
  drc_advance_clock();
  for (std::int32_t id = drc_next_record(DB_FIRST_ID - 1); id != 0; id = drc_next_record(id))
    if (owns(id)) drc_temp_ptr(id) = 0;
  drc_advance_clock();
}

bool logic_or_pin(std::int32_t id) {
  const std::int32_t type = drc_type(id);
  return drc_logic_element(id) || type == DBRT_INPUT || type == DBRT_BIDIR || type == DBRT_OUTPUT;
}

}  // namespace

void drc_clear_temp_ptrs() { clear_temp_ptrs_where(logic_or_pin); }

void drc_clear_all_temp_ptrs() { clear_temp_ptrs_where(drc_has_temp_ptr); }

// --- Marks ------------------------------------------------------------------------------------------------

void drc_mark::grow(std::size_t id) {
  stamps_.resize(std::max<std::size_t>(id + 1, static_cast<std::size_t>(db_get_last_record())), 0);
}

void drc_mark::clear_all() {
  used_ = true;
  if (++epoch_ != 0) return;
  std::fill(stamps_.begin(), stamps_.end(), 0);
  epoch_ = 1;
}

void drc_mark::release() {
  stamps_.clear();
  stamps_.shrink_to_fit();
  epoch_ = 1;
  used_ = false;
}

namespace {

drc_mark* const kMarks[] = {&drc_mark_visited, &drc_mark_path, &drc_mark_checked, &drc_mark_group, &drc_mark_link};

}  // namespace

void drc_flush_marks() {
  std::uint32_t bits = 0;
  for (drc_mark* m : kMarks) {
    if (m->used()) bits |= m->bit();
    m->forget();
  }
  if (bits != 0 && db_record_ptr != nullptr) {
    if (flags_scanned) {
      for (const std::int32_t id : flagged_records)
        if (db_is_valid_record(id)) db_ptr(id)->flags &= ~bits;
      for (std::int32_t id = std::max(flags_scanned_to, DB_FIRST_ID); id < db_next_record_id; ++id)
        if (db_record_ptr[id] != nullptr) db_record_ptr[id]->flags &= ~bits;
    } else {
      db_clear_all_flags(bits);
    }
  }
  flags_scanned = false;
  flagged_records.clear();
}

void drc_release_marks() {
  for (drc_mark* m : kMarks) m->release();
  flags_scanned = false;
  flagged_records.clear();
  if (db_record_ptr != nullptr) db_clear_all_flags(DRC_MARK_BITS);
}

// --- Test seams -------------------------------------------------------------------------------------------

void drc_set_report_observer(drc_report_observer o) { observer = o; }

void drc_set_clock_hook(drc_clock_hook hook) { drc_installed_clock_hook = hook; }

void drc_refuse_allocation(long nth) { refuse_countdown = nth; }
