// Drawing instances: one drawing (schematic or symbol) in memory, bound to
// an error, a memory and an io instance, with the per-drawing state the
// editors and readers set and query, and the entries of the module.

#include <cstring>
#include <strings.h>
#include <vector>

#include "genlib/ge_alloc.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "giow/gio_internal.h"

namespace {

// `list_info` of the drawing table: the open list and the free list.
struct db_list_info {
  // Open list of shared drawings, oldest first, chained through the slots' `link`. Handle 0 means
  // none, so 0 in both `first` and `last` is an empty list.
  std::uint16_t first = 0;
  std::uint16_t last = 0;
  // Head of the unused slots, chained through the same `link` field. A slot must therefore never
  // be on both lists at once; a drawing that is not shared is on neither.
  std::uint16_t free_head = 0;
  // Starts at 1 although no table exists yet, which keeps slot 0 from being handed out and leaves
  // handle 0 free to mean no drawing.
  std::int32_t capacity = 1;
};

db_list_info list_info;

constexpr std::size_t kBandBytes = sizeof(gio_record_id) * GIO_BANDS * GIO_BAND_COLUMNS;

// The band tables of the drawings not yet deleted: the drawing table goes
// with the drawing utilities' memory when they end, so a start-up finds
// here the tables of drawings an earlier one left open.
std::vector<gio_record_id*> live_band_tables;

// Takes the head of the free list, or grows the table by ten slots when that list is empty.
// Growing assigns `gio_db_list` anew, so a reference into the table taken before this call must
// not be used after it.
gio_drawing_handle take_slot() {
  gio_drawing_handle h = list_info.free_head;
  if (h != 0) {
    list_info.free_head = gio_db_list[h].link;
    return h;
  }
  std::int32_t old = list_info.capacity;
  ged_u_mem_set_unit_size(GED_MEM_DRAWING_INST, sizeof(gio_db_inst));
  gio_db_list = static_cast<gio_db_inst*>(ged_u_mem_grow_global_to(GED_MEM_DRAWING_INST, old + 10));
  list_info.capacity = old + 10;
  // Chains the new slots except the first, which is returned directly. On the first call `old` is
  // 1 and the capacity becomes 11: slots 2 to 10 are chained, slot 10 ends the chain with 0, and
  // handle 1 is returned.
  for (std::int32_t next = old + 1; next < list_info.capacity; ++next)
    gio_db_list[next].link = next + 1 < list_info.capacity ? static_cast<std::uint16_t>(next + 1) : 0;
  list_info.free_head = static_cast<std::uint16_t>(old + 1);
  return static_cast<gio_drawing_handle>(old);
}

void release_slot(gio_drawing_handle h) {
  // Hints are kept by handle, and this handle goes to the next drawing created, which must not
  // meet those of the old one.
  gio_hints_forget(h);
  // Overwrites the link, so a shared drawing has to be off the open list by now, or that list
  // would run on into the free slots.
  gio_db_list[h].link = list_info.free_head;
  list_info.free_head = h;
}

void append_open(gio_drawing_handle h) {
  // The new drawing becomes the tail, so its link must end the list.
  gio_db_list[h].link = 0;
  if (list_info.last != 0) {
    gio_db_list[list_info.last].link = h;
  } else {
    list_info.first = h;
  }
  list_info.last = h;
}

// Removes a shared drawing from the open list; false when it is not there.
bool unlink_open(gio_drawing_handle h) {
  gio_drawing_handle previous = 0;
  for (gio_drawing_handle d = list_info.first; d != 0; previous = d, d = gio_db_list[d].link) {
    if (d != h) continue;
    if (previous == 0) {
      list_info.first = gio_db_list[d].link;
    } else {
      gio_db_list[previous].link = gio_db_list[d].link;
    }
    // When the tail goes, its predecessor becomes the tail. Removing 7 from 3, 5, 7 leaves `last`
    // at 5; removing the only entry leaves 0, which `append_open` takes as empty.
    if (list_info.last == h) list_info.last = previous;
    return true;
  }
  return false;
}

// The sheet symbol with its own body, current; neither is linked.
void create_sheet_symbol(gio_drawing_handle h) {
  gio_record_id symbol = gio_rec_create(h, GIO_SYMBOL);
  gio_record_id body = gio_rec_create(h, GIO_BODY);
  gio_sym_set_graph_rec_id(h, symbol, body);
  // Set directly and not through `gio_db_set_sym_mode`, which first saves the lists of the current
  // symbol and so needs one to exist already.
  gio_inst(h).drawing_id = symbol;
  gio_inst(h).current_symbol = symbol;
}

void init_drawing(gio_drawing_handle h) {
  gio_db_inst& d = gio_inst(h);
  for (gio_list_head& head : d.heads) head = gio_list_head{0, 0, 0, 1};
  // Room is made before the allocation so that the `push_back` below cannot fail and leave a table
  // that no list knows of.
  live_band_tables.reserve(live_band_tables.size() + 1);
  d.bands = static_cast<gio_record_id*>(ge_alloc(kBandBytes));
  ged_u_err_haveto(d.err, d.bands != nullptr, GED_ST_OUT_OF_MEMORY);
  live_band_tables.push_back(d.bands);
  gio_find_init_inst(h);
  // Must come before the sheet name and size are set, because the size is stored in the sheet
  // symbol's record, found through `drawing_id`.
  create_sheet_symbol(h);
  d.file_version = 6;
  gio_db_set_sheet_name(h, 'D');
  d.source_type = GIO_SOURCE_EDITOR;
  d.source_id = 2;
  d.unit_mode = d.editor_kind == GIO_SYMBOL_EDITOR ? 1 : 0;
  // The remaining steps apply to symbol drawings only; other editors keep the size that goes with
  // sheet letter D.
  if (d.editor_kind != GIO_SYMBOL_EDITOR) return;
  // Replaces the size set by the sheet name above, while the stored letter stays D.
  gio_db_set_sheet_size(h, ged_size{120, 192});
  gio_sym_auto_gen_name(h);
  gio_sym_create_net_id_rec(h, d.drawing_id, 0);
  // The sheet symbol is already current, so this writes the list heads into its records and reads
  // the same values back.
  gio_db_set_sym_mode(h, d.drawing_id);
  gio_find_restart(h);
}

// Frees what the drawing itself holds, for a normal delete and for a failed creation alike. The
// error, memory and io instances and the table slot are left to the callers.
void free_drawing_memory(gio_drawing_handle h) {
  gio_db_inst& d = gio_inst(h);
  // The entry is looked up by pointer value, so it has to go before the table is freed. Left in
  // the list, the table would be freed a second time by `gio_qls_init`.
  std::erase(live_band_tables, d.bands);
  ge_free_alloc_ptr(&d.bands);
  gio_find_free_line_bands(h);
  // Every text buffer of the drawing is in its store: they go together.
  gio_text_store_release(h);
  for (int c = GED_MEM_FIRST_RECORD_CLASS; c < GED_MEM_CLASSES; ++c) ged_u_mem_free(d.mem, c);
  // The record classes were just freed, so these pointers into them must not survive.
  for (unsigned char*& s : d.storage) s = nullptr;
}

}  // namespace

