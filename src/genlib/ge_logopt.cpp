// Logic-option attribute table, value matching and database values.
#include "genlib/ge_logopt.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_string.h"

namespace {

constexpr msg_id GE_E_BAD_OPTION_NAME = 0x452A0002;
constexpr msg_id GE_E_BAD_OPTION_VALUE = 0x452A0003;
constexpr msg_id GE_E_ITEM_SYNTAX = 0x452A0004;
constexpr msg_id GE_I_BAD_ARGUMENT = 0x492A0043;
// An error of the library whose text is its one argument.
constexpr msg_id GE_E_TEXT = 0x452A004F;

// Value lists, each ended by GE_AT_INVALID.
const std::int32_t ge_at_on_off[] = {GE_AT_DEFAULT, GE_AT_ON, GE_AT_OFF, GE_AT_INVALID};
// The cut attribute also takes its own value cut, which the timing
// requirement texts write, so that they read back.
const std::int32_t ge_at_cut_values[] = {GE_AT_DEFAULT, GE_AT_ON, GE_AT_OFF, GE_AT_CUT_VALUE, GE_AT_INVALID};
const std::int32_t ge_at_min_values[] = {GE_AT_DEFAULT, GE_AT_FULL, GE_AT_PARTIAL, GE_AT_NONE, GE_AT_INVALID};
const std::int32_t ge_at_opt_values[] = {GE_AT_DEFAULT, GE_AT_AREA, GE_AT_DELAY, GE_AT_ROUTING, GE_AT_INVALID};
const std::int32_t ge_at_carry_casc[] = {GE_AT_DEFAULT, GE_AT_AUTO, GE_AT_MANUAL, GE_AT_IGNORE, GE_AT_INVALID};
const std::int32_t ge_at_msb_any_lsb[] = {GE_AT_MSB, GE_AT_ANY, GE_AT_LSB, GE_AT_INVALID};
const std::int32_t ge_at_length[] = {GE_AT_LENGTH_VALUE, GE_AT_INVALID};
const std::int32_t ge_at_string[] = {GE_AT_STRING_VALUE, GE_AT_INVALID};
const std::int32_t ge_at_invalid[] = {GE_AT_INVALID};

// Database value of each value number; -1 where there is none.
constexpr int db_value_of[GE_AT_VALUE_COUNT] = {2, 0, 1, -1, -1, -1, 0, 3, 1, 0, 1, 3, 0, 1, 3, 0, -1, -1, -1};

// Names of the ACF variables of the table's rows, used when the assignment
// layer does not know a variable's name.
constexpr const char* acf_names[GE_AT_OPTION_COUNT] = {
    "AUTO_GLOBAL_CLOCK", "AUTO_GLOBAL_CLEAR", "AUTO_GLOBAL_PRESET", "AUTO_GLOBAL_OE", "AUTO_IO_CELL_REGISTERS",
    "CARRY_CHAIN", "CARRY_CHAIN_LENGTH", "CASCADE_CHAIN", "CASCADE_CHAIN_LENGTH", "DECOMPOSE_GATES",
    "DUPLICATE_LOGIC_EXTRACTION", "EXPANDER_FACTORING", "MINIMIZATION", "MULTI_LEVEL_FACTORING",
    "NOT_GATE_PUSH_BACK", "OPTIMIZE_FOR_SPEED", "PARALLEL_EXPANDERS", "IO_CELL_REGISTER", "MULTI_LEVEL_SYNTHESIS",
    "REDUCE_LOGIC", "REFACTORIZATION", "REGISTER_OPTIMIZATION", "RESYNTHESIZE_NETWORK", "SECURITY",
    "SLOW_SLEW_RATE", "SOFT_BUFFER_INSERTION", "SUBFACTOR_EXTRACTION", "STYLE", nullptr, "TURBO_BIT",
    "XOR_SYNTHESIS", "LATTIX_DEVOPT", "CUT", "TPD", "TCO", "TSU", "FREQUENCY", nullptr,
    "INSERT_ADDITIONAL_LOGIC_CELL", "HIERARCHICAL_SYNTHESIS", "IMPLEMENT_AS_OUTPUT_OF_LOGIC_CELL",
    "IMPLEMENT_IN_EAB", "AUTO_OPEN_DRAIN_PINS", "IGNORE_SOFT_BUFFERS", "USE_LPM_FOR_OHDL_OPERATORS",
};

bool option_ok(int option) { return option >= 0 && option < GE_AT_OPTION_COUNT; }
bool value_ok(int value) { return value >= 0 && value < GE_AT_VALUE_COUNT; }
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The shown name of a row, or for a row without an ACF variable `fallback`.
std::string shown_name(int option, const char* fallback) {
  const ge_at_row& row = ge_at_values_for_name[option];
  if (row.variable_type == 0) return fallback;
  char buffer[GE_AT_TEXT_SIZE] = {};
  ge_prj_variable_name(row.variable_type, buffer, GE_AT_TEXT_SIZE);
  if (buffer[0] == '\0' && acf_names[option] != nullptr) return acf_names[option];
  return buffer;
}

const char* copy_to(char* buffer, const std::string& text) {
  return ge_strncpy(buffer, text.c_str(), GE_AT_TEXT_SIZE);
}

// True when the first strlen(text) characters of name equal text, case ignored.
bool begins_with(const char* name, const char* text, std::size_t length) {
  return std::strlen(name) >= length && strncasecmp(name, text, length) == 0;
}

// The catalogue text of a library message into error_text (GE_AT_ERROR_SIZE bytes).
void start_error(char* error_text, msg_id id) {
  error_text[0] = '\0';
  ge_get_text_msg(0, error_text, GE_AT_ERROR_SIZE, id);
}

void append(char* error_text, const char* text) { ge_strncat(error_text, text, GE_AT_ERROR_SIZE); }

void value_error(char* error_text, const char* typed, int option) {
  if (error_text == nullptr) return;
  start_error(error_text, GE_E_BAD_OPTION_VALUE);
  append(error_text, typed);
  append(error_text, "\" for \"");
  append(error_text, shown_name(option, ge_at_values_for_name[option].name).c_str());
  append(error_text, "\"");
}

// The older spellings of values that some options still accept.
std::string modern_value(const char* text, int option) {
  const std::size_t length = std::strlen(text);
  if (option == GE_AT_OPTIMIZATION && length >= 3 && begins_with("macrocells", text, length)) return "area";
  if (option == GE_AT_CARRY_CHAIN || option == GE_AT_CASCADE_CHAIN) {
    if (strcasecmp(text, "on") == 0) return "auto";
    if (strcasecmp(text, "off") == 0) return "manual";
  }
  return text;
}

}  // namespace

