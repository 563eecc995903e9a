// The file-type and editor table: its rows as stored, the start-up check
// that ties their path specifications to the general library's extensions,
// the registration of editor modules and the lookups the shell and the file
// dialogs make.

#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

#include "ffdw/ffd.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"

namespace {

// An id packs the letter into the top byte, the module number into the next and the message number
// into the low 16 bits: 0x49360013 is 'I', 0x36 = 54 and 0x13 = 19.
constexpr msg_id kBadIndex = 0x49360013;          // I/54/19
constexpr msg_id kTableInconsistent = 0x4936001C; // I/54/28
constexpr msg_id kBadFileKind = 0x4936001D;       // I/54/29
constexpr msg_id kSecondTextEditor = 0x4936001E;  // I/54/30
constexpr msg_id kSecondEditor = 0x4936001F;      // I/54/31
constexpr msg_id kNoTextEditor = 0x53360004;      // S/54/4
constexpr msg_id kNoEditorUnlisted = 0x53360005;  // S/54/5
constexpr msg_id kNoEditorListed = 0x53360006;    // S/54/6

// The type whose registered editor ffd_assign_def_text_editor hands on to other text types; a
// second editor for it has a message of its own.
constexpr int kTextDesignFile = GE_FT_TDF;
constexpr int T = FFD_TEXT_FILE;
constexpr int B = FFD_BINARY_FILE;

// Being constexpr, this lets the constinit table below be built at compile time, so the rows exist
// before any start-up code reads them. Every row starts with a null editor instance and editor
// type 0.
constexpr ffd_finfo_rec row(int index, int kind, int design_type, int priority, const char* description,
                            const char* spec) {
  ffd_finfo_rec r{index, kind, design_type, priority, description, {}, nullptr, 0};
  // Copies at most 7 characters; the array was zeroed by the initialiser above, so the text stays
  // terminated. "*.GDF" fills 5 of the 8 bytes.
  for (int i = 0; spec[i] != '\0' && i < FFD_PATH_SPEC_SIZE - 1; ++i) r.path_spec[i] = spec[i];
  return r;
}

}  // namespace

