// The record store: ids, the id table, the per-type index and the store's
// lifecycle.

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "database/db_internal.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_module.h"
#include "genlib/ge_cfg.h"

// Keeps records in a table indexed by id, where a null slot means no record, next to an index
// holding the first id, last id and count per type. make_record takes the next id, grows the table
// by blocks when needed and enters the record in the index. Freeing a record empties its slot but
// does not hand its id out again; ids come back through db_free_to_last_record, a reset or a
// restored snapshot. Growing can move the table, so the pointer copies registered by modules are
// then refreshed. db_begin has to create the index before records are made or searched.
db_record** db_record_ptr = nullptr;
std::int32_t db_number_of_record_ptr_blocks = 0;
// One past the highest id in use, so loops over the table take it as their exclusive end.
std::int32_t db_next_record_id = DB_FIRST_ID;
// Null until db_begin has allocated it and again after db_end; functions that need the index test
// for this.
db_type_index* db_record_type = nullptr;
const struct db_record_info* db_record_info = db_record_info_array;
// Counts what goes through db_allocate and db_free. Records come from db_malloc or ge_alloc_copy
// and are not in this sum.
long db_memory_usage = 0;
long db_max_memory_usage = 0;

namespace {

constexpr int kMaxCopies = 50;
db_record*** db_table_db_record_ptr[kMaxCopies];
int db_max_index_db_record_ptr = 0;

bool valid_type(std::int32_t type) { return type >= 1 && type < DB_NUMBER_OF_TYPES; }

// Record id, of a valid type, joins its type's entry of the index.
inline void add_to_type_index(std::int32_t id, std::int32_t type) {
  db_type_index& e = db_record_type[type];
  // A zeroed entry has first 0, below any real id, so the count test lets the first record set
  // both ends. An entry of 0, 0, 0 given id 40 becomes first 40, last 40, count 1.
  if (id < e.first || e.count == 0) e.first = id;
  if (e.last < id || e.count == 0) e.last = id;
  ++e.count;
}

// Leaves the type index alone, so the caller must correct the index before this call or replace it
// as a whole.
void free_record_block(std::int32_t id) {
  void* p = db_record_ptr[id];
  ge_free_alloc_ptr(&p);
  db_record_ptr[id] = nullptr;
}

}  // namespace

// --- Module entry ------------------------------------------------------------------------

int db_DllEntry() {
  db_register_string_table();
  return 1;
}

int db_qls_init(HWND, HWND, HINSTANCE) { return 1; }

int db_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 7, 0x8000, 0x8000, "DB_");
  return 1;
}

// --- Memory --------------------------------------------------------------------------------

void* db_malloc(std::size_t size) { return ge_alloc(size); }  // the allocator zero-fills

void* db_allocate(std::size_t size) {
  void* p = db_malloc(size);
  if (p == nullptr) return nullptr;
  db_memory_usage += static_cast<long>(size);
  if (db_memory_usage > db_max_memory_usage) db_max_memory_usage = db_memory_usage;
  return p;
}

void db_free(void** pointer, std::size_t size) {
  // The size must be the one given to db_allocate, or the sum will not return to zero and db_end
  // reports a leak.
  if (*pointer != nullptr) db_memory_usage -= static_cast<long>(size);
  ge_free_alloc_ptr(pointer);
}

// --- Registered copies ---------------------------------------------------------------------------

void db_register_ptr_db_record_ptr(db_record*** variable) {
  // A module started again (a second start-up in one process) registers the same copy:
  // it is brought up to date and keeps its one slot.
  for (int i = 0; i < db_max_index_db_record_ptr; ++i) {
    if (db_table_db_record_ptr[i] == variable) {
      if (db_record_ptr != nullptr) *variable = db_record_ptr;
      return;
    }
  }
  if (db_max_index_db_record_ptr >= kMaxCopies) {
    db_internal_error(kDbTooManyCopies);
    return;
  }
  db_table_db_record_ptr[db_max_index_db_record_ptr] = variable;
  if (db_record_ptr != nullptr) *variable = db_record_ptr;
  ++db_max_index_db_record_ptr;
}

void db_register_ptr_db_record_info(const struct db_record_info** variable) { *variable = db_record_info_array; }

