// The module "arc" (63): its entry points and message table, the state both
// dialogs share, the path helpers and the root table of hierarchy tops.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "arcw/arc.h"
#include "arcw/arc_internal.h"
#include "ffdw/ffd.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_string.h"
#include "msgw/msg.h"
#include "mw/mw_resource.h"

namespace {

// Holds what the module's dialogs and the archive run have in common: message output, shared
// strings, path helpers and the table of hierarchy tops. A small message code passed to
// arc_message is looked up in kMessages and goes either to the module's message source, opened at
// first need, or to a box. The hierarchy tops are found by loading the root table from the current
// directory, stepping through it with a shared cursor and unloading it again, so the current
// directory must be set first.
HINSTANCE arc_instance = nullptr;
// 0 means not initialised; arc_message_handle then opens the source, and arc_qls_exit sets it back
// to 0.
msg_handle arc_hmsg = 0;
std::string arc_current_dir_path;
std::string arc_current_pattern;
std::string arc_project_name;
std::string proposed_file_name;
std::string saved_pattern = ARC_DEFAULT_PATTERN;
int arc_hier_tops_shown = 0;

std::vector<arc_root_entry> arc_root;
// The number of rows, or -1 after a load that failed, which sets it apart from a directory without
// designs.
int arc_num_root_entry = 0;
bool root_present = false;
// The cursor of arc_get_root_design_name. It is kept between calls, so only one walk through the
// table can be under way.
std::size_t root_position = 0;

// qls-string-table: module=63
const MwStringEntry kArcStrings[] = {
    {0, "Project Archive"},
    {1, "ARC"},
    {2, "\1EARC2\2%s: the source and the target are the same file"},
    {3, "\1EARC3\2Can't find %s, a file of the project"},
    {4, "\1EARC4\2Can't remove the existing file %s"},
    {5, "\1EARC5\2Can't open, create or read %s"},
    {6, "\1EARC6\2The project has no hierarchy: %s"},
    {7, "\1EARC7\2Can't write the project's assignment file"},
    {8, "\1SARC8\2The archive directory %s can't contain wildcards"},
    {9, "\1SARC9\2%s is a file, not a directory"},
    {10, "\1EARC10\2Archive failed"},
    {11, "\1EARC11\2More than 200 designs: the table of archived designs is full"},
    {12, "\1EARC12\2Out of memory"},
    {13, "\1EARC13\2Can't write %s"},
    {14, "\1SARC14\2Can't create directory %s"},
    {15, "\1SARC15\2%s is not the extension of a design or programming file"},
    {16, "\1QARC16\2The target directory already holds files of this project: replace them?"},
    {17, "\1WARC17\2%s"},
    {18, "\1MARC18\2Archiving project %s"},
    {19, "\1MARC19\2Copied %s"},
    {20, "\1MARC20\2Archive terminated"},
    {21, "\1MARC21\2Archive successful"},
    {22, "\1MARC22\2%s does not exist and is not in the archive"},
    {23, "\1PARC23\2Directory %s does not exist. Create it?"},
    {24, "\1IARC24\2The buffer of archived design names is full"},
    {25, "\1IARC25\2Can't allocate the table of hierarchy tops"},
    {26, "\1IARC26\2Can't shrink the table of hierarchy tops"},
    {27, "\1IARC27\2Unexpected status of the archive directory"},
};

struct Message {
  int code;
  // Packs a severity letter, a module number and a string number: 0x453F0004 is 'E', 63 and 4,
  // which is string 4 in the table above. Ids with 0D in the second byte belong to module 13.
  msg_id id;
  bool window;  // to the module's message source; else a box
};
// The letter in an id should agree with the one in its string. The codes are not continuous; one
// that isn't listed, such as 6, shows nothing.
const Message kMessages[] = {
    {0, 0x453F0004, true},   {1, 0x453F0005, true},   {2, 0x533F0008, false},  {3, 0x533F0009, false},
    {4, 0x513F0010, false},  {5, 0x4D3F0012, true},   {7, 0x453F0006, true},   {8, 0x453F0007, true},
    {9, 0x453F0003, true},   {10, 0x453F0002, true},  {11, 0x493F001B, false}, {14, 0x453F000A, true},
    {15, 0x4D3F0014, true},  {19, 0x4D3F0015, true},  {20, 0x453F000B, true},  {21, 0x493F0018, false},
    {22, 0x493F0019, false}, {23, 0x453F000C, true},  {24, 0x4D3F0013, true},  {25, 0x4D3F0016, true},
    {26, 0x493F001A, false}, {27, 0x453F000D, true},  {29, 0x573F0011, true},  {30, 0x530D001A, false},
    {31, 0x530D0016, false},
};

// Includes the dot, unlike ge_get_file_ext, so the result can be appended to a name directly. A
// type without an extension gives an empty string.
std::string extension_of_type(int type) {
  const char* ext = ge_get_file_ext(type);
  return ext != nullptr ? std::string(".") + ext : std::string();
}

}  // namespace

