// Smart recompilation: saves the compiler database at two points of a full
// compile with a copy of the assignments it used, and on the next compile
// compares the project's current assignments and files with that copy to
// restart at the latest stage the differences allow.

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <strings.h>

#include "acf/acf.h"
#include "cmpw/cmp_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_values.h"
#include "mw/mw_box.h"

int cmp_smart_action = CMP_START_UNKNOWN;
int cmp_smart_write_db = 1;
char cmp_db0_file_path[CMP_OPT_TEXT_SIZE] = "";
char cmp_db1_file_path[CMP_OPT_TEXT_SIZE] = "";
char cmp_db2_file_path[CMP_OPT_TEXT_SIZE] = "";
std::int64_t cmp_db0_file_time = 0, cmp_db1_file_time = 0, cmp_db2_file_time = 0;
std::int64_t cmp_latest_cnf_file_time = 0;
std::int64_t cmp_latest_ram_content_file_time = 0;

int cmp_smart_delete_db1 = 0;
int cmp_smart_do_not_write_db2 = 0;
int cmp_smart_can_do_timing_compile = 0;
int cmp_smart_can_do_timing_synthesis = 0;
int cmp_smart_can_do_timing_fitting = 0;

namespace {

int smart_db1_written = 0;
int smart_db2_written = 0;
int smart_partitioner_seen = 0;

constexpr int kKindAcf = ACF_FILE_COMPILER;  // the .acf as the compiler sees it
constexpr int kKindDb0 = ACF_FILE_DB0;
constexpr int kVarDevice = 56;
constexpr int kVarSynthesisDevice = 325;
constexpr int kValueOff = 3;
constexpr int kNotAPart = 129;

const char* level_word(int level) {
  static constexpr const char* kWords[5] = {"Normal", "Fitter", "Simnet", "SNF2EDF", "Unknown"};
  return level >= 0 && level <= 4 ? kWords[level] : "";
}

void debug_write_start_box(const char* text) {
  cmp_debugf("---> %s smart_action=%s", text, level_word(cmp_smart_action));
}

// Lowers the level; a change is reported with its reason.
bool lower(int level, const char* reason) {
  const bool changed = cmp_set_smart_action(level) != 0;
  if (changed) debug_write_start_box(reason);
  return changed;
}

bool is_off_value(const char* value) {
  return value != nullptr && hrw_is_equivalent_value_type(hrw_string_to_value_type(value), kValueOff) != 0;
}

bool is_timing_requirement(int variable) {
  return (variable >= 38 && variable <= 41) || (variable >= 92 && variable <= 95) || variable == 100;
}

void delete_file(const char* path) {
  if (path != nullptr && path[0] != '\0') std::remove(path);
}

// Writes the whole database to a saved file; on failure no more saved
// files are written in this compile.
void write_saved_database(const char* path, const char* name) {
  cmp_debugf("Start Write Database %s", name);
  if (cmp_services().db_write_database(path) == 0) {
    eh_log_msg(1, kCmpCantWriteSmartFile, path);
    cmp_delete_db_files(nullptr);
    cmp_smart_write_db = 0;
    cmp_set_smart_action(CMP_START_NORMAL);
  }
  cmp_debugf("End Write Database %s", name);
}

// The same assignment (section, node, variable) in the other kind; its value, or null.
bool find_in_other_kind(const acf_assignment_info& rec, int kind, const char** value) {
  acf_assignment_info query{};
  query.file_kind = kind;
  query.section_type = rec.section_type;
  query.section_id = rec.section_id;
  query.node_name = rec.node_name;
  query.variable = rec.variable;
  const hrw_hnode_id node = hrw_get_compiler_hnode_id();
  for (const void* r = acf_get_next_assignment(node, &query); r != nullptr; r = acf_get_next_assignment(node, &query)) {
    acf_assignment_info other{};
    acf_get_record_info(r, &other);
    const bool same_section = (rec.section_id == nullptr) == (other.section_id == nullptr) &&
                              (rec.section_id == nullptr || strcasecmp(rec.section_id, other.section_id) == 0);
    const bool same_node = (rec.node_name == nullptr) == (other.node_name == nullptr) &&
                           (rec.node_name == nullptr || strcasecmp(rec.node_name, other.node_name) == 0);
    if (!same_section || !same_node) continue;
    *value = other.value;
    return true;
  }
  return false;
}

void judge_difference(const acf_assignment_info& rec) {
  const bool from_acf = (rec.file_types & kKindAcf) != 0;
  const int other_kind = from_acf ? kKindDb0 : kKindAcf;
  const char* other_value = nullptr;
  char reason[512];
  if (rec.variable == kVarDevice) {
    if (!find_in_other_kind(rec, other_kind, &other_value)) {
      std::snprintf(reason, sizeof reason, "Chip name changed \"%s\" caused: ", rec.section_id ? rec.section_id : "");
      lower(CMP_START_FITTER, reason);
    } else {
      cmp_handle_device_difference(rec.value, other_value, 0);
    }
  } else if (rec.variable == kVarSynthesisDevice) {
    if (!find_in_other_kind(rec, other_kind, &other_value)) {
      std::snprintf(reason, sizeof reason, "Timing synthesis device \"%s\" not found caused: ",
                    rec.value ? rec.value : "");
      lower(CMP_START_NORMAL, reason);
    } else {
      cmp_handle_device_difference(rec.value, other_value, 1);
    }
  } else if (cmp_set_start_for_variable(static_cast<int>(rec.variable), rec.value)) {
    char name[64] = "";
    hrw_acf_get_variable_name(static_cast<int>(rec.variable), name, sizeof name);
    cmp_debugf("INI value diff in file %s for var=%d=%s val=%s", from_acf ? "acf" : "db0",
               static_cast<int>(rec.variable), name, rec.value ? rec.value : "");
  }
}

// The debug run's override of the level from the ini file.
void debug_manually_set_start_box() {
  cmp_debugf("---> File times: CNF:%ld DB0:%ld(%ld) DB1:%ld(%ld) DB2:%ld(%ld)", long{cmp_latest_cnf_file_time},
             long{cmp_db0_file_time}, long{cmp_db0_file_time - cmp_latest_cnf_file_time}, long{cmp_db1_file_time},
             long{cmp_db1_file_time - cmp_db0_file_time}, long{cmp_db2_file_time},
             long{cmp_db2_file_time - cmp_db1_file_time});
  const char* value = ge_get_cfg("SMART_RECOMPILE_START_BOX");
  if (value == nullptr || value[0] == '\0') return;
  debug_write_start_box("Before,");
  static constexpr const char* kLevels[5] = {"NORMAL", "FITTER", "SIMNET", "SNF2EDF", "UNKNOWN"};
  for (int level = 0; level < 5; ++level)
    if (strcasecmp(value, kLevels[level]) == 0) cmp_smart_action = level;
  if (strcasecmp(value, "ASK") == 0) {
    constexpr const char* kTitle = "Pretend you are the Smart Recompile ACF file compare routine";
    const int first = ge_message_box(nullptr,
                                     "YES\tto specify an ACF file change.....\nNO\tto specify there was NO ACF "
                                     "change\nCANCEL\tto force a normal compile",
                                     kTitle, MB_YESNOCANCEL);
    if (first == IDCANCEL) {
      cmp_smart_action = CMP_START_NORMAL;
    } else if (first == IDNO) {
      cmp_smart_action = CMP_START_UNKNOWN;
    } else {
      const int second = ge_message_box(
          nullptr, "YES   \tto start at MPP/FITTER\nNO    \tto start at SIMNET\nCANCEL\tto start at SNF2EDF\n", kTitle,
          MB_YESNOCANCEL);
      cmp_smart_action = second == IDYES ? CMP_START_FITTER : second == IDNO ? CMP_START_SIMNET : CMP_START_SNF2EDF;
    }
  }
  debug_write_start_box("After,");
}

// The files a compile may write for the user: the report, the fit file, the
// timing netlist and the programming files.  The extensions of those a
// successful compile wrote are kept, one a line, in the design's .dbo file;
// the project is up to date only while every one of them is still there.
constexpr int kOutputTypes[] = {GE_FT_RPT, GE_FT_FIT, GE_FT_SNF, GE_FT_POF,
                                GE_FT_JED, GE_FT_SOF, GE_FT_HEX, GE_FT_TTF};
constexpr const char* kOutputListExt = "dbo";

bool is_output_ext(const std::string& ext) {
  for (const int type : kOutputTypes) {
    const char* known = ge_get_file_ext(type);
    if (known != nullptr && ext == known) return true;
  }
  return false;
}

std::string design_file(const char* ext) {
  const char* design = ge_get_design_name();
  char path[CMP_OPT_TEXT_SIZE];
  ge_get_src_path(path, design != nullptr ? design : "", ext);
  return path;
}

// The .db1 a restart at the partitioner loads holds the synthesis of the
// run that wrote it.  The compile's first run is the one a restart can
// take up: its partitioner weighs that synthesis against the others (the
// chains cut, the parities flattened or as cascades) as a whole compile's
// first run does, and asks for those runs where they are needed.  A later
// run's synthesis (the chains cut, say) was kept only by weighing it
// against the runs before, whose outcome a changed fitter assignment may
// change: a restart from it would weigh it as if it were the first and may
// keep what a whole compile would not.  So beside the .db1 of a first run
// the design's .dbr file keeps what synthesis counted for that weighing and
// the partitioner reads (synthesis does not run in a restart); a .db1 of a
// later run has none, and the restart is a whole compile instead.
constexpr const char* kFirstRunExt = "dbr";
constexpr const char* kFirstRunWord = "first-run-synthesis";

void write_first_run_mark() {
  const std::string path = design_file(kFirstRunExt);
  std::remove(path.c_str());
  if (cmp_later_run) return;
  int made = 0, cascades = 0;
  cmp_services().ls_parity_buffer_counts(&made, &cascades);
  // Written whole or not at all: a mark that is not there makes a restart
  // a whole compile.
  ge_write_file_whole(path, "w", [&](std::FILE* f) {
    return std::fprintf(f, "%s %d %d\n", kFirstRunWord, made, cascades) > 0;
  });
}

// The saved synthesis's times move together: a mark older than its .db1
// belongs to an earlier one.
void touch_saved_synthesis() {
  cmp_touch_file(cmp_db1_file_path);
  const std::string mark = design_file(kFirstRunExt);
  if (cmp_file_time(mark.c_str()) != 0) utimensat(AT_FDCWD, mark.c_str(), nullptr, 0);
}

// Where the saved .db1 is a first run's: what its synthesis counted is set
// again for the partitioner, true.  False where it is a later run's, or
// the mark is missing, older than the .db1 or not one this program wrote.
bool take_up_first_run() {
  const std::string path = design_file(kFirstRunExt);
  const std::int64_t time = cmp_file_time(path.c_str());
  if (time == 0 || time < cmp_db1_file_time) return false;
  std::ifstream in(path);
  std::string word;
  long made = -1, cascades = -1;
  std::string rest;
  if (!(in >> word >> made >> cascades) || word != kFirstRunWord || made < 0 || cascades < 0 ||
      made > 1000000 || cascades > 1000000 || (in >> rest))
    return false;
  cmp_services().ls_set_parity_buffer_counts(static_cast<int>(made), static_cast<int>(cascades));
  return true;
}

// True when the list of the last compile's outputs is there and each of
// them is present and no older than the netlists it was compiled from.
// (The saved .db0 is no measure: it is written again by a compile that
// finds only assignments changed that need nothing compiled.)
// A project compiled before the list was kept has none: it is compiled
// again once, which writes it.
bool outputs_present() {
  std::ifstream list(design_file(kOutputListExt));
  if (!list) return false;
  for (std::string ext; std::getline(list, ext);) {
    if (ext.empty()) continue;
    // The list is a file in the user's folder: a line that is not one of
    // the outputs' extensions makes no path, the project compiles again.
    if (!is_output_ext(ext)) return false;
    const std::int64_t time = cmp_file_time(design_file(ext.c_str()).c_str());
    if (time == 0 || time < cmp_latest_cnf_file_time) {
      cmp_debugf("Output file .%s missing or older than the netlists", ext.c_str());
      return false;
    }
  }
  return true;
}

// Level 4 at the database builder: nothing needs compiling.
void nothing_to_compile(int assignments_differ) {
  if (!assignments_differ) cmp_smart_write_db = 0;
  eh_log_msg(1, kCmpUpToDate);
  for (int b = cmp_box_active; b < CMP_BOX_COUNT; ++b) {
    if (!cmp_box[b].shown) continue;
    cmp_box[b].run_status = 2;
    cmp_box[b].last_drawn_percent = -1;
    switch (b) {
      case CMP_BOX_FIT: mdp_PrintRptFile(); break;
      case CMP_BOX_SIMNET: mdp_PrintSnfFile(0); break;
      case CMP_BOX_SNF2EDF: mdp_PrintEdfFile(0); break;
      case CMP_BOX_ASM: mdp_PrintPofFile(0); break;
      default: cmp_invalidate_box(b, false); break;
    }
  }
  cmp_box_active = CMP_BOX_ASM;
  cmp_rpt_file_written = 0;
  cmp_write_old_db_at_end = 0;
  cmp_services().db_lock_names_database(1);
  cmp_services().db_lock_names_database(0);
  mdp_AdvanceMeter(100);
  // The stage loop ends after this visit: the running stage is the last one.
  // No stop is requested, so no progress call afterwards can take the
  // recovery path that deletes the saved files.
}

// Stage 1: the level, .db0 brought up to date.
int at_database_builder(int answer) {
  const int family = cmp_opt.family;
  cmp_smart_can_do_timing_compile = cmp_is_lut_family(family) ? 1 : 0;
  cmp_smart_can_do_timing_synthesis = cmp_smart_can_do_timing_compile;
  cmp_smart_can_do_timing_fitting = cmp_smart_can_do_timing_synthesis && cmp_opt.has_timing_requirements ? 1 : 0;
  const int differ = cmp_compute_start_box();
  // A compile's output deleted since (or never listed) is written again:
  // the whole compile runs again (a restart at the partitioner would take
  // the design from a database whose netlist may hold chains cut since).
  if (cmp_smart_action == CMP_START_UNKNOWN && !outputs_present())
    lower(CMP_START_NORMAL, "Missing output file caused: ");
  if (cmp_smart_action == CMP_START_FITTER && !take_up_first_run())
    lower(CMP_START_NORMAL, "Saved synthesis no first run's caused: ");
  if (cmp_smart_action >= CMP_START_FITTER && cmp_smart_action <= CMP_START_SNF2EDF) {
    eh_msg(kCmpSmartReload);
    answer = 0;
  }
  if (differ || cmp_smart_action != CMP_START_UNKNOWN) {
    const hrw_hnode_id node = hrw_get_compiler_hnode_id();
    cmp_debug("Start hrw_acf_copy_file ACF->DB0");
    if (hrw_acf_copy_file(node, ACF_FILE_ACF, ACF_FILE_DB0)) {
      hrw_acf_write_file(node, ACF_FILE_DB0, nullptr);
    } else {
      cmp_smart_write_db = 0;
    }
    cmp_debug("End hrw_acf_copy_file ACF->DB0");
    if (cmp_smart_action == CMP_START_UNKNOWN) {
      touch_saved_synthesis();
      cmp_touch_file(cmp_db2_file_path);
    }
  }
  if (cmp_smart_action == CMP_START_UNKNOWN) nothing_to_compile(differ);
  return answer;
}

void at_partitioner(int answer) {
  if (smart_partitioner_seen) return;
  smart_partitioner_seen = 1;
  if (!smart_db1_written && cmp_smart_write_db && cmp_opt.smart_recompile) {
    smart_db1_written = 1;
    if (cmp_smart_action != CMP_START_NORMAL) {
      touch_saved_synthesis();
    } else {
      cmp_smart_delete_db1 = 1;
      write_saved_database(cmp_db1_file_path, "DB1");
      if (cmp_smart_write_db) write_first_run_mark();
    }
  }
  if (answer) {
    cmp_delete_db_files(cmp_db2_file_path);
  } else {
    eh_log_msg(1, kCmpSmartSkipMpp);
  }
}

void at_timing_snf(int answer) {
  if (cmp_smart_action == CMP_START_SIMNET || cmp_smart_action == CMP_START_SNF2EDF) {
    mdp_PrintRptFile();
    cmp_smart_modify_rpt_file();
  }
  if (!smart_db2_written && cmp_smart_write_db && cmp_opt.smart_recompile && !cmp_smart_do_not_write_db2) {
    smart_db2_written = 1;
    write_saved_database(cmp_db2_file_path, "DB2");
  }
  if (!answer) {
    eh_log_msg(1, kCmpSmartSkipSimnet);
    mdp_PrintSnfFile(0);
  }
}

int stage_answer(int stage) {
  if (!cmp_opt.smart_recompile || stage == CMP_BOX_NETEXT) return 1;
  switch (cmp_smart_action) {
    case CMP_START_FITTER: return stage >= CMP_BOX_MPP ? 1 : 0;
    case CMP_START_SIMNET: return stage >= CMP_BOX_SIMNET ? 1 : 0;
    case CMP_START_SNF2EDF: return stage >= CMP_BOX_SNF2EDF ? 1 : 0;
    default: return 1;
  }
}

}  // namespace