void db_update_one_ptr_db_record_ptr(int slot) {
  if (db_record_ptr != nullptr && slot >= 0 && slot < db_max_index_db_record_ptr)
    *db_table_db_record_ptr[slot] = db_record_ptr;
}

void db_update_ptr_db_record_ptr() {
  for (int i = 0; i < db_max_index_db_record_ptr; ++i) db_update_one_ptr_db_record_ptr(i);
}

// --- Id table --------------------------------------------------------------------------------------

void db_alloc_db_record_ptr(std::int32_t block) {
  if (block >= DB_MAX_BLOCKS) {
    db_fatal_error(kDbTooManyIds);
    return;
  }
  if (block >= db_number_of_record_ptr_blocks) {
    std::size_t old_bytes = sizeof(db_record*) * DB_RECORD_BLOCK * db_number_of_record_ptr_blocks;
    std::size_t bytes = sizeof(db_record*) * DB_RECORD_BLOCK * (block + 1);
    void* p = ge_realloc(db_record_ptr, bytes);
    // The table pointer and block count are assigned after this test, so both keep their values
    // when growing fails.
    if (p == nullptr) {
      db_fatal_error(kSyOutOfMemory);
      return;
    }
    // New slots must read as null, because the rest of the store takes a non-null slot for a
    // record.
    std::memset(static_cast<char*>(p) + old_bytes, 0, bytes - old_bytes);
    db_record_ptr = static_cast<db_record**>(p);
    db_number_of_record_ptr_blocks = block + 1;
  }
  db_update_ptr_db_record_ptr();
}

void db_reserve_next_record_id() {
  std::int32_t block = db_next_record_id / DB_RECORD_BLOCK;
  if (block >= db_number_of_record_ptr_blocks) db_alloc_db_record_ptr(block);
}

// Frees the records before the table that points to them, and lowers the next id last because the
// loop runs up to it. The type index is not cleared here.
void db_free_ptr_db_record_ptr() {
  if (db_record_ptr != nullptr) {
    for (std::int32_t id = DB_FIRST_ID; id < db_next_record_id; ++id)
      if (db_record_ptr[id] != nullptr) free_record_block(id);
    ge_free_alloc_ptr(&db_record_ptr);
  }
  db_update_ptr_db_record_ptr();
  db_number_of_record_ptr_blocks = 0;
  db_next_record_id = DB_FIRST_ID;
}

// --- Lifecycle ----------------------------------------------------------------------------------------

int db_begin() {
  db_register_string_table();
  const char* full = ge_get_cfg("FULL_VERSION");
  bool long_form = full != nullptr && strcasecmp(full, "on") == 0;
  db_message(kDbVersion, long_form ? "version 1.0 (build quellis-db-1)" : "version 1.0");
  db_record_type = nullptr;
  db_record_info = db_record_info_array;
  db_memory_usage = db_max_memory_usage = 0;
  db_next_record_id = DB_FIRST_ID;
  void* index = db_allocate(sizeof(db_type_index) * DB_NUMBER_OF_TYPES);
  int result = 0;
  if (index == nullptr) {
    db_fatal_error(kSyOutOfMemory);
  } else {
    db_record_type = static_cast<db_type_index*>(index);
    // The index pointer must be set by now, as db_reset clears the index through it.
    db_reset();
    result = 1;
  }
  // Reads the device family afresh at each start, which also drops option defaults cached for an
  // earlier one.
  db_update_family();
  return result;
}

void db_reset() {
  // The index is cleared as a whole because the call below frees records without correcting their
  // entries.
  if (db_record_type != nullptr) std::memset(db_record_type, 0, sizeof(db_type_index) * DB_NUMBER_OF_TYPES);
  db_free_ptr_db_record_ptr();
  db_next_record_id = DB_FIRST_ID;
}

int db_end() {
  void* index = db_record_type;
  db_record_type = nullptr;
  db_free(&index, sizeof(db_type_index) * DB_NUMBER_OF_TYPES);
  db_free_ptr_db_record_ptr();
  db_forget_synthesis_defaults();
  db_close_open_files();
  // The type index has been given back above, so what remains in the sum was allocated through
  // db_allocate and not freed. The sum is set to zero before the report.
  if (db_memory_usage != 0) {
    db_memory_usage = 0;
    db_internal_error(kDbLeak, db_sprintf(kDbArgLeak));
  }
  ge_check_heap("database");
  return 1;
}

