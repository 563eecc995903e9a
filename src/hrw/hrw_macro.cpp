// Macros, their source files, implementations, parameter instances and the
// CNF index tables.

#include "hrw/hrw_macro.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>

#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_libpath.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"

namespace {

// Keeps a list of candidate source files for each design unit, with the file in use at the head.
// The list is filled from the project directory first and the configured libraries after it. When
// the default file turns out to be another one, the unit's instance nodes lose their children and
// are pointed at the new file. Parameter instances get their numbers from chunks of slots linked
// to the project. Freeing a source list leaves the file records it names alone. The case-search
// switches, the settings reader and the check round are static, so all projects share them.
constexpr const char* kUnit = "hdbmacro";

// Design file types in ascending design priority.
constexpr int kDesignFileTypes[] = {9, 52, 49, 67, 48, 47, 31, 75, 39};

// The case-search switches, read once per run.
int case_mode_read = 0;
// These defaults hold when the setting is absent or not recognised: the name as given, then its
// lower-case form.
bool lowercase_retry = true;
bool directory_scan = false;

// While this is null, hdb_reorder_source_file_list leaves the order of the list as it is.
hdb_setting_reader setting_reader = nullptr;

// A design file is there when its name is, whatever it names: a directory,
// a link to nothing or a FIFO of the design's name is the file the compile
// tries (and says why it cannot be read), not a reason to take another kind
// of design file in its place.
bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The flag is set before the setting is read, so an absent setting is remembered as well and is
// not asked for again until hdb_reset_case_search_mode. The switches return to their defaults
// first, because a reread must not keep what an earlier mode left.
void read_case_mode() {
  if (case_mode_read != 0) return;
  case_mode_read = 1;
  const char* mode = ge_get_cfg("FILE_CASE_SEARCH_MODE");
  lowercase_retry = true;
  directory_scan = false;
  if (mode == nullptr) return;
  if (strcasecmp(mode, "ALL") == 0) {
    // ALL goes from the exact name to the directory scan, which finds TOP.tdf or tOp.tdf for the
    // name top.
    lowercase_retry = false;
    directory_scan = true;
  } else if (strcasecmp(mode, "SMART") == 0) {
    directory_scan = true;
  } else if (strcasecmp(mode, "EXACT") == 0) {
    // EXACT leaves both switches off, so only the name as given is tried.
    lowercase_retry = false;
  }
}

std::string lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, so a char above 127 has to pass
  // through unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The first file of directory with extension ext whose base name equals name ignoring case.
std::string scan_directory(const std::string& directory, const std::string& name, const std::string& ext) {
  // An empty directory means the current one; opendir would fail on an empty path.
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return {};
  std::string found;
  while (const dirent* entry = readdir(dir)) {
    const std::string file = entry->d_name;
    // The length test comes first, so that the comparison starting at name.size() stays inside the
    // entry and a longer name with the same beginning is passed over. For top and .tdf only
    // entries of seven characters go on.
    if (file.size() != name.size() + ext.size()) continue;
    // The extension must match in its exact case, unlike the base name: for top, TOP.tdf passes
    // and top.TDF does not.
    if (file.compare(name.size(), ext.size(), ext) != 0) continue;
    if (strncasecmp(file.c_str(), name.c_str(), name.size()) == 0) {
      // readdir promises no order, so among several spellings the one it returns first wins. The
      // strings are simply joined, so directory must be empty or end in a slash.
      found = directory + file;
      break;
    }
  }
  closedir(dir);
  return found;
}

// The path of name with extension ext in directory under the case rules; empty when absent.
std::string find_design_file(const std::string& directory, const std::string& name, const std::string& ext) {
  std::string path = directory + name + ext;
  if (exists(path)) return path;
  if (lowercase_retry) {
    path = directory + lower(name) + ext;
    return exists(path) ? path : std::string();
  }
  if (directory_scan) return scan_directory(directory, name, ext);
  return {};
}

// A graphic design file counts only when its drawing header says it is a
// graphic design; the header reader belongs to the graphic database, so
// here a readable, non-empty file is taken.
bool accept_graphic(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && st.st_size >= 0;
}

// tail points at the link to fill, first the list head and then the next field of the newest node.
// Moving it along keeps the files in call order without walking the list.
void append(hdb_file_list**& tail, hdb_file* file) {
  auto* node = new hdb_file_list;
  node->file = file;
  *tail = node;
  tail = &node->next;
}

// An empty directory stays empty, since a slash there would turn a relative path into one from the
// root.
std::string with_slash(std::string directory) {
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return directory;
}

// Drops the children of every instance before giving it the new source file, as they were built
// while the former file was in use. The next sibling is read before the subtree is freed, because
// the child's own link is gone afterwards.
void bring_instances_in_line(hdb_macro* macro, hdb_file* file) {
  for (hdb_inode* n = macro->instances; n != nullptr; n = n->next_of_macro) {
    hdb_inode* child = n->first_child;
    while (child != nullptr) {
      hdb_inode* next = child->next_sibling;
      child->edit_state = 0;
      hdb_inode_free_subtree(child);
      child = next;
    }
    hdb_inode_set_source_file(n, file, 1);
  }
}

// Deletes the instance with the parameter and port lists it owns. The number slots are not touched
// here, so hdb_parm_inst_free empties them beforehand.
void free_instance(hdb_parm_inst* instance) {
  hdb_param_free(instance->params);
  hdb_port_free(instance->ports);
  delete instance;
}

}  // namespace

