// The first passes of the ODF compiler: the NETLIST, TITLE and PART records
// in slots 0 to 2 and one pin record per declared pin.  Inputs and outputs
// that share a name become one bidirectional pin; outputs of buried
// primitives get no pin record; pins with illegal characters get a legal
// replacement name that later passes look up.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

#include "errhand/eh.h"
#include "genlib/ge_debug.h"
#include "genlib/ge_logopt.h"
#include "genlib/ge_string.h"
#include "genlib/ge_style.h"
#include "odftonet/an_internal.h"

namespace {

constexpr std::size_t kReplacementMax = 30;
constexpr std::size_t kReplacementSize = 32;
// The options a new PART record leaves to their defaults.
constexpr int kDefaultOptions[] = {GE_AT_ASSIGN_GLOBAL_CLOCK, GE_AT_ASSIGN_GLOBAL_CLEAR, GE_AT_ASSIGN_GLOBAL_PRESET,
                                   GE_AT_ASSIGN_GLOBAL_OE,    GE_AT_ASSIGN_PERIPH_REG,   GE_AT_PARALLEL_EXPANDERS,
                                   GE_AT_SECURITY,            GE_AT_TURBO_BIT};
constexpr int kOptionNotSet = 2;

bool legal_pin_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '/' || c == '_';
}

void advance() {
  an_mdp_clock();
  if (an_Treeptr != nullptr) an_Treeptr = an_Treeptr->next;
}

bool at(int symbol) { return an_Treeptr != nullptr && an_Treeptr->symbol == symbol; }

// Moves to the next pin name or the element that ends the list.
void next_entry(int list_end) {
  advance();
  while (an_Treeptr != nullptr && !at(AN_PIN_NAME) && !at(list_end)) advance();
}

bool is_pin_type(std::int32_t type) { return type == DBRT_INPUT || type == DBRT_OUTPUT || type == DBRT_BIDIR; }

// The name a pin entry uses: checked, replaced when bad; into out.
void entry_name(const char* text, long line, char* out) {
  char name[AN_PATH_SIZE];
  ge_strncpy(name, text, sizeof name);
  bool cut = false;
  if (an_isBadName(name, line, &cut)) {
    an_make_QLS_pin_name(name, out, cut);
  } else {
    ge_strncpy(out, name, kReplacementSize + 1);
  }
}

bool symbol_declared(std::int32_t symbol) {
  for (std::int32_t slot = 3; slot <= an_RI; ++slot)
    if (is_pin_type(an_record(slot)->type) && an_rec<db_pin>(slot)->n.symbol == static_cast<std::uint32_t>(symbol))
      return true;
  return false;
}

std::int32_t new_pin(std::int32_t type, std::int32_t symbol, long line) {
  const std::int32_t slot = an_new_record(type);
  db_pin* pin = an_rec<db_pin>(slot);
  pin->n.net_id = slot;
  pin->n.line = static_cast<std::int32_t>(line);
  pin->n.symbol = static_cast<std::uint32_t>(symbol);
  return slot;
}

// Takes the level and pin-number elements of an entry into the pin record.
void entry_details(std::int32_t slot, bool with_level) {
  if (with_level && at(AN_PIN_LEVEL)) {
    an_rec<db_pin>(slot)->pin_default = strcasecmp(an_text(an_Treeptr), "GND") == 0 ? -1 : 1;
    advance();
  }
  if (at(AN_PIN_NUMBER)) {
    an_rec<db_pin>(slot)->pin_assignment = static_cast<std::uint32_t>(an_get_symtable_offset(an_text(an_Treeptr)));
    advance();
  }
}

// True when the network makes `name` the output of a buried primitive.
bool an_buried_node(const char* name) {
  for (const pg_tree* e = an_head_ptr; e != nullptr && e->next != nullptr; e = e->next) {
    const pg_tree* p = e->next;
    if (e->symbol != AN_NODE || (p->symbol != AN_CLASS_226 && p->symbol != AN_CLASS_238)) continue;
    if (std::toupper(static_cast<unsigned char>(an_text(p)[0])) != 'N') continue;
    if (strcasecmp(an_text(e), name) == 0) return true;
  }
  return false;
}

