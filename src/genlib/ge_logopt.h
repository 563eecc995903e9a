// Logic-option attribute table: the logic options and the other synthesis,
// device and timing settings the compiler reads as attributes, their value
// keywords, the matching of typed names and values, `name = value` lists and
// the two-bit database values the compiler database stores.
#pragma once

#include <cstdint>

// --- The table ------------------------------------------------------------------------

// Option flags.
inline constexpr std::uint16_t GE_AT_IS_LOGIC_OPTION = 0x0001;  // may be assigned to a node
inline constexpr std::uint16_t GE_AT_PROJECT_SWITCH = 0x0002;   // carried, tested by nothing
inline constexpr std::uint16_t GE_AT_FULL_NAME = 0x0004;        // the name must be typed in full
inline constexpr std::uint16_t GE_AT_STYLE_OPTION = 0x0008;     // part of a synthesis style
inline constexpr std::uint16_t GE_AT_NUMERIC = 0x0010;          // a decimal integer value
inline constexpr std::uint16_t GE_AT_STRING = 0x0020;           // a free-text value
inline constexpr std::uint16_t GE_AT_TIMING = 0x0040;           // carried, tested by nothing

// Option numbers.
enum ge_at_option : int {
  GE_AT_ASSIGN_GLOBAL_CLOCK = 0,
  GE_AT_ASSIGN_GLOBAL_CLEAR = 1,
  GE_AT_ASSIGN_GLOBAL_PRESET = 2,
  GE_AT_ASSIGN_GLOBAL_OE = 3,
  GE_AT_ASSIGN_PERIPH_REG = 4,
  GE_AT_CARRY_CHAIN = 5,
  GE_AT_CARRY_LENGTH = 6,
  GE_AT_CASCADE_CHAIN = 7,
  GE_AT_CASC_LENGTH = 8,
  GE_AT_DECOMPOSE_GATES = 9,
  GE_AT_DUPLICATE_LOGIC_EXTRACTION = 10,
  GE_AT_EXPANDER_FACTORING = 11,
  GE_AT_MINIMIZATION = 12,
  GE_AT_MULTI_LEVEL_FACTORING = 13,
  GE_AT_NOT_GATE_PUSH_BACK = 14,
  GE_AT_OPTIMIZATION = 15,
  GE_AT_PARALLEL_EXPANDERS = 16,
  GE_AT_PERIPHERAL_REGISTER = 17,
  GE_AT_PRE_VER_3 = 18,
  GE_AT_REDUCE_LOGIC = 19,
  GE_AT_REFACTORIZATION = 20,
  GE_AT_REGISTER_OPTIMIZATIONS = 21,
  GE_AT_RESYNTHESIZE_NETWORK = 22,
  GE_AT_SECURITY = 23,
  GE_AT_SLOW_SLEW_RATE = 24,
  GE_AT_SOFT_BUFFER_INSERTION = 25,
  GE_AT_SUBFACTOR_EXTRACTION = 26,
  GE_AT_STYLE = 27,
  GE_AT_BIT0 = 28,
  GE_AT_TURBO_BIT = 29,
  GE_AT_XOR_SYNTHESIS = 30,
  GE_AT_LATTIX_DEVOPT = 31,
  GE_AT_CUT = 32,
  GE_AT_TPD = 33,
  GE_AT_TCO = 34,
  GE_AT_TSU = 35,
  GE_AT_FMAX = 36,
  GE_AT_INVALID_OPTION = 37,
  GE_AT_INSERT_ADDITIONAL_LOGIC_CELL = 38,
  GE_AT_HIERARCHICAL_SYNTHESIS = 39,
  GE_AT_IMPLEMENT_AS_OUTPUT_OF_LOGIC_CELL = 40,
  GE_AT_IMPLEMENT_IN_EAB = 41,
  GE_AT_AUTO_OPEN_DRAIN_PINS = 42,
  GE_AT_IGNORE_SOFT_BUFFERS = 43,
  GE_AT_OHDL_USE_LPM = 44,
  GE_AT_OPTION_COUNT = 45,
};