// --- Paths and files ------------------------------------------------------------------------------

void cmp_smart_build_paths() {
  const char* design = ge_get_design_name();
  const char* name = design != nullptr ? design : "";
  ge_get_src_path(cmp_db0_file_path, name, ge_get_file_ext(GE_FT_DB0));
  ge_get_src_path(cmp_db1_file_path, name, ge_get_file_ext(GE_FT_DB1));
  ge_get_src_path(cmp_db2_file_path, name, ge_get_file_ext(GE_FT_DB2));
}

std::int64_t cmp_file_time(const char* path) { return ge_file_mtime(path); }

void cmp_delete_db_files(const char* path) {
  if (path != nullptr) {
    delete_file(path);
  } else {
    delete_file(cmp_db1_file_path);
    delete_file(cmp_db2_file_path);
  }
  // The mark of the synthesis a .db1 holds goes with it.
  if (path == nullptr || std::strcmp(path, cmp_db1_file_path) == 0)
    std::remove(design_file(kFirstRunExt).c_str());
  if (path == nullptr || std::strcmp(path, cmp_db0_file_path) == 0)
    hrw_acf_clear_and_remove_db0(hrw_get_compiler_hnode_id(), ACF_FILE_DB0, 0);
}

const char* cmp_touch_file(const char* path) {
  // The time is set to now; the content stays as it is.
  if (utimensat(AT_FDCWD, path, nullptr, 0) != 0) {
    eh_log_msg(1, kCmpCantWriteSmartFile, path);
    cmp_delete_db_files(nullptr);
    cmp_smart_write_db = 0;
    cmp_set_smart_action(CMP_START_NORMAL);
  }
  return path;
}