// --- Per-type index ---------------------------------------------------------------------------------------

void db_update_record_type(std::int32_t id) {
  if (!db_has_record(id) || db_record_type == nullptr) {
    db_invalid(kDbArgIndex, id);
    return;
  }
  std::int32_t t = db_record_ptr[id]->type;
  if (!valid_type(t)) {
    db_invalid(kDbArgIndex, id);
    return;
  }
  add_to_type_index(id, t);
}

// Must run while the record is still in its slot with its old type, since both are read here.
void db_update_record_type_for_del(std::int32_t id) {
  if (!db_has_record(id) || db_record_type == nullptr || !valid_type(db_record_ptr[id]->type)) {
    db_invalid(kDbArgIndex, id);
    return;
  }
  std::int32_t t = db_record_ptr[id]->type;
  db_type_index& e = db_record_type[t];
  // Losing an end of the range moves that end inwards to the next record of the type. With ids 40,
  // 43 and 47, removing 40 makes first 43, and removing 47 then makes last 43. When none is left
  // the ends mean nothing, and the count of 0 tells add_to_type_index to set them anew.
  if (id == e.first) {
    std::int32_t n = id + 1;
    while (n < db_next_record_id && !(db_record_ptr[n] != nullptr && db_record_ptr[n]->type == t)) ++n;
    e.first = n;
  }
  if (id == e.last) {
    std::int32_t n = id - 1;
    while (n > DB_FIRST_ID && !(db_record_ptr[n] != nullptr && db_record_ptr[n]->type == t)) --n;
    e.last = n < DB_FIRST_ID ? DB_FIRST_ID : n;
  }
  --e.count;
}

// --- Records ----------------------------------------------------------------------------------------------

namespace {

// A new record of `size` bytes from allocate(size), its type set and
// indexed: its id, 0 on failure (reported).
template <class Allocate>
std::int32_t make_record(std::int32_t type, std::uint32_t size, Allocate allocate) {
  if (!valid_type(type) || size < sizeof(db_record)) {
    db_invalid(kDbArgMalloc, type, size);
    return 0;
  }
  db_reserve_next_record_id();
  // db_reserve_next_record_id returns nothing, so a table that could not grow shows up here as a
  // block still out of range.
  if (db_next_record_id / DB_RECORD_BLOCK >= db_number_of_record_ptr_blocks) return 0;
  auto* rec = static_cast<db_record*>(allocate(size));
  if (rec == nullptr) {
    db_fatal_error(kSyOutOfMemory);
    return 0;
  }
  // The id is taken after the allocation has succeeded, so a failed call uses up no id.
  std::int32_t id = db_next_record_id++;
  db_record_ptr[id] = rec;
  rec->type = type;
  // The record is there and its type checked above: only the index is
  // looked at again.
  if (db_record_type == nullptr)
    db_invalid(kDbArgIndex, id);
  else
    add_to_type_index(id, type);
  return id;
}

}  // namespace

std::int32_t db_malloc_record(std::int32_t type, std::uint32_t size) {
  return make_record(type, size, [](std::uint32_t n) { return db_malloc(n); });
}

// The caller must supply at least size readable bytes. The type argument replaces whatever type
// those bytes hold.
std::int32_t db_malloc_record_copy(std::int32_t type, std::uint32_t size, const void* bytes) {
  return make_record(type, size, [bytes](std::uint32_t n) { return ge_alloc_copy(bytes, n); });
}

int db_free_record(std::int32_t id) {
  if (!db_has_record(id)) {
    db_invalid(kDbArgFree, id);
    return 0;
  }
  // The index goes first because it needs the record's type. A record with a type out of range was
  // never indexed under it and is just freed.
  if (valid_type(db_record_ptr[id]->type)) db_update_record_type_for_del(id);
  free_record_block(id);
  return 1;
}

std::uint32_t db_record_size(std::int32_t id) {
  if (!db_has_record(id)) {
    db_invalid(kDbArgSize, id);
    return 0;
  }
  // Asks the allocator rather than the type's info entry, so the tail of a variable-length record
  // is included.
  return static_cast<std::uint32_t>(ge_alloc_size(db_record_ptr[id]));
}

