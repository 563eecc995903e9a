// The compile driver: one call of mdl_compile_tdf compiles one text design
// file for one action.  It sets the modes of the action, arms the catch
// point of fatal messages, runs the phases in order (parse, semantic
// analysis, the writers), stops at the first phase boundary after an error,
// releases everything, and answers whether the compile was clean.  It also
// owns the periodic yield, the resolution of include-file names and the
// hand-over of the include files to the project hierarchy.

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#include "cmpw/cmp.h"
#include "dbb/dbb.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_libpath.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_lexer.h"
#include "tdf2cnf/mdl_msg.h"
#include "tdf2cnf/mdl_parse.h"
#include "tdf2cnf/mdl_phases.h"
#include "tdf2cnf/mdl_tree.h"

char mdl_design_name[MDL_DESIGN_NAME_SIZE] = "";
int mdl_semantic_mode = MDL_MODE_COMPILE;
int mdl_do_semantic_analysis = 0;
int mdl_supress_clk = 0;
int mdl_use_lpm = 0;
int mdl_cut_carries_every_bit = 0;
int mdl_wrote_carry_chain = 0;
int mdl_operator_bits_unbuffered = 0;
int mdl_wrote_operator_bits = 0;
int mdl_number_of_errors_reported = 0;
int mdl_number_of_internal_errors = 0;
std::uint8_t mdl_clock_count = 0;
std::FILE* mdl_cnf_fp = nullptr;

