// The chip's report block: the verdict and device options, the error
// summary, the pin-out drawing, the resource, input, output and buried-logic
// tables, the interconnect pages, the clock, clear and carry-chain lists
// and the equations, each page behind a header the floorplan editor finds
// its chip by.  A write or close error is a fatal error; the half-written
// file is removed, so a truncated report is never taken as written.

#include <cstdarg>
#include <cstdio>

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "fitter/fit_report.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"

// Writes one chip's report as text through a single shared stream. Fit_Report opens rptfp, fills
// chip_name and runs the page writers in a fixed order; the text written here goes through
// fit_rpt, which drops it when no stream is open. Error summary comes before the resource pages
// because its re-check rebuilds counts they print. Output errors are not looked at page by page:
// close_report tests the stream once at the end.
std::FILE* rptfp = nullptr;
char* fit_rpt_file_buffer = nullptr;
char fit_report_file_name[1025] = "";

namespace {

// Gives both the size allocated and the size told to setvbuf; if the second were larger, stdio
// would write past the block.
constexpr std::size_t kReportBuffer = 8096;
constexpr msg_id kCantWrite = 0x460D000B;  // F 13/11 path

// Gives null for id 0 and for a record of another type; Fit_Report then uses an empty chip name
// and leaves out the device block.
const db_part* part_of(std::int32_t id) { return id != 0 && fit_is_record(id, DBRT_PART) ? db_rec<db_part>(id) : nullptr; }

char chip_name[258] = "";

// The path of the project's report file, which every page header names.
const char* project_report_path() {
  // The buffer is static, so the returned pointer stays valid but its text is replaced by the next
  // call.
  static char path[1025];
  path[0] = '\0';
  const char* design = ge_get_design_name();
  ge_get_src_path(path, design != nullptr ? design : "", ge_get_file_ext(8));
  return path;
}

void device_block(const db_part* p) {
  fit_rpt("\n");
  fit_rpt("Device: %s\n", p->part_name);
  if (!fit_mask_any(0x20000)) fit_rpt(p->turbo_bit ? "Turbo: ON\n" : "Turbo: OFF\n");
  const bool loom = fit_mask_any(0x400000), weave = fit_mask_any(0x4000000);
  if (!loom && !weave) fit_rpt(p->security_bit ? "Security: ON\n" : "Security: OFF\n");
  const unsigned options = p->lattix_devopt_options;
  // The text goes through "%s", so a percent sign in a label could not be taken as a format.
  auto on_off = [options](unsigned bit, const char* on, const char* off) { fit_rpt("%s", (options & bit) ? on : off); };
  if (fit_mask_any(0x44400000)) {
    if (loom) fit_rpt("\nLoom Configuration Scheme: ");
    else if (weave) fit_rpt("\nWeave Configuration Scheme: ");
    static const char* const kSchemes[] = {"Active Serial\n", "Active Parallel Up\n", "Active Parallel Down\n",
                                           "Passive Serial\n", "Passive Parallel Synchronous\n",
                                           "Passive Parallel Asynchronous\n"};
    // Scheme k is tied to bit 0x200 << k, so the order of kSchemes must follow the bits: k = 3
    // tests 0x1000 and prints "Passive Serial". Each bit that is set prints its own line.
    for (int k = 0; k < 6; ++k)
      if (options & (0x200u << k)) fit_rpt("%s", kSchemes[k]);
    fit_rpt("\nDevice Options:\n");
  }
  if (loom || weave) {
    on_off(0x1, "    User-Supplied Start-Up Clock               = ON\n", "    User-Supplied Start-Up Clock               = OFF\n");
    on_off(0x2, "    Auto-Restart Configuration on Frame Error  = ON\n", "    Auto-Restart Configuration on Frame Error  = OFF\n");
    on_off(0x4, "    Release Clears Before Tri-States           = ON\n", "    Release Clears Before Tri-States           = OFF\n");
  }
  if (loom) {
    on_off(0x8, "    Enable DCLK Output in User Mode            = ON\n", "    Enable DCLK Output in User Mode            = OFF\n");
    on_off(0x10, "    Disable Start-Up Time-Out                  = ON\n", "    Disable Start-Up Time-Out                  = OFF\n");
  } else if (weave) {
    on_off(0x20, "    Enable Chip-Wide Reset                     = ON\n", "    Enable Chip_Wide Reset                     = OFF\n");
    on_off(0x40, "    Enable Chip_Wide Output Enable             = ON\n", "    Enable Chip-Wide Output Enable             = OFF\n");
    on_off(0x80, "    Enable INIT_DONE Output                    = ON\n", "    Enable INIT_DONE Output                    = OFF\n");
  }
  if ((loom || fit_mask_any(0x40000000)) && fit_mask_any(0x8000000))
    on_off(0x100, "    Enable JTAG Support                        = ON\n", "    Enable JTAG Support                        = OFF\n");
  if (weave || fit_mask_any(0x40000000))
    fit_rpt("%s %x\n", "    JTAG User Code                             =", p->jtag_user_code);
}

// Re-checks a fitted chip: 1 when the placement is legal.  Also rebuilds
// the per-LAB counts the resource tables print.
int recheck_fit() {
  if (Fit_Precheck() != FIT_GOOD) return FIT_BAD;
  // The second check runs only if the first passes, so a failing status comes from the earliest
  // check that failed.
  int status = Fit_Check(1);
  if (status == FIT_GOOD) status = Fit_Check(0);
  return status;
}

// The header appears if the fit failed, a warning was counted or the error buffer holds text. A
// fitted chip with cells is also checked again here, which is why this must run before
// resource_pages.
void error_summary(int fitted) {
  if (!fitted || fit_warning_count > 0 || !fit_report_error_buffer.empty()) Fit_Header(chip_name, "** ERROR SUMMARY **");
  fit_print_flag = 0;
  if (fitted && Single_Cell_List != nullptr && recheck_fit() != FIT_GOOD)
    fit_internal(FIT_I_TEXT, __LINE__, fit_source_name(__FILE__), "fit result is wrong");
  fit_print_error_messages();
}

void pin_out_drawing(int advance_info) {
  if (advance_info) {
    fit_label_as_advanced_info();
    return;
  }
  switch (ge_package_type(fit_part_name)) {
    case 1: Fit_Draw_D_Pkg(fit_part_name); break;
    case 2:
      // Type 2 covers two drawings, split by pin count: 84 pins gives the J drawing, 100 pins
      // already the Q drawing.
      if (fit_ddf.pkg_pin_count < 100)
        Fit_Draw_J_Pkg(fit_part_name);
      else
        fit_draw_q_pkg(fit_part_name);
      break;
    case 4: case 5: fit_draw_q_pkg(fit_part_name); break;
    case 3: case 6: Fit_Draw_G_Pkg(fit_part_name, chip_name); break;
    default: fit_internal(FIT_I_UNEXPECTED, fit_source_name(__FILE__), __LINE__); break;
  }
}

// Decides whether the BURIED LOGIC page gets a header at all. A cell that also carries RDFPIN does
// not count, and a null list gives false.
bool any_buried_cell() {
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p)
    if (((*p)->rdfbits & (RDFPERIPH | RDFURAM | RDFMC)) && !((*p)->rdfbits & RDFPIN)) return true;
  return false;
}

