// Extraction of one design: the need-to-compile rule that decides whether a
// design's netlist file is out of date, the table of extractors by design
// source type, and the single-design requests of the default-symbol and
// include-file commands.

#include <strings.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "acf/acf.h"
#include "dbb/dbb_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_file.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_cmptree.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_query.h"

int dbb_design_was_just_extracted = 0;
int dbb_call_vhdl_cleanup = 0;

namespace {

constexpr int kVarUseLpm = 188;  // USE_LPM_FOR_OHDL_OPERATORS

// One row of the extractor table.
struct Extractor {
  const char* name;   // what the user reads in E-94-160 and E-94-162
  const char* entry;  // the extractor's entry point
  dbb_extractor_fn built_in;  // null: not plugged into this program
  void (*cleanup)();          // null: nothing to release
};

// Indexed by design source type; rows without a name are no extractable
// types (internal error I-94-128).  The extractors sit above the builder:
// the program plugs each one in when it starts (src/plug/plug_extractors.cpp).
std::array<Extractor, DBB_SRC_ACF + 1> extractors = {{
    {nullptr, nullptr, nullptr, nullptr},                                // 0 no design file
    {"ODF netlist extractor", "an_compile_odf", nullptr, nullptr},      // 1
    {"schematic netlist extractor", "g2c_root", nullptr, nullptr},  // 2
    {"text design compiler", "mdl_compile_tdf", nullptr, nullptr},  // 3
    {nullptr, nullptr, nullptr, nullptr},                                // 4 nif
    {nullptr, nullptr, nullptr, nullptr},                                // 5 generic file
    {"EDIF netlist reader", "e2c_root", nullptr, nullptr},              // 6
    {"waveform design converter", "wfp_generate_cnf", nullptr, nullptr},  // 7
    {"state machine converter", "smverter", nullptr, nullptr},          // 8
    {"XNF netlist reader", "x2c_root", nullptr, nullptr},               // 9
    {"OrCAD schematic extractor", "g2c_root", nullptr, nullptr},  // 10
    {"VHDL netlist converter", "vhd_root", nullptr, nullptr},           // 11
    {nullptr, nullptr, nullptr, nullptr},                                // 12 acf
}};

// Extractors put in place by tests, by source type.
std::array<dbb_extractor_fn, DBB_SRC_ACF + 1> installed{};

// The forms of the text designs' netlists this program wrote, by netlist
// path: which it wrote, which of those hold a carry or compare chain, and
// which were written with those chains cut at every bit.  The netlist file
// keeps no such mark, so a netlist an earlier program wrote is of unknown
// form: reused as built, it may hold chains (the run with them cut writes
// it again, and then knows).
//
// So that a later program finds every netlist as built, the run with the
// chains cut keeps the bytes and time of the netlist it writes over, and
// where the compile ends with the chains cut, that netlist is put back:
// else the next program would take the cut netlist for the chains as
// built, weigh the cut form against itself and go back to a form it never
// counted (compiles in one folder then alternate between two outcomes).
struct SavedNetlist {
  std::string bytes;
  timespec time{};
};

struct ChainForms {
  std::set<std::string> written;
  std::set<std::string> holding;
  std::set<std::string> cut;
  // Netlists holding bits of sums or comparisons whose buffers the run
  // without them leaves out, and those written without them (which are
  // put back as built at the end, as the cut ones are).
  std::set<std::string> holding_operators;
  std::set<std::string> unbuffered;
  std::map<std::string, SavedNetlist> as_built;  // written over by the run with the chains cut
  std::string writing;  // the netlist the text design compiler is writing
};

ChainForms& chain_forms() {
  static ChainForms forms;
  return forms;
}

// Before the run with the chains cut writes a netlist the chains as built
// are in: its bytes and time, once a compile.
void keep_netlist_as_built(const std::string& path) {
  ChainForms& forms = chain_forms();
  if (forms.cut.count(path) != 0 || forms.unbuffered.count(path) != 0 || forms.as_built.count(path) != 0)
    return;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  SavedNetlist saved;
  saved.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return;
  saved.time = st.st_mtim;
  forms.as_built.emplace(path, std::move(saved));
}

// At the end of a compile: each netlist left with its chains cut gets its
// bytes and time as built back; one that cannot be written is removed, so
// that the next compile extracts it again.
void put_back_netlists_as_built() {
  ChainForms& forms = chain_forms();
  for (const auto& [path, saved] : forms.as_built) {
    if (forms.cut.count(path) == 0 && forms.unbuffered.count(path) == 0) continue;
    const bool ok = ge_write_file_whole(path, "wb", [&bytes = saved.bytes](std::FILE* f) {
                      return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
                    }) == 0;
    const timespec times[2] = {saved.time, saved.time};
    if (!ok || utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) std::remove(path.c_str());
    forms.cut.erase(path);
    forms.unbuffered.erase(path);
  }
  forms.as_built.clear();
}

std::string base_name(const std::string& path) {
  char base[GE_BASE_SIZE] = "", ext[GE_EXT_SIZE] = "";
  ge_splitpath(path.c_str(), nullptr, nullptr, base, ext);
  return std::string(base) + ext;
}

bool file_exists(const std::string& path) { return !path.empty() && access(path.c_str(), F_OK) == 0; }

// F-94-11, located at the instance in its parent's design file.
[[noreturn]] void report_missing_source(const std::string& source, hdb_hid hid) {
  const hdb_hid parent = hid != nullptr ? hrw_get_parent_id(hid) : nullptr;
  if (parent != nullptr) {
    hrw_location location{};
    location.hierarchy_node = parent;
    if (hrw_hid_to_hpath(&location)) {
      int type = 0;
      std::string parent_source;
      dbb_source_design_info(parent, &type, &parent_source);
      const auto* subnet = dbb_rec<db_sub_net>(dbb_parent_subnet_id, {DBRT_SUB_NET});
      eh_write_error_locations(type, location.hierarchy_path, subnet != nullptr ? subnet->line : 0,
                               subnet != nullptr ? subnet->col : 0, parent_source.c_str());
    }
  }
  dbb_fatal(kDbbNoSource, base_name(source).c_str());
}

// Why a design file that is there cannot be read; empty when it can.
std::string unreadable_reason(const std::string& path) {
  struct stat link {};
  if (lstat(path.c_str(), &link) != 0) return "";
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (!S_ISLNK(link.st_mode)) return std::strerror(errno);
    char target[DBB_PATH_SIZE] = "";
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n > 0) target[n] = '\0';
    return "it is a link to '" + std::string(target) + "', which does not exist";
  }
  if (S_ISDIR(st.st_mode)) return "it is a directory";
  if (S_ISFIFO(st.st_mode)) return "it is a FIFO, not a file";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  return "";
}

