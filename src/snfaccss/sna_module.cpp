// Module entry points, the library's allocator and its reporting.

#include <cstdarg>
#include <cstring>

#include "genlib/ge_alloc.h"
#include "genlib/ge_module.h"
#include "msgw/msg.h"
#include "snfaccss/sna_internal.h"

// Keeps the library's memory count and sends its messages. sna_alloc, sna_realloc and
// sna_free_func update the two global counters using the block sizes the allocator reports, and
// sna_confirm_cleanup expects the byte total to be back at 0. Both error functions go through
// report, which registers the string table before each message.
long sna_total_mem = 0;
long sna_num_allocs = 0;

// --- Module entry ----------------------------------------------------------------------------

int sna_DllEntry() { return 1; }

int sna_qls_attributes(mapp_attrib_rec* record) {
  if (record == nullptr) return 0;
  ge_fill_library_attributes(record, 27, 0x8000, 0x8000, "SNA");
  return 1;
}

int sna_qls_exit() {
  sna_cleanup();
  sna_kill_debug_name_list();
  return 1;
}

// --- Reporting -------------------------------------------------------------------------------

namespace {

msg_id report(msg_id id, va_list args) {
  sna_register_string_table();
  msg_vmsg(0, id, args);
  return id;
}

// "sna_store" for ".../src/snfaccss/sna_store.cpp".
std::string unit_of(const char* file) {
  std::string unit = file;
  // The directories must go before the extension is cut, or a dot in a directory name could be
  // taken for the one before the extension when the file name has none.
  if (std::size_t slash = unit.find_last_of('/'); slash != std::string::npos) unit.erase(0, slash + 1);
  if (std::size_t dot = unit.find_last_of('.'); dot != std::string::npos) unit.erase(dot);
  return unit;
}

}  // namespace

msg_id sna_internal_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
  return id;
}

msg_id sna_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
  return id;
}

// Reports and returns the code in one step, so a caller can write "return sna_refuse(operation)".
sna_error_code sna_refuse(const char* operation) {
  sna_internal_error(kSnaOutOfRange, operation);
  return SNA_BAD_ARGUMENT;
}

sna_error_code sna_out_of_memory() {
  sna_error(kSnaSysOutOfMemory);
  return SNA_NO_MEMORY;
}

void sna_report_inconsistency(const char* file, const char* operation, int line) {
  sna_internal_error(kSnaInconsistent, unit_of(file).c_str(), operation, line);
}

// --- Allocation ------------------------------------------------------------------------------

void* sna_alloc(std::size_t size) {
  // Null for size 0 is not a failure: nothing is reported or counted.
  if (size == 0) return nullptr;
  void* block = ge_alloc(size);
  if (block == nullptr) {
    sna_error(kSnaSysOutOfMemory);
    return nullptr;
  }
  // Counts the size the allocator reports, not the size asked for, so that freeing takes off the
  // same amount.
  sna_total_mem += static_cast<long>(ge_alloc_size(block));
  ++sna_num_allocs;
  return block;
}

void* sna_realloc(void* block, std::size_t size) {
  // Must be read before the call, since the old block may no longer exist afterwards.
  const long before = static_cast<long>(ge_alloc_size(block));
  void* grown = ge_realloc(block, size);
  // On failure both counters stay as they were.
  if (grown == nullptr) {
    sna_error(kSnaSysOutOfMemory);
    return nullptr;
  }
  // Growing a null block is a new allocation; otherwise only the size difference is added, which
  // is negative when the block shrinks.
  if (block == nullptr) ++sna_num_allocs;
  sna_total_mem += static_cast<long>(ge_alloc_size(grown)) - before;
  return grown;
}

void sna_free_func(void** block) {
  if (*block == nullptr) return;
  // The size has to be taken while the block still exists, so the counters are updated before the
  // release.
  sna_total_mem -= static_cast<long>(ge_alloc_size(*block));
  --sna_num_allocs;
  ge_free_alloc_ptr(block);
}

int sna_confirm_cleanup(int value) {
  // A total other than 0 is reported but does not change the result; value is passed through
  // either way.
  if (sna_total_mem != 0) SNA_INCONSISTENT("sna_confirm_cleanup");
  return value;
}