// --- The level --------------------------------------------------------------------------------------

int cmp_set_smart_action(int level) {
  if (level >= cmp_smart_action) return 0;
  cmp_smart_action = level;
  return 1;
}

int cmp_smart_recompile_init(int value) {
  cmp_smart_build_paths();
  cmp_db0_file_time = cmp_db1_file_time = cmp_db2_file_time = 0;
  cmp_latest_cnf_file_time = 0;
  cmp_latest_ram_content_file_time = 0;
  cmp_smart_action = CMP_START_UNKNOWN;
  const bool smart = cmp_opt.smart_recompile != 0;
  if (smart) {
    cmp_db0_file_time = cmp_file_time(cmp_db0_file_path);
    cmp_db1_file_time = cmp_file_time(cmp_db1_file_path);
    cmp_db2_file_time = cmp_file_time(cmp_db2_file_path);
  }
  cmp_smart_write_db = smart ? 1 : 0;
  if (smart && cmp_db0_file_time != 0 && cmp_db1_file_time != 0 && cmp_db1_file_time >= cmp_db0_file_time)
    return value;
  const char* reason = !smart                     ? "Smart Recompile OFF caused: "
                       : cmp_db0_file_time == 0   ? "No DB0 file caused: "
                       : cmp_db1_file_time == 0   ? "No DB1 file caused: "
                                                  : "DB1 older than DB0 caused: ";
  lower(CMP_START_NORMAL, reason);
  cmp_delete_db_files(nullptr);
  return value;
}