// The rows as stored: path specifications in the form the check rewrites.
constinit std::array<ffd_finfo_rec, FFD_TABLE_ROWS> ffd_editor_file_type_table = {{
    row(0, T, 0, 0, "", "*.*"),
    row(1, B, 0, 0, "", ""),
    row(2, B, 0, 0, "", ""),
    row(3, B, 0, 0, "", ""),
    row(4, B, 0, 0, "", ""),
    row(5, B, 0, 0, "", ""),
    row(6, B, 0, 0, "", ""),
    row(7, B, 0, 0, "", ""),
    row(8, T, 0, 0, "", "*.RPT"),
    row(9, B, 2, 10, "Graphic Design File", "*.GDF"),
    row(10, B, 0, 0, "", ""),
    row(11, T, 0, 0, "", ""),
    row(12, B, 0, 0, "", ""),
    row(13, T, 0, 0, "", "*.PLF"),
    row(14, B, 0, 0, "", ""),
    row(15, T, 0, 0, "", "*.CMD"),
    row(16, T, 0, 0, "", "*.LOG"),
    row(17, T, 0, 0, "", "*.HST"),
    row(18, B, 0, 0, "", ""),
    row(19, T, 0, 0, "", "*.SAV"),
    row(20, T, 0, 0, "", "*.TBL"),
    row(21, T, 0, 0, "", ""),
    row(22, T, 0, 0, "", "*.VEC"),
    row(23, B, 0, 0, "", "*.SCF"),
    row(24, T, 0, 0, "", ""),
    row(25, T, 0, 0, "", "*.INI"),
    row(26, T, 0, 0, "", ""),
    row(27, T, 0, 0, "", ""),
    row(28, T, 0, 0, "", ""),
    row(29, B, 0, 0, "", ""),
    row(30, T, 0, 0, "", "*.MSG"),
    row(31, T, 9, 60, "Xilinx Netlist Format File", "*.XNF"),
    row(32, B, 0, 0, "", ""),
    row(33, T, 0, 0, "", ""),
    row(34, T, 0, 0, "", "*.DDD"),
    row(35, T, 0, 0, "", ""),
    row(36, T, 0, 0, "", ""),
    row(37, B, 0, 0, "", ""),
    row(38, B, 0, 0, "", ""),
    row(39, T, 3, 80, "Text Design File", "*.TDF"),
    row(40, T, 0, 0, "", "*.FIT"),
    row(41, T, 0, 0, "", ""),
    row(42, T, 0, 0, "", ""),
    row(43, T, 0, 0, "", ""),
    row(44, T, 0, 0, "", ""),
    row(45, T, 0, 0, "", ""),
    row(46, T, 0, 0, "", "*.INC"),
    row(47, T, 1, 50, "Ovanti Design File", "*.ODF"),
    row(48, T, 8, 40, "State Machine File", "*.SMF"),
    row(49, T, 6, 30, "EDIF Input File", "*.EDF"),
    row(50, T, 0, 0, "", ""),
    row(51, T, 0, 0, "", ""),
    row(52, B, 7, 20, "Waveform Design File", "*.WDF"),
    row(53, T, 0, 0, "", ""),
    row(54, B, 0, 0, "", "*.SYM"),
    row(55, T, 0, 0, "", "*.JED"),
    row(56, T, 0, 0, "", "*.LMF"),
    row(57, T, 0, 0, "", "*.EDC"),
    row(58, T, 0, 0, "", "*.EDO"),
    row(59, T, 0, 0, "", "*.MTF"),
    row(60, T, 0, 0, "", "*.TAO"),
    row(61, B, 0, 0, "", ""),
    row(62, T, 0, 0, "", ""),
    row(63, B, 0, 0, "", ""),
    row(64, B, 0, 0, "", ""),
    row(65, T, 0, 0, "", "*.PAR"),
    row(66, B, 0, 0, "", ""),
    row(67, T, 11, 35, "VHDL Design File", "*.VHD"),
    row(68, T, 0, 0, "", "*.VHO"),
    row(69, T, 0, 0, "", "*.V"),
    row(70, T, 0, 0, "", "*.VO"),
    row(71, T, 0, 0, "", "*.SDI"),
    row(72, T, 0, 0, "", "*.SDF"),
    row(73, T, 0, 0, "", "*.HEX"),
    row(74, T, 0, 0, "", "*.TTF"),
    row(75, B, 10, 70, "OrCAD Schematic File", "*.SCH"),
    row(76, T, 0, 0, "", "*.FIX"),
    row(77, T, 0, 0, "", ""),
    row(78, T, 0, 0, "", ""),
    row(79, T, 0, 0, "", ""),
    row(80, T, 0, 0, "", "*.TDX"),
    row(81, B, 0, 0, "", ""),
    row(82, T, 0, 0, "", ""),
    row(83, B, 0, 0, "", ""),
    row(84, T, 0, 0, "", ""),
    row(85, T, 0, 0, "", ""),
    row(86, B, 0, 0, "", ""),
    row(87, B, 0, 0, "", ""),
    row(88, T, 0, 0, "", "*.SBF"),
    row(89, T, 0, 0, "", "*.ACF"),
    row(90, T, 0, 0, "", "*.TDO"),
    row(91, T, 0, 0, "", "*.ACO"),
    row(92, T, 0, 0, "", "*.*"),
    row(93, B, 0, 0, "", ""),
    row(94, T, 0, 0, "", "*.MIF"),
    row(95, T, 0, 0, "", "*.dat"),
    row(96, T, 0, 0, "", "*.mio"),
    row(97, T, 0, 0, "", "*.jcf"),
    row(98, T, 0, 0, "", ""),
    row(99, T, 0, 0, "", ""),
    row(100, T, 0, 0, "", "*.vmo"),
    row(101, T, 0, 0, "", "*.txt"),
    row(102, B, 0, 0, "", ""),
    row(103, 0, 0, 0, "", ""),  // end of the table
}};