const ge_at_row ge_at_values_for_name[GE_AT_OPTION_COUNT] = {
    {"assign_global_clock", 85, "assign_global_clock", 0x0002, ge_at_on_off},
    {"assign_global_clear", 86, "assign_global_clear", 0x0002, ge_at_on_off},
    {"assign_global_preset", 87, "assign_global_preset", 0x0002, ge_at_on_off},
    {"assign_global_oe", 88, "assign_global_oe", 0x0002, ge_at_on_off},
    {"assign_periph_reg", 89, "assign_periph_reg", 0x0002, ge_at_on_off},
    {"carry_chain", 18, "carry", 0x0009, ge_at_carry_casc},
    {"_carry_length", 19, "_carry_length", 0x001A, ge_at_length},
    {"cascade_chain", 16, "casc", 0x0009, ge_at_carry_casc},
    {"_casc_length", 17, "_casc_length", 0x001A, ge_at_length},
    {"decompose_gates", 29, "decomp", 0x0009, ge_at_on_off},
    {"duplicate_logic_extraction", 31, "dup", 0x0009, ge_at_on_off},
    {"expander_factoring", 319, "exp", 0x0009, ge_at_on_off},
    {"minimization", 21, "min", 0x0009, ge_at_min_values},
    {"multi-level_factoring", 35, "multi", 0x0009, ge_at_on_off},
    {"not_gate_push-back", 32, "not", 0x0009, ge_at_on_off},
    {"optimization", 20, "opt", 0x0009, ge_at_opt_values},
    {"parallel_expanders", 25, "para", 0x0009, ge_at_on_off},
    {"peripheral_register", 27, "periph", 0x0001, ge_at_on_off},
    {"pre_ver_3", 84, "pre_ver_3", 0x0002, ge_at_on_off},
    {"reduce_logic", 30, "reduce", 0x0009, ge_at_on_off},
    {"refactorization", 33, "refac", 0x0009, ge_at_on_off},
    {"register_optimizations", 37, "reg", 0x0009, ge_at_on_off},
    {"resynthesize_network", 36, "resyn", 0x0009, ge_at_on_off},
    {"security", 58, "security", 0x0002, ge_at_on_off},
    {"slow_slew_rate", 22, "slow", 0x0009, ge_at_on_off},
    {"soft_buffer_insertion", 28, "soft", 0x0009, ge_at_on_off},
    {"subfactor_extraction", 34, "subfac", 0x0009, ge_at_on_off},
    {"style", 15, "style", 0x0021, ge_at_string},
    {"bit0", 0, "bit0", 0x0004, ge_at_msb_any_lsb},
    {"turbo_bit", 24, "turbo", 0x0009, ge_at_on_off},
    {"xor_synthesis", 23, "xor", 0x0009, ge_at_on_off},
    {"lattix_devopt", 60, "lattix_devopt", 0x0020, ge_at_string},
    {"cut", 42, "cut", 0x0040, ge_at_cut_values},
    {"tpd", 38, "tpd", 0x0060, ge_at_string},
    {"tco", 39, "tco", 0x0060, ge_at_string},
    {"tsu", 40, "tsu", 0x0060, ge_at_string},
    {"fmax", 41, "fmax", 0x0060, ge_at_string},
    {"~invalid~", 0, "~invalid~", 0x0000, ge_at_invalid},
    {"insert_additional_logic_cell", 271, "additional_lcell", 0x0009, ge_at_on_off},
    {"hierarchical_synthesis", 272, "hierarchical", 0x0009, ge_at_on_off},
    {"implement_as_output_of_logic_cell", 273, "implement_as_lcell", 0x0009, ge_at_on_off},
    {"implement_in_eab", 274, "use_eab", 0x0009, ge_at_on_off},
    {"auto_open_drain_pins", 276, "auto_opndrn", 0x0002, ge_at_on_off},
    {"ignore_soft_buffers", 26, "ignore_softs", 0x0009, ge_at_on_off},
    {"ohdl_use_lpm", 188, "ohdl_use_lpm", 0x0009, ge_at_on_off},
};