int cmp_compute_start_box() {
  const cmp_options& o = cmp_opt;
  if (cmp_db0_file_time == 0) {
    lower(CMP_START_NORMAL, "No DB0 file caused: ");
  } else if (cmp_db0_file_time <= cmp_latest_cnf_file_time) {
    // A netlist as new as the saved database may have been written after
    // it within one clock tick: the database is built again.
    lower(CMP_START_NORMAL, "CNF's extracted caused: ");
  } else if (o.do_func_snf || o.do_snf_linker) {
    lower(CMP_START_NORMAL, "Functional or Linked compile caused: ");
  }
  const int differ = cmp_smart_action != CMP_START_NORMAL ? cmp_smart_acf_diff() : 0;
  debug_manually_set_start_box();
  if (cmp_smart_action == CMP_START_UNKNOWN) {
    if (cmp_db1_file_time == 0) lower(CMP_START_NORMAL, "No DB1 file caused: ");
    if (cmp_db2_file_time == 0) lower(CMP_START_FITTER, "No DB2 file caused: ");
  } else {
    if (cmp_smart_action == CMP_START_SIMNET || cmp_smart_action == CMP_START_SNF2EDF) {
      if (cmp_db2_file_time == 0) {
        lower(CMP_START_FITTER, "No DB2 file caused: ");
      } else if (cmp_db2_file_time < cmp_db1_file_time) {
        lower(CMP_START_FITTER, "DB2 older than DB1 caused:");
      }
    }
    if (cmp_smart_action >= CMP_START_FITTER && cmp_smart_action <= CMP_START_SNF2EDF) {
      if (cmp_db1_file_time == 0) {
        lower(CMP_START_NORMAL, "No DB1 file caused: ");
      } else if (cmp_db1_file_time < cmp_db0_file_time) {
        lower(CMP_START_NORMAL, "DB1 older than DB0 caused: ");
      }
    }
  }
  if (cmp_db2_file_time < cmp_latest_ram_content_file_time) {
    cmp_debug("RAM CONTENT > DB2");
    if (cmp_set_smart_action(CMP_START_SIMNET)) cmp_debug("Changing to CMP_START_SIMNET");
  }
  if ((cmp_smart_action == CMP_START_SIMNET || cmp_smart_action == CMP_START_SNF2EDF) && !cmp_smart_fill_in_chips())
    cmp_unexpected_case("cmpsmart", __LINE__);
  debug_write_start_box("Final,");
  return differ;
}

