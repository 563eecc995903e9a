// Routing failures read back from the cells after a router call: each
// entry the router left in a cell's failure list names what the cell's
// signal could not reach and why; the status says whether the failures are
// the user's (their pin and location assignments) or the fit's, the count
// lets attempts be compared, and each failure can be reported with the
// cell, the place and the reason.

#include <cstdio>
#include <cstring>

#include "fitter/fit_internal.h"

// Walks the cell list, unpacks each packed entry of a cell's failure list and dispatches it by
// cause to a helper that reports it, raises the shared status and usually adds to the global
// count. The same walk serves silent and reporting calls, a silent one merely zeroing the print
// flag until it ends. On row/column parts a reporting call sets the file-wide grouping flag, which
// makes the helpers hand failures to the fit_bme_short collector, opened before the walk and
// printed after it. Clearing the lists turns every entry into one that the walk skips.
int fit_current_mux_errors = 0;

namespace {

// While a report of a row/column part is printed, failures are grouped by
// what ran short (fit_bme_short.cpp) instead of told one by one.
bool grouping = false;

struct entry_fields {
  int value, cause, reason;
};

// Unpacks value from the top 16 bits, cause from the next 8 and reason from the lowest 8:
// 0x00030105 gives value 3, cause 1, reason 5. The cast to unsigned keeps value within 0 to 65535
// even for a negative entry.
entry_fields fields(std::int32_t entry) {
  const auto e = static_cast<std::uint32_t>(entry);
  return {static_cast<int>(e >> 16), static_cast<int>((e >> 8) & 0xFFu), static_cast<int>(e & 0xFFu)};
}

bool is_output_pin_cell(const fit_cell* c) { return (c->rdfbits & (RDFOUT | FIT_RDF_IOREG)) != 0; }

// The -1 for a cell without a row can never equal an entry's value, which is not negative, so such
// cells match no row failure.
int bme_row(const fit_cell* c) { return c->bme != nullptr ? c->bme->row : -1; }

// Raises only a good status, so a user failure found earlier is not lowered to a fitting failure.
void worsen(int& status) {
  if (status == FIT_GOOD) status = FIT_BAD;
}

void report_fitter_error(fit_cell* c) {
  if (grouping) {
    fit_bme_short_position(c);
    return;
  }
  fit_error e{};
  fit_error_set(&e, 1, c);
  fit_error_print(&e);
}

// The fan-outs of c that the entry's failure concerns.
std::vector<fit_cell*> matches_of(const fit_cell* c, const entry_fields& f) {
  std::vector<fit_cell*> found;
  for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) {
    const fit_cell* m = *o;
    // Cause 1 matches the fan-out's LAB and cause 5 its row, the latter on row/column parts only.
    // Cause 2 ignores the value and takes every output pin or I/O register.
    const bool hit = (f.cause == 1 && m->lab == f.value) ||
                     (f.cause == 5 && fit_is_row_col() && bme_row(m) == f.value) ||
                     (f.cause == 2 && is_output_pin_cell(m));
    if (hit) found.push_back(*o);
  }
  return found;
}

bool user_failure(const fit_cell* c, const fit_cell* m, int value) {
  // The user can be blamed only if both ends of the connection carry a user location; a free end
  // leaves the failure to the fitter.
  if (!fit_mask_any(0x4000000) || c->user_location == 0 || m->user_location == 0) return false;
  if (fit_is_row_col() && (c->rdfbits & (RDFINP | FIT_RDF_IOREG)) && bme_row(c) != -1) return false;
  return fit_is_mux_user_error(value) != 0;
}

// Reports one failure to reach a fan-out or a place: 10/142 for the user's,
// 10/143 for the fit's, with the reason when it names a path.
void report_failure(fit_cell* c, int index, const char* place, bool user, int& status) {
  char reason[256] = "";
  const int path = fit_get_mux_routing_reason(c, index, reason, user ? 1 : 0);
  if (user) {
    // Assigned outright, unlike worsen, so one user failure decides the status whatever was found
    // before or after it.
    status = FIT_USER;
  } else {
    worsen(status);
  }
  if (grouping) {
    const entry_fields f = fields(c->bad_mux_lab_list[index]);
    // Only fanout_failure gets here while grouping, with cause 1, 2 or 5, so the last branch
    // handles the row failures of cause 5.
    if (f.cause == 1)
      fit_bme_short_lab(c, f.value, f.reason, user, place, path ? reason : "");
    else if (f.cause == 2)
      fit_bme_short_pins(c);
    else
      fit_bme_short_place(c, place, user);
    return;
  }
  fit_msg(user ? FIT_E_ROUTE_USER : FIT_E_ROUTE_FIT, c->name, place, path ? reason : "");
  // A reason that names no path is left out of the main message and follows as a text line of its
  // own.
  if (!path) fit_msg(FIT_D_TEXT, reason);
}

