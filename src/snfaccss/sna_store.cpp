// The SNF store: the file table (one row per netlist in memory), the handle
// table (one slot per tool's handle), read and edit locks, and the notices
// to the windows that hold a netlist.

#include <cstring>

#include "mw/mw_win.h"
#include "snfaccss/sna_internal.h"

// Keeps the netlists in memory and the handles through which tools use them, and guards each
// netlist by many readers or one editor. A handle is a slot naming a row, and a row's use count
// tells how many handles hold it; the row is emptied when the last one is unloaded. Work on a
// netlist goes create, begin read, begin edit, end edit, end read, unload. Ending an edit sends a
// message to the windows on that row, whose handlers may call back in here, so slots must be
// looked up again afterwards.
std::vector<std::unique_ptr<sna_file_entry>> sna_file_table;
// Kept equal to sna_file_table.size(); rows are added ten at a time and removed together in
// sna_cleanup.
std::uint32_t sna_file_count = 0;
// Slots are held by value, so growth can move them all. Use indexes, not references, across a call
// that may create a handle.
std::vector<sna_handle_slot> sna_handles;
std::uint16_t sna_handle_count = 0;
sna_file_entry* read_file_table = nullptr;
sna_file_entry* write_file_table = nullptr;

namespace {

constexpr std::uint32_t kTableStep = 10;
// Addresses of outside variables that mirror sna_handles.data(). They are rewritten each time the
// table is created, extended or cleared.
std::array<void**, 10> registered_handle_variables{};
std::uint32_t registered_count = 0;

// SNA_NO_HANDLE has two uses: as a handle it means none, and as file_row it marks a free slot.
bool slot_in_use(sna_handle handle) {
  return handle != SNA_NO_HANDLE && handle < sna_handles.size() && sna_handles[handle].file_row != SNA_NO_HANDLE;
}

// The checks every locked operation starts with: a handle of the table
// naming a row of the table.  Reports 3 or 2 and gives false otherwise.
bool handle_names_row(sna_handle handle, const char* operation) {
  if (handle == SNA_NO_HANDLE || handle >= sna_handles.size()) {
    sna_internal_error(kSnaBadHandle, operation);
    return false;
  }
  const std::uint32_t row = sna_handles[handle].file_row;
  if (sna_file_table.empty() || row >= sna_file_table.size()) {
    SNA_INCONSISTENT(operation);
    return false;
  }
  // A damaged netlist gets no new locks and fails the lock checks. sna_end_read and sna_end_edit
  // do not come through here, so locks already held on it can still be given back.
  if (sna_file_table[row]->damaged) {
    SNA_INCONSISTENT(operation);
    return false;
  }
  return true;
}

// Assigning an empty space frees its blocks and clears record_size, which sna_clear_snf takes as
// no space set up.
void free_data_space(sna_data_space& space) { space = sna_data_space{}; }

}  // namespace

// --- Tables ------------------------------------------------------------------------------------

sna_error_code sna_get_file_table_entry(std::uint32_t* row) {
  // The first call creates the table with ten free rows.
  if (sna_file_table.empty()) {
    for (std::uint32_t i = 0; i < kTableStep; ++i) sna_file_table.push_back(std::make_unique<sna_file_entry>());
    sna_file_count = kTableStep;
  }
  for (std::uint32_t i = 0; i < sna_file_count; ++i) {
    // A use count of 0 means free. The row is not reserved by this call, so the caller must raise
    // the count before asking for another row, as sna_create_snf does.
    if (sna_file_table[i]->use_count == 0) {
      *row = i;
      sna_file_table[i]->netlist_type = SNF_TIMING_NETLIST;
      return SNA_OK;
    }
  }
  if (sna_file_count + kTableStep >= SNA_MAX_FILES + 8) {
    sna_internal_error(kSnaFileTableFull, "sna_get_file_table_entry");
    return SNA_TABLE_FULL;
  }
  for (std::uint32_t i = 0; i < kTableStep; ++i) sna_file_table.push_back(std::make_unique<sna_file_entry>());
  *row = sna_file_count;
  // The row handed out is the first of the new ones: with ten rows in use it is row 10, and the
  // count becomes 20.
  sna_file_count += kTableStep;
  return SNA_OK;
}