int cmp_smart_acf_diff() {
  int differ = 0;
  const hrw_hnode_id node = hrw_get_compiler_hnode_id();
  for (int section = 1; section < ACF_SECTION_COUNT; ++section) {
    acf_assignment_info query{};
    query.file_kind = kKindAcf | kKindDb0;
    query.section_type = section;
    for (const void* r = acf_get_next_assignment(node, &query); r != nullptr;
         r = acf_get_next_assignment(node, &query)) {
      acf_assignment_info rec{};
      acf_get_record_info(r, &rec);
      const int kinds = static_cast<int>(rec.file_types) & (kKindAcf | kKindDb0);
      if (kinds == 0 || kinds == (kKindAcf | kKindDb0)) continue;
      differ = 1;
      judge_difference(rec);
    }
  }
  return differ;
}

int cmp_set_start_for_variable(int variable, const char* value) {
  const bool off = is_off_value(value);
  switch (acf_sem_get_compiler_module(variable)) {
    case 1: return cmp_set_smart_action(CMP_START_NORMAL);
    case 2:
      if (is_timing_requirement(variable))
        return cmp_smart_can_do_timing_compile ? cmp_set_smart_action(CMP_START_NORMAL) : 0;
      return off ? 0 : cmp_set_smart_action(CMP_START_NORMAL);
    case 3: return cmp_set_smart_action(CMP_START_FITTER);
    case 4: return off ? 0 : cmp_set_smart_action(CMP_START_FITTER);
    case 5: return cmp_set_smart_action(CMP_START_SIMNET);
    case 6: return off ? 0 : cmp_set_smart_action(CMP_START_SIMNET);
    case 7: return cmp_set_smart_action(CMP_START_SNF2EDF);
    case 8: return off ? 0 : cmp_set_smart_action(CMP_START_SNF2EDF);
    case 9: return 0;
    default: cmp_unexpected_case("cmpsmart", __LINE__); return 0;
  }
}

