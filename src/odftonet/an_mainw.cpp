// The ODF compiler's driver: parses the design file with the ODF grammar
// table into one list of elements, builds every netlist record in one
// array, resolves which record drives each named node, and only then
// writes its output (netlist, default symbol or include file).  Any error
// on the way keeps the output from being written.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "dbb/dbb.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "odftonet/an_internal.h"

// Runs one compile from start to finish and holds the module variables that the passes share.
// Control goes from an_compile_odf through compile to build_records, while data goes from the
// parse list at an_head_ptr through the cursor an_Treeptr into the slots of an_NetRecords. Most
// failures set an_Error and let the work go on to the next check, whereas an_stopped leaves at
// once. Both ways meet again in an_compile_odf, which frees everything before it returns. The
// variables hold one design at a time, so compiles cannot overlap or nest.
char an_design_path[AN_PATH_SIZE] = "";
char an_cnf_path[AN_PATH_SIZE] = "";
char an_base_name[AN_PATH_SIZE] = "";
pg_env an_pg_env{};
pg_tree* an_head_ptr = nullptr;
pg_tree* an_Treeptr = nullptr;
void** an_NetRecords = nullptr;
std::int32_t an_RI = 0;
std::int32_t an_NI = 0;
std::int32_t an_MaxIndex = 0;
db_symbols* an_SymtableRecPtr = nullptr;
char* an_SymtablePtr = nullptr;
an_pin_rename* an_newPinNames = nullptr;
int an_Error = 0;
int an_linenum = 1;
int an_conversion_firsttime = 1;
int an_variable = 0;

