// What the memory file readers and writers share: module state, message
// reporting through the caller's callbacks, digit conversions, version line.
#include <cstdarg>
#include <strings.h>

#include <cstring>

#include "genlib/ge_cfg.h"
#include "genlib/ge_mif.h"
#include "genlib/ge_module.h"

// Keeps the state of one memory file operation in globals and reports its messages through the
// caller's two callbacks. ge_ram_begin installs the callbacks, file name and line and clears the
// error count, so it has to run before ge_ram_display_error reports for a new file.
// ge_ram_begin_write chains the argument check, that setup and the creation of a temporary file.
ge_ram_message_func ge_ram_message = nullptr;
ge_ram_location_func ge_ram_location = nullptr;
char ge_ram_file_name[1025] = "";
int ge_ram_line = 0;
unsigned char* ge_ram_ret_content = nullptr;
unsigned ge_ram_num_bytes = 0;
int ge_ram_width = 0;
unsigned ge_ram_depth = 0;
int ge_mif_state = GE_MIF_IDLE;
unsigned ge_mif_bits = 0;

namespace {

int error_count = 0;

void ge_ram_message_add_location() {
  msg_location location;
  // Clearing the whole struct also supplies the terminator, since strncpy below leaves the last
  // byte of file untouched.
  std::memset(&location, 0, sizeof location);
  location.kind = MSG_SRC_TEXT;
  location.line = ge_ram_line;
  location.column = 1;
  std::strncpy(location.file, ge_ram_file_name, sizeof location.file - 1);
  ge_ram_location(&location);
}

}  // namespace

// Rounds up to whole bytes: width 8 gives 1, width 9 gives (9 + 7) / 8 = 2.
unsigned ge_ram_get_bytes_per_word(int width) { return width <= 0 ? 0 : static_cast<unsigned>(width + 7) / 8; }

void ge_ram_display_error(msg_id id, ...) {
  // The top byte of the id is a severity letter; E and F count as errors, even when no callbacks
  // are installed.
  char type = static_cast<char>(id >> 24);
  if (type == 'E' || type == 'F') ++error_count;
  if (ge_ram_location == nullptr || ge_ram_message == nullptr) return;
  // The location goes out first, so the caller has it when the message arrives.
  ge_ram_message_add_location();
  va_list args;
  va_start(args, id);
  ge_ram_message(id, args);
  va_end(args);
}

int ge_ram_error_count() { return error_count; }

void ge_ram_begin(const char* path, int line, ge_ram_message_func message, ge_ram_location_func location) {
  ge_ram_message = message;
  ge_ram_location = location;
  ge_ram_line = line;
  error_count = 0;
  std::strncpy(ge_ram_file_name, path ? path : "", sizeof ge_ram_file_name - 1);
  // strncpy writes no terminator when the path fills the space; longer paths are cut to 1024
  // characters.
  ge_ram_file_name[sizeof ge_ram_file_name - 1] = '\0';
}

bool ge_ram_check_args(const void* array, const char* array_condition, unsigned ram_depth, int ram_width,
                       unsigned num_bytes, ge_ram_message_func message, ge_ram_location_func location) {
  // The first failed condition wins. The size product is taken in 64 bits: 1073741824 words of 4
  // bytes would wrap to 0 in 32.
  const char* failed = nullptr;
  if (array == nullptr) failed = array_condition;
  else if (std::uint64_t{num_bytes} < std::uint64_t{ram_depth} * ge_ram_get_bytes_per_word(ram_width))
    failed = "num_bytes >= ram_depth * bytes_per_word";
  else if (message == nullptr) failed = "message_func != NULL";
  else if (location == nullptr) failed = "location_func != NULL";
  if (failed == nullptr) return true;
  // Reported this way because the callbacks may be the very arguments that failed.
  ge_internal_error(GE_RAM_FAILED_CHECK, failed, "geramlx", __LINE__);
  return false;
}

// Writes two characters, high digit first, and no terminator: 60 becomes "3c".
void ge_byte_to_hex_ascii(unsigned char byte, char* out) {
  static const char digits[] = "0123456789abcdef";
  out[0] = digits[byte >> 4];
  out[1] = digits[byte & 0xF];
}

unsigned char ge_hex_ascii_2_byte(const char* p) {
  char c = *p;
  if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned char>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned char>(c - 'A' + 10);
  // The inner cast keeps characters above 127 from being passed as negative numbers. The 0
  // returned next looks like a valid digit; just the error count tells them apart.
  ge_ram_display_error(GE_RAM_BAD_HEX_DIGIT, static_cast<int>(static_cast<unsigned char>(c)));
  return 0;
}

unsigned char ge_hex_get_byte(const char* p) {
  unsigned high = ge_hex_ascii_2_byte(p);
  unsigned low = ge_hex_ascii_2_byte(p + 1);
  return static_cast<unsigned char>(high * 16 + low);
}

const char* ge_ram_version_text() {
  const char* full = ge_get_cfg("FULL_VERSION");
  bool long_form = full != nullptr && strcasecmp(full, "on") == 0;
  return long_form ? "Quellis Version 1.0, full version" : "Quellis Version 1.0";
}

std::FILE* ge_ram_begin_write(const char* path, unsigned ram_depth, int ram_width, const unsigned char* byte_array,
                              unsigned num_bytes, ge_ram_message_func message, ge_ram_location_func location,
                              std::string* temp) {
  if (!ge_ram_check_args(byte_array, "byte_array != NULL", ram_depth, ram_width, num_bytes, message, location))
    return nullptr;
  // Must precede the file creation, whose failure is reported through the callbacks set here.
  ge_ram_begin(path, 0, message, location);
  std::FILE* f = path ? ge_ram_create_temp(path, temp) : nullptr;
  if (f == nullptr) ge_ram_display_error(GE_RAM_CANNOT_CREATE, path ? path : "");
  return f;
}