// --- Macros -------------------------------------------------------------------------

hdb_macro* hdb_macro_create(hdb_project* project, const char* name) {
  auto* macro = new hdb_macro;
  macro->name = name != nullptr ? name : "";
  macro->sources = hdb_macro_find_default_source_file(project, macro->name.c_str());
  hdb_project_add_macro(project, macro);
  return macro;
}

void hdb_macro_free(hdb_macro* macro) {
  if (macro == nullptr) return;
  // The head is read anew each time round. The loop ends only because hdb_inode_free unlinks the
  // node.
  while (macro->instances != nullptr) {
    hdb_inode* n = macro->instances;
    hdb_inode_forget_children(n);
    n->files_open = 0;
    hdb_inode_free(n);  // takes n out of macro->instances
  }
  hdb_file_list_free(macro->sources);
  delete macro;
}

hdb_file* hdb_macro_first_source(const hdb_macro* macro) {
  return macro != nullptr && macro->sources != nullptr ? macro->sources->file : nullptr;
}

namespace {

std::uint64_t source_check_round = 0;  // 0: no round
// This counter only grows, so each round has a number no earlier round had, and marks that past
// rounds left in macros do not match any more.
std::uint64_t source_check_rounds = 0;

// Whether the macro's candidate source is on disk: within a round of
// source checks, once found it is known there.
bool source_present(hdb_macro* macro, const hdb_file* candidate) {
  // A mark counts only for the same candidate; another file at the head is looked up on disk
  // again. Absence is not marked, so a missing file is looked for at each question.
  if (source_check_round != 0 && macro->seen_in_round == source_check_round &&
      macro->seen_source == candidate)
    return true;
  if (!exists(candidate->full_path)) return false;
  if (source_check_round != 0) {
    macro->seen_source = candidate;
    macro->seen_in_round = source_check_round;
  }
  return true;
}

}  // namespace

void hrw_begin_source_checks() { source_check_round = ++source_check_rounds; }
void hrw_end_source_checks() { source_check_round = 0; }

