// One update operation per node kind: the node of routing element e is found
// in its table by the element's row, column (or LAB) and index, filled, and
// linked to the nodes the element can drive.  Every destination is found in
// its own table by its own coordinates.

#include <algorithm>
#include <vector>

#include "olm/olm_internal.h"

namespace {

// Does no range check, so the number has to be a valid element.
const olm_maf_element& element_of(int e) { return *olm_element_list[e]; }

// olm_element_code in line for the elements it accepts; any other goes to
// it, to be reported as it reports it.  The row lines alone have hundreds
// of thousands of destinations on a large part.
int code_of(int e) {
  if (e >= 0 && e < olm_num_elements) {
    const int type = olm_element_list[e]->element_type;
    // The type is an index into the type table, so it is checked as well as the element number.
    if (type >= 0 && type < olm_maf_header_read.element_types) return olm_element_type_array[type].type;
  }
  return olm_element_code(e);
}

// olm_row_col_to_lab in line likewise.
int lab_of(int row, int col) {
  // LABs are numbered row by row: with 10 columns, row 2 and column 3 give LAB 23.
  if (row >= 0 && row < olm_number_of_rows && col >= 0 && col < olm_number_of_columns)
    return row * olm_number_of_columns + col;
  return olm_row_col_to_lab(row, col);
}

// The destination elements of e, with their codes.
template <class F>
void each_destination(int e, F&& f) {
  const olm_maf_element& element = element_of(e);
  for (int k = 0; k < element.dest_count; ++k) {
    const int d = element.destinations[k];
    f(code_of(d), element_of(d));
  }
}

// Does not return, so code after a test such as `code != OLM_GH` can rely on the accepted kind.
// The line is passed in because __LINE__ here would name this function instead of the place that
// found the element.
[[noreturn]] void bad_destination(int code, int line) { olm_stop(OLM_I_VALUE, code, "type", line, OLM_DEV); }

// Called for each link into a row line, whether from a macrocell, a row I/O, a column line or a
// fast input. The maximum covers ordinary and fast lines together and is only raised here.
void count_gh_source(olm_gh* gh) {
  gh->number_of_sources += 1;
  if (olm_max_gh_node_sources < gh->number_of_sources) olm_max_gh_node_sources = gh->number_of_sources;
}

// Macrocells and column I/Os are the callers.
void count_gv_source(olm_gv* gv) {
  gv->number_of_sources += 1;
  if (olm_max_gv_node_sources < gv->number_of_sources) olm_max_gv_node_sources = gv->number_of_sources;
}

// The coordinates are tested before they index the table. The texts are written out by hand so
// that a report names gh_row and gh_index instead of the fields of `d`.
olm_gh* gh_at(const olm_maf_element& d) {
  if (!(d.row >= 0 && d.row < olm_number_of_rows)) olm_check_failed("gh_row >= 0 && gh_row < olm_number_of_rows", __LINE__, OLM_DEV);
  if (!(d.index >= 0 && d.index < olm_number_of_gh_per_row))
    olm_check_failed("gh_index >= 0 && gh_index < olm_number_of_gh_per_row", __LINE__, OLM_DEV);
  return olm_gh_array[d.row][d.index];
}

// Fast lines have their own table and their own count per row, so an index valid for an ordinary
// line may be out of range here.
olm_gh* fast_gh_at(const olm_maf_element& d) {
  if (!(d.row >= 0 && d.row < olm_number_of_rows)) olm_check_failed("gh_row >= 0 && gh_row < olm_number_of_rows", __LINE__, OLM_DEV);
  if (!(d.index >= 0 && d.index < olm_number_of_fast_gh_per_row))
    olm_check_failed("gh_index >= 0 && gh_index < olm_number_of_fast_gh_per_row", __LINE__, OLM_DEV);
  return olm_fast_gh_array[d.row][d.index];
}

// Column lines are found by column and index; the element's row is not looked at.
olm_gv* gv_at(const olm_maf_element& d) {
  if (!(d.column >= 0 && d.column < olm_number_of_columns))
    olm_check_failed("gv_column >= 0 && gv_column < olm_number_of_columns", __LINE__, OLM_DEV);
  if (!(d.index >= 0 && d.index < olm_number_of_gv_per_column))
    olm_check_failed("gv_index >= 0 && gv_index < olm_number_of_gv_per_column", __LINE__, OLM_DEV);
  return olm_gv_array[d.column][d.index];
}

olm_io* row_io_at(const olm_maf_element& d) {
  if (!(d.row >= 0 && d.row < olm_number_of_rows)) olm_check_failed("io_row >= 0 && io_row < olm_number_of_rows", __LINE__, OLM_DEV);
  if (!(d.index >= 0 && d.index < olm_number_of_io_per_row))
    olm_check_failed("io_index >= 0 && io_index < olm_number_of_io_per_row", __LINE__, OLM_DEV);
  return olm_row_io_array[d.row][d.index];
}

olm_io* column_io_at(const olm_maf_element& d) {
  if (!(d.column >= 0 && d.column < olm_number_of_columns))
    olm_check_failed("io_column >= 0 && io_column < olm_number_of_columns", __LINE__, OLM_DEV);
  if (!(d.index >= 0 && d.index < olm_number_of_io_per_column))
    olm_check_failed("io_index >= 0 && io_index < olm_number_of_io_per_column", __LINE__, OLM_DEV);
  return olm_column_io_array[d.column][d.index];
}

// lab_of deals with the row and column, so only the index is left to test here.
olm_pia* pia_at(const olm_maf_element& d) {
  const int lab = lab_of(d.row, d.column);
  if (!(d.index >= 0 && d.index < olm_number_of_pia_per_lab))
    olm_check_failed("pia_index >= 0 && pia_index < olm_number_of_pia_per_lab", __LINE__, OLM_DEV);
  return olm_pia_array[lab][d.index];
}

olm_pia_input* pia_input_at(const olm_maf_element& d) {
  const int lab = lab_of(d.row, d.column);
  if (!(d.index >= 0 && d.index < olm_pia_inputs_per_lab))
    olm_check_failed("pia_input_index >= 0 && pia_input_index < olm_pia_inputs_per_lab", __LINE__, OLM_DEV);
  return olm_pia_input_array[lab][d.index];
}

// Relies on the peripheral codes being consecutive: any code placed between these two would be
// taken for a peripheral signal.
bool is_peripheral(int code) { return code >= OLM_PCLK && code <= OLM_PCE; }

// Signals belong to no row or column, so the code picks the type and the element's index picks the
// signal within it.
olm_peripheral_signal* peripheral_at(int code, const olm_maf_element& d) {
  const int findex = d.index;
  OLM_CHECK(findex >= 0, OLM_DEV);
  OLM_CHECK(findex < MAX_PERIPHERAL_SIGNALS_PER_TYPE, OLM_DEV);
  return olm_peripheral_signal_array[olm_get_peripheral_signal_type_from_mux_type(code)][findex];
}

// Fills the first null slot and reports a failure when none is left: a two-slot array holding A
// takes B in its second slot, and a third node fails. Slots have to start out null. A node already
// present is not recognised, so updating the same element twice takes up further slots.
template <class T, std::size_t N>
void put_next(T* (&slots)[N], T* node, const char* check, int line) {
  for (T*& slot : slots)
    if (slot == nullptr) {
      slot = node;
      return;
    }
  olm_check_failed(check, line, OLM_DEV);
}

// The PIA node of each PIA element a row line has named while an
// olm_row_line_links lives (none yet: a null node), with the element's
// column; empty otherwise.
struct pia_link {
  olm_pia* pia;
  std::int32_t column;
};
// Indexed by element number and shared by all row lines, because many of them name the same PIA
// elements.
std::vector<pia_link> pia_links;

// A row line's destinations other than row lines; `fast` accepts PIAs and
// peripheral signals only.
void link_gh(olm_gh* gh, bool fast, int e) {
  const olm_maf_element& element = element_of(e);
  // Zero when no olm_row_line_links lives; each destination then takes the long way, with the same
  // result.
  const std::size_t known = pia_links.size();
  auto link_pia = [gh](int column, olm_pia* pia) { put_next(gh->pia[column], pia, "found", __LINE__); };
  for (int k = 0; k < element.dest_count; ++k) {
    const int dest = element.destinations[k];
    // A negative number becomes a huge unsigned one, fails this test and goes on to code_of, which
    // reports it.
    if (static_cast<std::size_t>(dest) < known) {
      const pia_link link = pia_links[static_cast<std::size_t>(dest)];
      // Only PIAs are stored, and only after pia_at has accepted their coordinates, so a hit can
      // skip the lookup of the code and the range checks.
      if (link.pia != nullptr) {
        link_pia(link.column, link.pia);
        continue;
      }
    }
    const int code = code_of(dest);
    const olm_maf_element& d = element_of(dest);
    if (code == OLM_PIA) {
      olm_pia* pia = pia_at(d);
      if (static_cast<std::size_t>(dest) < known) pia_links[static_cast<std::size_t>(dest)] = {pia, d.column};
      link_pia(d.column, pia);
    } else if (code == OLM_ROW_IO && !fast) {
      put_next(gh->io, row_io_at(d), "pin_index < MAX_IO_FED_BY_SOURCE", __LINE__);
    } else if (is_peripheral(code)) {
      olm_peripheral_signal* s = peripheral_at(code, d);
      put_next(gh->peripheral_signal, s, "pindex < MAX_PERIPHERAL_SIGNALS_FED_BY_SOURCE", __LINE__);
      // The signal takes its row from the line that feeds it; if several lines feed it, the last
      // one linked decides.
      s->row = gh->row;
    } else if (code == OLM_PIA_INPUT && !fast) {
      // The input is looked up first: that checks its row and column,
      // which then index the line's table.
      olm_pia_input* input = pia_input_at(d);
      put_next(gh->pia_inputs[d.column], input, "found", __LINE__);
      gh->uses_2x2 = 1;
    } else {
      bad_destination(code, __LINE__);
    }
  }
}

// The section of a line: -1 when it feeds PIAs in no column or in all,
// else the one section of the columns it feeds.
void set_section(olm_gh* gh) {
  // Take four columns in sections 0, 0, 1, 1. A line feeding columns 0 and 1 gets section 0; one
  // feeding all four gets -1; one feeding only columns 0 and 2 spans two sections without covering
  // the part and fails the final check. Only direct PIA links count, so a line that reaches just
  // PIA inputs gets -1.
  gh->section = -1;
  int fed = 0, sections_fed = 0;
  for (int c = 0; c < olm_number_of_columns; ++c) {
    if (gh->pia[c][0] == nullptr && gh->pia[c][1] == nullptr) continue;
    ++fed;
    if (fed == 1) {
      gh->section = olm_col_info[c].section;
      sections_fed = 1;
    } else if (olm_col_info[c].section != gh->section) {
      // Counts each column outside the first section, not distinct sections; the check below only
      // asks whether the result is 1.
      ++sections_fed;
    }
  }
  if (fed == 0 || fed == olm_number_of_columns) gh->section = -1;
  OLM_CHECK((sections_fed == 1) || (gh->section == -1), OLM_DEV);
}

void update_row_line(int e, bool fast) {
  const olm_maf_element& element = element_of(e);
  const int row = element.row, col = element.column, gh_index = element.index;
  OLM_CHECK(row >= 0, OLM_DEV);
  OLM_CHECK(row < olm_number_of_rows, OLM_DEV);
  // A row line runs along its whole row, so its element carries -1 as column.
  OLM_CHECK(col == -1, OLM_DEV);
  OLM_CHECK(gh_index >= 0, OLM_DEV);
  if (fast) {
    OLM_CHECK(gh_index < olm_number_of_fast_gh_per_row, OLM_DEV);
  } else {
    OLM_CHECK(gh_index < olm_number_of_gh_per_row, OLM_DEV);
  }
  olm_gh* gh = fast ? olm_fast_gh_array[row][gh_index] : olm_gh_array[row][gh_index];
  // Set before link_gh, which copies this row into the peripheral signals it links.
  gh->row = row;
  gh->column = col;
  gh->index = gh_index;
  gh->element = e;
  link_gh(gh, fast, e);
  // Has to follow link_gh, since it reads the PIA slots filled there.
  set_section(gh);
}

}  // namespace

