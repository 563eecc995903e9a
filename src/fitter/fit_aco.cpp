// The chip's assignment output (<chip>.aco): the user's assignments
// rewritten for the fitted chip, under the names the chip's .tdo uses.
// Every pin and logic cell gets the location the fitter chose, the device
// is the one fitted, assignments to nodes of other chips are dropped, and
// cliques, connected pins and the INTERNAL_INFO section are removed.  All
// work goes through the assignment store's kind 8 (the .aco).

#include <string>
#include <strings.h>

#include "cmpw/cmp.h"
#include "fitter/fit_report.h"
#include "genlib/ge_devname.h"
#include "genlib/app/ge_ss_style.h"
#include "genlib/ge_style.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"

namespace {

// Rewrites a copy of the user's assignments into the output set in one fixed sequence: locations,
// device, options, probes, timing, then writing the file. Most steps walk the user set (kUser) and
// change only the output set (kOutput), so the list being walked is not the one edited. A user's
// node name is matched to a cell through fit_eq_array, and its entry is written again under the
// name built for that cell; a name without a match gets no new entry. The steps share
// fit_eq_array, the device data in fit_ddf and the flag fit_write_tdo, which stays 1 from the
// first step to the last.
constexpr int kUser = 1, kOutput = 8, kAnySource = 0, kUserSource = 1;
constexpr int kProbeKind = 1, kCliqueKind = 2, kConnectedPinsKind = 3, kLocationKind = 6, kDeviceKind = 7;
constexpr int kCascadeChain = 16, kCarryChain = 18, kXorSynthesis = 23, kParallelExpanders = 25, kIoCellRegister = 27;
constexpr int kInputPin = 46, kOutputPin = 47, kBidirPin = 48, kLocationIoc = 49, kLocationLc = 50, kLocationEc = 266;
constexpr int kDevice = 56, kIgnorePins = 102, kIgnoreCells = 103;
constexpr int kText = 1025;

hrw_hnode_id node() { return hrw_get_compiler_hnode_id(); }

// fit_unquote_name edits the buffer in place; the returned string is a copy, so callers may pass a
// local array.
std::string unquoted(char* name) { return fit_unquote_name(name); }

std::string tdo_long_name(std::int32_t rdf) {
  char n[FIT_NAME_SIZE];
  return unquoted(fit_get_long_name_rdf(n, rdf, 1));
}
std::string tdo_reg_name(std::int32_t rdf) {
  char n[FIT_NAME_SIZE];
  return unquoted(fit_sprint_reg_id_of_rdf(n, rdf));
}
bool is_pin(std::int32_t rdf) { return (fit_rpt_rdf(rdf)->rdf_bits & RDFPIN) != 0; }

// The name an option of the node moves to: the pin's name, else the register's.
std::string option_name(std::int32_t rdf) {
  // A pin cell that is also an I/O-cell register takes the register name here. Timing and probes
  // choose differently: timing goes by the pin bit alone, probes by whether the cell has a
  // register id.
  return is_pin(rdf) && !fit_rdf_is_ioc_register(rdf) ? tdo_long_name(rdf) : tdo_reg_name(rdf);
}

// Replaces a node's assignment of a variable in the output store.
void replace_logic_option(const std::string& name, int variable, const char* value) {
  // Deleting from any source before adding keeps a node from ending up with two entries for one
  // variable; the last call wins.
  hrw_asg_delete_logic_option(node(), kOutput, kAnySource, 0, name.c_str(), variable, "");
  hrw_asg_add_logic_option(node(), kOutput, kUserSource, 0, name.c_str(), variable, value);
}

void set_style_option(const char* style, int variable, const char* value) {
  hrw_asg_delete_logic_option(node(), kOutput, kAnySource, 1, style, variable, "");
  hrw_asg_add_logic_option(node(), kOutput, kUserSource, 1, style, variable, value);
}

// The cell's own pin comes first; otherwise the table is searched for the position that holds its
// macrocell. A cell with neither gives 0, which callers take as unplaced; with mc 0 the loop body
// does not run.
int fit_get_vpin_of_rdf(std::int32_t rdf) {
  const db_rdf* r = fit_rpt_rdf(rdf);
  if (r->pin != 0) return r->pin;
  for (int v = 0; v <= fit_hdr().VPNum && r->mc != 0; ++v)
    if (fit_ddf.vp[v].mc == r->mc) return v;
  return 0;
}

void fit_write_aco_pin(const char* chip, const std::string& name, const char* value, int variable) {
  hrw_asg_delete_chip_spec(node(), kOutput, kAnySource, name.c_str(), chip, variable, value);
  // A refused location is reported as an internal error, and the run goes on with the next cell.
  if (!hrw_asg_add_chip_spec(node(), kOutput, kUserSource, name.c_str(), chip, variable, value))
    fit_internal(FIT_I_ACO_REFUSED, "fittdf", __LINE__, name.c_str(), chip, variable);
}

// Writes the location of one node that is not a plain pin. Unplaced cells and pins without the
// I/O-cell register bit are left out; the caller has already left out pins with that bit, so on
// this path no pin cell gets a second location beside its port entry.
void fit_write_aco_lc_assign(const char* chip, std::int32_t rdf) {
  const int v = fit_get_vpin_of_rdf(rdf);
  const std::uint32_t b = fit_rpt_rdf(rdf)->rdf_bits;
  const bool ioc = fit_rdf_is_ioc_register(rdf);
  if (v == 0 || (is_pin(rdf) && !ioc)) return;
  char name[FIT_NAME_SIZE];
  std::snprintf(name, sizeof name, "%s", tdo_reg_name(rdf).c_str());
  // The inverted name is unquoted once more, because the name stored must be without quotes
  // whatever fit_invert_name leaves in the buffer.
  if (b & RDFWLINV) {
    fit_invert_name(name);
    fit_unquote_name(name);
  }
  // On array devices an I/O-cell register is located by pin name, not by logic cell.
  if (ge_ddf_is_array(&fit_ddf) && ioc) {
    fit_write_aco_pin(chip, name, fit_pin_name(v), kLocationIoc);
    return;
  }
  const bool memory = (b & RDFURAM) != 0;
  const char* text = memory ? ge_ec_assign_string_of_vpin(&fit_ddf, v) : ge_lc_assign_string_of_vpin(&fit_ddf, v);
  const char* prefix = memory ? "EC" : "LC";
  // A position whose text lacks the expected prefix gets no entry. Otherwise the two letters are
  // cut, since the variable already tells the kind: "LC12" is stored as "12".
  if (std::strncmp(text, prefix, 2) != 0) return;
  const std::string value = text + 2;
  fit_write_aco_pin(chip, name, value.c_str(), memory ? kLocationEc : kLocationLc);
}

void fit_write_aco_chip_spec(const char* chip) {
  // Old locations go first, so that only the fitted ones written below remain.
  hrw_asg_clear_assignments(node(), kOutput, kAnySource, kLocationKind, 1, 1, 1);
  hrw_acf_set_variable(node(), kOutput, kUserSource, kIgnorePins, "OFF");
  hrw_acf_set_variable(node(), kOutput, kUserSource, kIgnoreCells, "OFF");
  const struct {
    std::uint32_t mark;
    int variable;
  } ports[] = {{FIT_INPUT_MARK, kInputPin}, {FIT_OUTPUT_MARK, kOutputPin}, {FIT_BIDIR_MARK, kBidirPin}};
  // Ports are written by direction, one pass over the cells per mark; a port without a pin is
  // skipped.
  for (const auto& port : ports)
    for (int k = 0; k < fit_eq_array_size; ++k) {
      const std::int32_t rdf = fit_eq_array[k];
      const int v = fit_rpt_rdf(rdf)->pin;
      if (!(db_ptr(rdf)->flags & port.mark) || v == 0) continue;
      fit_write_aco_pin(chip, tdo_long_name(rdf), fit_pin_name(v), port.variable);
    }
  for (int k = 0; k < fit_eq_array_size; ++k) {
    const std::int32_t rdf = fit_eq_array[k];
    if ((db_ptr(rdf)->flags & FIT_NODE_MARK) && !(is_pin(rdf) && fit_rdf_is_ioc_register(rdf)))
      fit_write_aco_lc_assign(chip, rdf);
  }
}

void fit_write_aco_device_option(const char* chip, const char* device) {
  // The fitted device replaces the user's choice: the copied device entries are cleared, the
  // fitted one is added, and the walk brings back the chip's other options with their original
  // source, skipping kDevice so that the user's device does not return.
  hrw_asg_clear_assignments(node(), kOutput, kAnySource, kDeviceKind, 0, 0, 0);
  hrw_asg_add_device_option(node(), kOutput, kUserSource, chip, kDevice, device);
  int source = 0, variable = 0;
  char chip_out[kText], value[kText];
  for (const void* c = hrw_asg_get_next_device_option(nullptr, node(), kUser, kAnySource, chip, 0, "", &source, chip_out,
                                                      kText, &variable, value, kText);
       c != nullptr; c = hrw_asg_get_next_device_option(c, node(), kUser, kAnySource, chip, 0, "", &source, chip_out, kText,
                                                         &variable, value, kText))
    if (variable != kDevice) hrw_asg_add_device_option(node(), kOutput, source, chip, variable, value);
}

// Finds the cell a user's name stands for, or 0. Case is ignored and a leading bar is optional, so
// "top" matches "|TOP". A cell with a register id is tried by its hierarchical path first, then,
// like the others, by its long name; the first match in fit_eq_array order wins. Each call scans
// the list from the start.
std::int32_t fit_find_matching_rdf(const char* name) {
  const auto with_bar = [](const char* text) { return text[0] == '|' ? std::string(text) : "|" + std::string(text); };
  const std::string wanted = with_bar(name);
  for (int k = 0; k < fit_eq_array_size; ++k) {
    mdp_AdvanceClock();
    const std::int32_t rdf = fit_eq_array[k];
    char n[FIT_NAME_SIZE] = "";
    if (fit_rpt_rdf(rdf)->reg_id != 0) {
      db_get_rdf_hpath(n, rdf, 3);
      if (strcasecmp(with_bar(n).c_str(), wanted.c_str()) == 0) return rdf;
    }
    fit_get_long_name_rdf(n, rdf, 0);
    fit_unquote_name(n);
    if (strcasecmp(with_bar(n).c_str(), wanted.c_str()) == 0) return rdf;
  }
  return 0;
}

void fit_change_aco_logic_style() {
  char style[kText] = "";
  ge_ss_get_default_style(ge_ss_get_project(), style, kText - 1);
  const int family = ge_ss_family_from_partinfo(cmp_get_options()->family);
  char name[2 * kText];
  // The group name is style and family joined by a dot. If the output set has no such group,
  // nothing is changed.
  std::snprintf(name, sizeof name, "%s.%s", style, ge_ss_short_family_name(family));
  char found[kText];
  if (hrw_asg_get_next_style_group(nullptr, node(), kOutput, kAnySource, name, found, kText) == nullptr) return;
  if (ge_ddf_is_array(&fit_ddf)) {
    set_style_option(name, kCarryChain, "MANUAL");
    set_style_option(name, kCascadeChain, "MANUAL");
  } else {
    set_style_option(name, kXorSynthesis, "OFF");
    set_style_option(name, kParallelExpanders, "ON");
  }
}

void fit_translate_aco_logic_option() {
  int source = 0, variable = 0;
  char name[kText], value[kText];
  for (const void* c = hrw_asg_get_next_logic_option(nullptr, node(), kUser, kAnySource, 0, "", 0, "", &source, name, kText,
                                                     &variable, value, kText);
       c != nullptr; c = hrw_asg_get_next_logic_option(c, node(), kUser, kAnySource, 0, "", 0, "", &source, name, kText,
                                                        &variable, value, kText)) {
    // The entry under the old name goes before the lookup, so an option whose node is not in this
    // chip disappears instead of staying behind from the copy.
    hrw_asg_delete_logic_option(node(), kOutput, kAnySource, 0, name, variable, "");
    const std::int32_t rdf = fit_find_matching_rdf(name);
    if (rdf != 0) replace_logic_option(option_name(rdf), variable, value);
  }
}

void fit_add_aco_individual_logic_option(std::int32_t rdf, int variable, const char* value) {
  replace_logic_option(option_name(rdf), variable, value);
}

// The order matters: I/O-cell registers are set to "ON" last, so a translated "OFF" for the same
// register is overridden.
void fit_write_aco_logic_option() {
  fit_change_aco_logic_style();
  fit_translate_aco_logic_option();
  for (int k = 0; k < fit_eq_array_size; ++k)
    if (fit_rdf_is_ioc_register(fit_eq_array[k])) fit_add_aco_individual_logic_option(fit_eq_array[k], kIoCellRegister, "ON");
}

void fit_write_aco_probe() {
  // Clearing all probes up front means that unmatched ones need no deletion in the loop.
  hrw_asg_clear_assignments(node(), kOutput, kAnySource, kProbeKind, 0, 0, 0);
  int source = 0;
  char name[kText], probe[kText];
  for (const void* c = hrw_asg_get_next_probe(nullptr, node(), kUser, kAnySource, "", "", &source, name, kText, probe, kText);
       c != nullptr; c = hrw_asg_get_next_probe(c, node(), kUser, kAnySource, "", "", &source, name, kText, probe, kText)) {
    std::string base = name, suffix;
    // The name is split at its first dot, because only the part before it is looked up. "count.q"
    // is searched as "count", and ".q" is put back after the new name.
    if (const std::size_t dot = base.find('.'); dot != std::string::npos) {
      suffix = base.substr(dot);
      base.resize(dot);
    }
    const std::int32_t rdf = fit_find_matching_rdf(base.c_str());
    if (rdf == 0) continue;
    const std::string renamed = (fit_rpt_rdf(rdf)->reg_id != 0 ? tdo_reg_name(rdf) : tdo_long_name(rdf)) + suffix;
    hrw_asg_delete_probe(node(), kOutput, kAnySource, renamed.c_str(), probe);
    hrw_asg_add_probe(node(), kOutput, kUserSource, renamed.c_str(), probe);
  }
}

void fit_write_aco_timing() {
  int source = 0, variable = 0;
  char name[kText], value[kText];
  for (const void* c = hrw_asg_get_next_timing(nullptr, node(), kUser, kAnySource, "", 0, "", &source, name, kText, &variable,
                                               value, kText);
       c != nullptr;
       c = hrw_asg_get_next_timing(c, node(), kUser, kAnySource, "", 0, "", &source, name, kText, &variable, value, kText)) {
    // Such a setting stays as the initial copy left it, since it is skipped before the deletion.
    if (name[0] == '\0') continue;  // a project-wide setting of the section, not a node's
    hrw_asg_delete_timing(node(), kOutput, kAnySource, name, variable, "");
    const std::int32_t rdf = fit_find_matching_rdf(name);
    if (rdf == 0) continue;
    const std::string renamed = is_pin(rdf) ? tdo_long_name(rdf) : tdo_reg_name(rdf);
    // The new name may already carry this variable, for instance when two user names match the
    // same cell; deleting first leaves the later value.
    hrw_asg_delete_timing(node(), kOutput, kAnySource, renamed.c_str(), variable, "");
    hrw_asg_add_timing(node(), kOutput, kUserSource, renamed.c_str(), variable, value);
  }
}

}  // namespace

// Independent of the pin bit: a cell may have both, so callers test the two together.
bool fit_rdf_is_ioc_register(std::int32_t rdf) { return (fit_rpt_rdf(rdf)->rdf_bits & RDFPERIPH) != 0; }

void fit_create_aco(const char* chip, const char* device) {
  fit_write_tdo = 1;
  // The copy must come first: the later steps delete from and add to it, and whatever they do not
  // touch reaches the file as the user set it.
  hrw_acf_copy_file(node(), kUser, kOutput);
  fit_write_aco_chip_spec(chip);
  fit_write_aco_device_option(chip, device);
  fit_write_aco_logic_option();
  hrw_asg_clear_assignments(node(), kOutput, kAnySource, kCliqueKind, 0, 0, 0);
  fit_write_aco_probe();
  fit_write_aco_timing();
  hrw_asg_clear_assignments(node(), kOutput, kAnySource, kConnectedPinsKind, 0, 0, 0);
  hrw_acf_write_file(node(), kOutput, chip);
  fit_write_tdo = 0;
}