const char* cmp_handle_device_difference(const char* part, const char* other_part, int timing_device) {
  const char* a = part != nullptr ? part : "AUTO";
  const char* b = other_part != nullptr ? other_part : "AUTO";
  part_info* table = nullptr;
  const int id_a = ge_part_id_of_part_name(a);
  const int id_b = ge_part_id_of_part_name(b);
  bool changed = false;
  int g = 0, p = 0, s = 0, n = 0;
  if (ge_get_part_info_pointer(&table) == 0 || table == nullptr || id_a == 0 || id_b == 0) {
    changed = cmp_set_smart_action(CMP_START_NORMAL) != 0;
  } else {
    const part_info& pa = table[id_a];
    const part_info& pb = table[id_b];
    if (pa.generic_part_type == kNotAPart || pb.generic_part_type == kNotAPart) {
      g = p = s = 1;
    } else {
      g = pa.generic_part_type != pb.generic_part_type;
      p = pa.package_type != pb.package_type;
      s = strcasecmp(pa.dmf_part_name, pb.dmf_part_name) != 0;
      n = id_a != id_b && !g && !p && !s;
    }
    auto lower_to = [&](int level) { changed = cmp_set_smart_action(level) != 0 || changed; };
    if (n) lower_to(CMP_START_SIMNET);
    if (g) lower_to(timing_device ? CMP_START_NORMAL : CMP_START_FITTER);
    if (s && !timing_device) lower_to(cmp_smart_can_do_timing_fitting ? CMP_START_FITTER : CMP_START_SIMNET);
    if (s && timing_device) lower_to(cmp_smart_can_do_timing_synthesis ? CMP_START_NORMAL : CMP_START_SIMNET);
    if (p) lower_to(CMP_START_FITTER);
  }
  if (changed) {
    char reason[256];
    std::snprintf(reason, sizeof reason, "Part name change from \"%s\" to \"%s\"  (g:%d,p:%d,s:%d,n:%d) caused: ", b, a,
                  g, p, s, n);
    debug_write_start_box(reason);
  }
  return part;
}