// Links go both ways for row lines, so that a line also knows its macrocells; a column line only
// has its source counted.
void olm_update_mcell(int e) {
  const olm_maf_element& element = element_of(e);
  const int lab = olm_row_col_to_lab(element.row, element.column);
  OLM_CHECK(lab >= 0, OLM_DEV);
  OLM_CHECK(lab < olm_number_of_labs, OLM_DEV);
  const int mc_index = element.index;
  OLM_CHECK(mc_index >= 0, OLM_DEV);
  OLM_CHECK(mc_index < olm_number_of_mcells_per_lab, OLM_DEV);
  olm_mcell* mcell = olm_mcell_array[lab][mc_index];
  mcell->row = element.row;
  mcell->column = element.column;
  mcell->index = mc_index;
  mcell->element = e;
  each_destination(e, [&](int code, const olm_maf_element& d) {
    if (code == OLM_GH) {
      olm_gh* gh = gh_at(d);
      put_next(mcell->gh, gh, "mc_gh_index < MAX_GH_FED_BY_SOURCE", __LINE__);
      count_gh_source(gh);
      put_next(gh->mcell, mcell, "found", __LINE__);
      // Records the LAB that drives the line, only on parts with several rows and no half rows. If
      // macrocells of several LABs reach one line, the last one updated stays.
      if (!olm_has_half_rows() && olm_number_of_rows > 1) gh->lab = lab;
    } else if (code == OLM_GV) {
      olm_gv* gv = gv_at(d);
      put_next(mcell->gv, gv, "mc_gv_index < MAX_GV_FED_BY_SOURCE", __LINE__);
      count_gv_source(gv);
    } else {
      bad_destination(code, __LINE__);
    }
  });
}