void arc_register_string_table() {
  // Several entry points may come first, so each calls this function and the flag lets only the
  // first call register.
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("arc"), kArcStrings);
}

// Falls back to the registered module instance, so the dialogs also work before arc_qls_init has
// stored one.
HINSTANCE arc_dialog_instance() { return arc_instance != nullptr ? arc_instance : MwModuleInstance("arc"); }

int arc_box(msg_id id, const char* text) {
  arc_register_string_table();
  // Handle 0 shows a box instead of using the message source. The form without text is for
  // messages that have no %s to fill.
  return text != nullptr ? msg_msg(0, id, text) : msg_msg(0, id);
}

// --- Module ------------------------------------------------------------------------------------------

int arc_DllEntry() { return 1; }

int arc_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 63, 0x8000, 0x8000, "arc");
  return 1;
}

int arc_qls_init(HWND, HWND, HINSTANCE instance) {
  // The strings are registered before the message source is opened, so they are in place for its
  // first message.
  arc_register_string_table();
  arc_instance = instance;
  msg_init(nullptr, 63, "Quellis -- Project Archive", &arc_hmsg);
  return 1;
}

int arc_qls_exit() {
  if (arc_hmsg != 0) msg_terminate(arc_hmsg);
  arc_hmsg = 0;
  return 1;
}

msg_handle arc_message_handle() {
  if (arc_hmsg == 0) {
    arc_register_string_table();
    msg_init(nullptr, 63, "Quellis -- Project Archive", &arc_hmsg);
  }
  return arc_hmsg;
}

int arc_message(int code, const char* text) {
  // Writes the log's status line first, so that a final code sent while the log is open is
  // recorded there too.
  if (code == 14 || code == 15 || code == 19) arc_status_logfile(code);
  for (const Message& m : kMessages) {
    if (m.code != code) continue;
    arc_register_string_table();
    const msg_handle handle = m.window ? arc_message_handle() : 0;
    const int answer = text != nullptr ? msg_msg(handle, m.id, text) : msg_msg(handle, m.id);
    // Only the codes 2, 3 and 4 pass the user's answer on; the others return 0 whatever was
    // pressed. process_ok_choice depends on this for its question, code 4.
    return code == 2 || code == 3 || code == 4 ? answer : 0;
  }
  return 0;
}

// --- Shared state ------------------------------------------------------------------------------------------

const char* arc_get_current_dir_path() { return arc_current_dir_path.c_str(); }
void arc_set_current_dir_path(const char* text) {
  // Null leaves the old value in place, and longer text is cut to 1024 characters. The text is
  // copied before the assignment, so it may even point into the stored string.
  if (text != nullptr) arc_current_dir_path = std::string(text).substr(0, 1024);
}
void arc_init_current_pattern() { arc_current_pattern = ARC_DEFAULT_PATTERN; }
const char* arc_get_current_pattern() { return arc_current_pattern.c_str(); }
void arc_set_current_pattern(const char* text) {
  if (text != nullptr) arc_current_pattern = std::string(text).substr(0, 1024);
}
void arc_set_project_name(const char* text) {
  if (text != nullptr) arc_project_name = std::string(text).substr(0, 1024);
}
const char* arc_get_project_name_text() { return arc_project_name.c_str(); }
const char* arc_get_project_design_name() { return proposed_file_name.c_str(); }
void arc_set_project_design_name(const std::string& name) { proposed_file_name = name; }
// Returns the stored string itself, so a caller can change it through the reference.
std::string& arc_saved_pattern() { return saved_pattern; }
int arc_get_hier_tops_shown() { return arc_hier_tops_shown; }
void arc_set_hier_tops_shown(int shown) { arc_hier_tops_shown = shown ? 1 : 0; }