// Compares the path byte for byte, so two spellings of one file count as different. Free rows and
// cleared netlists, whose path is empty, never match.
bool sna_find_file(const char* path, std::uint32_t* row) {
  for (std::uint32_t i = 0; i < sna_file_count; ++i) {
    const sna_file_entry& e = *sna_file_table[i];
    if (e.use_count != 0 && !e.path.empty() && e.path == path) {
      *row = i;
      return true;
    }
  }
  return false;
}

sna_error_code sna_create_handle_table() {
  if (!sna_handles.empty()) {
    SNA_INCONSISTENT("sna_create_handle_table");
    return SNA_BAD_ARGUMENT;
  }
  sna_handles.resize(kTableStep);
  sna_handle_count = kTableStep;
  // The slots have an address now, so the registered variables must learn it.
  sna_update_ptr_sna_handles(sna_handles.data());
  return SNA_OK;
}

// Adds ten slots, for example from 10 to 20. References into sna_handles held by a caller may
// dangle afterwards.
sna_error_code sna_extend_handle_table() {
  const std::uint32_t count = sna_handle_count + kTableStep;
  if (count >= SNA_MAX_HANDLES + 5) {
    sna_internal_error(kSnaTooManyHandles, "sna_extend_handle_table");
    return SNA_TABLE_FULL;
  }
  sna_handles.resize(count);
  sna_handle_count = static_cast<std::uint16_t>(count);
  sna_update_ptr_sna_handles(sna_handles.data());
  return SNA_OK;
}

sna_error_code sna_create_handle(std::uint32_t row, sna_handle* handle, HWND window) {
  *handle = SNA_NO_HANDLE;
  if (sna_handles.empty())
    if (sna_error_code code = sna_create_handle_table(); code != SNA_OK) return code;
  // Takes the lowest free slot, so handle numbers are reused. When none is free slot equals the
  // old count, which is the first new slot after the extension.
  std::uint32_t slot = 0;
  while (slot < sna_handle_count && sna_handles[slot].file_row != SNA_NO_HANDLE) ++slot;
  if (slot == sna_handle_count)
    if (sna_error_code code = sna_extend_handle_table(); code != SNA_OK) return code;
  // Wipes flags and data left by the former user of the slot. The use count of the row is not
  // raised here; the caller does that.
  sna_handles[slot] = sna_handle_slot{};
  sna_handles[slot].file_row = row;
  sna_handles[slot].window = window;
  *handle = static_cast<sna_handle>(slot);
  return SNA_OK;
}

sna_error_code sna_cleanup_handle(sna_handle handle) {
  if (sna_handles.empty()) {
    SNA_INCONSISTENT("sna_cleanup_handle");
    return SNA_BAD_ARGUMENT;
  }
  // Cleaning a free slot again is no error.
  if (!slot_in_use(handle)) return SNA_OK;
  sna_handle_slot& slot = sna_handles[handle];
  sna_error_code code = SNA_OK;
  // The edit lock must go before the read lock, since sna_end_read refuses while the netlist is
  // being edited.
  if (slot.edit_flag) code = sna_end_edit(handle);
  if (code == SNA_OK && sna_handles[handle].read_flag) code = sna_end_read(handle);
  sna_handle_slot& now = sna_handles[handle];  // the broadcast may have grown the table
  free_data_space(now.node_data);
  free_data_space(now.device_data);
  now.window = nullptr;
  now.file_row = SNA_NO_HANDLE;
  return code;
}