// Closes the report; a write or close error removes the file and is fatal.
void close_report() {
  std::FILE* f = rptfp;
  // Cleared before the close, so that any fit_rpt call made from here on, for instance during
  // error handling, does nothing instead of writing to a closed stream.
  rptfp = nullptr;
  // The error flag must be read before fclose, which ends the stream. The result of fclose is
  // needed too, because flushing the last buffered text can fail there, as on a full disk.
  const bool failed = std::ferror(f) != 0;
  const bool close_failed = std::fclose(f) != 0;
  if (!failed && !close_failed) return;
  // Removal comes before the message because a fatal message may not return.
  std::remove(fit_report_file_name);
  eh_msg(kCantWrite, fit_report_file_name);
}

void resource_pages(int result, int advance_info) {
  Fit_Header(chip_name, "** RESOURCE USAGE **");
  Fit_Wrt_LAB_EAB(result);
  if (fit_print_verbose_statistics && !fit_is_row_col()) Fit_Stat(rptfp);
  if (fit_is_row_col()) fit_rpt_lattix_matrix(0);
  mdp_AdvanceClock();
  Fit_Header(chip_name, "** INPUTS **");
  Fit_Wrt_Rsrc(RDFPIN | RDFINP, advance_info);
  mdp_AdvanceClock();
  Fit_Header(chip_name, "** OUTPUTS **");
  Fit_Wrt_Rsrc(fit_mask_any(0x80000) ? RDFPIN | RDFOUT | RDFMC : RDFPIN | RDFOUT, advance_info);
  mdp_AdvanceClock();
  if (any_buried_cell()) {
    Fit_Header(chip_name, "** BURIED LOGIC **");
    Fit_Wrt_Rsrc(RDFMC | RDFURAM, advance_info);
  }
  // The clock also advances when the buried-logic page is skipped. Here as elsewhere the steps
  // don't depend on which pages print, so a report that opens its file makes nine in all.
  mdp_AdvanceClock();
}

void interconnect_pages(int advance_info) {
  if (fit_is_row_col()) {
    if (!fit_assume_global_routing) fit_rpt_bme_row_col_tracks(chip_name);
  } else if (cmp_get_options()->rpt_lcell_interconnect && !advance_info) {
    Fit_XRef(chip_name);
  }
  mdp_AdvanceClock();
  if (fit_mask_any(0x100000)) {
    // Builds the array once for the three pages below, each of which refills it with its own
    // selection.
    fit_create_sort_array();
    fit_print_clocks(chip_name);
    fit_print_clears(chip_name);
    fit_print_carry_chains(chip_name);
  }
  mdp_AdvanceClock();
}

}  // namespace