void fanout_failure(fit_cell* c, int index, const entry_fields& f, int& status) {
  const std::vector<fit_cell*> found = matches_of(c, f);
  // No fan-out fits the entry. For an output cell the failure is put on the cell itself and weighs
  // 10, against 1 for an ordinary fan-out failure; for other cells the entry contradicts the
  // netlist and is an internal error.
  if (found.empty()) {
    if (is_output_pin_cell(c)) {
      report_fitter_error(c);
      worsen(status);
      fit_current_mux_errors += 10;
    } else {
      fit_internal(FIT_I_ROUTE_ENTRY, c->name, f.value);
    }
    return;
  }
  fit_locate_pin_assignment(c);
  fit_cell* named = nullptr;
  // The last fan-out that counts as a user failure gives the message its place; without one the
  // first match does. However many fan-outs match, one entry yields one report and adds 1 to the
  // count.
  for (fit_cell* m : found) {
    if (user_failure(c, m, f.value)) {
      named = m;
    } else {
      fit_locate_pin_assignment(m);
    }
  }
  const bool user = named != nullptr;
  if (named == nullptr) named = found.front();
  report_failure(c, index, fit_get_mux_destination_name(named, nullptr), user, status);
  ++fit_current_mux_errors;
}

void periphery_failure(fit_cell* c, int index, int& status) {
  if (grouping) {
    worsen(status);
    fit_bme_short_periphery(c);
    return;
  }
  // Grouping covers every reporting call on a row/column part, so this branch runs only in the
  // silent pass, where it still has to set the status.
  if (fit_is_row_col()) {
    fit_locate_pin_assignment(c);
    report_failure(c, index, fit_get_mux_destination_name(c, fit_periph), false, status);
  } else if (!fit_mask_any(0x42000000)) {
    fit_internal(FIT_I_ROUTE_CELL, "non-lattix");
  } else {
    worsen(status);
    fit_locate_pin_assignment(c);
    fit_msg(FIT_E_ROUTE_FIT, c->name, fit_get_mux_destination_name(c, fit_periph), "");
  }
}

// The cell a failure of its own I/O connection is reported for.
fit_cell* io_failure_cell(fit_cell* c) {
  fit_cell* r = c;
  if (r->name == nullptr || r->name[0] == '\0') {
    // Follows the borrowers until none is left, even past a named cell. The guard ends the walk
    // should the chain form a loop; the carry partner is tried only if the cell reached has no
    // name either.
    for (int guard = 0; r->borrower != nullptr && guard <= Fit_Number_Of_RDF; ++guard) r = r->borrower;
    if ((r->name == nullptr || r->name[0] == '\0') && r->carry_partner != nullptr) r = r->carry_partner;
  }
  return r;
}

}  // namespace

// Resets the global count on entry, so a caller comparing attempts must read it before the next
// call. The print flag is restored on the way out.
int fit_get_mux_status(int report) {
  const int saved = fit_print_flag;
  if (!report) fit_print_flag = 0;
  fit_current_mux_errors = 0;
  int status = FIT_GOOD;
  grouping = report && fit_is_row_col();
  if (grouping) fit_bme_short_begin();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    for (int k = 0; k < c->bad_mux_lab_list_size && c->bad_mux_lab_list != nullptr; ++k) {
      const entry_fields f = fields(c->bad_mux_lab_list[k]);
      switch (f.cause) {
        // Cause 0 means no failure; entries stripped by fit_clear_bad_mux_lab_list end up here.
        case 0: break;
        case 1: case 2: case 5: fanout_failure(c, k, f, status); break;
        case 3:
          periphery_failure(c, k, status);
          ++fit_current_mux_errors;
          break;
        case 4: {
          fit_cell* r = io_failure_cell(c);
          // When the failure is passed on to another cell that is already marked bad_user_mux, it
          // is neither reported nor counted. The break leaves the switch only, so the cell's next
          // entry is still examined.
          if (r != c && r->bad_user_mux) break;
          worsen(status);
          report_fitter_error(r);
          fit_current_mux_errors += 10;
          break;
        }
        case 6: {
          if (grouping) {
            worsen(status);
            fit_bme_short_single_pin(c);
            break;
          }
          fit_locate_pin_assignment(c);
          char place[64] = "";
          std::snprintf(place, sizeof place, "%s", fit_get_single_pin_signal_destination_name(c));
          char reason[256] = "";
          const int path = fit_get_mux_routing_reason(c, k, reason, 0);
          worsen(status);
          fit_msg(FIT_E_ROUTE_FIT, c->name, place, reason[0] != '\0' ? reason : "");
          if (!path) fit_msg(FIT_D_TEXT, reason);
          break;
        }
        default: fit_internal(FIT_I_ROUTE_ENTRY, c->name, f.cause); break;
      }
    }
  }
  if (grouping) fit_bme_short_print();
  grouping = false;
  fit_print_flag = saved;
  return status;
}