void olm_update_pia(int e) {
  const olm_maf_element& element = element_of(e);
  const int lab = olm_row_col_to_lab(element.row, element.column);
  OLM_CHECK(lab >= 0, OLM_DEV);
  OLM_CHECK(lab < olm_number_of_labs, OLM_DEV);
  const int pia_index = element.index;
  OLM_CHECK(pia_index >= 0, OLM_DEV);
  OLM_CHECK(pia_index < olm_number_of_pia_per_lab, OLM_DEV);
  olm_pia* pia = olm_pia_array[lab][pia_index];
  pia->row = element.row;
  pia->column = element.column;
  pia->index = pia_index;
  pia->element = e;
  pia->lab = lab;
  // A PIA ends the path in this graph, so an element with destinations is an error.
  if (!(element.dest_count == 0)) olm_check_failed("element->dest_count == 0", __LINE__, OLM_DEV);
}

void olm_update_row_io(int e) {
  const olm_maf_element& element = element_of(e);
  const int row = element.row, column = element.column, row_io_index = element.index;
  OLM_CHECK(row >= 0, OLM_DEV);
  OLM_CHECK(row < olm_number_of_rows, OLM_DEV);
  OLM_CHECK(column == -1, OLM_DEV);
  OLM_CHECK(row_io_index >= 0, OLM_DEV);
  OLM_CHECK(row_io_index < olm_number_of_io_per_row, OLM_DEV);
  olm_io* io = olm_row_io_array[row][row_io_index];
  io->row = row;
  io->column = -1;
  io->index = row_io_index;
  io->element = e;
  io->io_type = OLM_ROW_IO_TYPE;
  each_destination(e, [&](int code, const olm_maf_element& d) {
    // Row I/Os can drive row lines and nothing else.
    if (code != OLM_GH) bad_destination(code, __LINE__);
    olm_gh* gh = gh_at(d);
    put_next(io->gh, gh, "io_gh_index < MAX_GH_FED_BY_SOURCE", __LINE__);
    count_gh_source(gh);
    // The flag makes each line count once for its row: two I/Os feeding the same line raise
    // input_gh_lines by 1. The row is read from the line's node, not from the element, so it has
    // to be set in the node by then.
    if (gh->input_line == 0) {
      gh->input_line = 1;
      olm_row_info[gh->row].input_gh_lines += 1;
    }
  });
}

