// Old assignments in a text design file: the text design compiler's
// conversion compile reports the line ranges of the DESIGN section and the
// OPTIONS statements and writes them as <design>.fin; the pin table of that
// file becomes assignments, and the file is given back with those ranges
// commented out (written as <design>.tdb, moved in place by bak_run.cpp).

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "bak/bak_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_logopt.h"
#include "genlib/ge_style.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"
#include "tdf2cnf/mdl.h"

namespace {

// Family classes run from 0 to 3. A style keeps its options in one definition per class, so the
// loops over this bound visit four definitions for each style.
constexpr int kFamilyClasses = 4;
// The one answer of bak_message that counts as consent; any other return value leaves the text
// design file unconverted.
constexpr int kAnswerYes = 8;
constexpr const char* kFinWriter = "the FIN file writer of the text design compiler";

// Builds the name under which a style's options are stored for one family class: style NORMAL
// gives "NORMAL." followed by the short name of the class. Lookups and writes both use it, so
// their names agree.
std::string family_definition(const std::string& style, int family_class) {
  return style + "." + ge_ss_short_family_name(family_class);
}

const char* version_text() {
  const char* full = ge_get_cfg("FULL_VERSION");
  return full != nullptr && strcasecmp(full, "on") == 0 ? "Version 1.0 Build 1" : "Version 1.0";
}

// --- Pin entries of a DEVICE block -------------------------------------------------------------

int bak_tdf_add_device_pin(const std::string& chip, const bak_pin& pin) {
  // A return of 0 stops the whole conversion; 1 also covers entries that yield no location, so the
  // caller still goes on to the pin's logic options.
  int variable = 0;
  switch (pin.resource_kind) {
    case BAK_RES_NONE:
      if (pin.port_type == BAK_PORT_MACRO) return 1;  // its options follow
      variable = BAK_VAR_LOCATION_ANY;
      break;
    case BAK_RES_CELL:
      variable = BAK_VAR_LOCATION_LC;
      break;
    case BAK_RES_PIN:
      // A buried pin placed on a pin resource takes the IOC location; the other port types go
      // through bak_pin_variable. Its answer 0 means there is no matching assignment, which is
      // only warned about so that one such pin does not fail the project.
      variable = pin.port_type == BAK_PORT_BURIED ? BAK_VAR_LOCATION_IOC : bak_pin_variable(pin.port_type);
      if (variable == 0) {
        bak_warn_not_converted(bak_describe_pin(pin).c_str(), "a MACRO pin has no pin assignment");
        return 1;
      }
      break;
    case BAK_RES_OTHER:
      return 1;
    default:
      bak_internal_here(__FILE__, __func__, __LINE__);
      return 0;
  }
  const char* location = variable == BAK_VAR_LOCATION_ANY ? "" : pin.resource.c_str();
  return bak_set_chip_assign(pin.name.c_str(), chip.c_str(), variable, location);
}

// The last argument is false here, with a pin name as the target; the style code below passes true
// with a definition name.
int bak_tdf_add_logic_options(const bak_pin& pin) {
  for (const bak_option* o = pin.options; o != nullptr; o = o->next)
    if (!bak_add_logic_option(o->name, o->value, pin.name.c_str(), false)) return 0;
  return 1;
}

// Adds the chip's part first, then its device options, then its pins. A failure returns at once
// and leaves what was added in the store; bak_convert_old_project then restores the assignments it
// saved before the unit began.
int bak_tdf_add_device(const bak_block& block) {
  const char* chip = block.name.c_str();
  if (!bak_add_device(chip, block.part.c_str())) return 0;
  for (const bak_option* o = block.options; o != nullptr; o = o->next) {
    // A device option word is translated as the probe file's is.
    const bool word = hrw_old_string_to_variable_type(5, o->name) == BAK_VAR_LATTIX_DEVOPT;
    const int ok = word ? bak_translate_individual_lattix_devopt(o->value, chip) : bak_add_device(chip, o->name, o->value);
    if (!ok) return 0;
  }
  for (const bak_pin& pin : block.pins)
    if (!bak_tdf_add_device_pin(block.name, pin) || !bak_tdf_add_logic_options(pin)) return 0;
  return 1;
}

int bak_tdf_add_clique(const bak_block& block) {
  for (const bak_pin& pin : block.pins)
    if (!bak_add_clique(block.name.c_str(), pin.name.c_str())) return 0;
  return 1;
}

// --- Design-level options -----------------------------------------------------------------------

bool style_option(const std::string& definition, int variable, std::string* value) {
  char text[ACF_TEXT_SIZE + 1] = "";
  const void* r = hrw_asg_get_next_logic_option(nullptr, bak_ctx.bak_project_tree_id, ACF_FILE_ACF, 0, 1,
                                                definition.c_str(), variable, nullptr, nullptr, nullptr, 0, nullptr,
                                                text, sizeof text);
  // The value is overwritten even when no record is found, so callers must go by the return value.
  // An option set to an empty text still counts as set.
  if (value != nullptr) *value = text;
  return r != nullptr;
}

// The new style takes, family by family, the old style's options it does not set itself.
void copy_missing_options(const std::string& from, const std::string& to) {
  for (int row = 0; row < GE_AT_OPTION_COUNT; ++row) {
    const int variable = ge_get_attribute_name_variable_type(row);
    if (variable == 0 || hrw_asg_get_assignment_type(variable) != BAK_ASSIGN_LOGIC_OPTION) continue;
    for (int family = 0; family < kFamilyClasses; ++family) {
      std::string value;
      const std::string target = family_definition(to, family);
      // What the new style already sets wins. When the old style sets an option for classes 0 and
      // 2 and the new one has it for class 0, only class 2 is copied.
      if (!style_option(target, variable, nullptr) && style_option(family_definition(from, family), variable, &value))
        bak_set_logic_option(variable, value.c_str(), target.c_str(), true);
    }
  }
}

void bak_apply_global_setting(const char* name, const char* value, const std::string& style) {
  for (int family = 0; family < kFamilyClasses; ++family)
    bak_add_logic_option(name, value, family_definition(style, family).c_str(), true);
}

// Accepts any leading part of SECURITY in either case: "sec" matches, while an empty name and the
// nine letters of "SECURITYX" do not.
bool names_security(const char* name) {
  const std::size_t n = std::strlen(name);
  return n > 0 && n <= 8 && strncasecmp(name, "SECURITY", n) == 0;
}

// The target style: the last STYLE written in the file when it differs from
// the project's, which then takes it; else the project's (NORMAL when unset).
std::string settle_style(const bak_option* options) {
  char old_style[ACF_TEXT_SIZE + 1] = "";
  hrw_acf_get_variable(bak_ctx.bak_project_tree_id, ACF_FILE_ACF, 0, BAK_VAR_STYLE, nullptr, old_style,
                       sizeof old_style);
  std::string style = old_style[0] != '\0' ? old_style : "NORMAL";
  for (const bak_option* o = options; o != nullptr; o = o->next) {
    if (strcasecmp(o->name, "STYLE") != 0) continue;
    if (o->value[0] != '\0' && strcasecmp(o->value, style.c_str()) != 0) {
      // The copy needs the old style's name as its source, so style is replaced only after it.
      copy_missing_options(style, o->value);
      bak_set_variable(BAK_VAR_STYLE, o->value);
      style = o->value;
    }
    // Only the first STYLE entry of the list is considered, even when it changes nothing.
    break;
  }
  return style;
}

void bak_tdf_add_root_logic_options(const bak_option* options) {
  // Settled before the loop, so that options go to the definitions of the final style wherever
  // STYLE stands among them.
  const std::string style = settle_style(options);
  for (const bak_option* o = options; o != nullptr; o = o->next) {
    if (strcasecmp(o->name, "STYLE") == 0) continue;
    if (names_security(o->name)) {
      bak_set_variable(BAK_VAR_SECURITY_BIT, o->value);
      continue;
    }
    const int variable = bak_variable_of_attribute_name(o->name);
    const int type = variable != 0 ? hrw_asg_get_assignment_type(variable) : -1;
    if (variable == 0) bak_warn_unknown_name(o->name, o->value, "setting, logic option or timing requirement");
    else if (type == BAK_ASSIGN_SETTING) bak_set_variable(variable, o->value);
    else if (type == BAK_ASSIGN_LOGIC_OPTION) bak_apply_global_setting(o->name, o->value, style);
    else if (type == BAK_ASSIGN_TIMING) bak_add_timing(o->name, o->value, "|");
  }
}

int bak_add_tdf_info(const bak_pin_table& table, const std::string& design) {
  // Numbers the connected-pin blocks alone, from 0: in the order device, connected, clique,
  // connected, the two connected blocks get 0 and 1.
  int connected = 0;
  for (const bak_block& block : table.blocks) {
    // Stays 0 for a block of unknown kind, which therefore fails the conversion after the internal
    // error is reported.
    int ok = 0;
    if (block.kind == BAK_BLOCK_DEVICE) ok = bak_tdf_add_device(block);
    else if (block.kind == BAK_BLOCK_CLIQUE) ok = bak_tdf_add_clique(block);
    else if (block.kind == BAK_BLOCK_CONNECTED_PINS) ok = bak_add_connected_pin_block(block, design, connected++);
    else bak_internal_here(__FILE__, __func__, __LINE__);
    if (!ok) return 0;
  }
  bak_tdf_add_root_logic_options(table.design_options);
  return 1;
}

// Converts only with consent; the regions stay (to be commented out) only
// when the user agreed and sources may be changed.
int bak_add_tdf_assignments(const bak_pin_table& table, const std::string& design, const std::string& tdf) {
  if (bak_ctx.bak_tdf_region_list == nullptr) return 1;
  const bool convert = bak_ctx.external_tool || bak_message(kBakAskTdf, tdf.c_str()) == kAnswerYes;
  // A region list that is not empty later makes bak_move_assignment_sources replace the design
  // file, so it is emptied here whenever the file must stay untouched.
  if (!convert || bak_ctx.external_tool) bak_free_regions();
  // A refusal returns 1: it is no failure, and the project's other sources are still converted.
  return convert ? bak_add_tdf_info(table, design) : 1;
}

// --- The commented copy -------------------------------------------------------------------------------

void write_header(std::FILE* out, const std::string& design) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16] = "";
  char time[16] = "";
  std::strftime(date, sizeof date, "%m/%d/%y", &local);
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  std::fprintf(out, "-- %s %s\n", "Quellis", version_text());
  std::fprintf(out, "-- Modified: %s %s", date, time);
  std::fputs("\n\n", out);
  std::fputs("-- Portions of this TDF have been commented out because the assignment/options\n", out);
  std::fprintf(out, "-- information has been converted to a new format in %s.acf. \n\n", design.c_str());
}

