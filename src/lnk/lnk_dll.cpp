// Module entry points of the SNF linker and the services every part of it
// uses: counted allocation, messages (internal errors optionally turned
// into debug text), SNF result codes as messages, record-kind tests, and
// small helpers over the linked netlist.

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <strings.h>

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "lnk/lnk_internal.h"

namespace {

// Both pointers stay null until lnk_qls_init hands their addresses to the db registration calls.
// The registration keeps the address, so the variables must have static lifetime.
db_record** lnk_db_record_ptr = nullptr;
const db_record_info_t* lnk_db_record_info = nullptr;

constexpr const char* kVersion = "Version 1.0 2027-01-15";
constexpr const char* kFullVersion = "Version 1.0 rc1 2027-01-15";

// Sticky: report sets it for messages sent through either lnk_message or lnk_internal_error, and
// only lnk_forget_errors clears it.
bool error_sent = false;
lnk_report_observer observer = nullptr;

// An id whose letter yields MSG_TYPE_NONE counts as an error too, so an unclassified message
// cannot pass unnoticed.
bool counts_as_error(msg_id id) {
  const msg_type type = msg_type_of_letter(id);
  return type == MSG_TYPE_ERROR || type == MSG_TYPE_FATAL || type == MSG_TYPE_INTERNAL || type == MSG_TYPE_NONE;
}

// The flag and the observer come before the reporting call, so both take effect whatever
// eh_report_vmsg returns. That result tells the caller whether to run mdp_check_errors. The caller
// still owns args and must end it.
bool report(msg_id id, va_list args) {
  lnk_register_string_table();
  if (counts_as_error(id)) error_sent = true;
  if (observer != nullptr) observer(id);
  return eh_report_vmsg(id, args);
}

// The path of the netlist an SNF result concerns.
std::string path_of(int entry) {
  // An entry outside the table stands for the linked netlist: the helpers below pass -1 and so get
  // lnk_linked_path().
  if (entry >= 0 && entry < static_cast<int>(lnk_subnets.size())) return lnk_subnets[static_cast<std::size_t>(entry)].snf_path;
  return lnk_linked_path();
}

}  // namespace

int lnk_DllEntry() { return 1; }

int lnk_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 79, 0x8000, 0x8000, "LNK");
  return 1;
}

int lnk_qls_init(HWND, HWND, HINSTANCE) {
  lnk_register_string_table();
  db_register_ptr_db_record_ptr(&lnk_db_record_ptr);
  db_register_ptr_db_record_info(&lnk_db_record_info);
  return 1;
}

// --- Allocation -----------------------------------------------------------------------------

void* lnk_alloc(std::size_t size) {
  if (size == 0) {
    LNK_REFUSED("size != 0");
    return nullptr;
  }
  void* block = ge_alloc(size);
  if (block == nullptr) {
    lnk_message(LNK_F_OUT_OF_MEMORY);
    return nullptr;
  }
  // Counts the size the allocator reports for the block, not the size asked for, so that
  // lnk_free_ptr can subtract the same figure without being told the request.
  lnk_total_memory += static_cast<long>(ge_alloc_size(block));
  ++lnk_alloc_count;
  return block;
}

void lnk_free_ptr(void** pointer) {
  if (*pointer == nullptr) {
    LNK_REFUSED("*pptr != NULL");
    return;
  }
  // The size has to be read first, since the block can no longer be asked once it is freed. If
  // freeing fails, both counters keep their values.
  const long size = static_cast<long>(ge_alloc_size(*pointer));
  if (ge_free_alloc_ptr(pointer) != 0) {
    LNK_IMPOSSIBLE();
    return;
  }
  lnk_total_memory -= size;
  --lnk_alloc_count;
}

// --- Messages ---------------------------------------------------------------------------------

void lnk_message(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const bool count = report(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);
}

void lnk_internal_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  // In debug mode the original id reaches neither the error flag nor the observer. The text is
  // formatted here and sent as two other messages, whose own ids are what report sees.
  if (lnk_internal_to_debug) {
    char text[EH_STRING_SIZE + 1] = "";
    char stripped[EH_STRING_SIZE + 1] = "";
    eh_get_vstring(text, id, args);
    va_end(args);
    msg_strip_msg_names(stripped, text);
    lnk_message(LNK_D_INTERNAL, "(Internal): ");
    lnk_message(LNK_A_INTERNAL_TEXT, stripped);
  } else {
    const bool count = report(id, args);
    va_end(args);
    if (count) mdp_check_errors(id);
  }
  mdp_AdvanceClock();
}

