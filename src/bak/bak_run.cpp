// The conversions' entry points: the run context, the mode check, the order
// in which the old sources of a project are converted, and the move of the
// converted sources to their backups.
//
// A project is converted as one unit: the settings file converted by
// bak_convert_old_ini waits for the other sources, and only when every one
// of them is converted are they all moved to their backups.  When any step
// fails, the assignments of the store's file kind are put back as they were
// before the unit began, every rename made is undone, and no source is
// moved, so that a project is never left half converted and its next load
// converts it again.

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "acf/acf.h"
#include "bak/bak_internal.h"
#include "cmpw/cmp.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asgload.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_tree.h"

bak_run_context bak_ctx;

namespace {

// The last path tested for existence and the answer.
struct existence_cache {
  std::string path;
  bool exists = true;
};
existence_cache last_tested;

// The assignments of one file kind of a node's store, as they stood when
// taken, with the store's changed mark.
class store_snapshot {
 public:
  void take(hrw_hnode_id node, int kind) {
    node_ = node;
    kind_ = kind;
    records_.clear();
    for (int section = 1; section < ACF_SECTION_COUNT; ++section) {
      acf_assignment_info key{};
      key.file_types = kind;
      key.section_type = section;
      for (const void* r = acf_get_next_assignment(node, &key); r != nullptr; r = acf_get_next_assignment(node, &key)) {
        acf_assignment_info f{};
        acf_get_record_info(r, &f);
        records_.push_back({static_cast<int>(f.section_type), text(f.section_id), text(f.node_name),
                            static_cast<int>(f.variable), text(f.variable_name), optional_text(f.value),
                            static_cast<int>(f.source)});
      }
    }
    const acf_database* db = hrw_get_acf_db(node);
    changed_ = db != nullptr && db->acf_changed;
  }
  // Deletes every assignment of the kind and adds the saved ones again.  The
  // search yields a group's records newest first, so they go back in reverse
  // to keep their order.
  void restore() const {
    if (node_ == nullptr) return;
    hrw_acf_clear_file(node_, kind_, 0);
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
      acf_assignment_info info{};
      info.file_types = kind_;
      info.section_type = it->section_type;
      info.section_id = or_null(it->section_id);
      info.node_name = or_null(it->node_name);
      info.variable = it->variable;
      info.variable_name = or_null(it->variable_name);
      info.value = it->value ? it->value->c_str() : nullptr;
      info.source = it->source;
      info.quiet = 1;
      acf_add_assignment(node_, &info);
    }
    if (acf_database* db = hrw_get_acf_db(node_)) db->acf_changed = changed_;
  }

 private:
  struct record {
    int section_type;
    std::string section_id;
    std::string node_name;
    int variable;
    std::string variable_name;
    std::optional<std::string> value;
    int source;
  };
  static std::string text(const char* t) { return t != nullptr ? t : ""; }
  static std::optional<std::string> optional_text(const char* t) {
    return t != nullptr ? std::optional<std::string>(t) : std::nullopt;
  }
  static const char* or_null(const std::string& t) { return t.empty() ? nullptr : t.c_str(); }

  hrw_hnode_id node_ = nullptr;
  int kind_ = 0;
  std::vector<record> records_;
  bool changed_ = false;
};

// What a conversion unit changes outside the files: the store's assignments
// of its file kind and the FAMILY key a family change writes.
class unit_state {
 public:
  void take(hrw_hnode_id node, int kind) {
    store_.take(node, kind);
    const char* family = ge_get_cfg("FAMILY");
    family_ = family != nullptr ? std::optional<std::string>(family) : std::nullopt;
  }
  void restore() const {
    store_.restore();
    const char* now = ge_get_cfg("FAMILY");
    if (now == nullptr ? family_.has_value() : !family_ || *family_ != now)
      ge_put_cfg("FAMILY", family_ ? family_->c_str() : nullptr);
  }

 private:
  store_snapshot store_;
  std::optional<std::string> family_;
};

// The conversion unit of a project under way between bak_convert_old_ini
// and bak_convert_old_project: its path (empty when none), what to put back
// when it fails, and whether its settings file waits to be moved.
struct conversion_unit {
  std::string path;
  unit_state before;
  bool ini_converted = false;
};
conversion_unit pending_unit;

// The unit of the project at path, begun now unless the settings file
// conversion of the same project began it.
void begin_unit(const std::string& path) {
  if (pending_unit.path == path) return;
  pending_unit = conversion_unit{};
  pending_unit.path = path;
  pending_unit.before.take(bak_ctx.bak_project_tree_id, bak_ctx.bak_file_type);
}

