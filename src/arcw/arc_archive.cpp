// The Project Archive: the dialog that asks for the target directory, and
// the run that copies the project's files flat into it: the design files of
// every node of the hierarchy (each design once), their include files, the
// project's own files, the per-chip outputs and the EDIF files named in the
// project settings, each logged in archive.log.
//
// Safety: a copy never removes or truncates its source.  A target that is
// the source itself (the same device and inode, whatever the path says) is
// refused, and every copy is written to a temporary name in the target
// directory and renamed over the target only when it is complete.

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "arcw/arc_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_dirlist.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pathval.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_cmptree.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_query.h"
#include "mw/mw_resource.h"
#include "mw/mw_windows.h"
#include "mw/mw_file.h"

namespace {

// Runs the Project Archive dialog and the copy run it starts. The dialog procedure keeps the
// current directory in step with its lists, and OK leads through classify_target to arc_archive.
// That walks the hierarchy children first, copying a design's files through arc_copy, then does
// the project's own files and last the files named in settings. The run shares the design name and
// path, which arc_set_design_info must set first, the table of archived designs, which exists only
// while arc_archive runs, and the log handle. The results 14, 15 and 19 serve both as message
// codes and as choices of the log's status line.
constexpr const char* kTemplate = "ARC_DLG";
// These ids tie the controls laid out in register_template to the handlers below, so a change here
// reaches both, while a literal id in either would break the link.
constexpr int kTargetEdit = 281;
constexpr int kProjectText = 283;
constexpr int kDirText = 287;
constexpr int kDirList = 289;
constexpr int kDriveList = 292;

constexpr msg_id kCreateTarget = 0x500D0019;  // P/13/25
// Both the size of the slot vector and the modulus of arc_hash. The two must stay equal, or a hash
// could index past the slots.
constexpr int kSlots = 200;
constexpr std::size_t kNameBuffer = 51201;
constexpr std::size_t kBlock = 10000;

std::string arc_design_name;
std::string arc_design_path;

// The designs archived in this run: an open-addressed table of offsets into
// one name buffer (offset 0 is the empty string, a free slot).
struct DoneTable {
  std::vector<std::uint32_t> slots;
  std::vector<char> buffer;
  // Starts at 1 because offset 0 marks a free slot; a name stored at 0 would look as if it had
  // never been entered.
  std::size_t end = 1;
};
// Points at a local of arc_archive and is null outside a run, so arc_done may be called only from
// within one.
DoneTable* done_table = nullptr;
// -1 means that no log is open; the log writers then do nothing, so a run whose log could not be
// created still copies its files.
int arc_log_fhandle = -1;
// The position of next_chip between calls. It is shared, so two chip walks can't be interleaved.
const void* chip_cursor = nullptr;

// How a project file type is gathered, for a project "top": kAll takes every file of the project's
// directory with the extension, kSingle only top's own file, kNetlist also the files named
// top(...), and kChip also one file for each chip of the assignments.
enum Class { kAll, kChip, kNetlist, kSingle };
struct TypeEntry {
  int type;
  Class handling;
};
const TypeEntry arc_root_file_type[] = {
    {15, kAll},     {17, kAll},     {20, kAll},     {23, kAll},     {22, kAll},     {16, kAll},
    {13, kAll},     {73, kAll},     {74, kAll},     {81, kAll},     {88, kAll},     {94, kAll},
    {96, kAll},     {97, kAll},     {14, kChip},    {18, kChip},    {58, kChip},    {55, kChip},
    {66, kChip},    {68, kChip},    {70, kChip},    {90, kChip},    {91, kChip},    {72, kChip},
    {2, kNetlist},  {40, kSingle},  {8, kSingle},   {42, kSingle},  {60, kSingle},  {62, kSingle},
    {61, kSingle},  {59, kSingle},  {65, kSingle},  {71, kSingle},  {25, kSingle},  {84, kSingle},
    {89, kSingle},  {44, kSingle},  {98, kSingle},  {99, kSingle},  {100, kSingle},
};
const int arc_file_type[] = {9, 39, 47, 48, 52, 49, 67, 69, 31, 75, 54, 46};
// Types whose absence is reported to the user when the project's own files are copied; other
// missing files are passed over in silence.
const int arc_warning_types[] = {8, 14, 18, 40, 66, 89};

std::string ext_of(int type) {
  // A type without an extension gives null, which must not reach the std::string constructor.
  const char* ext = ge_get_file_ext(type);
  return ext != nullptr ? ext : "";
}

std::string lower(std::string s) {
  // The cast matters: tolower is undefined for a negative char, which bytes above 127 can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string without_trailing_slash(std::string dir) {
  // Keeps the slash where it is the whole meaning of the path: "/" stays because of its length and
  // "C:/" because of the colon, while "/work/top/" becomes "/work/top".
  if (dir.size() > 1 && dir.back() == '/' && dir[dir.size() - 2] != ':') dir.pop_back();
  return dir;
}

// access follows symbolic links, so a link whose target is gone counts as missing.
bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Directory, name without extension, extension without dot.
void split(const std::string& path, std::string* dir, std::string* name, std::string* ext) {
  char d[GE_DRIVE_SIZE] = "", di[GE_DIR_SIZE] = "", n[GE_BASE_SIZE] = "", e[GE_EXT_SIZE] = "";
  ge_splitpath(path.c_str(), d, di, n, e);
  // Drive and directory are joined again, so callers see one directory string and need not know
  // about drives.
  if (dir != nullptr) *dir = without_trailing_slash(std::string(d) + di);
  if (name != nullptr) *name = n;
  if (ext != nullptr) *ext = e[0] == '.' ? e + 1 : e;
}

// Keeps directory and base name and swaps the extension: "/work/top.gdf" with "inc" gives
// "/work/top.inc". The extension is passed without its dot.
std::string with_ext(const std::string& path, const std::string& ext) {
  std::string dir, name;
  split(path, &dir, &name, nullptr);
  std::string out = dir;
  return arc_make_path(out, name + "." + ext);
}

// --- The log ----------------------------------------------------------------------------------------

void write_log(const std::string& text) {
  if (arc_log_fhandle >= 0 && write(arc_log_fhandle, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    // A log that cannot be written loses its lines; the copies themselves count.
  }
}

void arc_create_logfile(const std::string& design, const std::string& target) {
  std::string path = target;
  arc_make_path(path, "archive.log");
  // The old log is unlinked rather than only truncated, so if archive.log is a link to another
  // file, that file keeps its contents. If the unlink fails, the open below is still tried.
  if (exists(path) && unlink(path.c_str()) != 0) arc_message(0, path.c_str());
  arc_log_fhandle = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (arc_log_fhandle < 0) {
    // Not fatal: the handle stays negative and the run goes on without a log.
    arc_message(1, path.c_str());
    return;
  }
  char text[256];
  std::snprintf(text, sizeof text, "%s%s\n\n", "DESIGN:  ", design.c_str());
  write_log(text);
  std::snprintf(text, sizeof text, "%s\t\t%s\t\t%s\n", "Date and Time            ", "Size           ", "File");
  write_log(text);
  std::snprintf(text, sizeof text, "%s\t\t%s\t\t%s\n\n", "-------------            ", "----           ", "----");
  write_log(text);
}

// Logs the finished copy, not its source, so it must follow a successful arc_copy. The time shown
// is the copy's own modification time, as arc_copy does not carry over that of the source.
void arc_write_logfile(const std::string& target_file) {
  struct stat st {};
  if (arc_log_fhandle < 0 || stat(target_file.c_str(), &st) != 0) return;
  const std::time_t when = st.st_mtime;
  char time_text[32] = "";
  ctime_r(&when, time_text);
  // ctime_r writes 24 characters, a newline and the terminator; cutting at index 24 drops the
  // newline, which would split the log line.
  time_text[24] = '\0';
  std::string name, ext;
  split(target_file, nullptr, &name, &ext);
  char size[32];
  // Pads to 15 characters, the width of the "Size" heading, so the next column lines up.
  std::snprintf(size, sizeof size, "%-15ld", static_cast<long>(st.st_size));
  char line[600];
  std::snprintf(line, sizeof line, "%s\t\t%s\t\t%s\n", (std::string(time_text) + " ").c_str(), size,
                lower(ext.empty() ? name : name + "." + ext).c_str());
  write_log(line);
}

void arc_close_logfile() {
  if (arc_log_fhandle >= 0) close(arc_log_fhandle);
  // Resetting the handle turns later log calls into no-ops, which arc_archive relies on when it
  // sends its final message.
  arc_log_fhandle = -1;
}

// --- Copying --------------------------------------------------------------------------------------

bool same_file(const std::string& a, const std::string& b) {
  // Compares device and inode after following links, so a hard link, a symbolic link or another
  // spelling of the path is recognised. If either file can't be examined the answer is false,
  // which is the usual case for a target not yet written.
  struct stat sa {}, sb {};
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// 1 copied, 0 not.
int arc_copy(const std::string& source, const std::string& target_file) {
  // This check comes before anything is opened or created. The text comparison adds the case where
  // neither path can be examined but both are the same string.
  if (same_file(source, target_file) || source == target_file) {
    arc_message(10, source.c_str());
    return 0;
  }
  const int in = open(source.c_str(), O_RDONLY);
  if (in < 0) {
    arc_message(1, source.c_str());
    return 0;
  }
  std::string name, ext;
  split(source, nullptr, &name, &ext);
  // A project directory may hold the log of an earlier archive. Copying it would put it in the
  // place of the log this run is writing, so it is skipped with result 0 and no message.
  if (strcasecmp((name + "." + ext).c_str(), "archive.log") == 0) {
    close(in);
    return 0;
  }
  std::string dir;
  // The temporary file goes into the target's own directory, so the final rename stays within one
  // file system and can replace the target in one step.
  split(target_file, &dir, nullptr, nullptr);
  std::string temp = dir;
  arc_make_path(temp, ".arc_copy_XXXXXX");
  // mkstemp overwrites the X characters in place and so needs a writable, terminated buffer. From
  // then on pattern holds the real temporary name, used for the rename and the clean-up.
  std::vector<char> pattern(temp.begin(), temp.end());
  pattern.push_back('\0');
  const int out = mkstemp(pattern.data());
  if (out < 0) {
    close(in);
    arc_message(1, target_file.c_str());
    return 0;
  }
  // Copies are readable and writable by the owner only, whatever the permissions of the source.
  fchmod(out, 0600);
  std::vector<char> block(kBlock);
  int result = 1;
  for (;;) {
    // Reads up to 10000 bytes at a time: a file of 23500 bytes normally comes as 10000, 10000 and
    // 3500, and then 0 ends the loop.
    const ssize_t got = read(in, block.data(), block.size());
    if (got < 0) {
      arc_message(1, source.c_str());
      result = 0;
      break;
    }
    if (got == 0) break;
    // A short write counts as a failure too; continuing would leave a gap in the copy.
    if (write(out, block.data(), static_cast<std::size_t>(got)) != got) {
      arc_message(27, target_file.c_str());
      result = 0;
      break;
    }
  }
  close(in);
  // Some file systems report a failed write only at close, so this result decides as well. The
  // message is held back if an earlier error was already reported.
  if (close(out) != 0 && result == 1) {
    arc_message(27, target_file.c_str());
    result = 0;
  }
  // An existing target may be replaced only if it is not a directory; arc_check_path gives 2 for
  // that. Otherwise the copy is dropped without a message.
  if (result == 1 && exists(target_file) && arc_check_path(target_file.c_str()) != 2) result = 0;
  // Only here does the target change. Until this call succeeds an older file of that name is
  // intact.
  if (result == 1 && mw_put_file(pattern.data(), target_file.c_str()) != 0) {
    arc_message(0, target_file.c_str());
    result = 0;
  }
  // After a success the temporary name no longer exists; after a failure at any earlier step this
  // removes the partial copy.
  if (result == 0) unlink(pattern.data());
  return result;
}

bool warned_type(int type) {
  return std::find(std::begin(arc_warning_types), std::end(arc_warning_types), type) != std::end(arc_warning_types);
}

// 1 when copied or absent, 0 when the copy failed.
int arc_copy_file(const std::string& source, const std::string& target_file, const std::string& display,
                  int is_project, int type) {
  // Callers try whole lists of file types, of which a project usually has just some, so a missing
  // source counts as success and is at most reported.
  if (!exists(source)) {
    if (is_project && warned_type(type)) arc_message(25, lower(display).c_str());
    return 1;
  }
  if (!arc_copy(source, target_file)) return 0;
  arc_write_logfile(target_file);
  arc_message(24, lower(display).c_str());
  return 1;
}

void arc_copy_all_files(const std::string& path, const std::string& target) {
  std::string dir, ext;
  split(path, &dir, nullptr, &ext);
  // The list is complete before the first copy is made, so files created by the copying can't join
  // the scan. One failed file does not stop the others.
  for (const std::string& found : arc_find_files(dir, "*." + ext)) {
    std::string source = dir, target_file = target;
    arc_make_path(source, found);
    arc_make_path(target_file, found);
    if (arc_copy(source, target_file)) {
      arc_write_logfile(target_file);
      arc_message(24, found.c_str());
    }
  }
}

// The extension is given separately and replaces that of path. For include files it is the file's
// own, so the path is unchanged; for settings it is imposed. Nothing is returned: a missing or
// failed file does not fail the archive.
void arc_copy_ancillary_file(const std::string& path, const std::string& target, const std::string& ext) {
  const std::string source = with_ext(path, ext);
  if (!exists(source)) return;
  std::string name;
  split(source, nullptr, &name, nullptr);
  std::string target_file = target;
  arc_make_path(target_file, name + "." + ext);
  if (arc_copy(source, target_file)) {
    arc_write_logfile(target_file);
    arc_message(24, lower(name + "." + ext).c_str());
  }
}

void arc_copy_inc_files(hdb_hid node, const std::string& target) {
  // The count is asked for first, to size the vector that hrw_get_include_files fills.
  const int count = hrw_get_num_include_files(node);
  if (count <= 0) return;
  std::vector<hrw_include_entry> entries(static_cast<std::size_t>(count));
  char macro[1024] = "";
  hrw_get_macro_name(node, macro, sizeof macro);
  const int got = hrw_get_include_files(node, macro, entries.data(), count);
  // The smaller of the two counts keeps the loop inside the vector if the second call reports more
  // entries, and a negative result runs no iteration.
  for (int i = 0; i < std::min(got, count); ++i) {
    std::string ext;
    split(entries[static_cast<std::size_t>(i)].path, nullptr, nullptr, &ext);
    arc_copy_ancillary_file(entries[static_cast<std::size_t>(i)].path, target, ext);
  }
}

// The next chip of the project's assignments; false at the end.
bool next_chip(std::string& chip) {
  char name[256] = "";
  // An empty string asks for the first chip. Since the end also leaves chip empty, calling again
  // with the same string starts over.
  if (chip.empty()) chip_cursor = nullptr;
  chip_cursor = hrw_asg_get_next_chip_group(chip_cursor, hrw_get_project_tree_id(), 1, 0, nullptr, name, sizeof name);
  chip = chip_cursor != nullptr ? name : "";
  return chip_cursor != nullptr;
}

// Works in two modes. With is_project set it goes through the project's file types and their
// handling; without it, it copies the design file types that share the base name of path, once for
// each node of the hierarchy.
int arc_copy_quellis_files(const std::string& path, const std::string& target, int is_project) {
  std::string dir, n;
  split(path, &dir, &n, nullptr);
  int result = 1;
  int odf_result = 1;
  // Copies the one file with the design's base name and the type's extension into the flat target.
  // Absence counts as success, as in arc_copy_file.
  auto copy_single = [&](int type) {
    const std::string ext = ext_of(type);
    std::string target_file = target;
    arc_make_path(target_file, n + "." + ext);
    return arc_copy_file(with_ext(path, ext), target_file, n + "." + ext, is_project, type);
  };
  if (is_project) {
    for (const TypeEntry& t : arc_root_file_type) {
      const std::string ext = ext_of(t.type);
      switch (t.handling) {
        case kAll: arc_copy_all_files(with_ext(path, ext), target); break;
        case kSingle: result = copy_single(t.type); break;
        case kNetlist: {
          result = copy_single(t.type);
          // Adds the files whose names are the project name followed by a part in parentheses.
          // Their results are not collected, so a failure among them leaves result as it was.
          for (const std::string& found : arc_find_files(dir, n + "(*)." + ext)) {
            std::string source = dir, target_file = target;
            arc_make_path(source, found);
            arc_make_path(target_file, found);
            arc_copy_file(source, target_file, found, 1, t.type);
          }
          break;
        }
        case kChip: {
          result = copy_single(t.type);
          // Declared inside the case so that it is empty for each type, which makes next_chip
          // begin again at the first chip.
          std::string chip;
          while (result && next_chip(chip)) {
            // A chip named like the project, in any case, was already handled by copy_single, so
            // it is not copied twice.
            if (strcasecmp(chip.c_str(), n.c_str()) == 0) continue;
            char source[1025] = "";
            // A chip's file need not lie beside the project; genlib supplies its path from the
            // chip name and extension.
            ge_get_src_path(source, chip.c_str(), ext.c_str());
            std::string target_file = target;
            arc_make_path(target_file, chip + "." + ext);
            result = arc_copy_file(source, target_file, chip + "." + ext, 1, t.type);
          }
          break;
        }
      }
    }
    return result;
  }
  for (int type : arc_file_type) {
    // An SMF file is skipped after a failed copy of the ODF file of the same name. An ODF file
    // that is merely absent gives 1 and does not block it.
    if (type == GE_FT_SMF && !odf_result) continue;
    result = copy_single(type);
    if (type == GE_FT_ODF) odf_result = result;
  }
  return result;
}

// --- The table of archived designs -----------------------------------------------------------------------

int arc_hash(const std::string& name) {
  // Adds up the bytes, so names with the same letters collide: "top" and "pot" both sum to 339 and
  // start at slot 139. arc_done then probes onward from there.
  unsigned sum = 0;
  for (unsigned char c : name) sum += c;
  return static_cast<int>(sum % kSlots);
}

// 1 ok (already set when the name was there), 0 failure.
int arc_done(const std::string& name, int* already) {
  *already = 0;
  const int start = arc_hash(name);
  int slot = start;
  do {
    // A reference, so that assigning offset below fills the slot itself.
    std::uint32_t& offset = done_table->slots[static_cast<std::size_t>(slot)];
    // Names are never removed during a run, so a free slot proves that the name is not in the
    // table, and it is also the place to enter it.
    if (offset == 0) {
      // Leaves room for the terminator: the last byte used is at index end + size, which may be at
      // most 51200 in a buffer of 51201.
      if (done_table->end + name.size() > kNameBuffer - 1) {
        arc_message(21);
        return 0;
      }
      // The terminator is copied too, since the comparison below reads the stored name as a C
      // string.
      std::memcpy(done_table->buffer.data() + done_table->end, name.c_str(), name.size() + 1);
      offset = static_cast<std::uint32_t>(done_table->end);
      done_table->end += name.size() + 1;
      return 1;
    }
    if (name == done_table->buffer.data() + offset) {
      *already = 1;
      return 1;
    }
    // Linear probing with wrap-around: slot 199 is followed by 0. Coming back to the start means
    // that all 200 slots hold other names, so a 201st design fails.
    slot = (slot + 1) % kSlots;
  } while (slot != start);
  arc_message(20);
  return 0;
}

// Archives a node and everything below it, with 1 for success or nothing left to do. A 0 travels
// up through the recursion and ends the hierarchy walk.
int arc_archive_one_design(hdb_hid node, const std::string& target) {
  char macro[1024] = "";
  hrw_get_macro_name(node, macro, sizeof macro);
  // A design without a name, or one never given a proper name, fails the archive.
  if (macro[0] == '\0' || ge_is_untitled_name(macro)) return 0;
  int already = 0;
  // The name is entered before the children are visited, so a design used in several places is
  // copied once, and one that contains itself can't recurse without end.
  if (!arc_done(macro, &already)) return 0;
  if (already) return 1;
  const int source_type = hrw_get_source_type(node);
  // Serves only to name the missing file in message 9; source types not listed are shown with the
  // GDF extension.
  int type = GE_FT_GDF;
  switch (source_type) {
    case 1: type = GE_FT_ODF; break;
    case 3: type = GE_FT_TDF; break;
    case 8: type = GE_FT_SMF; break;
    case 7: type = GE_FT_WDF; break;
    case 6: type = GE_FT_EDF; break;
    case 11: type = GE_FT_VHD; break;
    case 9: type = GE_FT_XNF; break;
    case 10: type = GE_FT_SCH; break;
    default: break;
  }
  char file[1024] = "";
  hrw_get_full_path_name(node, file, sizeof file);
  if (file[0] == '\0') {
    // An EDIF node without a file of its own is accepted as done; for other source types a missing
    // path is an error.
    if (source_type == 6) return 1;
    arc_message(9, (std::string(macro) + "." + ext_of(type)).c_str());
    return 0;
  }
  int ok = 1;
  // Children come before the node's own files, and ok in the loop condition stops the siblings
  // after the first failure.
  for (hdb_hid child = hrw_get_child_id(node); ok && child != nullptr; child = hrw_get_sibling_id(child))
    ok = arc_archive_one_design(child, target);
  if (!ok) return 0;
  const int result = arc_copy_quellis_files(file, target, 0);
  // Include files are copied whatever the result above, and do not change it.
  arc_copy_inc_files(node, target);
  return result;
}

void arc_process_ancillary_files(const std::string& target) {
  // The extension listed here replaces whatever the setting's value carries, so an EDIF_LMF1 of
  // "/lib/map.txt" looks for "/lib/map.lmf". Unset or empty settings are passed over.
  const std::pair<const char*, const char*> settings[] = {{"EDIF_LMF1", "lmf"}, {"EDIF_LMF2", "lmf"}, {"EDIF_EDC", "edc"}};
  for (const auto& [setting, ext] : settings) {
    const char* value = ge_get_prj_cfg(setting);
    if (value != nullptr && value[0] != '\0') arc_copy_ancillary_file(std::string(value).substr(0, 1024), target, ext);
  }
}

// Returns 1 only when it has just created the directory after asking the user. A directory that
// already exists gives 0, so the caller must rule that out first, as arc_archive does with
// target_exists.
int arc_create_directory(const std::string& target) {
  if (!ge_is_valid_path(target.c_str())) {
    arc_message(31, target.c_str());
    return 0;
  }
  if (ge_is_directory(target.c_str()) || arc_check_path(target.c_str()) != 0) return 0;
  const int answer = arc_box(kCreateTarget, target.c_str());
  if (answer == MSG_ANSWER_YES) {
    if (ge_create_dir(target.c_str())) return 1;
    arc_message(30, target.c_str());
    return 0;
  }
  // Declining is a choice, not an error, so no message follows; any other answer is reported with
  // message 11.
  if (answer == MSG_ANSWER_NO || answer == MSG_ANSWER_CANCEL) return 0;
  arc_message(11);
  return 0;
}

// --- The dialog ------------------------------------------------------------------------------------------

// 0 a wildcard (or unreadable), 1 an existing directory, 2 an existing
// non-directory, 3 missing; target the resolved path.
int classify_target(const std::string& typed, std::string& target) {
  // Set before the wildcard test so that the error message can show the text as typed.
  target = typed;
  if (typed.find('*') != std::string::npos) return 0;
  std::string path;
  if (!typed.empty() && typed[0] == '/') {
    path = typed;
  } else {
    // A relative name is taken from the directory shown in the dialog: "out" with "/work" gives
    // "/work/out". An empty field gives "/work/" and, once the slash is stripped, the directory
    // itself.
    path = arc_get_current_dir_path();
    arc_make_path(path, typed);
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  char resolved[2049] = "";
  ge_strncpy(resolved, path.c_str(), sizeof resolved);
  ge_ResolvePath(resolved);
  target = resolved;
  switch (arc_check_path(resolved)) {
    case 1: return 1;
    case 2: return 2;
    default: return 3;
  }
}

// Puts back the name proposed by init_archive_dialog, which was stored as the current pattern for
// this purpose.
void restore_proposal(HWND dialog) { SetDlgItemText(dialog, kTargetEdit, arc_get_current_pattern()); }

void process_ok_choice(HWND dialog) {
  char typed[1025] = "";
  GetDlgItemText(dialog, kTargetEdit, typed, sizeof typed);
  std::string target;
  switch (classify_target(typed, target)) {
    case 3:
      // The dialog is told to end before the run starts, and with 1 whatever the run then returns.
      // The missing directory is created later, inside arc_archive, after a question to the user.
      EndDialog(dialog, 1);
      arc_archive(target.c_str(), 3);
      return;
    case 1:
      // A directory that already holds files named after the project needs confirmation. Any
      // answer but OK returns to the dialog with the proposal restored.
      if (!arc_find_files(target, arc_design_name + ".*").empty() && arc_message(4) != MSG_ANSWER_OK) {
        restore_proposal(dialog);
        return;
      }
      EndDialog(dialog, 1);
      arc_archive(target.c_str(), 1);
      return;
    case 2:
      arc_message(3, target.c_str());
      restore_proposal(dialog);
      return;
    default:
      arc_message(2, target.c_str());
      restore_proposal(dialog);
      return;
  }
}

void display_project_name(HWND dialog, std::string text) {
  HWND control = GetDlgItem(dialog, kProjectText);
  RECT r{};
  GetWindowRect(control, &r);
  HDC dc = GetDC(control);
  SIZE size{};
  GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ReleaseDC(control, dc);
  const std::size_t last = text.rfind('/');
  // The test for last > 0 keeps last - 1 from wrapping around when the only slash is the first
  // character.
  const std::size_t before = last != std::string::npos && last > 0 ? text.rfind('/', last - 1) : std::string::npos;
  // Too long a path keeps its first three characters and last two parts:
  // "/work/designs/filter/top" becomes "/wo.../filter/top". The test for before > 3 makes sure
  // that something is really cut out.
  if (size.cx > r.right - r.left && before != std::string::npos && before > 3)
    text = text.substr(0, 3) + "..." + text.substr(before);
  SetDlgItemText(dialog, kProjectText, text.c_str());
}

void init_archive_dialog(HWND dialog) {
  // The bitmaps must be loaded before the owner-drawn lists are filled and painted; WM_DESTROY
  // frees them.
  ge_load_file_dir_bitmaps(arc_dialog_instance());
  ge_fillin_DriveList(dialog, kDriveList);
  arc_set_current_dir_path(arc_design_path.c_str());
  // A copy, because arc_make_path appends to its argument and would otherwise change
  // arc_design_path.
  std::string project = arc_design_path;
  display_project_name(dialog, arc_make_path(project, arc_design_name));
  ge_DlgDirDriveList(dialog, arc_get_current_dir_path(), kDirList, kDriveList);
  SetDlgItemText(dialog, kDirText, arc_get_current_dir_path());
  const std::string proposal = arc_design_name + ".dir";
  SetDlgItemText(dialog, kTargetEdit, proposal.c_str());
  arc_set_current_pattern(proposal.c_str());
  // Selects the whole proposal, so typing replaces it.
  SendDlgItemMessage(dialog, kTargetEdit, EM_SETSEL, 0, -1);
  SetFocus(GetDlgItem(dialog, kTargetEdit));
}

// genlib's list handlers change the current directory themselves. This takes it over into the
// module's own state, from which classify_target resolves relative names.
void current_from_genlib() {
  char cwd[GE_CURR_PATH_SIZE] = "";
  ge_GetCurrentDirectory(sizeof cwd, cwd);
  arc_set_current_dir_path(cwd);
}

void register_template(HINSTANCE instance) {
  // Registers the built-in layout only if the instance has no such dialog yet, which also makes
  // repeated calls harmless.
  if (FindResource(instance, kTemplate, RT_DIALOG) != nullptr) return;
  MwRegisterDialog(
      instance, kTemplate,
      MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 260, 150, "Project Archive"},
      {{"STATIC", "Project:", -1, SS_LEFT, 6, 4, 40, 9},
       {"STATIC", "", kProjectText, SS_LEFT | SS_NOPREFIX, 48, 4, 206, 9},
       {"STATIC", "&Archive Directory:", -1, SS_LEFT, 6, 18, 116, 9},
       {"EDIT", "", kTargetEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 28, 200, 12},
       {"STATIC", "", kDirText, SS_LEFT | SS_NOPREFIX, 6, 44, 200, 9},
       {"LISTBOX", "", kDirList,
        WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 6, 56, 120, 70},
       {"STATIC", "D&rives:", GE_DRIVE_LABEL_ID, SS_LEFT, 134, 56, 70, 9},
       {"COMBOBOX", "", kDriveList,
        CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 134, 66, 70, 60},
       {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 212, 28, 42, 14},
       {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 212, 46, 42, 14}});
}

}  // namespace

void arc_status_logfile(int code) {
  // Called both directly by arc_archive and from arc_message; without an open log the second call
  // writes nothing.
  if (arc_log_fhandle < 0) return;
  if (code == 14) write_log("\nSTATUS:  Archive failed\n");
  else if (code == 15) write_log("\nSTATUS:  Archive terminated\n");
  else if (code == 19) write_log("\nSTATUS:  Archive successful\n");
}

void arc_set_design_info(const char* path) {
  std::string dir, name;
  split(path != nullptr ? path : "", &dir, &name, nullptr);
  arc_design_name = name.substr(0, 1023);
  arc_design_path = dir.substr(0, 1023);
  if (access(arc_design_path.c_str(), F_OK) != 0) arc_design_path = arc_design_path.substr(0, 3);
}

// The pointer is into the stored string and is valid only until the next arc_set_design_info.
const char* arc_get_design_name() { return arc_design_name.c_str(); }
const char* arc_get_design_path() { return arc_design_path.c_str(); }

int arc_archive(const char* target_text, int target_exists) {
  const std::string target = target_text != nullptr ? target_text : "";
  // Starts as failure, so each path that doesn't set another result ends as "Archive failed".
  int result = 14;
  DoneTable table;
  table.slots.assign(kSlots, 0);
  table.buffer.assign(kNameBuffer, '\0');
  done_table = &table;
  const msg_handle handle = arc_message_handle();
  if (msg_activate(handle) == 0 && msg_reset(handle) == 0) {
    arc_message(5, arc_design_name.c_str());
    // Writes the assignments held in memory to disk first, so that the copy includes them. A
    // failure is reported but does not stop the run.
    if (!hrw_acf_write_file(hrw_get_project_tree_id(), 1, nullptr)) arc_message(8);
    std::string project = arc_design_path;
    arc_make_path(project, arc_design_name);
    const std::string hif = project + "." + ext_of(GE_FT_HIF);
    // Without the hierarchy file there is nothing to walk, so this is checked before a directory
    // or log is created.
    if (!exists(hif)) {
      arc_message(9, arc_design_name.c_str());
    } else if (target_exists != 1 && !arc_create_directory(target)) {
      result = 15;
    } else {
      // Only possible now: the log lives in the target directory, which may have been created one
      // step earlier.
      arc_create_logfile(arc_design_name, target);
      hdb_hid tree = hrw_get_project_tree_id();
      if (tree == nullptr) {
        arc_message(7, hif.c_str());
      } else {
        hdb_hid top = hrw_get_root_id(tree);
        // The project's own files follow only if the whole hierarchy succeeded; the && skips them
        // otherwise.
        if (arc_archive_one_design(top, target) && arc_copy_quellis_files(project, target, 1)) {
          arc_copy_inc_files(top, target);
          result = 19;
        }
        // Runs after a failed hierarchy as well, and has no effect on the result.
        arc_process_ancillary_files(target);
      }
      // The status line needs the open log, and the log must be closed before arc_message(result)
      // below, which would otherwise write the same line again.
      arc_status_logfile(result);
      arc_close_logfile();
    }
  }
  arc_message(result);
  // The table is a local and is about to vanish, so the pointer must not outlive it.
  done_table = nullptr;
  msg_done(handle);
  return result;
}

// Returns 1 when the dialog ended through OK and a run was started, not when that run succeeded; 0
// on cancel or a null path. The design info must be set before the dialog opens, as its
// initialisation reads it.
int arc_dlg_archive_design(HWND owner, const char* project_path) {
  if (project_path == nullptr) return 0;
  arc_set_design_info(project_path);
  register_template(arc_dialog_instance());
  return ge_dialog_box(arc_dialog_instance(), kTemplate, owner, arc_archive_dlg_proc) == 1 ? 1 : 0;
}

std::intptr_t arc_archive_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      ge_dlg_center_window(dialog);
      ge_set_hourglass();
      init_archive_dialog(dialog);
      ge_unset_hourglass();
      // FALSE tells the dialog manager to leave the focus where init_archive_dialog put it.
      return FALSE;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      ge_process_ownerdraw_directory_list(dialog, kDirList, draw);
      ge_process_ownerdraw_drive_list(dialog, kDriveList, draw);
      return FALSE;
    }
    case WM_DESTROY: ge_delete_file_dir_bitmaps_obj(); return FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      if (id == IDOK) {
        // Enter reaches the dialog as IDOK even when the directory list has the focus. If genlib
        // has handled the key there, the dialog stays open and no archive is started.
        if (ge_process_key_in_dir_list(dialog, 0, kDirList, kDriveList, kDirText, ".*")) {
          current_from_genlib();
          SetFocus(GetDlgItem(dialog, kDirList));
        } else {
          process_ok_choice(dialog);
        }
      } else if (id == IDCANCEL) {
        EndDialog(dialog, 0);
      } else if (id == kDirList) {
        ge_process_dir_list(dialog, kDirList, 0, kDriveList, kDirText, code, ".*");
        // Only a double click opens a directory, so a mere selection needs no update.
        if (code == LBN_DBLCLK) current_from_genlib();
      } else if (id == kDriveList) {
        ge_process_drive_list(dialog, kDirList, 0, kDriveList, kDirText, ".*", code);
        if (code == CBN_SELCHANGE) current_from_genlib();
      }
      return TRUE;
    }
    default: return FALSE;
  }
}