hdb_file* hdb_macro_get_default_source_file(hdb_macro* macro) {
  if (macro == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return nullptr;
  }
  bool changed = false;
  hdb_file* candidate = nullptr;
  if (macro->sources != nullptr) {
    // The reorder may swap the first two entries, so the candidate is read after it.
    changed = hdb_reorder_source_file_list(macro->project, macro->sources) != 0;
    candidate = macro->sources->file;
  }
  // An untitled macro is not searched for by name. It keeps the candidate it has, which may be
  // null.
  if (ge_is_untitled_name(macro->name.c_str()) == 0 &&
      (candidate == nullptr || !source_present(macro, candidate))) {
    // The whole list is replaced, including entries that hdb_macro_set_source_file put there. The
    // head of the new list can be used without a null test because the search returns at least one
    // entry.
    hdb_file_list_free(macro->sources);
    macro->sources = hdb_macro_find_default_source_file(macro->project, macro->name.c_str());
    hdb_reorder_source_file_list(macro->project, macro->sources);
    hdb_file* fresh = macro->sources->file;
    // If the search ends at the same file record, the instances keep their children.
    if (fresh != candidate) changed = true;
    candidate = fresh;
  }
  if (changed) bring_instances_in_line(macro, candidate);
  return candidate;
}

// Puts the file at the head and changes nothing but the list; the instances are not brought in
// line here, which hdb_macro_change_source_type does for itself. With A, B, C listed, choosing C
// gives C, A, B and returns 1, while an unlisted D gives D, A, B, C and returns 0.
int hdb_macro_set_source_file(hdb_macro* macro, hdb_file* file) {
  if (macro == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return 0;
  }
  if (macro->sources != nullptr && macro->sources->file == file) return 1;
  for (hdb_file_list** link = &macro->sources; *link != nullptr; link = &(*link)->next) {
    if ((*link)->file == file) {
      hdb_file_list* entry = *link;
      *link = entry->next;
      entry->next = macro->sources;
      macro->sources = entry;
      return 1;
    }
  }
  auto* entry = new hdb_file_list;
  entry->file = file;
  entry->next = macro->sources;
  macro->sources = entry;
  return 0;
}

void hdb_macro_change_source_type(hdb_macro* macro, const char* extension) {
  hdb_file* current = hdb_macro_first_source(macro);
  if (current == nullptr || extension == nullptr) return;
  std::string path = current->full_path;
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  // A dot counts as the start of an extension only after the last slash: /d/top.tdf loses .tdf,
  // but /a.b/top keeps its directory whole.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  path += (extension[0] == '.' ? "" : ".");
  path += extension;
  hdb_file* file = hdb_project_get_file(macro->project, path.c_str());
  // With the same file already at the head the instances are left alone, as bringing them in line
  // would throw away their children.
  if (file == current) return;
  hdb_macro_set_source_file(macro, file);
  bring_instances_in_line(macro, file);
}

hdb_impl* hdb_macro_get_default_implementation(hdb_macro* macro) {
  if (macro == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return nullptr;
  }
  // This asks for the checked source, so a mere query can search the disk again and free the
  // children of the macro's instances. Pointers to those children must not be held across the
  // call.
  return hdb_file_get_impl_of_macro(hdb_macro_get_default_source_file(macro), macro);
}

// --- Source-file search ---------------------------------------------------------------

hdb_file_list* hdb_macro_find_sources_in_directory(hdb_project* project, const char* directory,
                                                   const char* name) {
  read_case_mode();
  const bool relative = directory == nullptr;
  const std::string dir = relative ? hdb_project_directory(project) : with_slash(directory);
  hdb_file_list* list = nullptr;
  hdb_file_list** tail = &list;
  // The list follows the order of this table, so when several kinds of file exist, the type named
  // earliest becomes the default source.
  for (int type : kDesignFileTypes) {
    const std::string ext = std::string(".") + ge_get_file_ext(type);
    const std::string path = find_design_file(dir, name, ext);
    if (path.empty()) continue;
    if (type == HDB_FT_GDF && !accept_graphic(path)) continue;
    // path begins with dir, so cutting off its length leaves the file name: /w/top.tdf found in
    // /w/ is registered as top.tdf.
    const std::string key = relative ? path.substr(dir.size()) : path;
    append(tail, hdb_project_get_file(project, key.c_str()));
  }
  return list;
}