// A failed unit: the store as it was and no unit left; the failure is
// reported unless a failed move already did.
void roll_back_unit(const std::string& path, bool report) {
  if (pending_unit.path == path) pending_unit.before.restore();
  pending_unit = conversion_unit{};
  bak_ctx.found = false;
  if (report) bak_message(kBakLeftAsItWas, path.c_str());
}

// Shows the wait cursor for as long as it lives.
struct hourglass {
  hourglass() { ge_set_hourglass(); }
  ~hourglass() { ge_unset_hourglass(); }
  hourglass(const hourglass&) = delete;
  hourglass& operator=(const hourglass&) = delete;
};

bool cfg_is(const char* key, const char* value) {
  const char* text = ge_get_cfg(key);
  return text != nullptr && strcasecmp(text, value) == 0;
}

bool regular_file_exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The full path of the project's design file; empty for an untitled project.
std::string project_path(hdb_project* project) {
  if (project == nullptr || project->user_root == nullptr || project->user_root->first_ieditor == nullptr) return {};
  char path[GE_PATH_SIZE + 1] = "";
  hrw_get_full_path_name(project->user_root->first_ieditor, path, sizeof path);
  if (path[0] == '\0' || ge_is_untitled_name(path) != 0) return {};
  return path;
}

// Mode 1 converts only projects that have no assignment file yet.
bool should_convert(const std::string& path, int mode) {
  return mode != BAK_MODE_LOAD || bak_project_file_exists(path.c_str(), BAK_FT_ACF) == 0;
}

// --- Renames -------------------------------------------------------------------------------------

// Removes an existing file of the target name (a missing one is fine), then renames.
bool bak_rename_file(const std::string& from, const std::string& to) {
  bak_forget_existence();
  if (std::remove(to.c_str()) != 0 && errno != ENOENT) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// The backup name: the last character of the extension becomes "k".
std::string backup_path(const std::string& path) {
  std::string backup = path;
  if (!backup.empty()) backup.back() = 'k';
  return backup;
}

// Renames made by one move of the sources, undone in reverse when a later
// step fails.
class source_move {
 public:
  bool rename(const std::string& from, const std::string& to) {
    if (!bak_rename_file(from, to)) {
      bak_message(kBakSysCantMove, from.c_str());
      return false;
    }
    done_.emplace_back(from, to);
    return true;
  }
  // Puts every moved file back; a file that cannot be put back is reported.
  void undo() {
    for (auto it = done_.rbegin(); it != done_.rend(); ++it)
      if (!bak_rename_file(it->second, it->first)) bak_message(kBakSysCantMove, it->second.c_str());
    done_.clear();
  }

 private:
  std::vector<std::pair<std::string, std::string>> done_;
};

// Replaces the text design file by its commented copy, keeping the original
// as <design>.tdk.
bool move_commented_tdf(const char* project_path, source_move* move) {
  bool exists = false;
  const std::string tdf = bak_get_src_path(project_path, BAK_FT_TDF, &exists);
  const std::string tdb = tdf.substr(0, tdf.size() - 1) + "b";
  if (!bak_create_commented_tdf(tdf.c_str())) return false;
  if (!move->rename(tdf, backup_path(tdf)) || !move->rename(tdb, tdf)) {
    bak_forget_existence();
    std::remove(tdb.c_str());
    return false;
  }
  return true;
}

// Whether bak_move_assignment_sources will move a file of the project.
bool has_sources_to_move(const std::string& path) {
  if (!bak_change_source_enabled() || bak_ctx.external_tool) return false;
  return (pending_unit.ini_converted && pending_unit.path == path) ||
         bak_project_file_exists(path.c_str(), BAK_FT_PRB) != 0 || bak_ctx.bak_tdf_region_list != nullptr;
}

// After a conversion whose sources could not be moved: the assignment file
// written for it goes when there was none, else it holds the store as it
// was put back, so that the project is as it was before the conversion.
void put_back_assignment_file(const std::string& path, bool had_acf) {
  bool exists = false;
  const std::string acf = bak_get_src_path(path.c_str(), BAK_FT_ACF, &exists);
  bak_forget_existence();
  if (!had_acf) {
    std::remove(acf.c_str());
    return;
  }
  if (acf_database* db = hrw_get_acf_db(bak_ctx.bak_project_tree_id)) db->acf_changed = true;
  acf_write_file(bak_ctx.bak_project_tree_id, ACF_FILE_ACF, "");
}

// Converts the project's old sources in order; 0 at the first failure.
int convert_sources(const char* path) {
  struct source {
    int file_type;
    int tag;
    int (*convert)(const char*);
  };
  static constexpr source kSources[] = {
      {BAK_FT_PRB, BAK_SOURCE_PRB, bak_convert_probe_file},
      {BAK_FT_GDF, BAK_SOURCE_GDF, bak_convert_gdf_file},
      {BAK_FT_TDF, BAK_SOURCE_TDF, bak_convert_tdf_file},
  };
  for (const source& s : kSources) {
    if (bak_project_file_exists(path, s.file_type) == 0) continue;
    bak_ctx.found = false;
    bak_ctx.bak_current_source = s.tag;
    if (!s.convert(path)) return 0;
  }
  return 1;
}

}  // namespace