gio_db_inst* gio_db_list = nullptr;

// --- Module ------------------------------------------------------------------------------

int gio_DllEntry() { return 1; }

int gio_qls_attributes(mapp_attrib_rec* record) {
  if (record == nullptr) return 0;
  ge_fill_library_attributes(record, 15, 32768, 32768, "GIO");
  return 1;
}

int gio_qls_init(HWND, HWND, HINSTANCE) {
  // What drawings an earlier start-up left open held outside the drawing
  // table goes before the table is started empty.
  gio_text_release_left_stores();
  gio_find_free_all_line_bands();
  // Uses the separate list because the drawing table, which also points to these tables, may be
  // gone by now.
  for (gio_record_id*& bands : live_band_tables) ge_free_alloc_ptr(&bands);
  live_band_tables.clear();
  gio_previous_hints.clear();
  // Back to capacity 1 with an empty free list, so the next `take_slot` builds a new table and
  // handles start again at 1.
  list_info = db_list_info{};
  gio_db_list = nullptr;
  gio_db_init_rec_data();
  return 1;
}

// --- Instances ---------------------------------------------------------------------------

gio_drawing_handle gio_db_create_instance(int editor_kind, const ged_catch_point& point, bool shared) {
  // The error instance comes first because the memory instance is made with it, and the io
  // instance with both. It is made outside the `try`, so a failure here leaves nothing to undo.
  ged_err_id err = ged_u_err_create_inst(editor_kind);
  ged_u_err_set_catch_buf(err, point);
  ged_mem_id mem = 0;
  ged_io_id io = 0;
  try {
    mem = ged_u_mem_create_inst(err);
    io = ged_u_io_create_inst(err, mem);
    // Tied afterwards, since the io instance itself needs the error instance to be created.
    ged_u_err_set_io_inst_id(err, io);
    return gio_db_create_inst(editor_kind, io, mem, err, shared);
  } catch (const ged_failure&) {
    // Nothing of a drawing that could not be made stays behind.
    if (io != 0) ged_u_io_delete_inst(io);
    if (mem != 0) ged_u_mem_delete_inst(mem);
    // Deleted last, after the instances that were created with it. An id still 0 above marks one
    // that was never made.
    ged_u_err_delete_inst(err);
    throw;
  }
}