sna_error_code sna_cleanup_file(std::uint32_t row) {
  if (row >= sna_file_table.size()) {
    SNA_INCONSISTENT("sna_cleanup_file");
    return SNA_BAD_ARGUMENT;
  }
  sna_file_entry& e = *sna_file_table[row];
  // A locked row is not emptied. sna_clear_snf and sna_release_new_row therefore reset the lock
  // fields before they call this.
  if (e.reader_count != 0 || e.edit_flag != 0) {
    SNA_INCONSISTENT("sna_cleanup_file");
    return SNA_BAD_ARGUMENT;
  }
  // The use count outlives the wipe, because other handles may still name the row. Callers that
  // want the row free set it to 0 themselves.
  const std::uint32_t use_count = e.use_count;
  e = sna_file_entry{};
  e.use_count = use_count;
  return SNA_OK;
}

// Fills an empty row with the smallest netlist: one page of each kind, nodes 1 and 2 and device 0.
// The row must have been cleaned first, or the new pages would be appended behind old ones.
sna_error_code sna_create_new_snf(std::uint32_t row) {
  sna_file_entry& e = *sna_file_table[row];
  e.header = std::make_unique<snf_header>(snf_header{1, 1, 1, 1, 3, 1, 1, 1, 0});
  e.hierarchy_pages.push_back(sna_new_block<snf_string_page>());
  e.symbol_pages.push_back(sna_new_block<snf_string_page>());
  e.node_pages.push_back(sna_new_block<snf_node_page>());
  e.name_pages.push_back(sna_new_block<snf_name_page>());
  e.device_blocks.push_back(sna_new_block<snf_device_block>());
  e.device_pointer_pages.push_back(sna_new_block<snf_device_pointer_page>());
  // Blocks are checked together at the end. On failure the row stays partly filled, and
  // sna_create_snf then releases it.
  if (!e.hierarchy_pages[0] || !e.symbol_pages[0] || !e.node_pages[0] || !e.name_pages[0] || !e.device_blocks[0] ||
      !e.device_pointer_pages[0])
    return SNA_NO_MEMORY;
  e.hierarchy_length = 1;
  e.symbol_length = 1;
  for (std::uint32_t constant : {1u, 2u}) (*e.node_pages[0])[constant].node_type = SNF_NODE_INTERNAL;
  // Device 0: type 0, no delays, pin count 0, all in zeroed words.
  (*e.device_pointer_pages[0])[0] = reinterpret_cast<snf_device*>(e.device_blocks[0]->words);
  e.has_tag_table = true;
  e.netlist_type = SNF_TIMING_NETLIST;
  return SNA_OK;
}

// Undoes a creation that failed halfway. The handle is cleaned first, while the row can still be
// looked up through it, and the use count is cleared last because sna_cleanup_file preserves it.
void sna_release_new_row(std::uint32_t row, sna_handle handle) {
  if (handle != SNA_NO_HANDLE) sna_cleanup_handle(handle);
  sna_file_entry& e = *sna_file_table[row];
  e.reader_count = 0;
  e.edit_flag = 0;
  e.editing_handle = SNA_NO_HANDLE;
  sna_cleanup_file(row);
  e.use_count = 0;
}

// --- Handles and netlists ----------------------------------------------------------------------

sna_error_code sna_create_snf(const char* path, std::uint16_t node_size, std::uint16_t device_size,
                              sna_handle* handle, HWND window) {
  *handle = SNA_NO_HANDLE;
  std::uint32_t row = 0;
  // One netlist per path: a second creation is refused and the caller gets no handle.
  if (sna_find_file(path, &row)) return SNA_IN_MEMORY;
  if (sna_error_code code = sna_get_file_table_entry(&row); code != SNA_OK) return code;
  sna_file_entry& e = *sna_file_table[row];
  e.path = std::string(path).substr(0, SNA_PATH_SIZE - 1);
  e.use_count = 1;  // holds the row while the handle is taken
  if (sna_error_code code = sna_create_handle(row, handle, window); code != SNA_OK) {
    sna_release_new_row(row, SNA_NO_HANDLE);
    return code;
  }
  if (sna_create_new_snf(row) != SNA_OK) {
    sna_release_new_row(row, *handle);
    *handle = SNA_NO_HANDLE;
    return SNA_NO_MEMORY;
  }
  // The new netlist starts unlocked, so its creator must call sna_begin_read and sna_begin_edit
  // before changing it.
  e.edit_flag = 0;
  e.editing_handle = SNA_NO_HANDLE;
  return sna_establish_data_spaces(*handle, node_size, device_size);
}