// --- Moving the sources ------------------------------------------------------------------------

// Moves <design>.ini to <design>.ink when this unit converted it,
// <design>.prb to <design>.prk and, when regions were kept, the text design
// file to <design>.tdk with its commented copy in its place.
int bak_move_assignment_sources(const char* project_path) {
  if (!bak_change_source_enabled() || bak_ctx.external_tool) return 1;
  source_move move;
  bool exists = false;
  bool ok = true;
  if (pending_unit.ini_converted && pending_unit.path == project_path) {
    const std::string ini = bak_get_src_path(project_path, BAK_FT_INI, &exists);
    ok = !exists || move.rename(ini, backup_path(ini));
  }
  const std::string prb = bak_get_src_path(project_path, BAK_FT_PRB, &exists);
  ok = ok && (!exists || move.rename(prb, backup_path(prb)));
  if (ok && bak_ctx.bak_tdf_region_list != nullptr) ok = move_commented_tdf(project_path, &move);
  if (ok) return 1;
  move.undo();
  bak_message(kBakLeftAsItWas, project_path);
  return 0;
}

// --- Run ---------------------------------------------------------------------------------------------

void bak_initialize() {
  bak_cleanup();
  const bool messages = bak_ctx.messages;
  const bool external = bak_ctx.external_tool;
  bak_ctx = bak_run_context{};
  bak_ctx.messages = messages;
  bak_ctx.external_tool = external;
  // A file may have come or gone since the last run.
  bak_forget_existence();
  if (cfg_is("bak_internal_to_debug", "on")) bak_ctx.bak_internal_to_debug = true;
}

void bak_cleanup() {
  bak_free_regions();
  if (bak_ctx.bytes != 0 || bak_ctx.blocks != 0)
    bak_internal_error(kBakMemoryLeft, static_cast<int>(bak_ctx.bytes), static_cast<int>(bak_ctx.blocks));
  bak_ctx.bak_internal_to_debug = false;
  bak_ctx.bytes = 0;
  bak_ctx.blocks = 0;
}

void bak_set_project(hdb_project* project, int file_type) {
  bak_ctx.project_ied_id = project;
  bak_ctx.bak_project_tree_id = project->user_root->first_ieditor;
  bak_ctx.bak_default_chip = project->user_root->macro_name.substr(0, BAK_TEXT_SIZE);
  bak_ctx.bak_file_type = file_type;
}

int bak_set_mode(int mode) {
  bak_ctx.external_tool = cfg_is("THIRD_PARTY_ASSIGNMENTS", "on");
  switch (mode) {
    case BAK_MODE_LOAD:
      bak_ctx.messages = false;
      return 1;
    case BAK_MODE_THIRD_PARTY:
      if (!bak_ctx.external_tool) break;
      bak_ctx.messages = true;
      return 1;
    case BAK_MODE_COMMAND:
      bak_ctx.messages = true;
      return 1;
    default:
      break;
  }
  bak_internal_here(__FILE__, __func__, __LINE__);
  return 0;
}

bool bak_change_source_enabled() { return !cfg_is("bak_change_source", "off"); }

void bak_clear_current_source_type() {
  if (bak_ctx.found) return;
  bak_ctx.found = true;
  hrw_acf_clear_file(bak_ctx.bak_project_tree_id, bak_ctx.bak_file_type, bak_ctx.bak_current_source);
}

// --- Paths ------------------------------------------------------------------------------------------

std::string bak_get_src_path(const char* project_path, int file_type, bool* exists) {
  char path[GE_PATH_SIZE + 1] = "";
  ge_strncpy(path, project_path, sizeof path);
  const char* ext = ge_get_file_ext(file_type);
  ge_add_ext(path, ext != nullptr ? ext : "");
  const std::string result = path;
  if (!(result == last_tested.path && last_tested.exists)) {
    last_tested.path = result.substr(0, BAK_TEXT_SIZE);
    last_tested.exists = regular_file_exists(result);
  }
  *exists = last_tested.exists;
  return result;
}

