// The word-help tables, written by tools/hlpgen.py from
// data/help/word_help.txt: the rules of each file type and the parameter
// descriptions of the parameterized functions.
#pragma once

#include "hlpw/hlp.h"

// A context rule: its type (1 to 9), its topic text (a prefix for the types
// that append what matched) and its table.
struct hlp_rule {
  int type;
  const char* topic;
  const char* const* table;
  int length;
};

// The rules of one file type, tried in order.
struct hlp_file_info {
  int file_type;
  const hlp_rule* rules;
  int count;
};

extern const hlp_file_info hlp_file_rows[];
extern const int hlp_file_row_count;
extern const hlp_lpm_function hlp_lpm_macrofunction_param_des[];
extern const int hlp_lpm_function_count;
extern const char* const* const hlp_macrofunctions;
extern const int hlp_macrofunction_count;
