// Which programming file and part the Programmer shows: the design's file
// found by chip or design name on a project change (a current SRAM object
// file first with the download cable), the file or part the user picks,
// project membership, text shaping for the dialogs, and the chain's
// combined security bit.

#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>

#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "msgw/msg.h"
#include "pgmw/win/pgm_win_internal.h"

namespace {

// A null path counts as an empty one and gives an empty name.
std::string base_name(const char* path) {
  char name[PGM_TEXT_SIZE] = "";
  ge_splitpath(path != nullptr ? path : "", nullptr, nullptr, name, nullptr);
  return name;
}

// Drops drive and directory: the load calls below hand pgm_generate_tree a bare file name.
std::string name_and_ext(const char* path) {
  char name[PGM_TEXT_SIZE] = "", ext[PGM_TEXT_SIZE] = "", out[PGM_TEXT_SIZE] = "";
  ge_splitpath(path, nullptr, nullptr, name, ext);
  ge_makepath(out, nullptr, nullptr, name, ext);
  return out;
}

// ge_get_src_path returns 0 for a file it finds; name_out is written in that case alone.
bool exists_in_project(const std::string& base, int type, std::string* name_out) {
  char path[PGM_TEXT_SIZE] = "";
  if (ge_get_src_path(path, base.c_str(), ge_get_file_ext(type)) != 0) return false;
  *name_out = name_and_ext(path);
  return true;
}

// An abort ends here and is not reported, so callers learn the outcome from
// pgm_tree_info->file_loaded.
void load(const std::string& name_ext) {
  try {
    pgm_generate_tree(name_ext.c_str(), 1);
  } catch (const struct pgm_abort&) {
  }
}

// The first chip's name, when there is one, replaces the design name altogether; the design name
// is not tried after it. The first type present among 14, 66 and 55 is loaded, and a load that
// aborts does not move on to the next type.
void load_design_files(const std::string& name) {
  char chip[256] = "";
  const void* group = hrw_asg_get_next_chip_group(nullptr, hrw_get_compiler_hnode_id(), 4, 0, nullptr, chip, 255);
  const bool by_chip = group != nullptr && chip[0] != '\0';
  const std::string base = by_chip ? std::string(chip) : name;
  for (int type : {14, 66, 55}) {
    std::string file;
    if (exists_in_project(base, type, &file)) {
      load(file);
      return;
    }
  }
  if (by_chip) pgm_message(PGM_S_NO_CHIP_FILE, chip);
}

}  // namespace

// Vectors are looked for after the file is loaded, and the displays are updated last, from the
// state that results. The path given is returned unchanged.
const char* pgm_new_design(const char* design_path) {
  msg_reset(pgm_message_handle);
  // Taken before the flag can be cleared below, so that the end of the method can tell vectors
  // that were lost from vectors that were not there.
  const int had_vectors = pgm_scf_loaded;
  const std::string name = base_name(design_path);
  pgm_tree_info_rec& info = *pgm_tree_info;
  // A different name drops the loaded file and vectors at once; with the same name both flags
  // stand until the load below changes them.
  if (pgm_project_name[0] == '\0' || name != pgm_project_name) {
    info.file_loaded = 0;
    pgm_scf_loaded = 0;
  }
  ge_strncpy(pgm_project_name, name.c_str(), 256);
  ge_convert_path_case(pgm_project_name);
  // file_name outlives the clearing of file_loaded, so this still tells which kind of file the
  // previous project used.
  const bool sof_loaded = pgm_has_ext(info.file_name.c_str(), ge_get_file_ext(66)) != 0;
  if ((pgm_hardware_box == 13 || sof_loaded) && pgm_part_type_is_lattix(pgm_project_name)) {
    load(std::string(pgm_project_name) + "." + ge_get_file_ext(66));
  } else if (pgm_change_project && pgm_file_in_project(pgm_new_pof_name)) {
    load(name_and_ext(pgm_new_pof_name));
  } else {
    load_design_files(pgm_project_name);
  }
  // The requested file name serves one project change, whichever branch was taken.
  pgm_new_pof_name[0] = '\0';
  if (pgm_funct_test && info.file_loaded && !info.no_functional_test) {
    // Vectors inside the programming file come first. Otherwise a type 23 file is required, and a
    // type 22 file replaces it when strictly newer; equal dates keep type 23.
    if (pgm_pof_has_vectors) {
      ge_strncpy(pgm_scf_name, info.file_name.c_str(), PGM_TEXT_SIZE);
      pgm_setup_for_test();
    } else {
      char scf[PGM_TEXT_SIZE] = "", vec[PGM_TEXT_SIZE] = "";
      if (ge_get_src_path(scf, pgm_project_name, ge_get_file_ext(23)) == 0) {
        ge_strncpy(pgm_scf_name, scf, PGM_TEXT_SIZE);
        if (ge_get_src_path(vec, pgm_project_name, ge_get_file_ext(22)) == 0 && pgm_file_date(vec) > pgm_file_date(scf))
          ge_strncpy(pgm_scf_name, vec, PGM_TEXT_SIZE);
        pgm_setup_for_test();
      }
    }
  }
  if (had_vectors && !pgm_scf_loaded) ge_put_cfg("PROGRAMMER_LOAD_SCF", "OFF");
  // Box 3 is updated only with the functional test.
  for (int box = 0; box < (pgm_funct_test ? 4 : 3); ++box) pgm_update_box(0, box);
  pgm_update_meter(0);
  pgm_siid_buffer[0] = '\0';
  pgm_update_silicon_id();
  // With nothing loaded the fields are cleared first, since the update calls take no arguments and
  // have to find the new state in the globals.
  if (!info.file_loaded) {
    info.pcf_loaded = 0;
    pgm_scf_loaded = 0;
    info.part_type = 0;
    pgm_scf_name[0] = '\0';
    info.part_name[0] = '\0';
    pgm_update_filename();
    pgm_update_part_name();
    pgm_update_checksum();
    pgm_update_counter();
    if (pgm_handler) pgm_update_handler_info();
    tst_cleanup(&pgm_test_info);
  }
  return design_path;
}