hdb_file_list* hdb_macro_find_default_source_file(hdb_project* project, const char* name) {
  hdb_file_list* list = hdb_macro_find_sources_in_directory(project, nullptr, name);
  // Libraries are consulted only when the project directory has no match, and not for the
  // project's own design name.
  if (list == nullptr && hdb_project_design_name(project) != name) {
    char libs[GE_LIBRARY_LIST_SIZE] = "";
    ge_GetConfigLibs(libs);
    const char* p = libs;
    // The first library with a match ends the walk, so files from different libraries are not
    // mixed in one list. From a;;b the entries are a, an empty one that is skipped, and b.
    while (list == nullptr && *p != '\0') {
      const char* end = std::strchr(p, ';');
      const std::string entry = end != nullptr ? std::string(p, end) : std::string(p);
      p = end != nullptr ? end + 1 : p + entry.size();
      if (!entry.empty()) list = hdb_macro_find_sources_in_directory(project, entry.c_str(), name);
    }
  }
  if (list == nullptr) {
    list = new hdb_file_list;
    // This record is made whether or not such a file exists, which is what keeps the list from
    // being empty.
    list->file = hdb_project_get_file(project, (std::string(name) + ".gdf").c_str());
  }
  return list;
}

void hdb_set_setting_reader(hdb_setting_reader reader) { setting_reader = reader; }

void hdb_reset_case_search_mode() { case_mode_read = 0; }

int hdb_reorder_source_file_list(hdb_project* project, hdb_file_list* list) {
  if (list == nullptr || list->file == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return 0;
  }
  // Without a second entry there is nothing to swap with.
  if (project == nullptr || project->user_root == nullptr || list->next == nullptr) return 0;
  struct Setting {
    int file_type;
    const char* keyword;
  };
  static constexpr Setting kSettings[] = {
      {49, "EDF_INPUT_FILE"}, {67, "VHD_INPUT_FILE"}, {31, "XNF_INPUT_FILE"}, {75, "SCH_INPUT_FILE"}};
  int swapped = 0;
  for (const Setting& s : kSettings) {
    if (list->file->file_type != s.file_type || setting_reader == nullptr) continue;
    const char* value = setting_reader(project, s.keyword);
    // Only OFF, in any case, moves the head back; a null or any other value leaves it in front.
    if (value != nullptr && strcasecmp(value, "OFF") == 0) {
      // The file pointers trade places and the nodes stay, so the caller's pointer to the list
      // still leads to its first entry.
      std::swap(list->file, list->next->file);
      swapped = 1;
    }
  }
  return swapped;
}

// --- Implementations and parameters -------------------------------------------------------

hdb_impl* hdb_impl_alloc() { return new hdb_impl; }

// Each instance is unlinked before it is freed. The macro and project behind the implementation
// must still exist, because hdb_parm_inst_free follows them to reach the number slots.
void hdb_impl_free(hdb_impl* impl) {
  if (impl == nullptr) return;
  while (impl->parm_insts != nullptr) {
    hdb_parm_inst* p = impl->parm_insts;
    impl->parm_insts = p->next;
    hdb_parm_inst_free(p);
  }
  hdb_file_list_free(impl->includes);
  hdb_param_free(impl->expected_params);
  delete impl;
}

void hdb_file_list_free(hdb_file_list* list) {
  while (list != nullptr) {
    hdb_file_list* next = list->next;
    delete list;
    list = next;
  }
}

void hdb_param_free(hdb_param* list) {
  while (list != nullptr) {
    hdb_param* next = list->next;
    delete list;
    list = next;
  }
}

void hdb_port_free(hdb_port* list) {
  while (list != nullptr) {
    hdb_port* next = list->next;
    delete list;
    list = next;
  }
}