int sna_unload_snf(sna_handle handle) {
  if (!slot_in_use(handle) || sna_handles[handle].releasing) return 1;
  // Ending an edit sends messages, and a handler may unload this same handle again. The nested
  // call sees the flag and returns 1, so the use count drops only once.
  sna_handles[handle].releasing = true;
  // Saved now because sna_cleanup_handle clears the slot's file_row.
  const std::uint32_t row = sna_handles[handle].file_row;
  const sna_error_code released = sna_cleanup_handle(handle);
  if (row >= sna_file_table.size()) return 0;
  sna_file_entry& e = *sna_file_table[row];
  if (e.use_count > 0) --e.use_count;
  // Only the last user empties the row: with two handles the first unload takes the count from 2
  // to 1 and keeps the netlist.
  if (e.use_count == 0 && released == SNA_OK) return sna_cleanup_file(row) == SNA_OK ? 1 : 0;
  return released == SNA_OK ? 1 : 0;
}

// Swaps the content for an empty netlist while row, handles and edit lock stay in place.
sna_error_code sna_clear_snf(sna_handle handle) {
  if (!sna_valid_for_edit(handle, "sna_clear_snf")) return SNA_BAD_ARGUMENT;
  const std::uint32_t row = sna_row_of(handle);
  sna_file_entry& e = sna_entry_of(handle);
  // The lock is lifted for a moment because sna_cleanup_file refuses a locked row.
  e.reader_count = 0;
  e.edit_flag = 0;
  sna_cleanup_file(row);
  // One reader is the right number to restore: sna_begin_edit grants the edit lock only when the
  // editor is the sole reader.
  e.reader_count = 1;
  e.edit_flag = 1;
  e.editing_handle = handle;
  sna_error_code code = sna_create_new_snf(row);
  e.path.clear();
  // Other handles may be open on the row without a lock, and their data still describes the old
  // nodes and devices. Each space is cut to one zeroed page.
  sna_for_each_handle_on(row, [&](sna_handle, sna_handle_slot& slot) {
    for (sna_data_space* space : {&slot.node_data, &slot.device_data}) {
      if (space->record_size == 0) continue;
      space->blocks.resize(1);
      if (!space->blocks[0]) space->blocks[0] = sna_new_block<std::uint8_t>(SNA_PAGE_BYTES);
      // A failed page does not stop the loop; the remaining spaces are still reset and the error
      // is returned at the end.
      if (!space->blocks[0])
        code = SNA_NO_MEMORY;
      else
        std::memset(space->blocks[0].get(), 0, SNA_PAGE_BYTES);
    }
  });
  return code;
}

sna_error_code sna_cleanup() {
  if (sna_handles.empty() || sna_file_table.empty()) return SNA_OK;
  // Handles go before rows, as their locks would make sna_cleanup_file refuse. The size is read on
  // each turn because the messages sent may lengthen the table.
  for (std::size_t slot = 0; slot < sna_handles.size(); ++slot) {
    if (!slot_in_use(static_cast<sna_handle>(slot))) continue;
    if (sna_error_code code = sna_cleanup_handle(static_cast<sna_handle>(slot)); code != SNA_OK) return code;
  }
  for (std::uint32_t row = 0; row < sna_file_count; ++row) {
    // sna_cleanup_file carries the use count over, so it has to be zeroed before.
    sna_file_table[row]->use_count = 0;
    if (sna_error_code code = sna_cleanup_file(row); code != SNA_OK) return code;
  }
  sna_file_table.clear();
  sna_file_count = 0;
  sna_handles.clear();
  sna_handle_count = 0;
  sna_update_ptr_sna_handles(nullptr);
  return SNA_OK;
}