int bak_project_file_exists(const char* project_path, int file_type) {
  bool exists = false;
  bak_get_src_path(project_path, file_type, &exists);
  return exists ? 1 : 0;
}

void bak_forget_existence() {
  last_tested.path.clear();
  last_tested.exists = false;
}

std::string bak_design_name_of(const char* path) {
  char base[GE_BASE_SIZE] = "";
  ge_splitpath(path, nullptr, nullptr, base, nullptr);
  return base;
}

// --- Entry points -------------------------------------------------------------------------------------

// The settings file begins the project's conversion unit; its move to the
// backup waits for bak_convert_old_project.
int bak_convert_old_ini(hdb_project* project, int mode, int* found) {
  int result = 1;
  hourglass busy;
  const std::string path = project_path(project);
  bak_ctx.found = false;
  pending_unit = conversion_unit{};
  if (!path.empty()) {
    bak_initialize();
    bak_set_project(project, ACF_FILE_ACF);
    if (!bak_set_mode(mode)) {
      result = 0;
    } else if (should_convert(path, mode) && bak_project_file_exists(path.c_str(), BAK_FT_INI) != 0) {
      begin_unit(path);
      bak_ctx.bak_current_source = BAK_SOURCE_INI;
      result = bak_convert_ini_file(path.c_str());
      if (result != 0) pending_unit.ini_converted = true;
      else roll_back_unit(path, true);
    }
    bak_cleanup();
  }
  if (found != nullptr) *found = bak_ctx.found ? 1 : 0;
  return result;
}

int bak_convert_old_project(hdb_project* project, int mode) {
  int result = 1;
  hourglass busy;
  const std::string path = project_path(project);
  if (path.empty()) return result;
  bak_initialize();
  bak_set_project(project, ACF_FILE_ACF);
  if (!bak_set_mode(mode)) {
    result = 0;
    roll_back_unit(path, false);  // a settings file converted before goes too
  } else if (should_convert(path, mode)) {
    begin_unit(path);
    // The converted assignments are written to the assignment file before
    // their sources move aside: a program that ends in between leaves them
    // in one place or the other.  A failed move has put back what it moved
    // and said so.
    const bool had_acf = bak_project_file_exists(path.c_str(), BAK_FT_ACF) != 0;
    const bool converted = convert_sources(path.c_str()) != 0;
    const bool write = converted && has_sources_to_move(path);
    const bool written = converted && (!write || acf_write_file(bak_ctx.bak_project_tree_id, ACF_FILE_ACF, "") != 0);
    result = written ? bak_move_assignment_sources(path.c_str()) : 0;
    if (result == 0) roll_back_unit(path, !written);
    if (result == 0 && written && write) put_back_assignment_file(path, had_acf);
  }
  pending_unit = conversion_unit{};
  bak_cleanup();
  if (bak_ctx.messages) cmp_cleanup();
  return result;
}

int bak_convert_old_fit(hdb_project* project, int* old_format) {
  int result = 1;
  hourglass busy;
  if (old_format != nullptr) *old_format = 0;
  const std::string path = project_path(project);
  if (path.empty()) return result;
  bak_initialize();
  bak_set_project(project, ACF_FILE_FIT);
  if (bak_project_file_exists(path.c_str(), BAK_FT_FIT) != 0 && bak_fit_is_not_acf_format(path.c_str()) != 0) {
    if (old_format != nullptr) *old_format = 1;
    bak_ctx.bak_current_source = BAK_SOURCE_USER;
    bak_ctx.found = true;
    // A fit file that fails part-way leaves the fit assignments as they were.
    unit_state before;
    before.take(bak_ctx.bak_project_tree_id, ACF_FILE_FIT);
    hrw_acf_clear_file(bak_ctx.bak_project_tree_id, ACF_FILE_FIT, BAK_SOURCE_USER);
    result = bak_convert_fit_file(path.c_str());
    if (result == 0) before.restore();
  }
  bak_cleanup();
  return result;
}

namespace {

// The hierarchy converts old projects through these when it loads one; they
// are installed when the program starts.
[[maybe_unused]] const hrw_old_project_converter kPreviousConverter =
    hrw_set_old_project_converter({bak_convert_old_ini, bak_convert_old_project, bak_convert_old_fit});

}  // namespace