// Value numbers (keywords of ge_at_value_name).
enum ge_at_value : int {
  GE_AT_DEFAULT = 0,
  GE_AT_ON = 1,
  GE_AT_OFF = 2,
  GE_AT_MSB = 3,
  GE_AT_ANY = 4,
  GE_AT_LSB = 5,
  GE_AT_FULL = 6,
  GE_AT_PARTIAL = 7,
  GE_AT_NONE = 8,
  GE_AT_AREA = 9,
  GE_AT_DELAY = 10,
  GE_AT_ROUTING = 11,
  GE_AT_AUTO = 12,
  GE_AT_MANUAL = 13,
  GE_AT_IGNORE = 14,
  GE_AT_CUT_VALUE = 15,
  GE_AT_INVALID = 16,  // ends every value list
  GE_AT_STRING_VALUE = 17,
  GE_AT_LENGTH_VALUE = 18,
  GE_AT_VALUE_COUNT = 19,
};

// Database values of a two-bit option field.
inline constexpr int GE_AT_DB_FIRST = 0;
inline constexpr int GE_AT_DB_SECOND = 1;
inline constexpr int GE_AT_DB_NOT_SET = 2;
inline constexpr int GE_AT_DB_THIRD = 3;

inline constexpr int GE_AT_TEXT_SIZE = 101;   // returned names: 100 characters
inline constexpr int GE_AT_ERROR_SIZE = 128;  // error texts: 127 characters
inline constexpr int GE_AT_ITEM_SIZE = 128;   // a name or value of an item: 127 characters

struct ge_at_row {
  const char* name;            // internal name
  std::int32_t variable_type;  // ACF variable storing the option; 0 for none
  const char* abbrev;
  std::uint16_t flags;
  const std::int32_t* values;  // accepted value numbers, ended by GE_AT_INVALID
};

struct ge_at_value_row {
  const char* keyword;
  const char* abbrev;
};

extern const ge_at_row ge_at_values_for_name[GE_AT_OPTION_COUNT];
extern const ge_at_value_row ge_at_value_name[GE_AT_VALUE_COUNT];

// --- Names and values as texts -------------------------------------------------------

// The option's shown name (its ACF variable's name, else the internal
// name), in a static buffer.
const char* ge_get_attribute_name_string(int option);
// The option's ACF variable id; 0 for none.
int ge_get_attribute_name_variable_type(int option);
// As ge_get_attribute_name_string with the abbreviation for rows without an
// ACF variable; a static buffer of its own.
const char* ge_get_attribute_name_abbrev(int option);
// The option's flags.
std::uint16_t ge_get_attribute_name_flag(int option);
// The keyword of a value number, in a static buffer.
const char* ge_get_attribute_value_string(int value);
// The abbreviation of a value number (constant text).
const char* ge_get_attribute_value_abbrev(int value);

// --- Matching typed texts ----------------------------------------------------------

// 1 when text names an option (its number to option_out when given), else
// 0 with an error text (GE_AT_ERROR_SIZE bytes) when error_text is given.
int ge_check_attribute_name(const char* text, int* option_out, char* error_text);
// 1 when text is an accepted value of the option (value number to
// value_out when given), else 0 with an error text when error_text is given.
int ge_check_attribute_value(const char* text, int option, int* value_out, char* error_text);
// Parses one `name = value` item of a comma-separated list.  1 with the
// option and value numbers (and, for numeric and text options, the number
// or the text, GE_AT_ITEM_SIZE bytes); 0 with an error text.  rest_out
// receives the position after the comma, or null at the end of the list.
int ge_parse_attribute_name_value(const char* text, const char** rest_out, int* option_out, int* value_out,
                                  int* number_out, char* string_out, char* error_text);
// 1 when text names an option that may be assigned to a node.
int ge_is_name_a_logic_option(const char* text);

// --- Database values ---------------------------------------------------------------

// Database value of a value number for an option (the number itself for a
// numeric option).  A value the option accepts but that has no database
// value (msb, any, lsb) is reported as an error and gives 2 (not set).
int ge_at_db_value_of_value(int value, int option);
// Database value of a typed value text: the number for a numeric option
// (-1 when the text does not begin with a digit), else 2 when not accepted.
int ge_get_db_value_from_string(int option, const char* text);
// The value text of a database value (text_out of at least 12 bytes); 1 when
// found, else 0 with "off".
int ge_get_string_from_db_value(int option, int db_value, char* text_out);