// Compares file dates alone; no part is looked at. A type 66 date of 0 fails, and equal dates
// pass: 500 against 500 is true, 499 against 500 false. As a side effect the type 40 date stays in
// pgm_fit_date.
bool pgm_part_type_is_lattix(const char* design_name) {
  char fit[PGM_TEXT_SIZE] = "", sof[PGM_TEXT_SIZE] = "";
  ge_get_src_path(fit, design_name, ge_get_file_ext(40));
  pgm_fit_date = pgm_file_date(fit);
  ge_get_src_path(sof, design_name, ge_get_file_ext(66));
  const std::int64_t sof_date = pgm_file_date(sof);
  return sof_date != 0 && sof_date >= pgm_fit_date;
}

int pgm_select_pof() {
  // Cleared first because it is tested again after the file dialog: a project change made there
  // leaves the loading to that change.
  pgm_change_project = 0;
  const int chosen = pgm_get_file_name();
  if (chosen && !pgm_change_project && pgm_text_buffer[0] != '\0') {
    char name[PGM_TEXT_SIZE] = "", ext[PGM_TEXT_SIZE] = "", path[PGM_TEXT_SIZE] = "";
    ge_splitpath(pgm_text_buffer, nullptr, nullptr, name, ext);
    const char* e = ext[0] == '.' ? ext + 1 : ext;
    // An extension other than those of types 14, 66 and 55 is replaced by type 14's; the directory
    // is dropped in both cases.
    if (strcasecmp(e, ge_get_file_ext(14)) != 0 && strcasecmp(e, ge_get_file_ext(66)) != 0 &&
        strcasecmp(e, ge_get_file_ext(55)) != 0)
      ge_makepath(path, nullptr, nullptr, name, ge_get_file_ext(14));
    else
      ge_makepath(path, nullptr, nullptr, name, ext);
    ge_convert_path_case(path);
    load(path);
  }
  return chosen;
}