const ge_at_value_row ge_at_value_name[GE_AT_VALUE_COUNT] = {
    {"default", "def"},     {"on", "on"},           {"off", "off"},         {"msb", "msb"},
    {"any", "any"},         {"lsb", "lsb"},         {"full", "full"},       {"partial", "part"},
    {"none", "none"},       {"area", "area"},       {"delay", "delay"},     {"routing", "rout"},
    {"auto", "auto"},       {"manual", "manual"},   {"ignore", "ignore"},   {"cut", "cut"},
    {"~invalid~", "~invalid~"}, {"~string~", "~string~"}, {"~length~", "~length~"},
};

// --- Names and values as texts -------------------------------------------------------

const char* ge_get_attribute_name_string(int option) {
  static char buffer[GE_AT_TEXT_SIZE];
  if (!option_ok(option)) return copy_to(buffer, "");
  return copy_to(buffer, shown_name(option, ge_at_values_for_name[option].name));
}

int ge_get_attribute_name_variable_type(int option) {
  return option_ok(option) ? ge_at_values_for_name[option].variable_type : 0;
}

const char* ge_get_attribute_name_abbrev(int option) {
  static char buffer[GE_AT_TEXT_SIZE];
  if (!option_ok(option)) return copy_to(buffer, "");
  return copy_to(buffer, shown_name(option, ge_at_values_for_name[option].abbrev));
}

std::uint16_t ge_get_attribute_name_flag(int option) {
  return option_ok(option) ? ge_at_values_for_name[option].flags : 0;
}

const char* ge_get_attribute_value_string(int value) {
  static char buffer[GE_AT_TEXT_SIZE];
  return copy_to(buffer, value_ok(value) ? ge_at_value_name[value].keyword : "");
}