// --- Locks -------------------------------------------------------------------------------------

sna_error_code sna_begin_read(sna_handle handle) {
  if (!handle_names_row(handle, "sna_begin_read")) return SNA_BAD_ARGUMENT;
  sna_handle_slot& slot = sna_handles[handle];
  sna_file_entry& e = *sna_file_table[slot.file_row];
  // An editor shuts out new readers at once, without waiting and without an error report. This
  // test comes before the one below, so the editor itself also gets SNA_LOCKED.
  if (e.editing_handle != SNA_NO_HANDLE) return SNA_LOCKED;
  // Read locks do not nest: a handle holds at most one.
  if (slot.read_flag) {
    sna_internal_error(kSnaAlreadyReading, "sna_begin_read");
    return SNA_BAD_ARGUMENT;
  }
  if (e.reader_count >= SNA_MAX_READERS) {
    sna_internal_error(kSnaTooManyHandles, "sna_begin_read");
    return SNA_BAD_ARGUMENT;
  }
  slot.read_flag = 1;
  ++e.reader_count;
  return SNA_OK;
}

sna_error_code sna_end_read(sna_handle handle) {
  if (handle == SNA_NO_HANDLE || handle >= sna_handles.size()) {
    sna_internal_error(kSnaBadHandle, "sna_end_read");
    return SNA_BAD_ARGUMENT;
  }
  sna_handle_slot& slot = sna_handles[handle];
  if (slot.file_row >= sna_file_table.size()) {
    SNA_INCONSISTENT("sna_end_read");
    return SNA_BAD_ARGUMENT;
  }
  sna_file_entry& e = *sna_file_table[slot.file_row];
  if (!slot.read_flag) {
    sna_internal_error(kSnaLockNotHeld, "sna_end_read");
    return SNA_BAD_ARGUMENT;
  }
  // The edit lock rests on the read lock, so sna_end_edit has to come first.
  if (e.edit_flag) {
    SNA_INCONSISTENT("sna_end_read");
    return SNA_BAD_ARGUMENT;
  }
  slot.read_flag = 0;
  if (e.reader_count > 0) --e.reader_count;
  return SNA_OK;
}

// Raises a read lock to an edit lock, and the read lock stays held underneath.
sna_error_code sna_begin_edit(sna_handle handle) {
  if (!sna_valid_for_read(handle, "sna_begin_edit")) return SNA_BAD_ARGUMENT;
  sna_file_entry& e = sna_entry_of(handle);
  if (e.edit_flag) return SNA_LOCKED;
  // This handle is one of the readers, so more than 1 means somebody else reads. Nothing waits:
  // two readers that both want to edit are both refused until one ends its read.
  if (e.reader_count > 1) return SNA_OTHER_READERS;
  e.edit_flag = 1;
  e.editing_handle = handle;
  sna_handles[handle].edit_flag = 1;
  return SNA_OK;
}

sna_error_code sna_end_edit(sna_handle handle) {
  if (handle == SNA_NO_HANDLE || handle >= sna_handles.size()) {
    sna_internal_error(kSnaBadHandle, "sna_end_edit");
    return SNA_BAD_ARGUMENT;
  }
  const std::uint32_t row = sna_handles[handle].file_row;
  if (row >= sna_file_table.size()) {
    SNA_INCONSISTENT("sna_end_edit");
    return SNA_BAD_ARGUMENT;
  }
  sna_file_entry& e = *sna_file_table[row];
  if (!sna_handles[handle].edit_flag || e.editing_handle != handle) {
    sna_internal_error(kSnaLockNotHeld, "sna_end_edit");
    return SNA_BAD_ARGUMENT;
  }
  // The lock is cleared before the notice goes out, so a window can take a read lock from within
  // its handler.
  e.edit_flag = 0;
  e.editing_handle = SNA_NO_HANDLE;
  sna_handles[handle].edit_flag = 0;
  return sna_send_database_change(row);
}