namespace {

// True means the index was refused and has already been reported, so callers just return their
// fallback value. Index 103, the end row, is refused as well.
bool bad_index(int index, const char* accessor) {
  if (index >= 0 && index <= FFD_LAST_FILE_TYPE) return false;
  ffd_internal_error(kBadIndex, accessor);
  return true;
}

// No range check here: callers test the index first or loop within 0..102. The result is a
// reference into the live table, so assigning through it changes the row for everyone.
ffd_finfo_rec& at(int index) { return ffd_editor_file_type_table[static_cast<std::size_t>(index)]; }

bool has_path_spec(int index) { return at(index).path_spec[0] != '\0'; }

// The library extension of a type, "" when it has none.
std::string library_ext(int index) {
  const char* ext = ge_get_file_ext(index);
  return ext != nullptr ? ext : "";
}

// Rewrites a row's path specification with the library's extension when the
// two extensions have the same length; reports the row otherwise.
void normalise_path_spec(int index) {
  // For row 9, "*.GDF" splits into base "*" and extension ".GDF"; a library extension "gdf" makes
  // wanted ".gdf", also 4 characters, and the row becomes "*.gdf".
  std::string wanted = ".";
  wanted += library_ext(index);
  ffd_finfo_rec& r = at(index);
  char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE], base[GE_BASE_SIZE], ext[GE_EXT_SIZE];
  ge_splitpath(r.path_spec, drive, dir, base, ext);
  // Just the lengths are compared, so the library's letters replace the stored ones whatever they
  // were. Equal length also guarantees that the rebuilt text fits path_spec again. On a mismatch
  // the stored text stays as it is.
  if (std::strlen(ext) != wanted.size()) {
    ffd_internal_error(kTableInconsistent, "Quellis", index, "ffd_file_info_db_check()");
    return;
  }
  char rebuilt[GE_PATH_SIZE + 1];
  ge_makepath(rebuilt, drive, dir, base, wanted.c_str());
  ge_strncpy(r.path_spec, rebuilt, sizeof r.path_spec);
}

// The tests are independent and none stops the others, so one row can raise several messages and
// the check still goes on to the next row.
void check_row(int index) {
  const ffd_finfo_rec& r = at(index);
  if (r.index != index) ffd_internal_error(kTableInconsistent, "Quellis", index, "ffd_file_info_db_check()");
  if (r.file_type != T && r.file_type != B) ffd_internal_error(kBadFileKind, r.file_type, "ffd_file_info_db_check()");
  // ffd_get_next_design_file_type passes over a design type with priority 0, so such a row would
  // drop out of the design order.
  if (r.design_type != 0 && r.design_priority == 0)
    ffd_internal_error(kTableInconsistent, "Quellis", index, "ffd_file_info_db_check()");
  // Row 0 keeps its "*.*": it stands for paths of no known type and so has no extension to be tied
  // to.
  if (index > 0 && has_path_spec(index)) normalise_path_spec(index);
}

// Rows 19 sav, 25 ini, 30 msg, 34 ddd, 55 jed, 65 par, 69 v, 71 sdi, 72 sdo,
// 73 hex, 74 ttf and 88 sbf are not offered for editing.
bool offered_for_editing(int index) {
  // This affects just the walk in ffd_get_next_editable_file_type; a type listed here can still
  // have an editor and be found through ffd_to_editor_instance.
  for (int skipped : {19, 25, 30, 34, 55, 65, 69, 71, 72, 73, 74, 88})
    if (index == skipped) return false;
  return true;
}

