// Timing requirement texts: a node's required delays and clock frequency,
// written in assignments as comma-separated items such as
// TPD=10ns,FREQUENCY=50MHz,CUT=cut.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int GE_TIMING_FIELD_SIZE = 17;  // a time text: 16 characters

struct ge_timing_struct {
  char tpd[GE_TIMING_FIELD_SIZE];   // point-to-point delay; empty when not given
  char tco[GE_TIMING_FIELD_SIZE];   // clock-to-output delay
  char tsu[GE_TIMING_FIELD_SIZE];   // set-up time
  char fmax[GE_TIMING_FIELD_SIZE];  // clock frequency (normally in MHz)
  std::int32_t cut;                 // 1 when the timing paths are cut
};
static_assert(offsetof(ge_timing_struct, tco) == 17);
static_assert(offsetof(ge_timing_struct, tsu) == 34);
static_assert(offsetof(ge_timing_struct, fmax) == 51);
static_assert(offsetof(ge_timing_struct, cut) == 68);
static_assert(sizeof(ge_timing_struct) == 72);

// Trims text in place and gives a bare number the default unit (the buffer
// has room for 3 more characters); 1 when it is then empty or a valid time.
int ge_validate_time_string(char* text, int default_unit);
// Fills rec from a requirement text; 1 on success, else 0 with a message in
// error_text (128 bytes).  Stored times always carry their unit.
int ge_timing_string_to_struct(const char* text, ge_timing_struct* rec, char* error_text);
// Writes rec as a requirement text into text, a buffer of limit bytes.
void ge_timing_struct_to_string(const ge_timing_struct* rec, char* text, int limit);