namespace {

constexpr int kStartNode = 2;
constexpr int kSteps = 8;
constexpr int kParserTextSize = 132;

// Tells an_cleanup whether pg_finish is due; it stays false when the grammar table could not be
// started.
bool table_loaded = false;

// --- Parser callbacks --------------------------------------------------------------------------

void* an_pg_alloc(pg_env*, std::size_t size) {
  mdp_yield(0);
  return ge_alloc(size);
}

void an_pg_free(pg_env*, void* block) {
  mdp_yield(0);
  ge_free_alloc_ptr(&block);
}

// Only records and reports the finding, then returns to the parser. compile looks at an_Error
// after pg_fparse, so several syntax errors can be reported in one run.
void an_pg_parser_syntax_error(pg_env*, int line, const char* expected, const char*) {
  an_Error = 1;
  eh_write_error_locations(MSG_SRC_ODF, "", line, 0, an_design_path);
  eh_msg(kAnESyntax, line, an_design_path, expected != nullptr ? expected : "");
}

void an_pg_parser_fatal_error(pg_env*, const char* format, ...) {
  char text[kParserTextSize];
  va_list args;
  va_start(args, format);
  // Text beyond 131 characters is cut to fit the buffer.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Set before the message, so the compile counts as failed even when eh_msg returns and the
  // parser carries on.
  an_Error = 1;
  eh_msg(kAnFParser, text);
}

void an_pg_parser_grammar_error(pg_env*, const char* text) {
  an_Error = 1;
  eh_msg(kAnIGrammar, text != nullptr ? text : "");
}

// --- Steps -------------------------------------------------------------------------------------

void an_init_globals(const char* design_path, const char* cnf_path) {
  // The pointers below are cleared without being freed, so an_cleanup must have run since the last
  // compile or its blocks are lost.
  ge_strncpy(an_design_path, design_path, sizeof an_design_path);
  ge_strncpy(an_cnf_path, cnf_path, sizeof an_cnf_path);
  an_head_ptr = an_Treeptr = nullptr;
  an_NetRecords = nullptr;
  an_RI = an_NI = an_MaxIndex = 0;
  an_SymtableRecPtr = nullptr;
  an_SymtablePtr = nullptr;
  an_newPinNames = nullptr;
  an_Error = 0;
  an_linenum = 1;
  an_conversion_firsttime = 1;
  an_variable = 0;
}

void an_check_filename() {
  char copy[AN_PATH_SIZE];
  ge_strncpy(copy, an_design_path, sizeof copy);
  char base[GE_BASE_SIZE] = "";
  ge_splitpath(copy, nullptr, nullptr, base, nullptr);
  // The base name without directory and extension becomes the name passed to
  // an_fill_netlist_record.
  ge_strncpy(an_base_name, base, sizeof an_base_name);
}

void meter(int step) { dbb_advance_meter(step, kSteps, step, kSteps); }

bool start_parser() {
  char table[AN_PATH_SIZE];
  ge_get_exe_path(table, "an_gram", ge_get_file_ext(GE_FT_PTF));
  pg_init(&an_pg_env);
  pg_set_alloc(&an_pg_env, an_pg_alloc);
  pg_set_free(&an_pg_env, an_pg_free);
  pg_set_parser_fatal_error(&an_pg_env, an_pg_parser_fatal_error);
  pg_set_parser_grammar_error(&an_pg_env, an_pg_parser_grammar_error);
  pg_set_parser_syntax_error(&an_pg_env, an_pg_parser_syntax_error);
  table_loaded = pg_start(&an_pg_env, table) != 0;
  return table_loaded;
}

// The room a primitive's class needs for its records and generated nodes.
int an_find_primitive_size(int element_class) {
  switch (element_class) {
    case AN_CLASS_232: return 2;
    case AN_CLASS_235: return 4;
    case AN_CLASS_238: return 5;
    case AN_CLASS_243: return 8;
    case AN_CLASS_252: return 9;
    case AN_CLASS_257: return 10;
    default: return 1;
  }
}

bool is_primitive_name(int symbol) {
  switch (symbol) {
    case AN_GATE: case AN_CLASS_226: case AN_CLASS_232: case AN_CLASS_235: case AN_CLASS_238:
    case AN_CLASS_243: case AN_CLASS_252: case AN_CLASS_257:
      return true;
    default:
      return false;
  }
}

// Counts an upper bound in one walk over the list, starting with the three slots before the pins.
// A gate with one output and two named arguments adds 1 + 1 + 2 = 4. An argument such as VCC is
// counted although source_of makes no node entry for it. A new kind of record or node must be
// counted here too, because the array does not grow.
std::int32_t an_find_net_records_array_size() {
  std::int32_t size = 3;
  bool in_statement = false, after_name = false;
  for (const pg_tree* e = an_head_ptr; e != nullptr; e = e->next) {
    an_mdp_clock();
    switch (e->symbol) {
      case AN_PIN_NAME: ++size; break;
      case AN_STATEMENT: in_statement = true; after_name = false; break;
      case AN_NODE:
        // Nodes before the primitive's name are outputs and count even without text; after the
        // name an empty argument takes no entry.
        if (in_statement && (!after_name || e->text != nullptr)) ++size;
        break;
      case AN_EQUATION: in_statement = false; ++size; break;
      case AN_OPERAND: ++size; break;
      case AN_END_OF_FILE: in_statement = false; break;
      default:
        if (in_statement && is_primitive_name(e->symbol)) {
          after_name = true;
          size += an_find_primitive_size(e->symbol);
        }
    }
  }
  return size;
}

void an_make_net_records_array() {
  const std::int32_t size = an_find_net_records_array_size();
  // The zero fill matters: an_pin_count takes a null slot as the end of the records.
  an_NetRecords = static_cast<void**>(an_alloc(sizeof(void*) * static_cast<std::size_t>(size)));
  an_MaxIndex = size - 1;
  // Starts one past the last slot because node entries are taken downwards, towards the records
  // that grow up from slot 0.
  an_NI = size;
}

void an_init_netlist_symtable() {
  an_SymtableRecPtr = static_cast<db_symbols*>(an_alloc(sizeof(db_symbols) + AN_SYMBOL_ROOM));
  an_SymtableRecPtr->h.type = DBRT_SYMBOLS;
  an_SymtableRecPtr->length = 1;  // the empty string at offset 0
  an_SymtablePtr = reinterpret_cast<char*>(an_SymtableRecPtr) + sizeof(db_symbols);
}

// The filling steps share the cursor an_Treeptr and must run in the order of the design file, each
// starting where the one before stopped.
void build_records(int action) {
  an_init_netlist_symtable();
  an_make_net_records_array();
  an_Treeptr = an_head_ptr;
  an_fill_netlist_record(an_base_name);
  an_fill_header_record();
  an_fill_part_record();
  meter(4);
  an_fill_input_pin_records();
  an_fill_output_pin_records();
  // an_make_sym_or_inc_file takes its pin range from this field, so it must be set before any
  // output step.
  an_rec<db_netlist>(0)->pin_count = an_pin_count();
  if (an_Treeptr != nullptr && an_Treeptr->symbol == AN_NETWORK_KW) an_Treeptr = an_Treeptr->next;
  an_fill_primitive_records();
  an_fill_equation_records();
  meter(5);
  // Resolution is skipped after an error, since the records may be incomplete. It can report
  // errors itself, hence the second test below.
  if (!an_Error) {
    an_fix_bipin_and_nodename();
    an_adjust_source_IDs(an_RI);
  }
  meter(6);
  if (an_Error) {
    eh_msg(kAnDNothingWritten);
    return;
  }
  // Must follow the resolution and precede an_write_output, because the length is part of the
  // netlist record being written.
  an_rec<db_netlist>(0)->length = an_calc_length(an_RI);
  if (action == AN_SYMBOL) an_make_gdf_file();
  if (action == AN_INCLUDE) an_make_include_file();
  meter(7);
  if (action == AN_NETLIST) an_write_output(an_RI);
}

// Closes the design file however the compile is left.
struct FileCloser {
  std::FILE* file = nullptr;
  ~FileCloser() {
    if (file != nullptr) std::fclose(file);
  }
};

void compile(const char* design_path, const char* cnf_path, int action) {
  an_init_globals(design_path, cnf_path);
  an_check_filename();
  FileCloser design;
  design.file = std::fopen(an_design_path, "r");
  if (design.file == nullptr) an_fatal(kAnFOpen, an_design_path);
  meter(1);
  if (!start_parser()) throw an_stopped();
  meter(2);
  an_head_ptr = pg_fparse(&an_pg_env, design.file, kStartNode, &an_linenum);
  std::fclose(design.file);
  // Cleared so that the destructor does not close the file a second time.
  design.file = nullptr;
  meter(3);
  if (an_Error) {
    eh_msg(kAnDNothingWritten);
    return;
  }
  build_records(action);
}

}  // namespace