const char* ge_get_attribute_value_abbrev(int value) { return value_ok(value) ? ge_at_value_name[value].abbrev : ""; }

// --- Matching typed texts ----------------------------------------------------------

int ge_check_attribute_name(const char* text, int* option_out, char* error_text) {
  if (text == nullptr) text = "";
  const std::size_t length = std::strlen(text);
  for (int option = 0; option < GE_AT_OPTION_COUNT; ++option) {
    const ge_at_row& row = ge_at_values_for_name[option];
    const std::string shown = shown_name(option, row.name);
    std::size_t matched;
    if (begins_with(shown.c_str(), text, length))
      matched = shown.size();
    else if (begins_with(row.name, text, length))
      matched = std::strlen(row.name);
    else
      continue;
    // The first matching row decides.
    const bool accepted = (row.flags & GE_AT_FULL_NAME) ? length == matched : (length >= 3 || length == matched);
    if (!accepted) break;
    if (option_out) *option_out = option;
    return 1;
  }
  if (error_text) {
    start_error(error_text, GE_E_BAD_OPTION_NAME);
    append(error_text, text);
    append(error_text, "\"");
  }
  return 0;
}

int ge_check_attribute_value(const char* text, int option, int* value_out, char* error_text) {
  if (text == nullptr) text = "";
  if (!option_ok(option)) return 0;
  const std::string value = modern_value(text, option);
  const std::size_t length = value.size();
  for (const std::int32_t* v = ge_at_values_for_name[option].values; *v != GE_AT_INVALID; ++v) {
    const char* keyword = ge_at_value_name[*v].keyword;
    if (!begins_with(keyword, value.c_str(), length)) continue;
    // The first keyword that begins with the text decides.
    if (length < 3 && length != std::strlen(keyword)) break;
    if (value_out) *value_out = *v;
    return 1;
  }
  value_error(error_text, text, option);
  return 0;
}

namespace {

// The syntax of one `name = value` item: its two texts and where it ended.
struct Item {
  std::string name, value;
  const char* rest = nullptr;   // after the comma when more follows
  const char* error = nullptr;  // where a syntax error was found
  bool ok = false;
};

// States of the item scanner.
enum ItemState { SKIP_NAME, NAME, AFTER_NAME, SKIP_VALUE, VALUE, AFTER_VALUE, DONE };

bool append_char(std::string& s, char c) {
  s += c;
  return s.size() < static_cast<std::size_t>(GE_AT_ITEM_SIZE);
}

// One character in one state; returns the next state, or -1 on an error.
int item_step(ItemState state, char c, Item& item) {
  switch (state) {
    case SKIP_NAME:
      return is_space(c) ? SKIP_NAME : item_step(NAME, c, item);
    case NAME:
      if (is_space(c)) return AFTER_NAME;
      if (c == '=') return item_step(AFTER_NAME, c, item);
      if (c == ',') return -1;
      return append_char(item.name, c) ? NAME : -1;
    case AFTER_NAME:
      if (is_space(c)) return AFTER_NAME;
      return c == '=' ? SKIP_VALUE : -1;
    case SKIP_VALUE:
      return is_space(c) ? SKIP_VALUE : item_step(VALUE, c, item);
    case VALUE:
      if (is_space(c)) return AFTER_VALUE;
      if (c == ',') return item_step(AFTER_VALUE, c, item);
      return append_char(item.value, c) ? VALUE : -1;
    case AFTER_VALUE:
      if (is_space(c)) return AFTER_VALUE;
      return c == ',' ? DONE : -1;
    case DONE:
      break;
  }
  return -1;
}

Item scan_item(const char* text) {
  Item item;
  ItemState state = SKIP_NAME;
  const char* p = text;
  for (; *p != '\0' && state != DONE; ++p) {
    const int next = item_step(state, *p, item);
    if (next < 0) {
      item.error = p;
      return item;
    }
    state = static_cast<ItemState>(next);
  }
  const bool complete = state == VALUE || state == AFTER_VALUE || (state == DONE && *p != '\0');
  if (!complete) {
    item.error = p;
    return item;
  }
  if (state == DONE) item.rest = p;
  item.ok = true;
  return item;
}

}  // namespace