void olm_update_column_io(int e) {
  const olm_maf_element& element = element_of(e);
  const int row = element.row, column = element.column, column_io_index = element.index;
  OLM_CHECK(row == -1, OLM_DEV);
  OLM_CHECK(column >= 0, OLM_DEV);
  OLM_CHECK(column < olm_number_of_columns, OLM_DEV);
  OLM_CHECK(column_io_index >= 0, OLM_DEV);
  OLM_CHECK(column_io_index < olm_number_of_io_per_column, OLM_DEV);
  olm_io* io = olm_column_io_array[column][column_io_index];
  io->row = -1;
  io->column = column;
  io->index = column_io_index;
  io->element = e;
  io->io_type = OLM_COLUMN_IO_TYPE;
  each_destination(e, [&](int code, const olm_maf_element& d) {
    if (code != OLM_GV) bad_destination(code, __LINE__);
    olm_gv* gv = gv_at(d);
    put_next(io->gv, gv, "io_gv_index < MAX_GV_FED_BY_SOURCE", __LINE__);
    // Marks the line as fed by an I/O; no count per column is kept, unlike for row lines.
    gv->input_line = 1;
    count_gv_source(gv);
  });
}

// One empty entry per element, so that any valid destination number can be looked up; a negative
// element count is taken as 0. The vector is shared by the whole file, so a second object created
// while one lives would reset it.
olm_row_line_links::olm_row_line_links() { pia_links.assign(static_cast<std::size_t>(std::max(olm_num_elements, 0)), {nullptr, 0}); }