// Names and values are compared without case, and the order does not matter. The matched flags in
// entries are working space and are overwritten. Every parameter of the instance needs an entry
// with its name and value, then the entries left over are checked.
int hdb_params_differ(hdb_parm_inst* instance, hdb_param_entry* entries, int count) {
  if (instance == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return 0;
  }
  if (entries == nullptr || count == 0) return instance->params != nullptr ? 1 : 0;
  for (int i = 0; i < count; ++i) entries[i].matched = false;
  for (hdb_param* p = instance->params; p != nullptr; p = p->next) {
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
      // An entry with the right name but another value does not end the search, as a later entry
      // of that name may still agree.
      if (strcasecmp(entries[i].name.c_str(), p->name.c_str()) != 0) continue;
      entries[i].matched = true;
      found = strcasecmp(entries[i].value.c_str(), p->value.c_str()) == 0;
    }
    if (!found) return 1;
  }
  for (int i = 0; i < count; ++i) {
    if (entries[i].matched) continue;
    // A left-over entry with an empty value counts as not given: WIDTH=8 against WIDTH=8 and DEPTH
    // with no value is no difference, but DEPTH=4 is one.
    if (!entries[i].value.empty()) return 1;
    entries[i].matched = true;
  }
  return 0;
}

int hdb_ports_differ(hdb_parm_inst* instance, hdb_port_entry* entries, int count) {
  if (instance == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return 0;
  }
  // With no entries at all, only an instance without ports agrees.
  if (entries == nullptr || count == 0) return instance->ports != nullptr ? 1 : 0;
  for (int i = 0; i < count; ++i) entries[i].matched = false;
  for (hdb_port* p = instance->ports; p != nullptr; p = p->next) {
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
      if (strcasecmp(entries[i].name.c_str(), p->name.c_str()) == 0) {
        entries[i].matched = true;
        found = true;
      }
    }
    if (!found) return 1;
  }
  // The first loop finds ports that the entries lack; this one finds entries that the instance
  // lacks.
  for (int i = 0; i < count; ++i)
    if (!entries[i].matched) return 1;
  return 0;
}

// --- Parameter instances and CNF numbers ---------------------------------------------------

hdb_parm_inst* hdb_parm_inst_alloc(hdb_project* project) {
  auto* instance = new hdb_parm_inst;
  if (project != nullptr) hdb_cnf_new_index(project, instance);
  return instance;
}

hdb_parm_inst* hdb_parm_inst_alloc_id(hdb_project* project, int index) {
  auto* instance = new hdb_parm_inst;
  instance->cnf_index = index;
  // The number is stored in the instance even when project is null; only the table entry is then
  // left out.
  hdb_cnf_add_known_id(project, index, instance);
  return instance;
}

// The to_file flag keeps an instance from being queued twice before it is filed. An instance
// without an implementation has no queue to join and is ignored.
void hdb_parm_inst_changed(hdb_parm_inst* instance) {
  if (instance == nullptr || instance->impl == nullptr || instance->to_file) return;
  instance->to_file = true;
  instance->impl->to_file.push_back(instance);
}

void hdb_parm_inst_free(hdb_parm_inst* instance) {
  if (instance == nullptr) return;
  if (instance->impl != nullptr && instance->impl->macro != nullptr && instance->impl->macro->project != nullptr) {
    // The instance may hold two slots (the top design's keeps its old number
    // besides 0): every slot naming it is emptied.
    for (cnf_index_table* c = instance->impl->macro->project->cnf_tables; c != nullptr; c = c->next)
      for (hdb_parm_inst*& slot : c->slots)
        if (slot == instance) slot = nullptr;
  }
  free_instance(instance);
}