namespace {

constexpr msg_id kVersion = 0x441F00AD;
constexpr msg_id kCompiling = 0x441F00AE;

constexpr const char* kShortVersion = "Version 1.0";
constexpr const char* kLongVersion = "Version 1.0 Build 1";

// The phases one action asks for.
struct mdl_phase_switches {
  bool cnf_output = false;
  bool fin_output = false;
  bool include_report = false;
  bool symbol_output = false;
  bool include_file_output = false;
};

// Sets the modes and phase switches of an action; false for an unknown one.
bool set_action(int action, mdl_phase_switches& on) {
  struct Row {
    int mode;
    int semantic_analysis;
    int suppress;
  };
  static constexpr Row kRows[8] = {
      {},
      {MDL_MODE_COMPILE, 1, 0},
      {MDL_MODE_COMPILE, 1, 0},
      {MDL_MODE_ASSIGNMENTS, 1, 0},
      {MDL_MODE_COMPILE, 0, 0},
      {MDL_MODE_COMPILE, 0, 0},
      {MDL_MODE_BACK_ANNOTATE, 1, 1},
      {MDL_MODE_BACK_ANNOTATE, 1, 0},
  };
  on = {};
  if (action < MDL_ACTION_NETLIST || action > MDL_ACTION_BACK_ANNOTATE) return false;
  mdl_semantic_mode = kRows[action].mode;
  mdl_do_semantic_analysis = kRows[action].semantic_analysis;
  mdl_supress_clk = kRows[action].suppress;
  on.cnf_output = on.include_report = action <= MDL_ACTION_SAVE_AND_CHECK;
  on.fin_output = action == MDL_ACTION_ASSIGNMENTS || action >= MDL_ACTION_BACK_ANNOTATE_SILENT;
  on.symbol_output = action == MDL_ACTION_DEFAULT_SYMBOL;
  on.include_file_output = action == MDL_ACTION_INCLUDE_FILE;
  return true;
}

bool no_errors() { return mdl_number_of_errors_reported == 0 && mdl_number_of_internal_errors == 0; }

void report_start() {
  if (mdl_supress_clk) return;
  const char* full = ge_get_cfg("FULL_VERSION");
  const bool long_form = full != nullptr && strcasecmp(full, "on") == 0;
  mdl_msg(kVersion, long_form ? kLongVersion : kShortVersion, __DATE__ " " __TIME__);
  mdl_msg(kCompiling, mdl_design_name);
}

// The first pass: parse, analyse, write (steps 8 to 12 of a compile).
void run_first_pass(const char* source_path, const char* output_path, const mdl_phase_switches& on) {
  mdl_init();
  if (no_errors()) {
    mdl_parse_tdf(source_path);
    if (no_errors() && mdl_do_semantic_analysis) mdl_semantic_analysis();
    if (no_errors()) {
      if (on.cnf_output) mdl_generate_cnf(output_path);
      if (on.fin_output) mdl_generate_fin_file(source_path);
      if (on.include_report) mdl_generate_hif();
    }
  }
  mdl_clean_up();
}

// The second pass of the default symbol and the include file.
void run_second_pass(const char* source_path, const mdl_phase_switches& on) {
  mdl_init();
  mdl_parse_tdf(source_path);
  if (no_errors()) mdl_make_sym_inc(source_path, on.symbol_output ? 1 : 4);
  mdl_clean_up();
}

// Runs a pass under the catch point: false when a fatal message jumped back.
template <class Pass>
bool under_catch_point(Pass&& pass) {
  try {
    pass();
    return true;
  } catch (const mdl_catch_jump&) {
    mdl_clean_up();
    return false;
  }
}

bool file_exists(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

int mdl_compile_tdf(const char* source_path, const char* output_path, int action) {
  mdl_register_string_table();
  char base[GE_BASE_SIZE] = "";
  ge_splitpath(source_path, nullptr, nullptr, base, nullptr);
  ge_strncpy(mdl_design_name, base, sizeof mdl_design_name);
  mdl_use_lpm = dbb_is_ohdl_use_lpm_on() ? 1 : 0;
  mdl_cut_carries_every_bit = dbb_cuts_carries_at_every_bit() ? 1 : 0;
  mdl_wrote_carry_chain = 0;
  mdl_operator_bits_unbuffered = dbb_leaves_operator_bits_unbuffered() ? 1 : 0;
  mdl_wrote_operator_bits = 0;
  mdl_phase_switches on;
  if (!set_action(action, on)) {
    mdl_supress_clk = 0;
    mdl_internal_error();
    return 0;
  }
  mdl_number_of_errors_reported = 0;
  mdl_number_of_internal_errors = 0;
  bool completed = under_catch_point([&] {
    report_start();
    run_first_pass(source_path, output_path, on);
  });
  // Where the netlist holds a carry or compare chain, its cuts follow the
  // compile's run (dbb_cuts_carries_at_every_bit), which may weigh the two
  // forms; the builder notes which netlists hold one, so that one written
  // for the other form is written again.
  if (completed && mdl_wrote_carry_chain) dbb_note_netlist_chains();
  // Likewise for the bit buffers of sums and comparisons, which the compile
  // may leave out in a run of its own (dbb_leaves_operator_bits_unbuffered).
  if (completed && mdl_wrote_operator_bits) dbb_note_netlist_operators();
  if (completed && (on.symbol_output || on.include_file_output)) {
    completed = under_catch_point([&] { run_second_pass(source_path, on); });
  }
  return completed && no_errors() ? 1 : 0;
}

void mdl_init() {
  mdl_init_tree_list();
  if (mdl_symbol_table == nullptr) mdl_init_symbol_table();
  mdl_init_token_queue();
}

void mdl_clean_up() {
  mdl_free_symbol_table(&mdl_symbol_table);
  mdl_clean_up_lexer();
  mdl_clean_up_parser();
  mdl_clean_up_gdf();
  mdl_clean_up_fin();
  mdl_clean_up_cnf();
  mdl_free_all_trees();
  mdl_free_all_symbol_lists();
  mdl_free_all_id_lists();
  mdl_free_param_symbols();
  mdl_free_macro_symbols();
  mdl_clean_up_state_tables();
  mdl_clean_up_error();
}

int mdl_advance_clock() {
  mdp_AdvanceClock();
  return 1;
}

void mdl_generate_hif() {
  for (mdl_filename_rec* r = mdl_get_next_include_file_rec(nullptr); r != nullptr;
       r = mdl_get_next_include_file_rec(r)) {
    dbb_add_include_file(r->path);
  }
}

int mdl_search_config_paths(const char* name, char* found) {
  found[0] = '\0';
  if (std::strpbrk(name, "/\\") != nullptr) {
    if (file_exists(name)) ge_strncpy(found, name, MDL_MAX_PATH);
  } else {
    ge_search_config_paths(name, found);
  }
  return found[0] == '\0' ? 1 : 0;
}