// The name test of an output entry: 1 a repeat, else 0 with *bidir_slot the
// input pin it joins (0 none).
int an_check_bidir_and_repeat(std::int32_t symbol, std::int32_t last_slot, int* repeated, std::int32_t* bidir_slot,
                              std::int32_t first_output_slot) {
  *repeated = 0;
  *bidir_slot = 0;
  for (std::int32_t slot = 3; slot < first_output_slot; ++slot) {
    db_pin* pin = an_rec<db_pin>(slot);
    if (pin->n.symbol != static_cast<std::uint32_t>(symbol)) continue;
    if (pin->n.h.type == DBRT_BIDIR) {
      *repeated = 1;
    } else {
      pin->n.h.type = DBRT_BIDIR;
      *bidir_slot = slot;
    }
    return *repeated;
  }
  for (std::int32_t slot = first_output_slot; slot <= last_slot; ++slot)
    if (an_rec<db_pin>(slot)->n.symbol == static_cast<std::uint32_t>(symbol)) *repeated = 1;
  return *repeated;
}

// 0 for OFF, 1 for another value, 2 when the option has no value.
int an_opt_value(int* value) {
  advance();
  *value = 2;
  if (!at(AN_OPTION_VALUE)) return *value;
  *value = strcasecmp(an_text(an_Treeptr), "OFF") == 0 ? 0 : 1;
  advance();
  return *value;
}

// The option code an option value gives (0 on, 1 off, 2 not set).
int option_code(int value) { return value == 2 ? kOptionNotSet : value == 0 ? 1 : 0; }

}  // namespace

// --- Header and part ------------------------------------------------------------------------------------

void an_fill_netlist_record(const char* base_name) {
  const std::int32_t slot = an_new_record(DBRT_NETLIST);
  db_netlist* r = an_rec<db_netlist>(slot);
  r->net_source = 1;
  ge_strncpy(r->net_name, base_name, sizeof r->net_name);
}

void an_fill_header_record() {
  std::string text = an_text(an_Treeptr);
  const std::size_t room = AN_RECORD_LIMIT - sizeof(db_title) - 1;
  if (text.size() > room) {
    // A header too long for the TITLE record is an error of the design.
    eh_msg(kAnETitleTooLong, static_cast<int>(room));
    an_Error = 1;
    text.resize(room);
  }
  const std::int32_t slot = an_new_record(DBRT_TITLE, sizeof(db_title) + text.size() + 1);
  db_title* r = an_rec<db_title>(slot);
  r->length = static_cast<std::int32_t>(text.size()) + 1;
  std::memcpy(reinterpret_cast<char*>(r) + sizeof(db_title), text.data(), text.size());
  advance();
}

void an_fill_part_record() {
  const std::int32_t slot = an_new_record(DBRT_PART);
  db_part* r = an_rec<db_part>(slot);
  for (int option : kDefaultOptions) ge_set_db_value_in_at_struct(option, kOptionNotSet, &r->attributes);
  if (at(AN_OPTIONS_KW)) {
    advance();
    while (an_Treeptr != nullptr && !at(AN_PART_NAME)) {
      if (!at(AN_OPTION_NAME)) {
        advance();
        continue;
      }
      const bool turbo = strcasecmp(an_text(an_Treeptr), "TURBO") == 0;
      const bool security = strcasecmp(an_text(an_Treeptr), "SECURITY") == 0;
      int value = 2;
      an_opt_value(&value);
      // The values reach the PART record as written: OFF gives the off code.
      if (turbo) ge_set_db_value_in_at_struct(GE_AT_TURBO_BIT, option_code(value), &r->attributes);
      if (security) ge_set_db_value_in_at_struct(GE_AT_SECURITY, option_code(value), &r->attributes);
    }
  }
  if (!at(AN_PART_NAME)) return;
  ge_strncpy(r->part_name, "AUTO", sizeof r->part_name);
  advance();
}

// --- Pin names ------------------------------------------------------------------------------------------------

bool an_isBadName(char* name, long line, bool* cut) {
  *cut = false;
  if (std::strlen(name) > AN_NAME_MAX) {
    an_handle_error(kAnELongPinName, line, name);
    name[AN_NAME_MAX] = '\0';
    *cut = true;
  }
  for (const char* c = name; *c != '\0'; ++c)
    if (!legal_pin_char(*c)) return true;
  return false;
}