namespace {

// New chunks go to the end, so the table is in order of creation and its bases need not ascend.
cnf_index_table* append_chunk(hdb_project* project, int base) {
  auto* chunk = new cnf_index_table;
  chunk->base = base;
  cnf_index_table** link = &project->cnf_tables;
  while (*link != nullptr) link = &(*link)->next;
  *link = chunk;
  return chunk;
}

bool chunk_holds(const cnf_index_table* chunk, int index) {
  return index >= chunk->base && index < chunk->base + HDB_CNF_CHUNK;
}

// Chunks start at multiples of HDB_CNF_CHUNK, each at its own: at most one
// holds a number, so the one found last is the one when it holds it.
cnf_index_table* chunk_of(hdb_project* project, int index) {
  // The cached chunk must be one still in the table, which is why hdb_cnf_free_tables clears it.
  if (project->cnf_last_chunk != nullptr && chunk_holds(project->cnf_last_chunk, index))
    return project->cnf_last_chunk;
  for (cnf_index_table* c = project->cnf_tables; c != nullptr; c = c->next)
    if (chunk_holds(c, index)) return project->cnf_last_chunk = c;
  return nullptr;
}

// Negative numbers are rounded down, where plain division would round toward zero: -1 and -32 both
// give -32, and -33 gives -64.
int floor_base(int index) { return index >= 0 ? index / HDB_CNF_CHUNK * HDB_CNF_CHUNK : -((-index + 31) / 32) * 32; }

}  // namespace

void hdb_cnf_new_index(hdb_project* project, hdb_parm_inst* instance) {
  if (project == nullptr || instance == nullptr) return;
  cnf_index_table* last = nullptr;
  for (cnf_index_table* c = project->cnf_tables; c != nullptr; c = c->next) {
    last = c;
    for (int i = 0; i < HDB_CNF_CHUNK; ++i) {
      // The first empty slot is taken, so a number given up by one instance goes to a later one.
      if (c->slots[i] == nullptr) {
        c->slots[i] = instance;
        instance->cnf_index = c->base + i;
        return;
      }
    }
  }
  // The last chunk need not have the highest base. With HDB_CNF_CHUNK as C and chunks made at 2C
  // and then C, the first guess 2C is taken and the new chunk starts at 3C.
  int base = last == nullptr ? 0 : last->base + HDB_CNF_CHUNK;
  while (chunk_of(project, base) != nullptr) base += HDB_CNF_CHUNK;
  cnf_index_table* chunk = append_chunk(project, base);
  chunk->slots[0] = instance;
  instance->cnf_index = base;
}

// Whatever the slot held is replaced without being freed, and the instance's own cnf_index is not
// set here.
void hdb_cnf_add_known_id(hdb_project* project, int index, hdb_parm_inst* instance) {
  if (project == nullptr) return;
  cnf_index_table* chunk = chunk_of(project, index);
  if (chunk == nullptr) chunk = append_chunk(project, floor_base(index));
  chunk->slots[index - chunk->base] = instance;
}

hdb_parm_inst* hdb_cnf_index_to_parm_inst(hdb_project* project, int index) {
  if (project == nullptr) return nullptr;
  cnf_index_table* chunk = chunk_of(project, index);
  // Null stands both for a number no chunk covers and for an empty slot.
  return chunk != nullptr ? chunk->slots[index - chunk->base] : nullptr;
}

// Only the slot is emptied; the instance and the chunk stay, and the number can be given out
// again.
void hdb_cnf_free_index(hdb_project* project, int index) {
  if (project == nullptr) return;
  cnf_index_table* chunk = chunk_of(project, index);
  if (chunk != nullptr) chunk->slots[index - chunk->base] = nullptr;
}

void hdb_cnf_free_tables(hdb_project* project) {
  // The cached pointer would otherwise outlive its chunk. The instances named in the slots are not
  // freed.
  project->cnf_last_chunk = nullptr;
  while (project->cnf_tables != nullptr) {
    cnf_index_table* c = project->cnf_tables;
    project->cnf_tables = c->next;
    delete c;
  }
}