// Copies the lines, putting "-- " in front of those inside a region.
bool copy_commented(bak_line_reader* in, std::FILE* out) {
  // Relies on the order kept by bak_set_comment_block, ascending by first line, since the list is
  // walked once alongside the file.
  const bak_region* region = bak_ctx.bak_tdf_region_list;
  bool commenting = false;
  std::string line;
  // Counts lines of the source from 1; the header already written to the copy does not shift the
  // numbers.
  for (int n = 1; in->read(&line, true); ++n) {
    if (!commenting && region != nullptr && n == region->first_line) commenting = true;
    while (commenting && n > region->last_line) {
      region = region->next;
      commenting = region != nullptr && region->first_line <= n;
    }
    if (commenting) std::fputs("-- ", out);
    std::fputs(line.c_str(), out);
  }
  return !in->error();
}

}  // namespace

void bak_free_regions() {
  while (bak_ctx.bak_tdf_region_list != nullptr) {
    // The successor is read before the block that holds it is released.
    bak_region* next = bak_ctx.bak_tdf_region_list->next;
    bak_free(&bak_ctx.bak_tdf_region_list);
    bak_ctx.bak_tdf_region_list = next;
  }
}

int bak_create_commented_tdf(const char* tdf_path) {
  const std::string tdf = tdf_path;
  // Only the last character changes: "top.tdf" gives "top.tdb".
  const std::string tdb = tdf.substr(0, tdf.size() - 1) + "b";
  bak_line_reader in(tdf);
  std::FILE* out = in.is_open() ? std::fopen(tdb.c_str(), "wb") : nullptr;
  int result = 0;
  if (!in.is_open()) {
    bak_message(kBakSysCantOpen, tdf.c_str());
  } else if (out == nullptr) {
    bak_message(kBakSysCantWrite, tdb.c_str());
  } else {
    write_header(out, bak_design_name_of(tdf.c_str()));
    const bool read = copy_commented(&in, out);
    // The error mark must be read while the stream is open. The result of the close counts as
    // well, because buffered text may reach the disk only then.
    const bool written = std::ferror(out) == 0;
    const bool closed = std::fclose(out) == 0;
    out = nullptr;
    if (!read) bak_message(kBakSysCantRead, tdf.c_str());
    else if (!written || !closed) bak_message(kBakSysCantWrite, tdb.c_str());
    result = read && written && closed ? 1 : 0;
    // An incomplete copy is removed, and the result 0 keeps move_commented_tdf from renaming
    // anything.
    if (result == 0) std::remove(tdb.c_str());
  }
  bak_forget_existence();
  // The regions are used up whatever the outcome, so a second copy would need a new conversion
  // compile.
  bak_free_regions();
  return result;
}