// Builds a drawing on instances the caller already has. On failure the drawing's memory and slot
// are given back and the failure is passed on, but `io`, `mem` and `err` remain the caller's to
// delete.
gio_drawing_handle gio_db_create_inst(int editor_kind, ged_io_id io, ged_mem_id mem, ged_err_id err, bool shared) {
  gio_drawing_handle h = take_slot();
  // A reused slot still holds the fields of its former drawing. Clearing it also gives a use count
  // of 0, which an unshared drawing keeps.
  std::memset(static_cast<void*>(&gio_db_list[h]), 0, sizeof(gio_db_inst));
  gio_db_inst& d = gio_db_list[h];
  d.editor_kind = editor_kind;
  d.io = io;
  d.mem = mem;
  d.err = err;
  try {
    init_drawing(h);
  } catch (const ged_failure&) {
    free_drawing_memory(h);
    release_slot(h);
    throw;
  }
  // Linked only once set up in full, so a failed creation has nothing to unlink and
  // `gio_db_exist_inst` cannot find a half-made drawing.
  if (shared) {
    append_open(h);
    gio_db_list[h].use_count = 1;
  }
  return h;
}

// Looks for a shared drawing of the same editor kind by its full file name, ignoring case. The use
// count is not raised, which is left to the caller, and the output ids stay untouched when 0 is
// returned.
gio_drawing_handle gio_db_exist_inst(int editor_kind, const char* file_name, ged_io_id* io, ged_mem_id* mem,
                                     ged_err_id* err) {
  if (file_name == nullptr) return 0;
  for (gio_drawing_handle h = list_info.first; h != 0; h = gio_db_list[h].link) {
    const gio_db_inst& d = gio_db_list[h];
    if (d.editor_kind != editor_kind) continue;
    if (strcasecmp(gio_db_get_drawing_fname(h), file_name) != 0) continue;
    if (io != nullptr) *io = d.io;
    if (mem != nullptr) *mem = d.mem;
    if (err != nullptr) *err = d.err;
    return h;
  }
  return 0;
}

