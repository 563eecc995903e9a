// The result of the Edit Ports/Parameters dialog: a parameterized symbol's
// parameters and ports as the dialog leaves them, read back by object
// editing through the accessors below.  Names, masks, values and module
// names are kept whole up to 2,047 characters.
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::size_t LPM_PMF_TEXT_MAX = 2047;

struct lpm_pmf_port {
  std::string name;
  std::string mask;   // H"digits" (the bare digits once the changed-port walk visited it)
  int mask_kind = 0;  // 0 All, 1 None, 2 a mask value
  int used = 0;
  int flags = 0;
  int status = 3;  // 3 unchanged, 1 changed
  std::uint16_t stub_id = 0;
  int list_index = 0;
  bool visited = false;
  lpm_pmf_port* next = nullptr;
};

struct lpm_pmf_prop {
  std::string name;
  std::string value;
  int has_value = 0;
  int origin = 0;  // 0 the symbol's own list, 1 added for this instance
  int status = 3;  // 3 unchanged, 1 changed, 2 added
  lpm_pmf_prop* next = nullptr;
};

struct lpm_pmf {
  std::string module_name;
  lpm_pmf_prop* props = nullptr;
  lpm_pmf_port* ports = nullptr;
  lpm_pmf_port* cursor = nullptr;
  int result = 0;  // 1 OK, 3 cancelled
};

// A new empty record for the symbol name; it becomes the current one.
lpm_pmf* lpm_pmf_begin(const char* name);
// The record most recently begun (null once destroyed).
lpm_pmf* lpm_pmf_current();
// A parameter in front of the list, unchanged; no value when has_value is 0.
lpm_pmf* lpm_pmf_add_property(lpm_pmf* record, const char* name, const char* value, int has_value, int origin);
// A port in front of the list, unchanged; a mask not beginning with H is
// stored as H"mask", none as empty.
lpm_pmf* lpm_pmf_add_port(lpm_pmf* record, const char* name, std::uint16_t stub_id, int mask_kind, const char* mask,
                          int used, int flags);
// The first parameter of the origin behind `after` (from the head for null).
lpm_pmf_prop* lpm_pmf_search_next_prop_with_type(lpm_pmf* record, lpm_pmf_prop* after, int origin);
// The same with its name, value and value flag (untouched when none).
lpm_pmf_prop* lpm_pmf_get_next_property(lpm_pmf* record, lpm_pmf_prop* after, const char** name,
                                        const char** value, int* has_value, int origin);
// The walk over the changed ports; each port it stops on has its mask
// reduced to the bare digits.
lpm_pmf_port* lpm_pmf_get_first_changed_port(lpm_pmf* record);
lpm_pmf_port* lpm_pmf_get_next_changed_port(lpm_pmf* record, lpm_pmf_port* port);
// The walk's current port: its status (1 changed), 4 when there is none.
int lpm_pmf_get_changed_port(lpm_pmf* record, lpm_pmf_port* port, lpm_pmf_port** port_out, std::uint16_t* stub_id,
                             int* mask_kind, const char** mask, int* used);
void lpm_pmf_destroy(lpm_pmf* record);
