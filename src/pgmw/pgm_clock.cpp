// The programmer's clock: one monotonic millisecond clock that times every
// wait (tests put their own in its place), and the operation timer with
// its date texts in local time.

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "pgmw/pgm_internal.h"

namespace {

std::uint64_t system_clock_ms() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

pgm_clock_fn clock_in_force = system_clock_ms;

// The C library's date text of a time (24 characters and a line end).
void date_text(std::time_t t, char* out, std::size_t size) {
  std::tm parts{};
  localtime_r(&t, &parts);
  char text[64];
  asctime_r(&parts, text);
  std::snprintf(out, size, "%s", text);
}

// The date text with its line end replaced by a blank and the standard
// time-zone name in upper case after it.
void date_with_zone(pgm_timer_record* r) {
  tzset();
  date_text(std::time(nullptr), r->text, sizeof r->text);
  if (char* end = std::strchr(r->text, '\n')) *end = ' ';
  const std::size_t n = std::strlen(tzname[0]);
  void* zone = pgm_alloc(n + 1);
  if (zone == nullptr) {
    pgm_message(PGM_S_NO_MEMORY);
    r->text[0] = '\0';
    return;
  }
  char* z = static_cast<char*>(zone);
  for (std::size_t k = 0; k < n; ++k) z[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(tzname[0][k])));
  std::strncat(r->text, z, sizeof r->text - std::strlen(r->text) - 1);
  pgm_free(&zone);
}

}  // namespace

std::uint64_t pgm_clock_ms() { return clock_in_force(); }

pgm_clock_fn pgm_set_clock(pgm_clock_fn clock) {
  const pgm_clock_fn old = clock_in_force;
  clock_in_force = clock != nullptr ? clock : system_clock_ms;
  return old;
}

const char* pgm_timer(int kind, pgm_timer_record* r) {
  switch (kind) {
    case 0: date_with_zone(r); break;
    case 1:
      r->start_time = std::time(nullptr);
      r->stop_time = r->elapsed = 0;
      r->hours = r->minutes = r->seconds = 0;
      date_text(r->start_time, r->text, sizeof r->text);
      break;
    case 2:
      r->stop_time = std::time(nullptr);
      date_text(r->stop_time, r->text, sizeof r->text);
      break;
    case 3:
      r->elapsed = r->stop_time - r->start_time;
      r->hours = static_cast<int>(r->elapsed / 3600);
      r->minutes = static_cast<int>(r->elapsed % 3600 / 60);
      r->seconds = static_cast<int>(r->elapsed % 60);
      break;
    default: pgm_internal_error("pgmroot", "pgm_timer");
  }
  return r->text;
}