// Reduces a source path to its base name without the last extension: "src/lnk/lnk_dll.cpp" gives
// "lnk_dll". The result lives in one static buffer, so the next call overwrites it, and names are
// cut at 63 characters.
const char* lnk_unit(const char* file) {
  const char* slash = std::strrchr(file, '/');
  static char unit[64];
  std::strncpy(unit, slash != nullptr ? slash + 1 : file, sizeof unit - 1);
  unit[sizeof unit - 1] = '\0';
  if (char* dot = std::strrchr(unit, '.'); dot != nullptr) *dot = '\0';
  return unit;
}

// The code is stored before any message goes out, and also for the codes that print nothing here.
// Entry is an index into lnk_subnets, or -1 for the linked netlist.
void lnk_report_sna_error(int code, int entry) {
  lnk_sna_error = code;
  const std::string path = path_of(entry);
  switch (code) {
    case SNA_BAD_ARGUMENT:
    case SNA_NO_MEMORY: break;  // the SNF library has said so itself
    case SNA_NO_FILE: lnk_message(LNK_F_NO_FILE, path.c_str()); break;
    case SNA_BAD_VERSION: lnk_message(LNK_F_BAD_VERSION, path.c_str()); break;
    case SNA_BAD_FORMAT: lnk_message(LNK_F_WRITE_ERROR, path.c_str()); break;
    // Names the linked netlist whatever entry was passed.
    case SNA_CANT_CREATE: lnk_message(LNK_F_CANT_CREATE, lnk_linked_path().c_str()); break;
    default: LNK_IMPOSSIBLE(); break;
  }
}

bool lnk_error_reported() { return error_sent; }
void lnk_forget_errors() { error_sent = false; }
// Holds one observer at a time; null turns observation off.
void lnk_set_report_observer(lnk_report_observer o) { observer = o; }

const char* lnk_version_text() {
  // The setting is read on each call. The short text is the default when it is absent or is
  // anything but "on" in any letter case.
  const char* full = ge_get_cfg("FULL_VERSION");
  return full != nullptr && strcasecmp(full, "on") == 0 ? kFullVersion : kVersion;
}

// --- Record kinds -------------------------------------------------------------------------------

int lnk_is_port_record(std::int32_t id) {
  // Validity is tested before db_ptr is dereferenced. An invalid id gives 0, which also ends the
  // port scans in lnk_mark_netlist_ids and lnk_create_stub_names.
  if (!db_is_valid_record(id)) return 0;
  switch (db_ptr(id)->type) {
    case DBRT_IOPORT: case DBRT_IPORT: case DBRT_OPORT: case DBRT_PORT: case DBRT_MACHINE_OPORT:
    case DBRT_MACHINE_IPORT:
      return 1;
    default: return 0;
  }
}

int lnk_is_small_gate(std::int32_t id) {
  if (!db_is_valid_record(id)) return 0;
  switch (db_ptr(id)->type) {
    case DBRT_CARRY: case DBRT_CASCADE: case DBRT_EXP: case DBRT_MCELL: case DBRT_NOT: case DBRT_SCLK:
    case DBRT_SOFT: case DBRT_TRI: case DBRT_WIRE: case DBRT_GLOBAL: case DBRT_LCELL:
      return 1;
    default: return 0;
  }
}

// --- The linked netlist -------------------------------------------------------------------------------

const snf_header* lnk_linked_header() {
  return lnk_linked_handle != SNA_NO_HANDLE ? sna_get_header(lnk_linked_handle) : nullptr;
}

// Id 0 means no node and gives null without asking the library, so callers can pass on an
// unconnected pin as it is.
snf_node* lnk_node(std::uint32_t node) { return node != 0 ? sna_map_node(node, lnk_linked_handle) : nullptr; }

snf_device* lnk_device(std::uint32_t device) {
  return device != 0 ? sna_map_device(device, lnk_linked_handle) : nullptr;
}