int an_compile_odf(const char* design_path, const char* cnf_path, int action) {
  try {
    compile(design_path, cnf_path, action);
  } catch (const an_stopped&) {
    // Needed because a throw, such as the one after start_parser, need not have set the flag.
    an_Error = 1;
  }
  // Leaves an_Error alone, so the result can still be read from it below.
  an_cleanup();
  meter(kSteps);
  return an_Error == 0 ? 1 : 0;
}

// Counts from slot 3 to the first record that is no pin. With pins in slots 3 to 5 and a gate in
// slot 6, the loop stops at 6 and gives 3.
std::int32_t an_pin_count() {
  std::int32_t slot = 3;
  while (slot <= an_RI && an_NetRecords[slot] != nullptr) {
    const std::int32_t type = an_record(slot)->type;
    if (type != DBRT_INPUT && type != DBRT_OUTPUT && type != DBRT_BIDIR) break;
    ++slot;
  }
  return slot - 3;
}

void an_cleanup() {
  // The tree goes before pg_finish, as freeing it still uses the parser environment.
  if (an_head_ptr != nullptr) pg_free_tree(&an_pg_env, an_head_ptr);
  an_head_ptr = an_Treeptr = nullptr;
  if (table_loaded) pg_finish(&an_pg_env);
  table_loaded = false;
  ge_free_alloc_ptr(&an_SymtableRecPtr);
  an_SymtablePtr = nullptr;
  while (an_newPinNames != nullptr) {
    an_pin_rename* next = an_newPinNames->next;
    ge_free_alloc_ptr(&an_newPinNames);
    an_newPinNames = next;
  }
  if (an_NetRecords != nullptr) {
    // Runs over the whole array, because it is filled from both ends and the unused slots lie in
    // the middle.
    for (std::int32_t slot = 0; slot <= an_MaxIndex; ++slot) ge_free_alloc_ptr(&an_NetRecords[slot]);
    ge_free_alloc_ptr(&an_NetRecords);
  }
  an_RI = an_NI = an_MaxIndex = 0;
}