void add_lmf_include_files() {
  const cmp_options* o = dbb_compiler_options;
  if (o == nullptr) return;
  if (o->edif_use_lmf1) hrw_add_include(dbb_design_hid, o->edif_lmf1);
  if (o->edif_use_lmf2) hrw_add_include(dbb_design_hid, o->edif_lmf2);
}

// Runs the extractor of the source type; false (after E-94-160) when this
// program has none.
bool run_extractor(int type, const dbb_extract_request& request) {
  const Extractor& row = extractors[static_cast<std::size_t>(type)];
  const dbb_extractor_fn extractor = installed[static_cast<std::size_t>(type)] != nullptr
                                         ? installed[static_cast<std::size_t>(type)]
                                         : row.built_in;
  if (extractor == nullptr) {
    dbb_error(kDbbNoExtractor, base_name(request.source_path).c_str(), row.name, row.entry);
    return false;
  }
  const bool table_action = request.action == DBBE_NETLIST_EXTRACTION || request.action == DBBE_SAVE_AND_CHECK;
  if (type == DBB_SRC_TDF && table_action) {
    const char* lpm = acf_sem_get_variable_string(kVarUseLpm);
    if (lpm != nullptr) dbb_add_expected_parameter(lpm, nullptr);
  }
  dbb_design_was_just_extracted = 1;
  if (type == DBB_SRC_VHD) dbb_call_vhdl_cleanup = 1;
  extractor(request);
  if (type == DBB_SRC_VHD) dbb_call_vhdl_cleanup = 0;
  if (type == DBB_SRC_EDF && table_action) add_lmf_include_files();
  return true;
}