// Emptying the vector turns the shortcut in link_gh off again, and shrink_to_fit asks for the
// memory back, which grows with the number of elements.
olm_row_line_links::~olm_row_line_links() {
  pia_links.clear();
  pia_links.shrink_to_fit();
}

void olm_update_gh(int e) { update_row_line(e, false); }
void olm_update_fast_gh(int e) { update_row_line(e, true); }

void olm_update_gv(int e) {
  const olm_maf_element& element = element_of(e);
  const int row = element.row, col = element.column, gv_index = element.index;
  OLM_CHECK(row == -1, OLM_DEV);
  OLM_CHECK(col >= 0, OLM_DEV);
  OLM_CHECK(col < olm_number_of_columns, OLM_DEV);
  OLM_CHECK(gv_index >= 0, OLM_DEV);
  OLM_CHECK(gv_index < olm_number_of_gv_per_column, OLM_DEV);
  olm_gv* gv = olm_gv_array[col][gv_index];
  gv->row = row;
  gv->column = col;
  gv->index = gv_index;
  gv->element = e;
  each_destination(e, [&](int code, const olm_maf_element& d) {
    if (code == OLM_COLUMN_IO) {
      put_next(gv->io, column_io_at(d), "pin_index < MAX_IO_FED_BY_SOURCE", __LINE__);
    } else if (code == OLM_GH) {
      // The row also indexes the column line's own table of row lines, which is kept per row, so a
      // line may fill up its slots in one row and still have room in another.
      const int gh_row = d.row;
      OLM_CHECK(gh_row >= 0, OLM_DEV);
      OLM_CHECK(gh_row < olm_number_of_rows, OLM_DEV);
      olm_gh* gh = gh_at(d);
      put_next(gv->gh[gh_row], gh, "gh_index[gh_row] < MAX_GH_FED_BY_SOURCE", __LINE__);
      // A column line counts as one more source of the row line but, unlike a macrocell, does not
      // set the line's LAB.
      count_gh_source(gh);
    } else {
      bad_destination(code, __LINE__);
    }
  });
}