// After a compile that ran to its end without errors: the outputs present
// are listed for the next compile's check; otherwise the list is removed.
void cmp_smart_record_outputs(int succeeded) {
  const std::string list_path = design_file(kOutputListExt);
  if (!cmp_opt.smart_recompile || !succeeded) {
    std::remove(list_path.c_str());
    return;
  }
  std::string list;
  for (const int type : kOutputTypes) {
    const char* ext = ge_get_file_ext(type);
    if (ext != nullptr && cmp_file_time(design_file(ext).c_str()) != 0) list += std::string(ext) + "\n";
  }
  // A list that cannot be written whole is removed: one left from an
  // earlier compile may leave out what this one wrote.
  if (ge_write_file_whole(list_path, "w", [&list](std::FILE* f) {
        return std::fwrite(list.data(), 1, list.size(), f) == list.size();
      }) != 0)
    std::remove(list_path.c_str());
}

// --- Notices of other stages -------------------------------------------------------------------------

std::int64_t cmp_log_cnf_file_time(std::int64_t time) {
  if (time > cmp_latest_cnf_file_time) cmp_latest_cnf_file_time = time;
  return time;
}

std::int64_t cmp_log_ram_content_file_time(std::int64_t time) {
  if (time > cmp_latest_ram_content_file_time) cmp_latest_ram_content_file_time = time;
  return time;
}