bool is_top_of_tree(hdb_hid hid) {
  return hid != nullptr && (hid == hrw_get_project_tree_id() || hid == hrw_get_compiler_tree_id());
}

// A source changed since its netlist was written: times at the file
// system's full resolution, and a source as old as its netlist counts as
// changed, since the two may have been written within one clock tick.
bool source_is_newer(std::int64_t source_time, std::int64_t cnf_time) {
  if (source_time < cnf_time) return false;
  dbb_trace("Source Time >= CNF Time");
  return true;
}

bool keeping_source_times = false;
std::unordered_map<std::string, std::int64_t> source_times;

// Step 4 of the rule: extract by source type once the CNF is known and compatible.
int extract_by_type(const std::string& source, std::int64_t cnf_time, hdb_hid hid, int type, int action) {
  const bool newer = source_is_newer(dbb_source_time(source), cnf_time);
  switch (type) {
    case DBB_SRC_NONE: return 0;
    case DBB_SRC_ODF: case DBB_SRC_GDF: case DBB_SRC_WDF: case DBB_SRC_XNF: case DBB_SRC_SMF: case DBB_SRC_SCH:
      return newer ? 1 : 0;
    case DBB_SRC_TDF:
      if (newer || action == DBBE_AUTO_SYMBOL || action == DBBE_INCLUDE_FILE) return 1;
      if (!dbb_include_file_has_changed(hid, cnf_time, source, 0)) return 0;
      dbb_trace("Include File has Changed");
      return 1;
    case DBB_SRC_EDF:
      if (newer) return 1;
      if (!dbb_include_file_has_changed(hid, cnf_time, source, 1)) return 0;
      dbb_trace("Include File (LMF) has Changed");
      return 1;
    case DBB_SRC_VHD: return 1;
    default: dbb_fatal(kDbbBadSourceType, type);
  }
}

// Step 3 of the EDIF rule: the library mapping files in use against the
// design's include files.
bool lmf_files_changed(const std::vector<hrw_include_entry>& includes) {
  const cmp_options* o = dbb_compiler_options;
  if (o == nullptr) return false;
  const int used = (o->edif_use_lmf1 ? 1 : 0) + (o->edif_use_lmf2 ? 1 : 0);
  if (static_cast<int>(includes.size()) != used) {
    dbb_trace_error("# of LMS on HIF != used");
    return true;
  }
  auto listed = [&](const char* path) {
    for (const hrw_include_entry& e : includes)
      if (std::strcmp(e.path, path) == 0) return true;
    return false;
  };
  if (o->edif_use_lmf1 && !listed(o->edif_lmf1)) {
    dbb_trace_error("LMF1 File has changed");
    return true;
  }
  if (o->edif_use_lmf2 && !listed(o->edif_lmf2)) {
    dbb_trace_error("LMF2 File has changed");
    return true;
  }
  return false;
}

}  // namespace

int dbb_plug_extractor(int source_type, dbb_extractor_fn extractor, void (*cleanup)()) {
  if (source_type < 0 || source_type > DBB_SRC_ACF) return 0;
  Extractor& row = extractors[static_cast<std::size_t>(source_type)];
  if (row.name == nullptr) return 0;
  row.built_in = extractor;
  row.cleanup = cleanup;
  return 1;
}

dbb_extractor_fn dbb_set_extractor(int source_type, dbb_extractor_fn extractor) {
  if (source_type < 0 || source_type > DBB_SRC_ACF) return nullptr;
  const dbb_extractor_fn previous = installed[static_cast<std::size_t>(source_type)];
  installed[static_cast<std::size_t>(source_type)] = extractor;
  return previous;
}

bool dbb_is_read_only(const std::string& path) {
  struct stat status;
  if (path.empty() || stat(path.c_str(), &status) != 0) return false;
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
}