void gio_db_delete_inst(gio_drawing_handle h, bool shared) {
  if (shared) {
    // Checked before unlinking, so a drawing still in use stays on the open list. Creation sets
    // the count to 1, so it must be brought to 0 first.
    gio_must(h, gio_db_list[h].use_count == 0, GED_ST_INTERNAL_DB, "gio_db_delete_inst: drawing in use");
    gio_must(h, unlink_open(h), GED_ST_INTERNAL_DB, "gio_db_delete_inst: drawing not open");
  }
  free_drawing_memory(h);
  release_slot(h);
}

void gio_db_delete_instance(gio_drawing_handle h, bool shared) {
  // The ids are copied out first because the slot is back on the free list once
  // `gio_db_delete_inst` returns.
  ged_io_id io = gio_db_list[h].io;
  ged_err_id err = gio_db_list[h].err;
  ged_mem_id mem = gio_db_list[h].mem;
  gio_db_delete_inst(h, shared);
  ged_u_io_delete_inst(io);
  ged_u_err_delete_inst(err);
  ged_u_mem_delete_inst(mem);
}

ged_err_id gio_db_get_err_id(gio_drawing_handle h) { return gio_db_list[h].err; }
ged_mem_id gio_db_get_mem_id(gio_drawing_handle h) { return gio_db_list[h].mem; }
ged_io_id gio_db_get_io_id(gio_drawing_handle h) { return gio_db_list[h].io; }
void gio_db_set_catch_point(gio_drawing_handle h, const ged_catch_point& point) {
  ged_u_err_set_catch_buf(gio_db_list[h].err, point);
}

int gio_db_get_editor(gio_drawing_handle h) { return gio_db_list[h].editor_kind; }
// A plain store: setting 0 does not delete the drawing, it only lets `gio_db_delete_inst` accept a
// shared one.
void gio_db_set_use_count(gio_drawing_handle h, int count) { gio_db_list[h].use_count = count; }
int gio_db_get_use_count(gio_drawing_handle h) { return gio_db_list[h].use_count; }

void gio_db_delete_lists(gio_drawing_handle h) {
  bool graphic = gio_db_list[h].editor_kind != GIO_SYMBOL_EDITOR;
  for (gio_record_type type = GIO_PINSTUB; type <= GIO_HISTORY; ++type) {
    // Kid text lists are emptied for symbol drawings only.
    if (graphic && gio_is_kid_text(type)) continue;
    gio_rec_delete_list(h, type);
  }
}

// Reads the file into a temporary unshared drawing, which never shows up in `gio_db_exist_inst`.
// The outputs are written only on success, and each may be null.
ged_status gio_db_get_info(const char* file_name, int* source_id, int* source_type, int* file_version) {
  ged_catch_point point;
  gio_drawing_handle h = 0;
  int id = 0, type = 0, version = 0;
  ged_status status = ged_run_caught(point, [&] {
    h = gio_db_create_instance(GIO_SYMBOL_EDITOR, point, false);
    gio_db_set_drawing_name(h, file_name);
    gio_read_drawing(h, true);
    id = gio_db_get_source_id(h);
    type = gio_db_get_source_type(h);
    version = gio_db_get_file_version(h);
  });
  // Runs after failures too. `h` is declared outside the lambda so that a drawing whose reading
  // failed is still deleted; it is 0 only when creation failed, which cleans up after itself.
  if (h != 0) gio_db_delete_instance(h, false);
  if (status != GED_ST_NONE) return status;
  if (source_id != nullptr) *source_id = id;
  if (source_type != nullptr) *source_type = type;
  if (file_version != nullptr) *file_version = version;
  return GED_ST_NONE;
}

// --- Per-drawing state -------------------------------------------------------------------

gio_drawing_handle gio_db_set_ins_sel_point(gio_drawing_handle h, int kind, gio_point point) {
  gio_db_list[h].ins_kind = kind;
  gio_db_list[h].ins_point = point;
  return h;
}

