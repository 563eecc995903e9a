// The module registry: one record per loaded module, in blocks of 79 held by
// a table of 830 block pointers; a record's id is its place in load order.

#include "qlsw/qls.h"

namespace {

// The tag that each new module block carries in its block_type field; blocks of tool windows carry
// 4 instead.
constexpr std::int32_t kMappBlockType = 3;

// Records sit inside the block, so adding modules never moves them: the table holds pointers, and
// a record's address stays the same until the registry is released.
struct mapp_block {
  std::int32_t block_type;
  mapp_rec records[QLS_MAPP_RECS_PER_BLOCK];
};

// Slot 0 of the table stays unused, which is why next_block starts at 1 and a lookup adds 1 to the
// quotient. next_mapp_id is the id the next module gets, and records_left counts the unused
// records of the newest block.
mapp_block** block_table = nullptr;
std::uint16_t next_mapp_id = 0;
std::uint16_t next_block = 1;
std::uint16_t records_left = 0;

// Registry ids of four modules with a role of their own, 0 while unset. The hierarchy_id here is a
// module's id, not the hierarchy number that the tool-window records keep under the same name.
std::uint16_t compiler_id = 0, simulator_id = 0, hierarchy_id = 0, timing_analyzer_id = 0;

// Value initialisation gives 0 for numbers and null for handles and pointers, so one macro can
// write the getters for all the field types.
template <class T>
T zero() {
  return T{};
}

void out_of_resources() { qls_fatal_error("Out of %s system resources. Terminating...", "Quellis"); }

// Takes a void pointer so that it can guard both mapp_rec and mapp_attributes accessors. True
// means the caller must not touch the record.
bool null_record(const void* p, const char* accessor) {
  if (p != nullptr) return false;
  qls_internal_error("Internal Error: Accessing NULL pointer in %s", accessor);
  return true;
}

// Puts the block into the next slot and advances next_block. When a check fails, the error is
// reported and both the table and the counter stay as they were.
void add_mapp_block(mapp_block* block) {
  if (block_table == nullptr) {
    qls_internal_error("Internal Error: Accessing NULL pointer in %s", "qls_add_mapp_block()");
    return;
  }
  if (next_block == 0 || next_block >= QLS_MAPP_BLOCKS) {
    out_of_resources();
    return;
  }
  // An occupied slot is not overwritten, as the table holds the pointer through which the block is
  // found and freed.
  if (block_table[next_block] != nullptr) {
    qls_internal_error("Internal Error: Memory loss in %s", "qls_add_mapp_block()");
    return;
  }
  block_table[next_block++] = block;
}

}  // namespace

// Must run before any module is registered, and again only after a release. The first allocation
// takes id 0 and creates the first block, so real modules start at id 1.
void qls_initialize_mapps() {
  if (next_mapp_id != 0 || block_table != nullptr) {
    qls_internal_error("Internal Error: Initialization failure in %s", "qls_initialize_mapps()");
    return;
  }
  // The slots are not cleared here, yet add_mapp_block and the lookup compare them with null: the
  // table has to come zero-filled from qls_alloc.
  block_table = static_cast<mapp_block**>(qls_alloc(sizeof(mapp_block*) * QLS_MAPP_BLOCKS));
  if (block_table == nullptr) {
    qls_fatal_error("Out of memory");
    return;
  }
  qls_alloc_mapp_record();  // id 0 names no module
}

void qls_release_mapps() {
  // The blocks go first, while next_block still tells how far the table is filled. The counters
  // then return to their starting values, which a new initialisation requires.
  qls_free_block_table(block_table, next_block);
  next_mapp_id = 0;
  next_block = 1;
  records_left = 0;
  compiler_id = simulator_id = hierarchy_id = timing_analyzer_id = 0;
}

// The answer is one past the highest id given out, so loops run from 1 while the id is below it.
// With three modules loaded it is 4.
std::uint16_t qls_query_master_app_id() {
  if (next_mapp_id == 0xFFFF) out_of_resources();
  return next_mapp_id;
}

// Advances the id counter alone; qls_alloc_mapp_record lowers records_left in step with it. An id
// taken directly from here sets the two apart.
std::uint16_t qls_assign_master_app_id() {
  const std::uint16_t id = qls_query_master_app_id();
  ++next_mapp_id;
  return id;
}