// Takes printf arguments and ignores vfprintf's result; a failed write sets the stream's error
// flag, which close_report reads.
void fit_rpt(const char* format, ...) {
  if (rptfp == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(rptfp, format, args);
  va_end(args);
}

// Rounds down, so 2 of 3 gives 66, and a capacity of zero or less gives 100. The 100LL makes the
// product 64-bit, so a large count can't overflow int.
int fit_percent(int used, int capacity) { return capacity > 0 ? static_cast<int>(100LL * used / capacity) : 100; }

// Maps a real LAB number to its slot. Slots start at 1, which leaves 0 free for "not found"; the
// search runs downwards, so the highest slot wins if two match.
int fit_rpt_lab_slot(int n) {
  if (LABInfo == nullptr) return 0;
  for (int j = fit_hdr().LABNum; j >= 1; --j)
    if (LABInfo[j].real_lab == n) return j;
  return 0;
}

const char* fit_rpt_chip_name() { return chip_name; }

// The form feed starts a new page. "%50s" right-aligns the path in 50 columns but does not cut a
// longer one. The result is the chip argument itself.
char* Fit_Header(const char* chip, const char* title) {
  fit_rpt("\n\f\nDevice-Specific Information:%50s\n%s\n\n", project_report_path(), chip);
  fit_rpt("%s\n\n", title);
  return const_cast<char*>(chip);
}

void fit_label_as_advanced_info() {
  fit_rpt("\n\n\n           ---------------------------------------------------------\n");
  fit_rpt("            Report File contains advance information.    \n");
  fit_rpt("            Specifications for '%s' are subject to change.       \n", fit_part_name);
  fit_rpt("            Contact Ovanti Marketing for availability.    \n");
  fit_rpt("           ---------------------------------------------------------\n");
}

void fit_print_error_messages() {
  for (const char* text : fit_report_error_buffer) {
    // The length test keeps an empty text from being read at index -1; a newline is added only
    // where the text lacks one.
    const std::size_t n = std::strlen(text);
    fit_rpt("%s%s", text, n > 0 && text[n - 1] == '\n' ? "" : "\n");
  }
  // These entries go to the message handler, not through fit_rpt. The first null or empty text
  // ends the list, so entries after it are not sent.
  for (const fit_report_msg& m : fit_report_msg_buffer) {
    if (m.text == nullptr || m.text[0] == '\0') break;
    if (m.type == MSG_TYPE_WARNING)
      eh_msg(FIT_W_TEXT, m.text);
    else if (m.type == MSG_TYPE_INFO)
      eh_msg(FIT_M_TEXT, m.text);
    else
      fit_internal(FIT_I_UNEXPECTED, fit_source_name(__FILE__), __LINE__);
  }
}

void Fit_Report(fit_return_value result, std::int32_t part_record_id, const char* path) {
  const int fitted = result.status == FIT_GOOD;
  const int advance_info = result.advance_information;
  // The reach check runs with printing switched on, and the caller's flag is put back afterwards.
  if (fitted) {
    const int saved = fit_print_flag;
    fit_print_flag = 1;
    fit_weave_secondarys_msg(0);
    fit_print_flag = saved;
  }
  int semaphore = 1;
  ge_rpt_file_semaphore(1, &semaphore);
  fit_init_fiteq2_caches();
  mdp_AdvanceMeter(85);
  rptfp = std::fopen(path, "w");
  if (rptfp == nullptr) {
    eh_msg(kCantWrite, path);
    return;
  }
  std::snprintf(fit_report_file_name, sizeof fit_report_file_name, "%s", path);
  if (fit_rpt_file_buffer == nullptr) fit_rpt_file_buffer = static_cast<char*>(ge_alloc(kReportBuffer));
  // setvbuf has to come before the first write to the stream. The block is allocated once and kept
  // for later reports, so it outlives the fclose that still flushes from it.
  if (fit_rpt_file_buffer != nullptr) std::setvbuf(rptfp, fit_rpt_file_buffer, _IOFBF, kReportBuffer);
  const db_part* part = part_of(part_record_id);
  std::snprintf(chip_name, sizeof chip_name, "%.255s", part != nullptr ? part->pof : "");
  // Large enough for either wording: the longer one has 65 characters besides the name, and the
  // name is cut at 255, giving 320.
  char title[400];
  std::snprintf(title, sizeof title,
                fitted ? "***** Logic for device '%s' compiled without errors.\n\n"
                       : "***** Logic for device '%s' contains errors -- see ERROR SUMMARY.\n\n",
                chip_name);
  Fit_Header(chip_name, title);
  if (part != nullptr) device_block(part);
  mdp_AdvanceClock();
  error_summary(fitted);
  mdp_AdvanceClock();
  if (fitted) pin_out_drawing(advance_info);
  mdp_AdvanceClock();
  resource_pages(result.status, advance_info);
  interconnect_pages(advance_info);
  if (cmp_get_options()->rpt_equations) {
    Fit_Header(chip_name, "** EQUATIONS **");
    Fit_Print_Network();
  }
  close_report();
  fit_clean_up_fiteq2_caches();
}