// Changes path in place and returns it, so callers that still need the directory pass a copy.
// Exactly one slash is added if needed: "/work" and "/work/" with "top" both give "/work/top", and
// an empty path gives "/top".
std::string& arc_make_path(std::string& path, const std::string& name) {
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

int arc_check_path(const char* path) {
  struct stat st {};
  if (path == nullptr || stat(path, &st) != 0) return 0;
  // 1 is a directory, 2 anything else that exists, and 0 above covers a null, missing or
  // unreachable path. Links are followed, so a link to a directory gives 1.
  return S_ISDIR(st.st_mode) ? 1 : 2;
}

// Creates all missing levels of an absolute path by stepping down from the root, and returns 1 if
// the whole path exists at the end. It changes the working directory of the process meanwhile, so
// relative paths used elsewhere at that moment would go astray.
int arc_create_dir(const char* path) {
  if (path == nullptr || path[0] != '/') return 0;
  char kept[4097] = "";
  // Remembers where to return to. If that can't be found out, the way back is skipped.
  if (getcwd(kept, sizeof kept) == nullptr) kept[0] = '\0';
  int ok = chdir("/") == 0 ? 1 : 0;
  const std::string p = path;
  std::size_t at = 1;
  while (ok && at <= p.size()) {
    std::size_t slash = p.find('/', at);
    if (slash == std::string::npos) slash = p.size();
    const std::string level = p.substr(at, slash - at);
    at = slash + 1;
    // Doubled slashes give empty parts: "/a//b" yields "a", "" and "b", and the empty one is
    // skipped.
    if (level.empty()) continue;
    // The bare name is enough, as the working directory is already the parent of this level.
    const int status = arc_check_path(level.c_str());
    if (status == 2) ok = 0;
    else if (status == 0 && mkdir(level.c_str(), 0777) != 0) ok = 0;
    if (ok && chdir(level.c_str()) != 0) ok = 0;
  }
  // Done after a failure as well; not getting back counts as a failure itself.
  if (kept[0] != '\0' && chdir(kept) != 0) ok = 0;
  return ok;
}

std::vector<std::string> arc_find_files(const std::string& directory, const std::string& pattern) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  // A directory that can't be opened gives the same empty list as one without matches.
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // The name is matched before the file is looked at: a caller that asks
    // for each of a folder's names in turn would otherwise stat every file
    // of the folder for each.
    if (!ge_wildcard_text_compare(pattern.c_str(), name.c_str())) continue;
    // Only names that exist and are not directories are kept, so dangling links drop out.
    if (arc_check_path((directory.empty() ? name : directory + "/" + name).c_str()) == 2) names.push_back(name);
  }
  closedir(dir);
  // readdir gives no particular order; sorting makes the copying and the list of tops repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

// --- The root table --------------------------------------------------------------------------------------

void arc_init_root_table() {
  arc_root.clear();
  arc_num_root_entry = 0;
  root_present = false;
}

void arc_unload_root_table() { arc_init_root_table(); }

int arc_root_table_count() { return arc_num_root_entry; }