// Gives out ids in sequence and starts a block when the last one is full. With 79 records a block,
// ids 0 to 78 fill slot 1, and the next call opens slot 2 and returns 79. Running out of memory
// returns 0, the id of no module.
std::uint16_t qls_alloc_mapp_record() {
  if (records_left == 0) {
    auto* block = static_cast<mapp_block*>(qls_alloc(sizeof(mapp_block)));
    if (block == nullptr) {
      qls_fatal_error("Out of memory");
      return 0;
    }
    block->block_type = kMappBlockType;
    add_mapp_block(block);
    records_left = QLS_MAPP_RECS_PER_BLOCK;
    // A block has to begin at a multiple of its record count, because the lookup finds block and
    // record by division alone.
    if (next_mapp_id % QLS_MAPP_RECS_PER_BLOCK != 0)
      qls_internal_error("Internal Error: Out of synchronization in %s", "qls_alloc_mapp_record()");
  }
  const std::uint16_t id = qls_assign_master_app_id();
  --records_left;
  return id;
}

// With 79 records a block, id 100 is record 21 of slot 2 (100 / 79 + 1). Id 0 and ids not yet
// given out answer null without an error message, so callers can probe freely.
mapp_rec* qls_get_mapp_rec_ptr(std::uint16_t mapp_id) {
  if (mapp_id == 0 || mapp_id >= next_mapp_id || block_table == nullptr) return nullptr;
  mapp_block* block = block_table[mapp_id / QLS_MAPP_RECS_PER_BLOCK + 1];
  return block == nullptr ? nullptr : &block->records[mapp_id % QLS_MAPP_RECS_PER_BLOCK];
}

// The attributes are part of the record, so the pointer lives as long as the record does. The
// setters for type, version, names and buttons take this pointer, not the record's.
mapp_attributes* qls_get_mapp_attrib_rec_ptr(mapp_rec* record) {
  if (null_record(record, "qls_get_mapp_attrib_rec_ptr()")) return nullptr;
  return &record->attributes;
}

// --- Plain fields ------------------------------------------------------------------------
//
// Each setter stores and returns the record; each getter answers the value
// (0 for a null record, after the internal error).