int cmp_smart_mpp_name_merge_done(int value) {
  cmp_smart_delete_db1 = 0;
  return value;
}

void cmp_smart_dont_write_db2() {
  cmp_smart_do_not_write_db2 = 1;
  cmp_delete_db_files(cmp_db2_file_path);
}

void cmp_smart_cleanup() {
  cmp_smart_rpt_cleanup();
  if (cmp_smart_delete_db1) {
    cmp_delete_db_files(cmp_db1_file_path);
    cmp_smart_delete_db1 = 0;
  }
}

int cmp_does_acf_have_timing(int file_kind) {
  const void* cursor = nullptr;
  const hrw_hnode_id node = hrw_get_compiler_hnode_id();
  char node_name[1024];
  char value[1024];
  for (;;) {
    int source = 0;
    int variable = 0;
    cursor = hrw_asg_get_next_timing(cursor, node, file_kind, 0, nullptr, 0, nullptr, &source, node_name,
                                     sizeof node_name, &variable, value, sizeof value);
    if (cursor == nullptr) return 0;
    if (variable >= 38 && variable <= 41) return 1;
    if (variable != 42 && variable != 324 && variable != 325) cmp_unexpected_case("cmpsmart", __LINE__);
  }
}

// --- The stage hook ------------------------------------------------------------------------------------

int cmp_smart_recompile_before_box(int stage) {
  int answer = stage_answer(stage);
  switch (stage) {
    case CMP_BOX_NETEXT:
      smart_db1_written = smart_db2_written = smart_partitioner_seen = 0;
      cmp_smart_do_not_write_db2 = 0;
      cmp_smart_delete_db1 = 0;
      break;
    case CMP_BOX_NETIN:
      if (cmp_opt.smart_recompile) answer = at_database_builder(answer);
      break;
    case CMP_BOX_SNF:
      if (!answer && (cmp_opt.do_func_snf || cmp_opt.do_snf_linker)) cmp_unexpected_case("cmpsmart", __LINE__);
      break;
    case CMP_BOX_LOGSYN:
      if (answer) {
        cmp_delete_db_files(cmp_db1_file_path);
      } else {
        eh_log_msg(1, kCmpSmartSkipLogsyn);
      }
      break;
    case CMP_BOX_MPP: at_partitioner(answer); break;
    case CMP_BOX_FIT:
      if (!answer) eh_log_msg(1, kCmpSmartSkipFit);
      break;
    case CMP_BOX_SIMNET: at_timing_snf(answer); break;
    case CMP_BOX_SNF2EDF:
      if (!answer) eh_log_msg(1, kCmpSmartSkipWriters);
      break;
    case CMP_BOX_ASM:
      if (!answer) cmp_unexpected_case("cmpsmart", __LINE__);
      break;
    default: cmp_unexpected_case("cmpsmart", __LINE__); break;
  }
  return answer;
}
