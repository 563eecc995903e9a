// The compilation settings and times page appended to the project's report
// file at the end of a compile that wrote one: the options that governed
// the run, the logic-synthesis settings of the family (on a look-up-table
// family, with the settings that give a shorter logic depth), the default
// timing requirements, the time of each stage and the peak memory.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "acf/acf.h"
#include "cmpw/cmp_internal.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_file.h"
#include "genlib/ge_logopt.h"
#include "genlib/ge_part.h"
#include "genlib/ge_string.h"
#include "genlib/app/ge_ss_style.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_asg_values.h"

namespace {

// Appends a page on the settings and times of a compile to an existing report.
// cmp_rpt_write_comp_opts opens the file and passes the stream down through the synthesis, timing,
// time and memory writers, which print in the order they are called. Most values come from
// cmp_opt, which is read here and never changed, so the page has to be written while it still
// holds the options of the run; the others are looked up in the compiler's assignments at that
// moment. Carry and cascade lengths take a longer way, through the sections of the synthesis
// style.
constexpr int kSectionStyle = 20;
constexpr int kStyleOptionType = 4;
constexpr int kSystemNormalStyle = 17;

const char* on_off(int value) { return value ? "on" : "off"; }

// The three line writers keep the equals signs in one column at each depth: 0 + 41, 3 + 38 and 6 +
// 35 all make 41. Changing one width or indent means changing the others.
void top(std::FILE* f, const char* label, const char* value) { std::fprintf(f, "%-41s = %-s\n", label, value); }

void indented(std::FILE* f, const char* label, const char* value) { std::fprintf(f, "   %-38s = %-s\n", label, value); }

void option(std::FILE* f, const char* label, const char* value) {
  std::fprintf(f, "      %-35s = %-s\n", label, value);
}

// A heading (its text may begin and end with newlines) and its dash line.
void heading(std::FILE* f, const char* text) {
  std::fprintf(f, "%s", text);
  int length = 0;
  // Newlines are left out so that the dashes match the visible text: "\nMemory Allocated\n" gets
  // 16. No newline follows the dashes, so the caller has to begin its next text with one.
  for (const char* p = text; *p != '\0'; ++p)
    if (*p != '\n') ++length;
  cmp_rpt_print_char_string(f, '-', length);
}

std::string upper(const char* text) {
  std::string out = text != nullptr ? text : "";
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 may have.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The value of a variable in a named DEFINE_LOGIC_SYNTHESIS_STYLE section of
// the compiler's assignments; false when the section does not set it.
bool style_section_value(const char* section, int variable, char* text) {
  // Writes to text just before returning true, so a failed search leaves the caller's buffer as it
  // was and the next section can be tried with it. The buffer needs 33 bytes. A record without a
  // value counts as set and gives an empty text.
  acf_assignment_info query{};
  query.file_kind = ACF_FILE_COMPILER;
  query.section_type = kSectionStyle;
  query.section_id = section;
  query.variable = variable;
  const hrw_hnode_id node = hrw_get_compiler_hnode_id();
  for (const void* r = acf_get_next_assignment(node, &query); r != nullptr; r = acf_get_next_assignment(node, &query)) {
    acf_assignment_info rec{};
    acf_get_record_info(r, &rec);
    // Tests the section again although the query names it, so a record of another section, or of
    // none, is never taken for this one.
    if (rec.section_id == nullptr || std::strcmp(rec.section_id, section) != 0) continue;
    ge_strncpy(text, rec.value != nullptr ? rec.value : "", 33);
    return true;
  }
  return false;
}

bool compiler_variable_on(int variable) {
  char text[33] = "";
  int source = 0;
  hrw_acf_get_variable(hrw_get_compiler_hnode_id(), 1, 0, variable, &source, text, sizeof text);
  return cmp_is_on_value(text);
}

void write_logic_options(std::FILE* f, int family, const char* style) {
  const hrw_hnode_id project = ge_ss_get_project();
  // Options without the style flag, or with a control status other than 0 for this family, get no
  // line. The two chain lengths depend on the style and are resolved separately; the rest show
  // their default synthesis value, if it can be turned into text.
  for (int opt = 0; opt < GE_AT_OPTION_COUNT; ++opt) {
    if ((ge_get_attribute_name_flag(opt) & GE_AT_STYLE_OPTION) == 0) continue;
    if (ge_ss_get_control_status(opt, family) != 0) continue;
    const std::string label = ge_get_attribute_name_string(opt);
    char text[64] = "";
    if (opt == GE_AT_CARRY_LENGTH || opt == GE_AT_CASC_LENGTH) {
      if (cmp_get_casc_carry_length(family, opt, style, text) != 0) option(f, label.c_str(), text);
    } else if (ge_get_string_from_db_value(opt, ge_ss_get_def_synth_value(opt, family, project), text)) {
      option(f, label.c_str(), text);
    }
  }
}

void write_other_synthesis_settings(std::FILE* f) {
  const cmp_options& o = cmp_opt;
  std::fprintf(f, "\n   Other logic synthesis settings:\n\n");
  option(f, "Automatic Global Clock", on_off(o.auto_global_clock));
  option(f, "Automatic Global Clear", on_off(o.auto_global_clear));
  option(f, "Automatic Global Preset", on_off(o.auto_global_preset));
  option(f, "Automatic Global Output Enable", on_off(o.auto_global_oe));
  option(f, "Automatic I/O Cell Registers", on_off(o.auto_io_cell_registers));
  // From here on the values are looked up by variable number in the compiler's assignments, not
  // taken from cmp_opt like the five above.
  option(f, "Automatic Register Packing", on_off(compiler_variable_on(251)));
  option(f, "Automatic Open-Drain Pins", on_off(compiler_variable_on(276)));
  option(f, "Automatic Implement in EAB", on_off(compiler_variable_on(282)));
  option(f, "One-Hot State Machine Encoding", on_off(compiler_variable_on(275)));
  char optimize[33] = "";
  int source = 0;
  hrw_acf_get_variable(hrw_get_compiler_hnode_id(), 1, 0, 20, &source, optimize, sizeof optimize);
  option(f, "Optimize", optimize);
}

// On a look-up-table family, which settings map for a shorter logic depth
// than the ones in force: the optimize setting 10 weighs each cover's
// depth, the FAST style builds carry and cascade chains; no line when both
// are in force.
void write_depth_settings(std::FILE* f, const char* style) {
  if (!cmp_family_is_lut()) return;
  // The style is compared without regard to case. With an optimize setting of 5 and the style
  // "Fast", the line names just "Optimize = 10".
  const bool speed = cmp_opt.optimize_for_speed >= 10, fast = upper(style) == "FAST";
  const char* text = !speed && !fast ? "Optimize = 10, or style FAST (carry and cascade chains)"
                     : !speed        ? "Optimize = 10"
                     : !fast         ? "style FAST (carry and cascade chains)"
                                     : nullptr;
  if (text != nullptr) option(f, "Shorter Look-Up-Table Depth", text);
}

void write_memory(std::FILE* f) {
  const long kilobytes = ge_get_cmp_maxmem() / 1024;
  char text[32];
  if (kilobytes < 1000) {
    std::snprintf(text, sizeof text, "%ldK", kilobytes);
  } else {
    // The precision keeps the zeros after the comma: 2005 gives "2,005K", where a plain %ld would
    // give "2,5K". There is one comma at most, so 1234567 is printed as "1234,567K".
    std::snprintf(text, sizeof text, "%ld,%.3ldK", kilobytes / 1000, kilobytes % 1000);
  }
  heading(f, "\nMemory Allocated\n");
  std::fprintf(f, "\n\n%-41s = %-s\n", "Peak memory allocated during compilation", text);
}

}  // namespace

void cmp_rpt_print_char_string(std::FILE* file, char character, int count) {
  // A negative count must stop here, since the cast to size_t below would turn it into a huge
  // length.
  if (count <= 0) return;
  if (count > 128) count = 128;
  const std::string run(static_cast<std::size_t>(count), character);
  std::fputs(run.c_str(), file);
}

std::FILE* cmp_rpt_write_synth_opts(std::FILE* f) {
  const int family = cmp_opt.family;
  std::fprintf(f, "\nLogic Synthesis:\n\n");
  std::fprintf(f, "   %-38s = %-s\n\n", "Synthesis Type Used", cmp_use_mls ? "Multi-Level" : "Standard");
  char style[101] = "";
  // The limit of 100 in a zeroed buffer of 101 keeps a final zero byte even for a style name that
  // fills it.
  ge_ss_get_default_style(ge_ss_get_project(), style, 100);
  std::fprintf(f, "   %-38s = %-s\n\n", "Default Synthesis Style", style);
  std::fprintf(f, "      Logic option settings in '%s' style for '%s' family\n\n", style,
               upper(ge_mode_family_name_of_family(GE_FRONT_END_MODE, family)).c_str());
  write_logic_options(f, family, style);
  write_other_synthesis_settings(f);
  write_depth_settings(f, style);
  return f;
}

std::FILE* cmp_rpt_write_timing_opts(std::FILE* f) {
  const cmp_options& o = cmp_opt;
  std::fprintf(f, "\nDefault Timing Specifications: ");
  if (o.has_timing_requirements) {
    std::fprintf(f, "\n\n");
    const struct {
      const char* label;
      const char* value;
    } rows[4] = {{"tpd", o.default_tpd}, {"tco", o.default_tco}, {"tsu", o.default_tsu}, {"fmax", o.default_fmax}};
    for (const auto& r : rows)
      if (r.value[0] != '\0') indented(f, r.label, r.value);
  } else {
    std::fprintf(f, "None\n");
  }
  std::fprintf(f, "\n%-41s = %-s\n", "Cut All Bidir Feedback Timing Paths", on_off(o.cut_bidir_timing));
  std::fprintf(f, "%-41s = %-s\n", "Cut All Clear & Preset Timing Paths", on_off(o.cut_clear_preset_timing));
  return f;
}

// Returns the path in all cases, so the caller cannot tell from the result whether the page was
// written; an empty path or a file that cannot be opened just leaves the page out.
const char* cmp_rpt_write_comp_opts(const char* path) {
  if (path == nullptr || path[0] == '\0') return path;
  std::FILE* f = std::fopen(path, "a");
  if (f == nullptr) return path;
  const cmp_options& o = cmp_opt;
  // The form feed starts a new printed page after the report's earlier text, which append mode
  // keeps.
  std::fprintf(f, "\n\f\n");
  // The widths make a line of 19 + 59 = 78 columns with the path at the right edge; a longer path
  // is not cut but runs past it.
  std::fprintf(f, "%-19s%59s\n\n", "Project Information", path);
  std::fprintf(f, "** COMPILATION SETTINGS & TIMES **\n\n");
  heading(f, "Processing Menu Commands\n");
  std::fprintf(f, "\n\n");
  top(f, "Vetter", on_off(o.do_drc));
  if (o.do_drc) {
    const char* rules = cmp_services().drc_get_rule_string(o.drc_rule_set);
    std::fprintf(f, "   %-38s = %-s\n\n", "Rules", rules != nullptr ? rules : "");
  }
  cmp_rpt_write_synth_opts(f);
  cmp_rpt_write_timing_opts(f);
  std::fprintf(f, "\n");
  top(f, "Ignore Timing Assignments", on_off(o.ignore_timing_assignments));
  std::fprintf(f, "\n");
  top(f, "Functional SNF Extractor", on_off(o.do_func_snf));
  std::fprintf(f, "\n");
  top(f, "Linked SNF Extractor", on_off(o.do_snf_linker));
  top(f, "Timing SNF Extractor", on_off(o.do_timing_snf));
  top(f, "Optimize Timing SNF", on_off(o.optimize_timing_snf));
  top(f, "Generate OHDL TDO File", on_off(o.generate_tdo));
  const char* fitter = cmp_fitter_setting_str(cmp_get_fitter_setting());
  top(f, "Fitter Settings", fitter != nullptr ? fitter : "");
  top(f, "Smart Recompile", on_off(o.smart_recompile));
  top(f, "Total Recompile", on_off(o.total_recompile));
  heading(f, "\nInterface Menu Commands\n");
  std::fprintf(f, "\n\n");
  top(f, "EDIF Netlist Writer", on_off(o.do_snf2edf));
  top(f, "Verilog Netlist Writer", on_off(o.do_verilog_output));
  top(f, "VHDL Netlist Writer", on_off(o.do_vhdl_output));
  heading(f, "\nCompilation Times\n");
  std::fprintf(f, "\n");
  cmp_rpt_write_comptime(f);
  write_memory(f);
  // Closed before the semaphore call, so that the buffered text has been handed over to the file
  // by then.
  std::fclose(f);
  int zero = 0;
  ge_rpt_file_semaphore(1, &zero);
  return path;
}

// Fills text (33 bytes) with the length and returns 0 when there is none to report, which makes
// write_logic_options drop the line. -1 means that no value was found and text is empty.
int cmp_get_casc_carry_length(int family, int opt, const char* style, char* text) {
  int variable = 0;
  if (opt == GE_AT_CARRY_LENGTH) {
    variable = 19;
  } else if (opt == GE_AT_CASC_LENGTH) {
    variable = 17;
  } else {
    cmp_unexpected_case("cmprpt", __LINE__);
    return 0;
  }
  text[0] = '\0';
  int result = -1;
  const int family_class = family != 0 ? ge_ss_family_from_partinfo(family) : 0;
  const std::string short_name = ge_ss_short_family_name(family_class);
  const std::string own = std::string(style != nullptr ? style : "") + "." + short_name;
  const std::string normal = "NORMAL." + short_name;
  // The order is the style's own section for the family, then NORMAL for that family, then the
  // built-in specification; && stops at the first section that sets the variable.
  if (acf_sem_get_assignment_type(variable) == kStyleOptionType && !style_section_value(own.c_str(), variable, text) &&
      !style_section_value(normal.c_str(), variable, text)) {
    hrw_acf_get_value_string(hrw_b_pdef_get_logic_spec(kSystemNormalStyle, family_class, variable), text, 33);
  }
  if (text[0] == '\0') return result;
  // A stored "-1" stands for the default of the family. If that is -1 as well, text becomes "0"
  // and the result 0; a default of 8 gives "8" and 8.
  if (std::strcmp(text, "-1") == 0) {
    int value = ge_ss_get_def_synth_value(opt, family, ge_ss_get_project());
    if (value == -1) value = 0;
    std::snprintf(text, 33, "%d", value);
    return value;
  }
  return 1;
}