std::string lower(std::string text) {
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// The pointer leads into the table itself, not to a copy, so a caller that writes through it
// bypasses the checks of the registration functions.
ffd_finfo_rec* ffd_get_finfo_rec_ptr(int index) {
  if (index < 0 || index > FFD_LAST_FILE_TYPE) return nullptr;
  return &at(index);
}

// --- Field readers and writers -------------------------------------------------------------

int ffd_get_finfo_qlsw_file_type(int index) {
  return bad_index(index, "ffd_get_finfo_qlsw_file_type()") ? 0 : at(index).index;
}
int ffd_get_finfo_file_type(int index) {
  return bad_index(index, "ffd_get_finfo_file_type()") ? 0 : at(index).file_type;
}
int ffd_get_finfo_design_type(int index) {
  return bad_index(index, "ffd_get_finfo_design_type()") ? 0 : at(index).design_type;
}
int ffd_get_finfo_design_priority(int index) {
  return bad_index(index, "ffd_get_finfo_design_priority()") ? 0 : at(index).design_priority;
}
const char* ffd_get_finfo_file_description(int index) {
  return bad_index(index, "ffd_get_finfo_file_description()") ? nullptr : at(index).description;
}
// The pointer refers to the row's own buffer, whose letters change when ffd_file_info_db_check
// rewrites it; read it after the check to get the library's spelling.
const char* ffd_get_finfo_path_spec(int index) {
  if (bad_index(index, "ffd_get_finfo_path_spec()")) return nullptr;
  return has_path_spec(index) ? at(index).path_spec : nullptr;
}
HINSTANCE ffd_get_finfo_editor_instance(int index) {
  return bad_index(index, "ffd_get_finfo_editor_instance()") ? nullptr : at(index).editor_instance;
}
int ffd_get_finfo_editor_type(int index) {
  return bad_index(index, "ffd_get_finfo_editor_type()") ? 0 : at(index).editor_type;
}
// Overwrites whatever editor is there. The rule that the first editor stays is kept by
// ffd_assign_qlsw_editor, not here.
int ffd_set_finfo_editor_instance(int index, HINSTANCE instance) {
  if (!bad_index(index, "ffd_set_finfo_editor_instance()")) at(index).editor_instance = instance;
  return index;
}
int ffd_set_finfo_editor_type(int index, int kind) {
  if (!bad_index(index, "ffd_set_finfo_editor_type()")) at(index).editor_type = kind;
  return index;
}

// --- Start-up and registration ---------------------------------------------------------------

int ffd_file_info_db_check(int value) {
  // Must come before the loop, because the row checks report through this module's messages.
  ffd_register_string_table();
  for (int index = 0; index <= FFD_LAST_FILE_TYPE; ++index) check_row(index);
  return value;
}

// The first module to register keeps the type. The same module registering again changes nothing,
// not even the kind; a different module is reported and the stored editor stays.
int ffd_assign_qlsw_editor(int index, HINSTANCE instance, int kind) {
  const HINSTANCE current = ffd_get_finfo_editor_instance(index);
  if (current == nullptr) {
    ffd_set_finfo_editor_instance(index, instance);
    ffd_set_finfo_editor_type(index, kind);
  } else if (current != instance) {
    if (index == kTextDesignFile) ffd_internal_error(kSecondTextEditor);
    else ffd_internal_error(kSecondEditor, library_ext(index).c_str());
  }
  return index;
}

int ffd_assign_def_text_editor(int value) {
  // Run this after the modules have registered their editors. Without an editor for tdf there is
  // nothing to hand on, and a module that registers later for a text type filled below would count
  // as a second editor.
  const HINSTANCE text_editor = at(kTextDesignFile).editor_instance;
  if (text_editor == nullptr) {
    ffd_warning(kNoTextEditor);
    return value;
  }
  const char* setting = ge_get_cfg("SYS_TEXT_EDITOR");
  // An unset variable counts as off, and the case of "on" is ignored.
  const bool all_text = setting != nullptr && strcasecmp(setting, "on") == 0;
  const int kind = at(kTextDesignFile).editor_type;
  for (int index = 0; index <= FFD_LAST_FILE_TYPE; ++index) {
    const ffd_finfo_rec& r = at(index);
    // Passes over types that already have an editor, tdf itself among them, and binary types, even
    // with the setting on.
    if (r.editor_instance != nullptr || r.file_type != T) continue;
    // Row 8 ("*.RPT") gets the text editor either way, row 11 (text, no specification) just with
    // the setting on. Row 0 qualifies through "*.*", so paths for which ffd_to_qlsw_file_type
    // answers 0 open as text too.
    if (has_path_spec(index) || all_text) ffd_assign_qlsw_editor(index, text_editor, kind);
  }
  return value;
}

// --- Lookups ---------------------------------------------------------------------------------

HINSTANCE ffd_to_editor_instance(int index) { return ffd_get_finfo_editor_instance(index); }

HINSTANCE ffd_to_editor_instance_with_msg(int index) {
  const HINSTANCE editor = ffd_to_editor_instance(index);
  // A bad index was already reported by the lookup above, so it gets no second message here.
  if (editor != nullptr || index < 0 || index > FFD_LAST_FILE_TYPE) return editor;
  const std::string ext = library_ext(index);
  // Whether the type has a path specification picks the message: without an editor, row 9 gives
  // S/54/6 and row 10 gives S/54/5.
  if (has_path_spec(index)) ffd_warning(kNoEditorListed, ext.c_str());
  else ffd_warning(kNoEditorUnlisted, "Quellis", ext.c_str());
  return nullptr;
}

// Start with 0 and pass each answer back in. The stored rows then come as 9, 52, 49, 67, 48, 47,
// 31, 75, 39 (priorities 10, 20, 30, 35, 40, 50, 60, 70, 80) and then 0. Any index that is no
// design has priority 0 and starts the order again at 9.
int ffd_get_next_design_file_type(int index) {
  const int priority = (index >= 0 && index <= FFD_LAST_FILE_TYPE) ? at(index).design_priority : 0;
  auto is_design = [&](int i) { return i != index && at(i).design_type != 0 && at(i).design_priority != 0; };
  // Types that share a priority are taken in row order: later rows of the same priority come
  // first, and the search below then moves to a strictly higher number. Without this step all but
  // the first of them would be skipped.
  for (int i = index + 1; i <= FFD_LAST_FILE_TYPE && priority != 0; ++i)
    if (is_design(i) && at(i).design_priority == priority) return i;
  // 0 can mean "none yet" because row 0 is no design and so can't be a candidate.
  int best = 0;
  for (int i = 0; i <= FFD_LAST_FILE_TYPE; ++i) {
    if (!is_design(i) || at(i).design_priority <= priority) continue;
    if (best == 0 || at(i).design_priority < at(best).design_priority) best = i;
  }
  return best;
}

// Start with 0 and pass each answer back in. After 18, for example, row 19 is passed over even
// with an editor, and 20 is next if it has one. The test i >= 0 keeps a negative start from
// reading before the table.
int ffd_get_next_editable_file_type(int index) {
  for (int i = index + 1; i <= FFD_LAST_FILE_TYPE; ++i)
    if (i >= 0 && at(i).editor_instance != nullptr && offered_for_editing(i)) return i;
  return 0;
}

// A path's type is the type whose extension equals the path's whole
// extension: "vo" is its own type, never the "v" that its text contains.
int ffd_to_qlsw_file_type(const char* path) {
  if (path == nullptr || path[0] == '\0' || std::strlen(path) > GE_PATH_SIZE) return 0;
  char ext[GE_EXT_SIZE];
  ge_splitpath(path, nullptr, nullptr, nullptr, ext);
  // A name without an extension and one that ends in a bare dot both have no type.
  if (ext[0] == '\0' || std::strcmp(ext, ".") == 0) return 0;
  // Drops the dot and keeps at most five characters in lower case, so "a/top.GDF" is looked up as
  // "gdf". Library extensions are cut the same way below, so longer ones match on their first five
  // characters.
  const std::string wanted = lower(std::string(ext + (ext[0] == '.' ? 1 : 0)).substr(0, 5));
  // Starts at 1 because 0 is the answer for "no type". If two types had the same extension, the
  // lower index would win.
  for (int index = 1; index <= FFD_LAST_FILE_TYPE; ++index) {
    const std::string known = library_ext(index);
    if (!known.empty() && lower(known.substr(0, 5)) == wanted) return index;
  }
  return 0;
}
