// Module entries of the drawing utilities and the small helpers the graphic
// editors share: sheet sizes by letter, move directions, trimming and the
// bus-name test, and the date of title blocks.

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "gedw/ged_internal.h"

namespace {

// Width and height of the sheets 'A' to 'H' in drawing units.
constexpr ged_size sheet_size_tab[8] = {
    {616, 472}, {952, 616}, {1232, 952}, {1904, 1232}, {2464, 1904}, {3808, 2464}, {4928, 3808}, {7992, 7992},
};

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

int gedutil_DllEntry() { return 1; }

int gedutil_qls_attributes(mapp_attrib_rec* record) {
  if (record == nullptr) return 0;
  ge_fill_library_attributes(record, 48, 32768, 32768, "GED");
  return 1;
}

int gedutil_qls_init(HWND, HWND, HINSTANCE) {
  ged_register_string_table();
  ged_u_mem_init();
  ged_u_err_init();
  ged_u_io_init();
  return 1;
}

int gedutil_qls_exit() {
  ged_u_io_end();
  ged_u_err_end();
  ged_u_mem_end();
  return 1;
}

int ged_u_gen_sheet_size_from_name(int letter, ged_size* size) {
  int c = letter & 0x7F;
  ged_size s = sheet_size_tab[7];
  if (c >= 'A' && c <= 'H') s = sheet_size_tab[c - 'A'];
  if (c >= 'a' && c <= 'h') s = {sheet_size_tab[c - 'a'].height, sheet_size_tab[c - 'a'].width};
  if (size != nullptr) *size = s;
  return letter;
}

int ged_u_gen_get_move_type(std::int32_t x, std::int32_t y) {
  int bits = 0;
  if (x < 0) bits |= 1;
  if (x > 0) bits |= 4;
  if (y > 0) bits |= 2;
  if (y < 0) bits |= 8;
  return bits;
}

void ged_u_gen_remove_space(char** text) {
  if (text == nullptr || *text == nullptr) return;
  char* s = *text;
  while (is_white(*s)) ++s;
  std::size_t n = std::strlen(s);
  while (n > 0 && is_white(s[n - 1])) s[--n] = '\0';
  *text = s;
}

bool ged_u_gen_is_bus_name(const char* name) {
  if (name == nullptr) return false;
  const char* open = std::strchr(name, '[');
  if (open == nullptr) return false;
  const char* dots = std::strstr(open + 1, "..");
  return dots != nullptr && std::strchr(dots + 2, ']') != nullptr;
}

namespace {

long long pinned_clock = 0;  // seconds since 1970; 0: the system's clock

}  // namespace

char* ged_u_gen_get_time_and_date(char* buffer) {
  if (buffer == nullptr) return buffer;
  // SOURCE_DATE_EPOCH pins the clock for reproducible files.
  std::time_t now = pinned_clock != 0 ? static_cast<std::time_t>(pinned_clock) : std::time(nullptr);
  if (pinned_clock == 0) {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    char* end = nullptr;
    const long long seconds = epoch != nullptr ? std::strtoll(epoch, &end, 10) : 0;
    if (epoch != nullptr && end != epoch && *end == '\0' && seconds > 0) now = static_cast<std::time_t>(seconds);
  }
  std::tm parts{};
  gmtime_r(&now, &parts);
  if (std::strftime(buffer, 32, "%Y-%m-%d", &parts) == 0) buffer[0] = '\0';
  return buffer;
}

void ged_u_gen_set_clock(long long seconds) { pinned_clock = seconds; }