// Changes the type in place, keeping id and address. It returns 0 without a report when the type
// is the same, the new type has variable length, or its fixed size exceeds the block: a 48-byte
// record can take a 40-byte type but not a 56-byte one.
int db_change_type(std::int32_t id, std::int32_t type) {
  if (!db_has_record(id) || !valid_type(type)) {
    db_invalid(kDbArgChangeType, id, type);
    return 0;
  }
  db_record* rec = db_record_ptr[id];
  if (rec->type == type) return 0;
  if (db_record_info_array[type].flags & DB_VARIABLE_LENGTH) return 0;
  if (static_cast<std::uint32_t>(db_record_info_array[type].size) > db_record_size(id)) return 0;
  // The old entry must be left before the type changes and the new one joined after, as both calls
  // read the type from the record.
  db_update_record_type_for_del(id);
  rec->type = type;
  db_update_record_type(id);
  return 1;
}

// Returns the id of the first copy made, or 0 if there is none. On failure the copies already made
// stay.
std::int32_t db_duplicate_records(std::int32_t first, std::int32_t count) {
  std::int32_t result = 0;
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t id = first + k;
    if (id < DB_FIRST_ID || id >= db_next_record_id) {
      db_invalid(kDbArgDuplicate, id, count - k);
      return result;
    }
    if (db_record_ptr[id] == nullptr) {
      // An empty slot uses up an id too, so copies keep the spacing of the originals. Copying 100
      // to 102 with 101 empty and next id 500 gives 500 and 502.
      db_reserve_next_record_id();
      ++db_next_record_id;
      continue;
    }
    std::uint32_t size = db_record_size(id);
    std::int32_t copy = db_malloc_record(db_record_ptr[id]->type, size);
    if (copy == 0) return result;
    // Both addresses are read from db_record_ptr after the allocation, which may have moved the
    // table. Ids stored inside the copy still name the same records as in the original.
    std::memcpy(db_record_ptr[copy], db_record_ptr[id], size);  // same type: the index stays
    if (result == 0) result = copy;
  }
  return result;
}

// Undoes record creation back to a mark taken with db_get_last_record, and lets the ids from the
// mark on be used again. A mark of 120 frees ids 120 and up.
int db_free_to_last_record(std::int32_t mark) {
  int ok = 1;
  if (mark < DB_FIRST_ID) mark = DB_FIRST_ID;
  for (std::int32_t id = mark; id < db_next_record_id; ++id)
    if (db_record_ptr[id] != nullptr && db_free_record(id) == 0) ok = 0;
  if (mark < db_next_record_id) db_next_record_id = mark;
  return ok;
}

// Gives the next id to be used, not the id of an existing record.
std::int32_t db_get_last_record() { return db_next_record_id; }

db_snapshot db_take_snapshot() {
  db_snapshot s;
  s.next_id = db_next_record_id;
  for (std::int32_t id = DB_FIRST_ID; id < db_next_record_id; ++id) {
    if (db_record_ptr[id] == nullptr) continue;
    const auto* bytes = reinterpret_cast<const unsigned char*>(db_record_ptr[id]);
    // Records are added in rising id order, which db_restore_snapshot relies on.
    s.records.emplace_back(id, std::vector<unsigned char>(bytes, bytes + db_record_size(id)));
  }
  if (db_record_type != nullptr) s.types.assign(db_record_type, db_record_type + DB_NUMBER_OF_TYPES);
  return s;
}

void db_restore_snapshot(const db_snapshot& s) {
  const std::int32_t end = std::max(db_next_record_id, s.next_id);
  // The table must reach the higher of the two next ids: records made since the snapshot are
  // freed, and saved ones beyond the present end need slots.
  if (end > DB_FIRST_ID) db_alloc_db_record_ptr((end - 1) / DB_RECORD_BLOCK);
  for (std::int32_t id = db_next_record_id; id < end; ++id) db_record_ptr[id] = nullptr;
  auto saved = s.records.begin();
  for (std::int32_t id = DB_FIRST_ID; id < end; ++id) {
    // Walks the saved records in step with the ids. If 50 and 52 were saved and 51 exists now, 51
    // finds saved still at 52 and is freed.
    const bool kept = saved != s.records.end() && saved->first == id;
    // A record of the same size is copied back in place; any other is
    // freed, and made again where the snapshot holds it.
    if (db_record_ptr[id] != nullptr && (!kept || db_record_size(id) != saved->second.size()))
      free_record_block(id);
    if (!kept) continue;
    if (db_record_ptr[id] == nullptr)
      db_record_ptr[id] = static_cast<db_record*>(db_malloc(saved->second.size()));
    if (db_record_ptr[id] == nullptr) {
      db_fatal_error(kSyOutOfMemory);
      return;
    }
    std::memcpy(db_record_ptr[id], saved->second.data(), saved->second.size());
    ++saved;
  }
  db_next_record_id = s.next_id;
  // The saved index replaces the present one entirely, so the loop above can free and make records
  // without updating entries.
  if (db_record_type != nullptr && s.types.size() == static_cast<std::size_t>(DB_NUMBER_OF_TYPES))
    std::copy(s.types.begin(), s.types.end(), db_record_type);
}