int gio_db_get_ins_sel_point(gio_drawing_handle h, gio_point* point) {
  if (point != nullptr) *point = gio_db_list[h].ins_point;
  return gio_db_list[h].ins_kind;
}

gio_drawing_handle gio_db_set_anchor_point(gio_drawing_handle h, gio_point first, gio_point second) {
  gio_db_list[h].anchor[0] = first;
  gio_db_list[h].anchor[1] = second;
  return h;
}

void gio_db_get_anchor_point(gio_drawing_handle h, gio_point* first, gio_point* second) {
  if (first != nullptr) *first = gio_db_list[h].anchor[0];
  if (second != nullptr) *second = gio_db_list[h].anchor[1];
}

gio_drawing_handle gio_db_set_area_rect(gio_drawing_handle h, const gio_rect& area) {
  gio_db_list[h].area = area;
  return h;
}

void gio_db_get_area_rect(gio_drawing_handle h, gio_rect* area) {
  if (area != nullptr) *area = gio_db_list[h].area;
}

// Makes another symbol current by swapping list ends: those in the drawing's heads are saved to
// the old symbol, then the new symbol's are loaded. Only `first` and `last` move; the other head
// fields stay as they are.
gio_drawing_handle gio_db_set_sym_mode(gio_drawing_handle h, gio_record_id symbol) {
  gio_db_inst& d = gio_db_list[h];
  gio_symbol_rec& old_symbol = gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, d.current_symbol);
  gio_body_rec& old_body = gio_rec<gio_body_rec>(h, GIO_BODY, old_symbol.body);
  // The first eight record types belong to the body, while the three kinds from `GIO_SYMTEXT` on
  // are kept in the symbol record itself.
  for (int t = 0; t < 8; ++t) {
    old_body.first[t] = d.heads[t].first;
    old_body.last[t] = d.heads[t].last;
  }
  for (int k = 0; k < 3; ++k) {
    old_symbol.kid_first[k] = d.heads[GIO_SYMTEXT + k].first;
    old_symbol.kid_last[k] = d.heads[GIO_SYMTEXT + k].last;
  }
  // Read only after the save above, so that naming the symbol already current loads back what was
  // just stored and loses nothing.
  const gio_symbol_rec& new_symbol = gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, symbol);
  const gio_body_rec& new_body = gio_rec<gio_body_rec>(h, GIO_BODY, new_symbol.body);
  for (int t = 0; t < 8; ++t) {
    d.heads[t].first = new_body.first[t];
    d.heads[t].last = new_body.last[t];
  }
  for (int k = 0; k < 3; ++k) {
    d.heads[GIO_SYMTEXT + k].first = new_symbol.kid_first[k];
    d.heads[GIO_SYMTEXT + k].last = new_symbol.kid_last[k];
  }
  d.current_symbol = symbol;
  return h;
}

gio_record_id gio_db_get_sym_mode(gio_drawing_handle h) { return gio_db_list[h].current_symbol; }

gio_drawing_handle gio_db_set_unit_mode(gio_drawing_handle h, int mode) {
  gio_db_list[h].unit_mode = mode;
  return h;
}
int gio_db_get_unit_mode(gio_drawing_handle h) { return gio_db_list[h].unit_mode; }

gio_drawing_handle gio_db_set_modified_flag(gio_drawing_handle h, int flag) {
  gio_db_list[h].modified = flag;
  return h;
}

bool gio_db_get_modified_flag(gio_drawing_handle h) {
  // Insertion kind 3 counts as a modification by itself, so clearing the flag with
  // `gio_db_set_modified_flag` does not make this false while that kind is set.
  return gio_db_list[h].modified != 0 || gio_db_list[h].ins_kind == 3;
}