int bak_convert_tdf_file(const char* project_path) {
  bool exists = false;
  const std::string tdf = bak_get_src_path(project_path, BAK_FT_TDF, &exists);
  bak_ctx.source_path = tdf;
  bak_ctx.regions_out_of_memory = false;
  // Only a pin file this compile writes may be converted, never one left
  // by an earlier run.
  const std::string fin = bak_get_src_path(project_path, BAK_FT_FIN, &exists);
  std::remove(fin.c_str());
  bak_forget_existence();
  // A conversion during project load runs with messages off and so compiles silently.
  const int action = bak_ctx.messages ? MDL_ACTION_BACK_ANNOTATE : MDL_ACTION_BACK_ANNOTATE_SILENT;
  // The compiler hands the DESIGN and OPTIONS blocks it meets to the regions.
  const mdl_design_block_receiver previous = mdl_set_design_block_receiver(bak_set_comment_block);
  const int compiled = mdl_compile_tdf(tdf.c_str(), nullptr, action);
  // Put back before any return, so that later compiles do not add regions to this list.
  mdl_set_design_block_receiver(previous);
  // Without a block of old-style assignments there is nothing to convert,
  // whether or not the compile got through the rest of the file.
  if (!bak_ctx.regions_out_of_memory && bak_ctx.bak_tdf_region_list == nullptr) return 1;
  // After a failed allocation the list may lack regions, so the file is not converted even when
  // the compile succeeded.
  if (!bak_ctx.regions_out_of_memory && compiled != 0) return bak_convert_fin_file(project_path);
  if (!bak_ctx.regions_out_of_memory) bak_message(kBakCompileFailed, tdf.c_str());
  bak_free_regions();
  bak_message(kBakConvertFailed, tdf.c_str());
  return 0;
}

int bak_convert_fin_file(const char* project_path) {
  bool exists = false;
  const std::string tdf = bak_get_src_path(project_path, BAK_FT_TDF, &exists);
  const std::string fin = bak_get_src_path(project_path, BAK_FT_FIN, &exists);
  bak_ctx.source_path = tdf;
  int result = 0;
  bak_pin_table* table = nullptr;
  // The flag now tells of the pin file, as the second lookup overwrote the answer for the design
  // file.
  if (!exists) {
    bak_message(kBakNotAvailable, tdf.c_str(), kFinWriter);
  } else if (bak_parse_pins(&table, fin.c_str())) {
    result = bak_add_tdf_assignments(*table, bak_design_name_of(tdf.c_str()), tdf);
    bak_parse_cleanup(table);
  }
  if (result == 0) {
    // With the regions gone, no later step can comment out assignments that were not converted.
    bak_free_regions();
    bak_message(kBakConvertFailed, tdf.c_str());
  }
  return result;
}