// --- Iteration ---------------------------------------------------------------------------------------------

std::int32_t db_find_next_record(std::int32_t id, std::int32_t type) {
  if (id >= db_next_record_id || !valid_type(type) || db_record_type == nullptr) {
    db_invalid(kDbArgFindNext, id, type);
    return 0;
  }
  const db_type_index& e = db_record_type[type];
  if (e.count == 0) return 0;
  // With first 40 and last 47, id 0 starts at 40 and id 43 starts at 44.
  std::int32_t n = id < e.first ? e.first : id + 1;
  for (; n <= e.last; ++n) {
    const db_record* r = db_record_ptr[n];
    if (r != nullptr && r->type == type) return n;
  }
  return 0;
}

std::int32_t db_next_record(std::int32_t id) {
  if (id >= db_next_record_id) {
    db_invalid(kDbArgNextRecord, id);
    return 0;
  }
  // Starting from 0 or any id below the first valid one begins at DB_FIRST_ID.
  for (std::int32_t n = id + 1 < DB_FIRST_ID ? DB_FIRST_ID : id + 1; n < db_next_record_id; ++n)
    if (db_record_ptr[n] != nullptr) return n;
  return 0;
}

std::int32_t db_find_next_assignable_record(std::int32_t id) {
  if (id >= db_next_record_id) {
    db_invalid(kDbArgAssignable, id);
    return 0;
  }
  for (std::int32_t n = id + 1 < DB_FIRST_ID ? DB_FIRST_ID : id + 1; n < db_next_record_id; ++n) {
    const db_record* r = db_record_ptr[n];
    // The type is checked before it is used as a subscript of the info array.
    if (r != nullptr && valid_type(r->type) && (db_record_info_array[r->type].flags & DB_NAMED_NODE)) return n;
  }
  return 0;
}

// Filters the per-type search by part, so it visits cells of other parts on the way.
std::int32_t db_find_next_rdf(std::int32_t id, std::int32_t part) {
  while ((id = db_find_next_record(id, DBRT_RDF)) != 0)
    if (db_rec<db_rdf>(id)->part == part) return id;
  return 0;
}

std::int32_t db_find_next_clique(std::int32_t id, std::int32_t part) {
  while ((id = db_find_next_record(id, DBRT_CLIQUE)) != 0)
    if (db_rec<db_clique>(id)->part == part) return id;
  return 0;
}

std::int32_t db_record_count(std::int32_t type) {
  if (!valid_type(type) || db_record_type == nullptr) {
    db_invalid(kDbArgCount, type);
    return 0;
  }
  // Read straight from the index, without a walk over the records.
  return db_record_type[type].count;
}

std::int32_t db_rdf_count(std::int32_t part) {
  std::int32_t n = 0;
  // The index knows nothing of parts, so this count costs a walk over the cells.
  for (std::int32_t id = db_find_next_rdf(0, part); id != 0; id = db_find_next_rdf(id, part)) ++n;
  return n;
}

std::uint32_t db_set_all_flags(std::uint32_t bits) {
  for (std::int32_t id = DB_FIRST_ID; id < db_next_record_id; ++id)
    if (db_record_ptr[id] != nullptr) db_record_ptr[id]->flags |= bits;
  return bits;
}

std::uint32_t db_clear_all_flags(std::uint32_t bits) {
  for (std::int32_t id = DB_FIRST_ID; id < db_next_record_id; ++id)
    if (db_record_ptr[id] != nullptr) db_record_ptr[id]->flags &= ~bits;
  return bits;
}
