// After a row/column fit has told what ran short: where another fit option
// could take the design, says so once a fit.  A part of the same family
// in the default list that has more of the lines that ran short, as many
// logic cells and pins as the design needs, is named (the smallest such
// part); failing that, a fit under the NORMAL or CUSTOM setting hears of
// the ADVANCED setting, whose try-harder table fills the rows less.

#include <string>
#include <vector>

#include "cmpw/cmp_options.h"
#include "fitter/fit_internal.h"
#include "genlib/app/ge_maf.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_part.h"

namespace {

bool told = false;

// What a part offers: its logic cells, I/O pins and the routing figures of
// its architecture header.
struct Offer {
  std::string name;
  int cells = 0, pins = 0, column_lines = 0, row_lines = 0, lab_inputs = 0;
};

bool offer_of(const char* part, Offer* out) {
  ddf d{};
  if (ge_open_ddf(&d, part) == nullptr) return false;
  out->name = part;
  out->cells = d.hdr.TotalMC;
  out->pins = d.hdr.IONum + d.hdr.TotalDINum;
  out->lab_inputs = d.hdr.MaxLABIn;
  ge_close_ddf(&d);
  maf_record maf{};
  const bool read = ge_open_maf(&maf, part, 0, 1) != 0;
  if (read) {
    out->column_lines = ge_maf_gv_per_column(&maf);
    out->row_lines = ge_maf_gh_per_row(&maf);
  }
  ge_close_maf(&maf);
  return read;
}

// The design's logic cells and pins.
void design_needs(int* cells, int* pins) {
  *cells = *pins = 0;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p)
    ++*(fit_is_pin_cell(*p) ? pins : cells);
}

// The figure of a resource kind a part offers.
int figure(const Offer& o, fit_short_kind kind) {
  switch (kind) {
    case FIT_SHORT_COLUMN_LINES: return o.column_lines;
    case FIT_SHORT_ROW_LINES: return o.row_lines;
    case FIT_SHORT_LAB_INPUTS: return o.lab_inputs;
    case FIT_SHORT_PINS: return o.pins;
  }
  return 0;
}

const char* word(fit_short_kind kind) {
  switch (kind) {
    case FIT_SHORT_COLUMN_LINES: return "column lines a column";
    case FIT_SHORT_ROW_LINES: return "row lines a row";
    case FIT_SHORT_LAB_INPUTS: return "LAB inputs";
    case FIT_SHORT_PINS: return "pins";
  }
  return "";
}

// The smallest part of the family that offers more of the first kind that
// ran short and takes the design; false when none does.
bool larger_part(unsigned kinds, Offer* found, fit_short_kind* which) {
  Offer here;
  if (!offer_of(fit_part_name, &here)) return false;
  int cells = 0, pins = 0;
  design_needs(&cells, &pins);
  part_info* table = nullptr;
  const int count = ge_get_part_info_pointer(&table) ? ge_get_number_of_parts() : 0;
  const int own = ge_part_id_of_part_name(fit_part_name);
  if (table == nullptr || own <= 0 || own > count) return false;
  const int code = table[own].family_code;  // the table is indexed by part id
  bool any = false;
  for (int id = ge_find_next_part_id(0, GE_PARTS_IN_DEFAULT_LIST, code); id != 0;
       id = ge_find_next_part_id(id, GE_PARTS_IN_DEFAULT_LIST, code)) {
    const char* name = table[id].part_name;
    if (std::string(name) == fit_part_name) continue;
    Offer o;
    if (!offer_of(name, &o) || o.cells < cells || o.pins < pins) continue;
    for (fit_short_kind k : {FIT_SHORT_COLUMN_LINES, FIT_SHORT_ROW_LINES, FIT_SHORT_LAB_INPUTS, FIT_SHORT_PINS}) {
      if ((kinds & k) == 0 || figure(o, k) <= figure(here, k)) continue;
      if (!any || o.cells < found->cells) {
        *found = o;
        *which = k;
        any = true;
      }
      break;
    }
  }
  return any;
}

}  // namespace

void fit_bme_hint_start_fit() { told = false; }

void fit_bme_hint_tell(unsigned kinds) {
  if (told || kinds == 0 || fit_print_flag == 0 || fit_print_flag > 2) return;
  told = true;
  Offer part;
  fit_short_kind which = FIT_SHORT_COLUMN_LINES;
  if (larger_part(kinds, &part, &which)) {
    Offer here;
    offer_of(fit_part_name, &here);
    fit_msg(FIT_M_LARGER_PART, part.name.c_str(), word(which), figure(part, which), figure(here, which));
    return;
  }
  if (cmp_get_fitter_setting() != CMP_FITTER_ADVANCED) fit_msg(FIT_M_ADVANCED_SETTING);
}