// Builds one row for each base name found in the current directory, going through the
// hierarchy-top types in turn. After a failure the table is empty and the count is -1.
void arc_load_root_table() {
  arc_unload_root_table();
  // As many 260-byte rows as the general allocator's largest block holds.
  const long rows = ge_maxalloc(260);
  if (rows <= 0) {
    arc_message(22);
    arc_num_root_entry = -1;
    return;
  }
  root_present = true;
  for (int type : arc_hier_top_file_types) {
    const std::string ext = extension_of_type(type);
    for (const std::string& file : arc_find_files(arc_current_dir_path, "*" + ext)) {
      // Reaching the row limit gives up the whole table rather than offering a list with designs
      // missing.
      if (static_cast<long>(arc_root.size()) >= rows) {
        arc_message(23);
        arc_unload_root_table();
        arc_num_root_entry = -1;
        return;
      }
      // Strips the extension, "top.gdf" to "top", and keeps at most 255 characters, which with the
      // terminator fit the 256 bytes that arc_get_root_design_name copies.
      const std::string name = file.substr(0, file.size() - ext.size()).substr(0, 255);
      auto known = std::find_if(arc_root.begin(), arc_root.end(),
                                [&](const arc_root_entry& e) { return name == e.name; });
      if (known != arc_root.end()) {
        // A name met under several extensions keeps its one row. The hierarchy file comes after
        // several design types, so it often marks a row that already exists.
        if (type == GE_FT_HIF) known->is_top = 1;
        continue;
      }
      arc_root_entry entry{};
      ge_strncpy(entry.name, name.c_str(), sizeof entry.name);
      entry.is_top = type == GE_FT_HIF ? 1 : 0;
      arc_root.push_back(entry);
    }
  }
  // Without any hierarchy file nothing tells tops from lower designs, so all the names are
  // offered.
  if (!arc_root.empty() && std::none_of(arc_root.begin(), arc_root.end(), [](const arc_root_entry& e) { return e.is_top; }))
    for (arc_root_entry& e : arc_root) e.is_top = 1;
  arc_root.shrink_to_fit();
  arc_num_root_entry = static_cast<int>(arc_root.size());
}

// Gives the next top whose name begins with prefix; a nonzero first restarts the walk, and an
// empty buffer marks its end. The buffer needs 256 bytes.
void arc_get_root_design_name(char* buffer, int first, char* prefix) {
  if (buffer == nullptr) return;
  buffer[0] = '\0';
  if (first) root_position = 0;
  if (prefix != nullptr) {
    // Cuts the caller's own string at the star, "fil*" to "fil", so prefix must be writable.
    if (char* star = std::strchr(prefix, '*')) *star = '\0';
  }
  const std::size_t n = prefix != nullptr ? std::strlen(prefix) : 0;
  for (; root_position < arc_root.size(); ++root_position) {
    const arc_root_entry& e = arc_root[root_position];
    if (e.is_top && (n == 0 || std::strncmp(e.name, prefix, n) == 0)) {
      ge_strncpy(buffer, e.name, 256);
      // Moves on before returning, or the next call would find the same row again.
      ++root_position;
      return;
    }
  }
}

std::vector<std::string> arc_hierarchy_tops() {
  std::vector<std::string> tops;
  arc_load_root_table();
  char name[256] = "";
  // An empty prefix matches every top.
  char prefix[1] = "";
  for (arc_get_root_design_name(name, 1, prefix); name[0] != '\0'; arc_get_root_design_name(name, 0, prefix)) {
    // One pattern covers the extensions that end in "df", such as gdf and tdf; the types are tried
    // one by one only if it finds nothing.
    bool listed = !arc_find_files(arc_current_dir_path, std::string(name) + ".?df").empty();
    for (int type : arc_hier_top_file_types) {
      if (listed) break;
      std::string path = arc_current_dir_path;
      listed = access(arc_make_path(path, name + extension_of_type(type)).c_str(), F_OK) == 0;
    }
    if (listed) tops.emplace_back(name);
  }
  // The names were copied into tops, so the table can go. After a failed load it was already empty
  // and the list is too.
  arc_unload_root_table();
  return tops;
}

int arc_is_valid_extension(const char* extension) {
  if (extension == nullptr) return 0;
  // The leading dot is optional, so ".gdf" and "gdf" are treated alike; an empty extension or a
  // lone dot is accepted.
  const char* ext = extension[0] == '.' ? extension + 1 : extension;
  if (ext[0] == '\0') return 1;
  const int type = ge_get_file_type(ext);
  // Programming files are accepted here directly, without asking for a design type.
  if (type == GE_FT_POF || type == GE_FT_JED || type == GE_FT_SOF) return 1;
  // An unknown extension has type 0; it is not looked up but gives design type 0, outside the
  // accepted range of 1 to 12.
  const int design = type != 0 ? ffd_get_finfo_design_type(type) : 0;
  return design >= 1 && design <= 12 ? 1 : 0;
}