void pgm_select_epld() {
  if (!pgm_get_part_name() || pgm_text_buffer[0] == '\0') return;
  std::string name = pgm_text_buffer;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Trims blanks and control characters at both ends but keeps inner ones: "  ab 1 " becomes "AB
  // 1". The casts are needed because the ctype functions are undefined for negative characters.
  const auto printable = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || std::ispunct(static_cast<unsigned char>(c)); };
  while (!name.empty() && !printable(name.back())) name.pop_back();
  std::size_t first = 0;
  while (first < name.size() && !printable(name[first])) ++first;
  name = name.substr(first);
  if (name.empty()) return;
  pgm_tree_info_rec& info = *pgm_tree_info;
  // A part of the same generic type changes just the name and keeps the loaded tree; any other
  // part builds a new one.
  if (info.pcf_loaded && info.part_name[0] != '\0' &&
      ge_mode_generic_part_type(12, name.c_str()) == ge_mode_generic_part_type(12, info.part_name)) {
    ge_strncpy(info.part_name, name.c_str(), sizeof info.part_name);
    pgm_update_part_name();
    return;
  }
  try {
    // The 0 marks a part name, where load passes 1 with a file name.
    pgm_generate_tree(name.c_str(), 0);
  } catch (const struct pgm_abort&) {
  }
}

bool pgm_file_in_project(const char* path) {
  // Cut to the 255 characters a chip name can have in the buffer below.
  const std::string base = base_name(path).substr(0, 255);
  char chip[256] = "";
  // Each group found is passed back to get the next one; null ends the walk.
  for (const void* c = nullptr;
       (c = hrw_asg_get_next_chip_group(c, hrw_get_compiler_hnode_id(), 4, 0, nullptr, chip, 255)) != nullptr;)
    if (strncasecmp(base.c_str(), chip, 255) == 0 && std::strlen(chip) == base.size()) return true;
  const std::string design = base_name(ge_get_design_name());
  return strncasecmp(base.c_str(), design.c_str(), 255) == 0 && design.size() == base.size();
}

// Each input character adds at most one output character, so out needs no more room than text.
// Null or empty input returns null and leaves out untouched; text of blanks alone returns an empty
// string.
char* pgm_prune_string(const char* text, char* out) {
  if (text == nullptr || out == nullptr || text[0] == '\0') return nullptr;
  long k = 0, last = -1;
  bool line_start = true;
  for (const char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    if (c == '\r' || c == '\n') {
      if (k > 0) {
        // Going back to just after the last visible character removes trailing blanks and also an
        // earlier line feed, so "a  \r\n\r\n  b" becomes "a\nb".
        k = last + 1;
        out[k++] = '\n';
      }
      line_start = true;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      if (!line_start) out[k++] = c;
    } else {
      out[k++] = c;
      last = k - 1;
      line_start = false;
    }
  }
  // Trailing blanks and line feeds go.
  out[last + 1] = '\0';
  // The tenth line feed becomes the end of the text, which leaves ten lines at most.
  int lines = 0;
  for (char* p = out; *p != '\0'; ++p)
    if (*p == '\n' && ++lines == 10) {
      *p = '\0';
      break;
    }
  return out;
}

// Counts one line per segment plus one for each full window width in it: at width 200, "a\nb" with
// b 450 wide gives 1 + 1 + 2 = 4. Returns 0 when measuring fails.
int pgm_compute_dlg_lines(HWND window, const char* text) {
  if (window == nullptr || text == nullptr) return 0;
  HDC dc = GetDC(window);
  if (dc == nullptr) return 0;
  RECT r{};
  GetWindowRect(window, &r);
  const int width = r.right - r.left;
  int lines = 1;
  bool ok = width > 0;
  const char* segment = text;
  for (const char* p = text;; ++p) {
    if (*p == '\n' || *p == '\0') {
      SIZE size{};
      // A failure stops the measuring but not the loop, so ReleaseDC is still reached; ok also
      // keeps a zero width out of the division.
      if (ok && GetTextExtentPoint(dc, segment, static_cast<int>(p - segment), &size)) lines += size.cx / width;
      else ok = false;
      if (*p == '\0') break;
      ++lines;
      segment = p + 1;
    }
  }
  ReleaseDC(window, dc);
  return ok ? lines : 0;
}

// Returns 0 for all off or no devices, 1 for all on and 2 for mixed, the values of BST_UNCHECKED,
// BST_CHECKED and BST_INDETERMINATE.
int pgm_get_multi_device_security() {
  bool some_on = false, some_off = false;
  for (int k = 0; k < pgm_multi_tree_count && k < static_cast<int>(pgm_multi_tree_info.size()); ++k) {
    const pgm_tree_info_rec* d = pgm_multi_tree_info[k];
    if (d == nullptr) continue;
    (d->security_bit ? some_on : some_off) = true;
  }
  if (some_on && some_off) return 2;
  return some_on ? 1 : 0;
}