int dbb_extract_netlist(const std::string& source, int cnf_known, const std::string& cnf_path, int type, hdb_hid hid,
                        int action) {
  dbb_design_was_just_extracted = 0;
  const int top = is_top_of_tree(hid) ? 1 : 0;
  const bool table_action = action == DBBE_NETLIST_EXTRACTION || action == DBBE_SAVE_AND_CHECK;
  if (dbb_need_to_compile(source, cnf_known, cnf_path, hid, type, action)) {
    // Named but unreadable (a directory, a link to nothing, a FIFO): said
    // so, before any extractor opens it.
    if (const std::string why = unreadable_reason(source); !why.empty())
      dbb_fatal(kDbbUnreadableSource, source.c_str(), why.c_str());
    if (!file_exists(source)) report_missing_source(source, hid);
    if (type < 0 || type > DBB_SRC_ACF || extractors[static_cast<std::size_t>(type)].name == nullptr)
      dbb_fatal(kDbbBadSourceType, type);
    // The extractor writes the netlist file anew: the one checked is not read.
    dbb_forget_checked_cnf();
    if (table_action) hrw_begin_extract(hid);
    const dbb_extract_request request{source.c_str(), cnf_path.c_str(), action, top, hid};
    ChainForms& forms = chain_forms();
    if (type == DBB_SRC_TDF) {
      if (cmp_chain_attempt == CMP_CHAINS_CUT || cmp_operators_attempt == CMP_OPERATORS_UNBUFFERED) {
        keep_netlist_as_built(cnf_path);
        cmp_at_compile_end(put_back_netlists_as_built);
      }
      forms.holding.erase(cnf_path);
      forms.holding_operators.erase(cnf_path);
      forms.writing = cnf_path;
    }
    const bool ran = run_extractor(type, request);
    if (type == DBB_SRC_TDF) {
      forms.writing.clear();
      forms.written.insert(cnf_path);
      if (cmp_chain_attempt == CMP_CHAINS_CUT)
        forms.cut.insert(cnf_path);
      else
        forms.cut.erase(cnf_path);
      if (cmp_operators_attempt == CMP_OPERATORS_UNBUFFERED)
        forms.unbuffered.insert(cnf_path);
      else
        forms.unbuffered.erase(cnf_path);
    }
    cmp_log_cnf_file_time(dbb_get_file_time(cnf_path.c_str()));
    if (table_action) hrw_end_extract(hid);
    if (!ran) return 0;
    // An extraction that counted no error must have left its netlist.
    if (table_action && !cmp_errors_detected() && !file_exists(cnf_path)) {
      dbb_error(kDbbNoNetlist, extractors[static_cast<std::size_t>(type)].name, base_name(source).c_str());
      return 0;
    }
  }
  if (cmp_errors_detected()) return 0;
  if (table_action && dbb_design_was_just_extracted &&
      dbb_get_file_time(source.c_str()) > dbb_get_file_time(cnf_path.c_str())) {
    dbb_error(kDbbCnfOlder, source.c_str());
    return 0;
  }
  return 1;
}

void dbb_note_chains_of_netlist_being_written() {
  ChainForms& forms = chain_forms();
  if (!forms.writing.empty()) forms.holding.insert(forms.writing);
}

void dbb_note_operators_of_netlist_being_written() {
  ChainForms& forms = chain_forms();
  if (!forms.writing.empty()) forms.holding_operators.insert(forms.writing);
}

void dbb_keep_source_times(bool keep) {
  keeping_source_times = keep;
  source_times.clear();
}

std::int64_t dbb_source_time(const std::string& source) {
  if (!keeping_source_times) return dbb_get_file_time(source.c_str());
  const auto [at, added] = source_times.try_emplace(source, 0);
  if (added) at->second = dbb_get_file_time(source.c_str());
  return at->second;
}