void fit_clear_bad_mux_lab_list() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    // Keeps the reason byte and zeroes value and cause: 0x00030105 becomes 0x05, which reads as
    // cause 0. The list keeps its size.
    for (int k = 0; k < c->bad_mux_lab_list_size && c->bad_mux_lab_list != nullptr; ++k)
      c->bad_mux_lab_list[k] &= 0xFF;
    c->bad_user_mux = 0;
  }
}

// Returns 1 if the reason names a routing path and 0 if not, which callers use to choose how to
// print it. The buffer must hold 256 bytes; it stays empty for cause 0 and for an unknown reason.
int fit_get_mux_routing_reason(const fit_cell* c, int index, char* out, int user) {
  out[0] = '\0';
  const entry_fields f = fields(c->bad_mux_lab_list[index]);
  if (f.cause == 0) return 0;
  static const char* const kPlain[] = {"because of no reason", "because of positional constraints",
                                       "because of 'other' reasons"};
  const char* kUser = " or the user assignments prevent it from reaching the paths";
  switch (f.reason) {
    case 0: case 1: case 2: std::strcpy(out, kPlain[f.reason]); return 0;
    case 3: case 4:
      std::snprintf(out, 256, "because its designated %s Spanline paths are already used%s", f.reason == 3 ? "column" : "row",
                    user ? kUser : "");
      return 1;
    case 5: std::strcpy(out, "because its path into the LAB is already used"); return 1;
    default: fit_internal(FIT_I_ROUTE_REASON, "fitutil"); return 0;
  }
}

// The text lives in one static buffer that the next call overwrites, so use or copy it before
// asking for another name. Given a periphery, the cell is named by the first of the Output Enable,
// Clock and Clear lists that holds it.
const char* fit_get_mux_destination_name(const fit_cell* c, const fit_periphery* periphery) {
  static char text[1100];
  if (periphery != nullptr) {
    struct kind {
      const char* name;
      fit_cell* const* list;
      int count;
    };
    const kind kinds[] = {{"Output Enable", periphery->oe_cells, periphery->oe_count},
                          {"Clock", periphery->clock_cells, periphery->clock_count},
                          {"Clear", periphery->clear_cells, periphery->clear_count}};
    for (const kind& k : kinds)
      for (int i = 0; i < k.count && i < FIT_PERIPH_LIST; ++i)
        if (k.list[i] == c) {
          std::snprintf(text, sizeof text, "I/O cell %s", k.name);
          return text;
        }
    fit_internal(FIT_I_ROUTE_CELL, c->name);
    text[0] = '\0';
    return text;
  }
  if (!fit_is_row_col()) {
    std::snprintf(text, sizeof text, "LAB '%c'", fit_lab_letter(c->lab));
  } else if (c->rdfbits & RDFMC) {
    // Rows count from 1, so row 3, column 7 gives "LAB C7". A cell without a position gives "LAB
    // A0".
    std::snprintf(text, sizeof text, "LAB %c%d", 'A' + (c->bme != nullptr ? c->bme->row : 1) - 1,
                  c->bme != nullptr ? c->bme->col : 0);
  } else if (c->rdfbits & 0x8000u) {
    std::snprintf(text, sizeof text, "EAB %c", 'A' + (c->bme != nullptr ? c->bme->row : 1) - 1);
  } else {
    std::snprintf(text, sizeof text, "pin %s", c->name);
  }
  return text;
}

const char* fit_get_single_pin_signal_destination_name(const fit_cell* c) {
  if (c->bme != nullptr && c->bme->oe_index != 0) return "I/O cell Output Enable";
  if (c->bme != nullptr && c->bme->ce_index != 0) return "I/O cell Clock Enable";
  return "I/O cell single-pin signal";
}

// Answers 1 unless a cell in the LAB that has no userpin itself is fed by one that has. A LAB with
// no such cells therefore also gives 1.
int fit_is_mux_user_error(int lab) {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (c->lab != lab || c->userpin != 0) continue;
    for (fit_cell** i = c->ilist; i != nullptr && *i != nullptr; ++i)
      if ((*i)->userpin != 0) return 0;
  }
  return 1;
}