// Requires both the slot's flag and a reader count above 0. An editor passes too, since it keeps
// its read lock.
int sna_valid_for_read(sna_handle handle, const char* operation) {
  if (!handle_names_row(handle, operation)) return 0;
  const sna_handle_slot& slot = sna_handles[handle];
  if (!slot.read_flag || sna_file_table[slot.file_row]->reader_count == 0) {
    sna_internal_error(kSnaLockNotHeld, operation);
    return 0;
  }
  return 1;
}

int sna_valid_for_edit(sna_handle handle, const char* operation) {
  if (!handle_names_row(handle, operation)) return 0;
  const sna_handle_slot& slot = sna_handles[handle];
  // The slot's flag and the row's editing handle must agree, so a reader of the same netlist does
  // not pass.
  if (!slot.edit_flag || sna_file_table[slot.file_row]->editing_handle != handle) {
    sna_internal_error(kSnaLockNotHeld, operation);
    return 0;
  }
  return 1;
}

// --- Notices to windows ------------------------------------------------------------------------

sna_error_code sna_send_database_change(std::uint32_t row) {
  if (row >= sna_file_table.size() || sna_file_table[row]->use_count == 0) {
    sna_internal_error(kSnaBadHandle, "sna_send_database_change");
    return SNA_BAD_ARGUMENT;
  }
  // Handlers may load, unload or lock: the table is read afresh each step.
  for (std::size_t slot = 0; slot < sna_handles.size(); ++slot) {
    // The window of the handle that made the change is told as well, and a window with two handles
    // on the row gets the message twice.
    if (sna_handles[slot].file_row != row || sna_handles[slot].window == nullptr) continue;
    SendMessageA(sna_handles[slot].window, SNA_MSG_FILE_CHANGED, SNA_SNF_FILE_TYPE, 0);
  }
  return SNA_OK;
}

// Asks the windows on a row whether the netlist may go; 0 means no. The second argument is not
// used, so the asking handle's own window is asked too.
int sna_send_unload_request(std::uint32_t row, sna_handle) {
  if (row >= sna_file_table.size()) {
    SNA_INCONSISTENT("sna_send_unload_request");
    return 0;
  }
  if (sna_file_table[row]->use_count == 0) {
    sna_internal_error(kSnaBadHandle, "sna_send_unload_request");
    return 0;
  }
  // A handler may empty the row, so the request points at this copy, which lives until the loop
  // ends.
  const std::string path = sna_file_table[row]->path;
  editor_file_request request{0, 0, path.c_str()};
  // With no window to ask, the answer is yes.
  int answer = 1;
  for (std::size_t slot = 0; slot < sna_handles.size(); ++slot) {
    if (sna_handles[slot].file_row != row || sna_handles[slot].window == nullptr) continue;
    answer = static_cast<int>(SendMessageA(sna_handles[slot].window, SNA_MSG_UNLOAD_FILE, 0,
                                           reinterpret_cast<LPARAM>(&request)));
    // The first refusal ends the round; windows asked earlier have agreed by then and are not told
    // of it.
    if (answer == 0) break;
  }
  return answer;
}

int sna_request_new_snf(sna_handle handle) {
  if (!sna_valid_for_read(handle, "sna_request_new_snf")) return 0;
  return sna_send_unload_request(sna_row_of(handle), handle);
}

// --- Pointer registry --------------------------------------------------------------------------

sna_error_code sna_register_ptr_sna_handles(void** variable) {
  if (registered_count == registered_handle_variables.size()) return SNA_REGISTRY_FULL;
  registered_handle_variables[registered_count++] = variable;
  *variable = sna_handles.empty() ? nullptr : sna_handles.data();
  return SNA_OK;
}

// Called after each change of the slots' address. sna_cleanup passes null, so the registered
// variables do not keep pointing at freed slots.
void* sna_update_ptr_sna_handles(void* value) {
  for (std::uint32_t i = 0; i < registered_count; ++i) *registered_handle_variables[i] = value;
  return value;
}