// Also sets the sheet size that goes with the letter. A caller wanting another size must call
// `gio_db_set_sheet_size` afterwards, which leaves the letter alone.
gio_drawing_handle gio_db_set_sheet_name(gio_drawing_handle h, int letter) {
  gio_db_list[h].sheet_letter = static_cast<char>(letter);
  ged_size size{};
  ged_u_gen_sheet_size_from_name(letter, &size);
  gio_db_set_sheet_size(h, size);
  return h;
}

int gio_db_get_sheet_name(gio_drawing_handle h) { return gio_db_list[h].sheet_letter; }

gio_drawing_handle gio_db_set_sheet_size(gio_drawing_handle h, ged_size size) {
  gio_sym_set_size(h, gio_db_list[h].drawing_id, size);
  return h;
}

void gio_db_get_sheet_size(gio_drawing_handle h, ged_size* size) {
  if (size != nullptr) *size = gio_sym_get_size(h, gio_db_list[h].drawing_id);
}

gio_drawing_handle gio_db_set_prev_sheet_size(gio_drawing_handle h, ged_size size) {
  gio_db_list[h].prev_sheet = size;
  return h;
}

void gio_db_get_prev_sheet_size(gio_drawing_handle h, ged_size* size) {
  if (size != nullptr) *size = gio_db_list[h].prev_sheet;
}

// Defines a setter that returns the handle and a getter for one int field, with no checks and no
// effect on other state.
#define GIO_DB_PLAIN_FIELD(name, field)                                   \
  gio_drawing_handle gio_db_set_##name(gio_drawing_handle h, int value) { \
    gio_db_list[h].field = value;                                         \
    return h;                                                             \
  }                                                                       \
  int gio_db_get_##name(gio_drawing_handle h) { return gio_db_list[h].field; }

GIO_DB_PLAIN_FIELD(file_version, file_version)
GIO_DB_PLAIN_FIELD(source_type, source_type)
GIO_DB_PLAIN_FIELD(source_id, source_id)
GIO_DB_PLAIN_FIELD(command_status, command_status)
GIO_DB_PLAIN_FIELD(command_type, command_type)
GIO_DB_PLAIN_FIELD(undo_command_type, undo_command_type)
GIO_DB_PLAIN_FIELD(undo_status, undo_status)

#undef GIO_DB_PLAIN_FIELD

gio_drawing_handle gio_db_set_drawing_name(gio_drawing_handle h, const char* file_name) {
  char base[GE_BASE_SIZE];
  // Only the base name is kept in the drawing, while the io instance gets the name as given:
  // `work\adder.gdf` yields `adder` here and the full string from `gio_db_get_drawing_fname`.
  ge_splitpath(file_name, nullptr, nullptr, base, nullptr);
  ge_strncpy(gio_db_list[h].drawing_name, base, GIO_NAME_SIZE);
  int channel = gio_db_list[h].editor_kind == GIO_SYMBOL_EDITOR ? GED_IO_SYMBOL : GED_IO_DRAWING;
  ged_u_io_set_file_name(gio_db_list[h].io, channel, file_name != nullptr ? file_name : "");
  return h;
}

const char* gio_db_get_drawing_name(gio_drawing_handle h) { return gio_db_list[h].drawing_name; }

const char* gio_db_get_drawing_fname(gio_drawing_handle h) {
  // Must choose the channel as `gio_db_set_drawing_name` does, or the name stored there would not
  // be found, neither here nor by `gio_db_exist_inst`.
  int channel = gio_db_list[h].editor_kind == GIO_SYMBOL_EDITOR ? GED_IO_SYMBOL : GED_IO_DRAWING;
  return ged_u_io_get_file_name(gio_db_list[h].io, channel);
}

gio_drawing_handle gio_db_set_designer_name(gio_drawing_handle h, const char* name) {
  // A null name leaves the present designer in place.
  if (name != nullptr) ge_strncpy(gio_db_list[h].designer, name, GIO_DESIGNER_SIZE);
  return h;
}

const char* gio_db_get_designer_name(gio_drawing_handle h) { return gio_db_list[h].designer; }