// Returns 0 after reporting a failure; lnk_drive and the delete helpers ignore 0, so the result
// can be passed on unchecked. lnk_node_id keeps the last id that succeeded.
std::uint32_t lnk_new_node() {
  std::uint32_t id = 0;
  if (const int code = sna_add_node(&id, SNF_NODE_INTERNAL, SNF_ATTR_BURIED, 0, lnk_linked_handle); code != SNA_OK) {
    lnk_report_sna_error(code, -1);
    return 0;
  }
  lnk_node_id = id;
  return id;
}

std::uint32_t lnk_new_device(std::uint32_t type, std::uint32_t pin_count) {
  static const std::uint32_t delays[1] = {0};
  // Pins start at 0, unconnected. At least one element is kept because data() of an empty vector
  // may be null; the device still gets pin_count pins.
  const std::vector<std::uint32_t> pins(std::max<std::uint32_t>(pin_count, 1), 0);
  std::uint32_t id = 0;
  if (const int code = sna_add_device(type, 1, delays, pin_count, pins.data(), &id, lnk_linked_handle); code != SNA_OK) {
    lnk_report_sna_error(code, -1);
    return 0;
  }
  lnk_device_id = id;
  return id;
}

void lnk_set_pin(std::uint32_t device, std::uint32_t pin, std::uint32_t node) {
  if (snf_device* d = lnk_device(device); d != nullptr && pin < d->pin_count()) d->pins()[pin] = node;
}

// Returns 0 alike for an unconnected pin, a pin past the end and a missing device.
std::uint32_t lnk_get_pin(std::uint32_t device, std::uint32_t pin) {
  const snf_device* d = lnk_device(device);
  return d != nullptr && pin < d->pin_count() ? d->pins()[pin] : 0;
}

std::uint32_t lnk_pin_count_of(std::uint32_t device) {
  const snf_device* d = lnk_device(device);
  return d != nullptr ? d->pin_count() : 0;
}

std::uint32_t lnk_device_type(std::uint32_t device) {
  const snf_device* d = lnk_device(device);
  return d != nullptr ? d->type : 0;
}

// Pin 0 is the output. Both directions of the link are written together, so that
// lnk_driver_of(node) agrees with the device's pin 0. A former driver's pin is not touched.
void lnk_drive(std::uint32_t device, std::uint32_t node) {
  if (device == 0 || node == 0) return;
  lnk_set_pin(device, 0, node);
  if (snf_node* n = lnk_node(node); n != nullptr) n->device = device;
}

std::uint32_t lnk_driver_of(std::uint32_t node) {
  const snf_node* n = lnk_node(node);
  return n != nullptr ? n->device : 0;
}

void lnk_set_node_kind(std::uint32_t node, std::uint8_t type, std::uint8_t attribute) {
  if (snf_node* n = lnk_node(node); n != nullptr) {
    n->node_type = type;
    n->node_attribute = attribute;
  }
}

void lnk_delete_device(std::uint32_t device) {
  if (device == 0) return;
  if (const int code = sna_delete_device(device, lnk_linked_handle); code != SNA_OK) lnk_report_sna_error(code, -1);
}

void lnk_delete_node(std::uint32_t node) {
  if (node == 0) return;
  if (const int code = sna_delete_node(node, lnk_linked_handle); code != SNA_OK) lnk_report_sna_error(code, -1);
}

// The search yields a name record id, which must be mapped to reach its node. SNA_NO_HANDLE
// selects the linked netlist, and 0 means that no such name was found.
std::uint32_t lnk_node_named(const std::string& text, sna_handle handle) {
  const sna_handle h = handle != SNA_NO_HANDLE ? handle : lnk_linked_handle;
  const std::uint32_t name = sna_find_name(0, text.c_str(), h);
  const snf_name* n = name != 0 ? sna_map_name(name, h) : nullptr;
  return n != nullptr ? n->node : 0;
}

// A missing reference and a failed read both give an empty string, which the port scans test for.
std::string lnk_db_string(std::int32_t id, std::uint32_t reference) {
  char text[LNK_PATH_SIZE] = "";
  if (reference == 0 || !db_get_string(text, id, reference)) return std::string();
  return text;
}

std::string lnk_hpath_of_primitive(std::int32_t id) {
  char path[LNK_PATH_SIZE] = "";
  db_get_hpath_of_primitive(path, id);
  return path;
}

std::string lnk_default_hpath(std::int32_t id) {
  char path[LNK_PATH_SIZE] = "";
  db_get_default_hpath_of_node(path, id);
  return path;
}