int dbb_need_to_compile(const std::string& source, int cnf_known, const std::string& cnf_path, hdb_hid hid, int type,
                        int action) {
  const std::int64_t cnf_time = cmp_log_cnf_file_time(dbb_netlist_file_time(cnf_path));
  // Whether the netlist may be written matters only when it would be.
  auto read_only = [&] { return cnf_time > 0 && dbb_is_read_only(cnf_path); };
  if (!cnf_known) {
    dbb_trace("There is no CNF name on HIF");
    return 1;
  }
  if (!dbb_compatible_cnf(cnf_path)) {
    if (read_only()) dbb_fatal(kDbbReadOnlyBad, cnf_path.c_str());
    dbb_trace("Incopatible CNF");
    return 1;
  }
  // A text design's netlist written for the other form of carry and
  // compare chains than the run's, or of the bit buffers of its sums and
  // comparisons, is written again (a read-only one computes the same and
  // is kept).
  if (type == DBB_SRC_TDF) {
    const ChainForms& forms = chain_forms();
    const bool cut = forms.cut.count(cnf_path) != 0;
    if (cut != (cmp_chain_attempt == CMP_CHAINS_CUT) && !read_only()) {
      dbb_trace("CNF written for other carry chains");
      return 1;
    }
    const bool unbuffered = forms.unbuffered.count(cnf_path) != 0;
    if (unbuffered != (cmp_operators_attempt == CMP_OPERATORS_UNBUFFERED) && !read_only()) {
      dbb_trace("CNF written for other operator bit buffers");
      return 1;
    }
    const bool unknown = forms.written.count(cnf_path) == 0;
    if (forms.holding.count(cnf_path) != 0 || unknown) cmp_netlist_holds_chains = 1;
    if (forms.holding_operators.count(cnf_path) != 0 || unknown) cmp_netlist_holds_operators = 1;
  }
  const int extract = extract_by_type(source, cnf_time, hid, type, action);
  if (extract && read_only()) dbb_fatal(kDbbReadOnlyOld, cnf_path.c_str());
  return extract;
}

int dbb_include_file_has_changed(hdb_hid hid, std::int64_t cnf_time, const std::string& source, int edif) {
  char macro[DBB_NAME_SIZE] = "";
  hrw_get_macro_name(hid, macro, sizeof macro);
  const int count = hrw_get_num_include_files(hid);
  std::vector<hrw_include_entry> includes(static_cast<std::size_t>(count > 0 ? count : 0));
  if (count > 0) hrw_get_include_files(hid, macro, includes.data(), count);
  bool changed = false;
  for (const hrw_include_entry& e : includes) {
    if (source_is_newer(dbb_get_file_time(e.path), cnf_time)) {
      dbb_trace_text("Include File has changed", e.path);
      changed = true;
    }
  }
  char base[GE_BASE_SIZE] = "";
  ge_splitpath(source.c_str(), nullptr, nullptr, base, nullptr);
  if (edif && !changed && strcasecmp(base, macro) == 0) changed = lmf_files_changed(includes);
  return changed ? 1 : 0;
}

int dbb_extract_one_design(hdb_hid hid, int action) {
  dbb_trace("dbb_extract_one_design()");
  hrw_location location{};
  location.hierarchy_node = hid;
  if (hid != nullptr && hrw_hid_to_hpath(&location))
    dbb_design_path = std::strcmp(location.hierarchy_path, "|") == 0 ? "" : location.hierarchy_path;
  int type = 0;
  std::string source;
  dbb_source_design_info(hid, &type, &source);
  dbb_design_hid = hid;
  if (hid == nullptr || !hrw_is_src_design(hid)) {
    dbb_error(kDbbNotSourceDesign, source.c_str());
    return 0;
  }
  return dbb_extract_netlist(source, 0, "", type, hid, action);
}

int dbb_dbb_to_x2c_action(int action) {
  return action >= DBBE_NETLIST_EXTRACTION && action <= DBBE_INCLUDE_FILE ? action : 0;
}

int dbb_dbb_to_t2c_action(int action) {
  static constexpr int kText[] = {0, 1, 2, 4, 5};
  return action >= DBBE_NETLIST_EXTRACTION && action <= DBBE_INCLUDE_FILE ? kText[action] : 0;
}

int dbb_dbb_to_a2c_action(int action) {
  static constexpr int kOdf[] = {0, 1, 1, 2, 3};
  return action >= DBBE_NETLIST_EXTRACTION && action <= DBBE_INCLUDE_FILE ? kOdf[action] : 0;
}

void dbb_netext_cleanup() {
  dbb_trace("dbb_netext_cleanup()");
  for (const Extractor& row : extractors) {
    if (row.cleanup == nullptr) continue;
    if (&row == &extractors[DBB_SRC_VHD] && !dbb_call_vhdl_cleanup) continue;
    row.cleanup();
    dbb_tick();
  }
  dbb_call_vhdl_cleanup = 0;
  dbb_tick();
}