int ge_parse_attribute_name_value(const char* text, const char** rest_out, int* option_out, int* value_out,
                                  int* number_out, char* string_out, char* error_text) {
  if (rest_out) *rest_out = nullptr;
  error_text[0] = '\0';
  const Item item = scan_item(text != nullptr ? text : "");
  if (!item.ok) {
    start_error(error_text, GE_E_ITEM_SYNTAX);
    append(error_text, item.error);
    append(error_text, "\"");
    return 0;
  }
  if (rest_out) *rest_out = item.rest;
  if (!ge_check_attribute_name(item.name.c_str(), option_out, error_text)) return 0;
  const int option = *option_out;
  if (ge_check_attribute_value(item.value.c_str(), option, value_out, error_text)) return 1;
  const std::uint16_t flags = ge_at_values_for_name[option].flags;
  if ((flags & GE_AT_NUMERIC) && number_out) {
    *value_out = GE_AT_LENGTH_VALUE;
    const long n = std::strtol(item.value.c_str(), nullptr, 10);
    *number_out = n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
    return 1;
  }
  if ((flags & GE_AT_STRING) && string_out) {
    *value_out = GE_AT_STRING_VALUE;
    ge_strncpy(string_out, item.value.c_str(), GE_AT_ITEM_SIZE);
    return 1;
  }
  return 0;
}

int ge_is_name_a_logic_option(const char* text) {
  int option = 0;
  if (!ge_check_attribute_name(text, &option, nullptr)) return 0;
  return (ge_at_values_for_name[option].flags & GE_AT_IS_LOGIC_OPTION) ? 1 : 0;
}

// --- Database values ---------------------------------------------------------------

namespace {

bool option_accepts(int option, int value) {
  for (const std::int32_t* v = ge_at_values_for_name[option].values; *v != GE_AT_INVALID; ++v)
    if (*v == value) return true;
  return false;
}

}  // namespace

int ge_at_db_value_of_value(int value, int option) {
  if (option_ok(option) && (ge_at_values_for_name[option].flags & GE_AT_NUMERIC)) return value;
  if (value_ok(value) && db_value_of[value] >= 0) return db_value_of[value];
  if (option_ok(option) && value_ok(value) && option_accepts(option, value)) {
    // The table accepts the value but the database cannot hold it: the
    // user's setting is refused, the program goes on.
    const std::string text = std::string("Value '") + ge_at_value_name[value].keyword + "' of logic option '" +
                             shown_name(option, ge_at_values_for_name[option].name) +
                             "' cannot be stored for a design; it is ignored";
    ge_error(GE_E_TEXT, text.c_str());
    return GE_AT_DB_NOT_SET;
  }
  ge_internal_error(GE_I_BAD_ARGUMENT, "ge_at_db_value_of_value");
  return GE_AT_DB_NOT_SET;
}

int ge_get_db_value_from_string(int option, const char* text) {
  if (text == nullptr || !option_ok(option)) return GE_AT_DB_NOT_SET;
  if (ge_at_values_for_name[option].flags & GE_AT_NUMERIC) {
    if (!std::isdigit(static_cast<unsigned char>(text[0]))) return -1;
    const long n = std::strtol(text, nullptr, 10);
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
  }
  int value = 0;
  char ignored[GE_AT_ERROR_SIZE];
  if (!ge_check_attribute_value(text, option, &value, ignored)) return GE_AT_DB_NOT_SET;
  return ge_at_db_value_of_value(value, option);
}

int ge_get_string_from_db_value(int option, int db_value, char* text_out) {
  if (option_ok(option) && (ge_at_values_for_name[option].flags & GE_AT_NUMERIC)) {
    if (db_value == -1)
      text_out[0] = '\0';
    else
      std::snprintf(text_out, 12, "%d", db_value);
    return 1;
  }
  if (option_ok(option)) {
    for (const std::int32_t* v = ge_at_values_for_name[option].values; *v != GE_AT_INVALID; ++v) {
      if (db_value_of[*v] >= 0 && db_value_of[*v] == db_value) {
        std::strcpy(text_out, ge_at_value_name[*v].abbrev);
        return 1;
      }
    }
  }
  std::strcpy(text_out, ge_at_value_name[GE_AT_OFF].abbrev);
  return 0;
}