#define QLS_FIELD(Rec, setter, getter, Type, field)                          \
  Rec* setter(Rec* r, Type value) {                                          \
    if (!null_record(r, #setter "()")) r->field = value;                     \
    return r;                                                                \
  }                                                                          \
  Type getter(const Rec* r) { return null_record(r, #getter "()") ? zero<Type>() : r->field; }

QLS_FIELD(mapp_rec, qls_set_mapp_pathname_string_id, qls_get_mapp_pathname_string_id, qls_string_id,
          pathname_string_id)
QLS_FIELD(mapp_rec, qls_set_mapp_handle, qls_get_mapp_handle, HINSTANCE, handle)
QLS_FIELD(mapp_rec, qls_set_mapp_count, qls_get_mapp_count, std::uint16_t, count)
QLS_FIELD(mapp_rec, qls_set_mapp_attributes_proc, qls_get_mapp_attributes_proc, qls_attributes_proc,
          attributes_proc)
QLS_FIELD(mapp_rec, qls_set_mapp_debug_proc, qls_get_mapp_debug_proc, qls_debug_proc, debug_proc)
QLS_FIELD(mapp_rec, qls_set_mapp_entry_proc, qls_get_mapp_entry_proc, qls_entry_proc, entry_proc)
QLS_FIELD(mapp_rec, qls_set_mapp_exit_proc, qls_get_mapp_exit_proc, qls_exit_proc, exit_proc)
QLS_FIELD(mapp_rec, qls_set_mapp_help_proc, qls_get_mapp_help_proc, qls_help_proc, help_proc)
QLS_FIELD(mapp_rec, qls_set_mapp_init_proc, qls_get_mapp_init_proc, qls_init_proc, init_proc)
QLS_FIELD(mapp_attributes, qls_set_mapp_module_id, qls_get_mapp_module_id, std::uint16_t, module_id)
QLS_FIELD(mapp_attributes, qls_set_mapp_version, qls_get_mapp_version, std::uint16_t, version)
QLS_FIELD(mapp_attributes, qls_set_mapp_multiple_copies, qls_get_mapp_multiple_copies, std::int32_t,
          multiple_copies)
QLS_FIELD(mapp_attributes, qls_set_mapp_init_priority, qls_get_mapp_init_priority, std::uint16_t,
          init_priority)
QLS_FIELD(mapp_attributes, qls_set_mapp_exit_priority, qls_get_mapp_exit_priority, std::uint16_t,
          exit_priority)
QLS_FIELD(mapp_attributes, qls_set_mapp_menu_item_strng_id, qls_get_mapp_menu_item_strng_id, qls_string_id,
          menu_item_string_id)
QLS_FIELD(mapp_attributes, qls_set_mapp_name_string_id, qls_get_mapp_name_string_id, qls_string_id,
          name_string_id)
QLS_FIELD(mapp_attributes, qls_set_mapp_prefix_string_id, qls_get_mapp_prefix_string_id, qls_string_id,
          prefix_string_id)
QLS_FIELD(mapp_attributes, qls_set_mapp_bitmap_string_id, qls_get_mapp_bitmap_string_id, qls_string_id,
          bitmap_string_id)
QLS_FIELD(mapp_attributes, qls_set_mapp_toolbar_buttons, qls_get_mapp_toolbar_buttons, const tlm_tool_desc*,
          toolbar_buttons)
QLS_FIELD(mapp_attributes, qls_set_mapp_tool_palette_buttons, qls_get_mapp_tool_palette_buttons,
          const tlm_tool_desc*, tool_palette_buttons)
QLS_FIELD(mapp_attributes, qls_set_mapp_combo_boxes, qls_get_mapp_combo_boxes, const tlm_cbox_desc*, combo_boxes)
QLS_FIELD(mapp_attributes, qls_set_mapp_bitmap_cboxes, qls_get_mapp_bitmap_cboxes, const tlm_cbox_desc*,
          bitmap_combo_boxes)

#undef QLS_FIELD

// --- Checked fields --------------------------------------------------------------------------

mapp_attributes* qls_set_mapp_type(mapp_attributes* a, std::int32_t type) {
  if (null_record(a, "qls_set_mapp_type()")) return a;
  // A type outside 1 to 13 is reported and the stored one kept. As 0 is refused, it stays free to
  // mean no type.
  if (type < 1 || type > 13) {
    qls_internal_error("Internal Error: Bad application type in %s(%d)", "qls_set_mapp_type", type);
    return a;
  }
  a->mapp_type = type;
  return a;
}

std::int32_t qls_get_mapp_type(const mapp_attributes* a) {
  return null_record(a, "qls_get_mapp_type()") ? 0 : a->mapp_type;
}

mapp_attributes* qls_set_mapp_editor_type(mapp_attributes* a, std::int32_t type) {
  if (null_record(a, "qls_set_mapp_editor_type()")) return a;
  // Accepts 1 to 5; any other value leaves the stored editor type unchanged.
  if (type < 1 || type > 5) {
    qls_internal_error("Internal Error: Unexpected value in %s", "qls_set_mapp_editor_type()");
    return a;
  }
  a->editor_type = type;
  return a;
}

std::int32_t qls_get_mapp_editor_type(const mapp_attributes* a) {
  return null_record(a, "qls_get_mapp_editor_type()") ? 0 : a->editor_type;
}

mapp_attributes* qls_set_mapp_edits(mapp_attributes* a, unsigned index, std::int32_t file_type) {
  if (null_record(a, "qls_set_mapp_edits()")) return a;
  // The five entries have indexes 0 to 4. The index is unsigned, so a negative argument turns into
  // a large number and is refused too. The file type itself is stored unchecked.
  if (index > 4) {
    qls_internal_error("Internal Error: Index out of range in %s(%u)", "qls_set_mapp_edits", index);
    return a;
  }
  a->edits[index] = file_type;
  return a;
}

// A null record or a bad index answers 0, which a caller cannot tell from a stored 0 except by the
// reported error.
std::int32_t qls_get_mapp_edits(const mapp_attributes* a, unsigned index) {
  if (null_record(a, "qls_get_mapp_edits()")) return 0;
  if (index > 4) {
    qls_internal_error("Internal Error: Index out of range in %s(%u)", "qls_get_mapp_edits", index);
    return 0;
  }
  return a->edits[index];
}

// --- Special modules -------------------------------------------------------------------------

void qls_set_compiler_mapp_id(std::uint16_t id) { compiler_id = id; }
// The setters of these four ids do not check that the module exists. An unset id reads as 0, which
// qls_get_mapp_rec_ptr turns into null.
std::uint16_t qls_get_compiler_mapp_id() { return compiler_id; }
void qls_set_simulator_mapp_id(std::uint16_t id) { simulator_id = id; }
std::uint16_t qls_get_simulator_mapp_id() { return simulator_id; }
void qls_set_hierarchy_mapp_id(std::uint16_t id) { hierarchy_id = id; }
std::uint16_t qls_get_hierarchy_mapp_id() { return hierarchy_id; }
void qls_set_timing_analyzer_mapp_id(std::uint16_t id) { timing_analyzer_id = id; }
std::uint16_t qls_get_timing_analyzer_mapp_id() { return timing_analyzer_id; }

// Searches by the module_id in the attributes, which is not the registry id. If two modules share
// a number, the one loaded first is found; without a match the result is null.
HINSTANCE qls_msg_get_instance(std::uint16_t module_id) {
  // Number 1 is answered with the current instance, without looking into the registry.
  if (module_id == 1) return qls_get_current_instance();
  for (std::uint16_t id = 1; id < qls_query_master_app_id(); ++id) {
    mapp_rec* r = qls_get_mapp_rec_ptr(id);
    if (r != nullptr && r->attributes.module_id == module_id) return r->handle;
  }
  return nullptr;
}