void an_make_QLS_pin_name(const char* name, char* result, bool cut) {
  std::string out;
  bool replaced = false, stopped = false;
  for (const char* c = name; *c != '\0' && !stopped; ++c) {
    if (legal_pin_char(*c)) {
      if (out.size() < kReplacementMax + 1) {
        out += *c;
        continue;
      }
    } else if (replaced) {
      continue;  // later illegal characters are dropped
    } else {
      char generated[AN_SLOT_NAME_SIZE];
      an_generate_variable_name(generated);
      replaced = true;
      if (out.size() + std::strlen(generated) < kReplacementSize) {
        out += generated;
        continue;
      }
    }
    out.resize(std::min(out.size(), kReplacementMax));
    an_handle_error(kAnWLongReplacement, an_Treeptr != nullptr ? an_Treeptr->line : 0, out.c_str());
    stopped = true;
  }
  ge_strncpy(result, out.c_str(), kReplacementSize + 1);
  an_add_to_pin_list(result, name, cut);
}

void an_add_to_pin_list(const char* replacement, const char* old_name, bool cut) {
  an_pin_rename** tail = &an_newPinNames;
  for (; *tail != nullptr; tail = &(*tail)->next)
    if (strcasecmp((*tail)->old_name, old_name) == 0) return;
  auto* entry = static_cast<an_pin_rename*>(an_alloc(sizeof(an_pin_rename)));
  ge_strncpy(entry->old_name, old_name, sizeof entry->old_name);
  ge_strncpy(entry->new_name, replacement, sizeof entry->new_name);
  *tail = entry;
  if (!cut) ge_debug_output("INFO-O2C-Tamber pin name '%s' renamed as Quellis pin name '%s'\n", old_name, replacement);
}

void an_translate(const char* name, long line, char* out) {
  char checked[AN_PATH_SIZE];
  ge_strncpy(checked, name, sizeof checked);
  bool cut = false;
  if (!an_isBadName(checked, line, &cut)) {
    ge_strncpy(out, checked, AN_SLOT_NAME_SIZE);
    return;
  }
  for (const an_pin_rename* r = an_newPinNames; r != nullptr; r = r->next) {
    if (strcasecmp(r->old_name, checked) != 0) continue;
    ge_strncpy(out, r->new_name, AN_SLOT_NAME_SIZE);
    return;
  }
  an_handle_error(kAnEUnknownPin, line, name);
  ge_strncpy(out, checked, AN_SLOT_NAME_SIZE);
}

// --- Pin lists -------------------------------------------------------------------------------------------------

void an_fill_input_pin_records() {
  advance();  // the inputs keyword
  while (an_Treeptr != nullptr && !at(AN_OUTPUTS_KW)) {
    if (!at(AN_PIN_NAME)) {
      advance();
      continue;
    }
    const long line = an_Treeptr->line;
    char name[kReplacementSize + 1];
    entry_name(an_text(an_Treeptr), line, name);
    const std::int32_t symbol = an_get_symtable_offset(name);
    if (symbol_declared(symbol)) {
      an_handle_error(kAnERepeatedPin, line, name);
      next_entry(AN_OUTPUTS_KW);
      continue;
    }
    const std::int32_t slot = new_pin(DBRT_INPUT, symbol, line);
    advance();
    entry_details(slot, true);
  }
}

void an_fill_output_pin_records() {
  const std::int32_t first_output = an_RI + 1;
  advance();  // the outputs keyword
  while (an_Treeptr != nullptr && !at(AN_NETWORK_KW)) {
    if (!at(AN_PIN_NAME)) {
      advance();
      continue;
    }
    const long line = an_Treeptr->line;
    if (an_buried_node(an_text(an_Treeptr))) {
      const std::string buried = an_text(an_Treeptr);
      advance();
      if (at(AN_PIN_NUMBER)) an_handle_error(kAnWBuriedPinNumber, line, buried.c_str());
      while (an_Treeptr != nullptr && !at(AN_PIN_NAME) && !at(AN_NETWORK_KW)) advance();
      continue;
    }
    char name[kReplacementSize + 1];
    entry_name(an_text(an_Treeptr), line, name);
    const std::int32_t symbol = an_get_symtable_offset(name);
    int repeated = 0;
    std::int32_t bidir = 0;
    if (an_check_bidir_and_repeat(symbol, an_RI, &repeated, &bidir, first_output)) {
      an_handle_error(kAnERepeatedPin, line, name);
      next_entry(AN_NETWORK_KW);
      continue;
    }
    advance();
    if (bidir != 0) {
      if (at(AN_PIN_NUMBER)) {
        const char* declared = an_symbol_text(an_rec<db_pin>(bidir)->pin_assignment);
        if (strcasecmp(an_text(an_Treeptr), declared) != 0) an_handle_error(kAnEPinNumbers, line, name);
        advance();
      }
      continue;
    }
    const std::int32_t slot = new_pin(DBRT_OUTPUT, symbol, line);
    entry_details(slot, false);
  }
}