void olm_update_peripheral_signal(int e) {
  const olm_maf_element& element = element_of(e);
  const int row = element.row, col = element.column, index = element.index;
  OLM_CHECK(row == -1, OLM_DEV);
  OLM_CHECK(col == -1, OLM_DEV);
  OLM_CHECK(index >= 0, OLM_DEV);
  OLM_CHECK(index < MAX_PERIPHERAL_SIGNALS_PER_TYPE, OLM_DEV);
  const int code = olm_element_code(e);
  olm_peripheral_signal* s = olm_peripheral_signal_array[olm_get_peripheral_signal_type_from_mux_type(code)][index];
  // The row is not written here: link_gh sets it when a row line feeds the signal, so updating the
  // signal afterwards does not lose it.
  s->column = col;
  s->index = index;
  s->element = e;
  s->type = code;
  s->mark = 1;
  // Like a PIA, a peripheral signal drives nothing further.
  if (!(element.dest_count == 0)) olm_check_failed("element->dest_count == 0", __LINE__, OLM_DEV);
}

// Fast inputs belong to no row or column and can feed ordinary row lines, fast row lines and
// peripheral signals.
void olm_update_fast_input(int e) {
  const olm_maf_element& element = element_of(e);
  const int row = element.row, column = element.column, index = element.index;
  OLM_CHECK(row == -1, OLM_DEV);
  OLM_CHECK(column == -1, OLM_DEV);
  OLM_CHECK(index >= 0, OLM_DEV);
  OLM_CHECK(index < olm_number_of_fast_inputs, OLM_DEV);
  olm_io* io = olm_fast_input_array[index];
  io->row = row;
  io->column = column;
  io->index = index;
  io->element = e;
  io->io_type = OLM_FAST_INPUT_TYPE;
  each_destination(e, [&](int code, const olm_maf_element& d) {
    if (code == OLM_GH || code == OLM_FAST_GH) {
      olm_gh* gh = code == OLM_GH ? gh_at(d) : fast_gh_at(d);
      // The lookup above has already checked d.row, which serves as an index here. Ordinary and
      // fast lines of a row share the same slots.
      put_next(io->gh_by_row[d.row], gh, "found", __LINE__);
      count_gh_source(gh);
    } else if (is_peripheral(code)) {
      put_next(io->peripheral_signal, peripheral_at(code, d), "pindex < MAX_PERIPHERAL_SIGNALS_FED_BY_SOURCE",
               __LINE__);
    } else {
      bad_destination(code, __LINE__);
    }
  });
}

void olm_update_pia_input(int e) {
  const olm_maf_element& element = element_of(e);
  const int lab = olm_row_col_to_lab(element.row, element.column);
  OLM_CHECK(lab >= 0, OLM_DEV);
  OLM_CHECK(lab < olm_number_of_labs, OLM_DEV);
  const int pia_input_index = element.index;
  OLM_CHECK(pia_input_index >= 0, OLM_DEV);
  OLM_CHECK(pia_input_index < olm_pia_inputs_per_lab, OLM_DEV);
  olm_pia_input* in = olm_pia_input_array[lab][pia_input_index];
  in->row = element.row;
  in->column = element.column;
  in->index = pia_input_index;
  in->element = e;
  in->lab = lab;
  each_destination(e, [&](int code, const olm_maf_element& d) {
    if (code != OLM_PIA) bad_destination(code, __LINE__);
    // The PIA is found by its own LAB and index, not by the LAB of this input.
    put_next(in->pias, pia_at(d), "found", __LINE__);
  });
}
