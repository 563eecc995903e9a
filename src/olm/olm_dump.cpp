// The device and design dumps, text files for those who tune the router:
// the loaded model with, for every node, the nodes it can drive; and every
// router cell with its attributes and the nodes it holds.  Each goes to the
// project directory as <base>.dmp, written in one call.

#include "genlib/ge_path.h"
#include "olm/olm_internal.h"

namespace {

// Output goes through the global dev_fp, which is set only between open_dump and close_dump. The
// exported olm_print functions end up here as well, so they too need an open dump.
void put(const char* text) { std::fputs(text, dev_fp); }

// The arguments reach fprintf unchanged, so their types must match the format, and a string must
// be a plain character pointer.
template <class... A>
void print(const char* format, A... args) {
  std::fprintf(dev_fp, format, args...);
}

// A PIA input the routing architecture defines (the table holds a record in
// every slot).
bool defined(const olm_pia_input* p) {
  // A valid element number of the right kind is not enough: the element's row, column and index
  // must also agree with the record's. The range test comes first because the number is then used
  // as an index.
  if (p->element < 0 || p->element >= olm_num_elements || olm_element_code(p->element) != OLM_PIA_INPUT) return false;
  const olm_maf_element* e = olm_element_list[p->element];
  return e->row == p->row && e->column == p->column && e->index == p->index;
}

// Leaves the full name in path, which the caller keeps and gives back to close_dump. The buffer
// must hold GE_PATH_SIZE characters.
void open_dump(const char* base_name, char* path) {
  ge_get_src_path(path, base_name, ".dmp");
  dev_fp = olm_open_file(path, "w");
}

void close_dump(const char* path) {
  std::FILE* f = dev_fp;
  // Cleared before the file is closed, so that dev_fp never refers to a closed file.
  dev_fp = nullptr;
  olm_close_file(f, path);
}

void dump_header() {
  print("number_of_rows %d\n", olm_number_of_rows);
  print("number_of_columns %d\n", olm_number_of_columns);
  print("number_of_labs %d\n", olm_number_of_labs);
  print("number_of_io_per_row %d\n", olm_number_of_io_per_row);
  print("number_of_io_per_column %d\n", olm_number_of_io_per_column);
  print("number_of_gv_per_column %d\n", olm_number_of_gv_per_column);
  print("number_of_gh_per_row %d\n", olm_number_of_gh_per_row);
  print("number_of_pia_per_lab %d\n", olm_number_of_pia_per_lab);
  print("pia_inputs_per_lab %d\n", olm_pia_inputs_per_lab);
  print("number_of_mcells_per_lab %d\n", olm_number_of_mcells_per_lab);
  print("number_of_inputs %d\n", olm_number_of_fast_inputs);
}

// One line per row line: its name, then the PIAs and PIA inputs it reaches, column by column, then
// its I/Os. The table entries are used without a null test, so the device must be loaded.
void dump_row_lines() {
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int i = 0; i < olm_number_of_gh_per_row; ++i) {
      const olm_gh* gh = olm_gh_array[r][i];
      olm_print_gh_name(gh);
      for (int c = 0; c < olm_number_of_columns; ++c) olm_print_pia_list(gh->pia[c]);
      for (int c = 0; c < olm_number_of_columns; ++c) olm_print_pia_input_list(gh->pia_inputs[c]);
      olm_print_io_list(gh->io);
      put("\n");
    }
}

// One line per column line, with the row lines it can drive, row by row, and then its I/Os.
void dump_column_lines() {
  for (int c = 0; c < olm_number_of_columns; ++c)
    for (int i = 0; i < olm_number_of_gv_per_column; ++i) {
      const olm_gv* gv = olm_gv_array[c][i];
      olm_print_gv_name(gv);
      for (int r = 0; r < olm_number_of_rows; ++r) olm_print_gh_list(gv->gh[r]);
      olm_print_io_list(gv->io);
      put("\n");
    }
}

void dump_mcells() {
  for (int l = 0; l < olm_number_of_labs; ++l)
    for (int i = 0; i < olm_number_of_mcells_per_lab; ++i) {
      const olm_mcell* m = olm_mcell_array[l][i];
      olm_print_mcell_name(m);
      olm_print_gh_list(m->gh);
      olm_print_gv_list(m->gv);
      put("\n");
    }
}

void dump_ios() {
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int i = 0; i < olm_number_of_io_per_row; ++i)
      if (const olm_io* io = olm_row_io_array[r][i]; io->vpin != 0) {
        olm_print_io_name(io);
        olm_print_gh_list(io->gh);
        put("\n");
      }
  for (int c = 0; c < olm_number_of_columns; ++c)
    for (int i = 0; i < olm_number_of_io_per_column; ++i)
      if (const olm_io* io = olm_column_io_array[c][i]; io->vpin != 0) {
        olm_print_io_name(io);
        olm_print_gv_list(io->gv);
        put("\n");
      }
  for (int i = 0; i < olm_number_of_fast_inputs; ++i)
    if (const olm_io* io = olm_fast_input_array[i]; io->vpin != 0) {
      olm_print_io_name(io);
      // A fast input keeps a separate list of row lines for each row, unlike the other I/Os with
      // their single list.
      for (int r = 0; r < olm_number_of_rows; ++r) olm_print_fast_gh_list(io->gh_by_row[r]);
      put("\n");
    }
}

void dump_peripheral_signals() {
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int i = 0; i < olm_number_of_gh_per_row; ++i) {
      const olm_gh* gh = olm_gh_array[r][i];
      // Row lines that feed no peripheral signal are passed over, so this section has fewer lines
      // than the first one.
      if (!olm_gh_feeds_periphery(gh)) continue;
      olm_print_gh_name(gh);
      for (const olm_peripheral_signal* s : gh->peripheral_signal)
        if (s != nullptr) olm_print_peripheral_name(s);
      put("\n");
    }
}

void dump_pia_inputs() {
  for (int l = 0; l < olm_number_of_labs; ++l)
    for (int i = 0; i < olm_pia_inputs_per_lab; ++i)
      if (const olm_pia_input* p = olm_pia_input_array[l][i]; defined(p)) {
        olm_print_pia_input_name(p);
        olm_print_pia_list(p->pias);
        put("\n");
      }
}

void print_label(const char* label) { print("%-20s", label); }

// A missing partner leaves the value blank but still ends the line, so the label appears for each
// cell.
void print_cell_number(const char* label, const olm_cell* other) {
  print_label(label);
  if (other != nullptr)
    print("%d\n", other->number);
  else
    put("\n");
}

// The presence flag is separate from the numbers because macrocells and I/Os are different types.
// The caller passes zeros for a missing node, and they are not printed.
void print_node_place(const char* label, bool present, int row, int column, int index) {
  print_label(label);
  if (present)
    print("%d %d %d\n", row, column, index);
  else
    put("\n");
}

// The list ends at its first null. Entries without a router cell, such as packing groups, are
// skipped without a trace in the output.
void print_fitter_list(fit_cell* const* list) {
  for (int k = 0; list != nullptr && list[k] != nullptr; ++k)
    if (const olm_cell* c = olm_cell_of(list[k])) print("%d ", c->number);
}

void print_peripheral_signals(const olm_cell* cell) {
  print_label("PERIPHERAL_SIGNALS");
  // Neither this return nor the end of the loops writes a line end; olm_print_cell begins its next
  // print with one.
  if (!cell->feeds_peripheral_signal) return;
  // Indexed by signal type, so the order of the words must follow the numbering of the types. A
  // word is written for each matching signal: a cell required by two clocks gives CLK twice.
  static const char* const kWords[OLM_PERIPHERAL_TYPES] = {"OE ", "CLK ", "CLR ", "CE "};
  for (int t = 0; t < OLM_PERIPHERAL_TYPES; ++t)
    for (int s = 0; s < MAX_PERIPHERAL_SIGNALS_PER_TYPE; ++s)
      if (const olm_peripheral_signal* p = olm_peripheral_signal_array[t][s]; p != nullptr && p->required_source == cell)
        put(kWords[t]);
}

void print_bad_mux_lab_list(const fit_cell* f) {
  // An entry packs the value into its upper 16 bits and the cause into its lowest 8: 0x00030004 is
  // value 3 with cause 4, printed as GH. The cast to unsigned before the shift keeps a set top bit
  // from making the value negative.
  auto value_of = [](std::int32_t entry) { return static_cast<unsigned>(static_cast<std::uint32_t>(entry) >> 16); };
  print("\n%-*s", 24, "BAD_MUX_LAB_LIST.VALUE");
  for (int k = 0; f->bad_mux_lab_list != nullptr && k < f->bad_mux_lab_list_size; ++k)
    if (const unsigned v = value_of(f->bad_mux_lab_list[k]); v != 0) print(" %-3d", static_cast<int>(v));
  print("\n%-*s", 24, "BAD_MUX_LAB_LIST.CAUSE");
  static const char* const kCauses[] = {nullptr, " POS", " OTH", " GV ", " GH ", " PIA"};
  for (int k = 0; f->bad_mux_lab_list != nullptr && k < f->bad_mux_lab_list_size; ++k) {
    const std::int32_t entry = f->bad_mux_lab_list[k];
    // Entries with value 0 are left out of both rows, and a value of up to three digits takes as
    // many characters as a cause, so each cause stands below its value.
    if (value_of(entry) == 0) continue;
    const int cause = entry & 0xFF;
    // Tested before the table is used: slot 0 holds no text and the last cause is 5.
    if (cause < 1 || cause > 5) olm_stop(OLM_I_VALUE, cause, "cause", __LINE__, OLM_DUMP);
    put(kCauses[cause]);
  }
}

}  // namespace

// ---- Names and lists ------------------------------------------------------------------------------
void olm_print_gh_name(const olm_gh* gh) { print("G%03dR%01d ", gh->index, gh->row); }
// The widths are minimums, padded with zeros: index 3 in column 12 gives V03C12. A larger number
// makes the name longer and is not cut off. The trailing blank separates the names in a list.
void olm_print_gv_name(const olm_gv* gv) { print("V%02dC%02d ", gv->index, gv->column); }
void olm_print_mcell_name(const olm_mcell* m) { print("M%02dR%01dC%02d ", m->index, m->row, m->column); }
void olm_print_pia_name(const olm_pia* p) { print("P%02dR%01dC%02d ", p->index, p->row, p->column); }
void olm_print_pia_input_name(const olm_pia_input* p) { print("PI%02dR%01dC%02d ", p->index, p->row, p->column); }

// Column and row I/Os both begin with O; the C or R after the index tells them apart. An unknown
// type stops the run.
void olm_print_io_name(const olm_io* io) {
  switch (io->io_type) {
    case OLM_COLUMN_IO_TYPE: return print("O%01dC%02d ", io->index, io->column);
    case OLM_ROW_IO_TYPE: return print("O%02dR%01d ", io->index, io->row);
    case OLM_FAST_INPUT_TYPE: return print("I%1d ", io->index);
    default: olm_stop(OLM_I_IO_TYPE);
  }
}

void olm_print_peripheral_name(const olm_peripheral_signal* s) {
  switch (s->type) {
    case OLM_PCLK: return print("CLK%1d ", s->index);
    case OLM_PCLR: return print("CLR%1d ", s->index);
    case OLM_POE: return print("OE%1d ", s->index);
    case OLM_PCE: return print("CE%1d ", s->index);
    default: olm_stop(OLM_I_PERIPHERAL_TYPE);
  }
}

void olm_print_io_list(olm_io* const* list) {
  // The list has a fixed number of slots and may have gaps, so a null is skipped and does not end
  // it. The other list printers below work the same way.
  for (int k = 0; k < MAX_IO_FED_BY_SOURCE; ++k)
    if (list[k] != nullptr && list[k]->vpin != 0) olm_print_io_name(list[k]);
}

void olm_print_pia_list(olm_pia* const* list) {
  for (int k = 0; k < OLM_PIAS_PER_COLUMN; ++k)
    if (list[k] != nullptr) olm_print_pia_name(list[k]);
}

void olm_print_pia_input_list(olm_pia_input* const* list) {
  for (int k = 0; k < OLM_PIAS_PER_COLUMN; ++k)
    if (list[k] != nullptr) olm_print_pia_input_name(list[k]);
}

void olm_print_gv_list(olm_gv* const* list) {
  for (int k = 0; k < MAX_GV_FED_BY_SOURCE; ++k)
    if (list[k] != nullptr) olm_print_gv_name(list[k]);
}

void olm_print_gh_list(olm_gh* const* list) {
  for (int k = 0; k < MAX_GH_FED_BY_SOURCE; ++k)
    if (list[k] != nullptr) olm_print_gh_name(list[k]);
}

// Reads MAX_GH_FED_BY_SOURCE slots as for any other list, so each row's list of a fast input must
// have that many.
void olm_print_fast_gh_list(olm_gh* const* list) { olm_print_gh_list(list); }

// ---- The dumps ------------------------------------------------------------------------------------
void olm_dump_device(const char* base_name) {
  // Comes before the file is opened, because the sections below go through the device tables
  // without testing for null.
  olm_check_device_loaded(OLM_DUMP);
  char path[GE_PATH_SIZE];
  open_dump(base_name, path);
  dump_header();
  dump_row_lines();
  dump_column_lines();
  dump_mcells();
  dump_ios();
  dump_peripheral_signals();
  dump_pia_inputs();
  close_dump(path);
}

// The PIAs are found by searching the whole device for those whose source is this cell, since no
// list of them is read from the cell. The cost for a design dump is therefore cells times PIAs.
void olm_print_pias(const olm_cell* cell) {
  print_label("PIAS");
  for (int l = 0; l < olm_number_of_labs; ++l)
    for (int i = 0; i < olm_number_of_pia_per_lab; ++i)
      if (const olm_pia* p = olm_pia_array[l][i]; p->source == cell) print("%d %d %d    ", p->row, p->column, p->index);
  put("\n");
}

void olm_print_cell(const olm_cell* cell) {
  const fit_cell* f = cell->fitter_cell;
  print("%-20s%s\n", "NAME", f->name != nullptr ? f->name : "");
  print("%-20s%d\n", "CELL", cell->number);
  print("%-20s%d\n", "PIN", f->pin);
  print("%-20s%s\n", "PLACED", f->bad_user_mux ? "NO" : "YES");
  print("%-20s%d\n", "FEEDS_GH", cell->feeds_gh);
  print("%-20s%d\n", "FEEDS_GV", cell->feeds_gv);
  print_label("TYPE");
  // The letters add up: a cell that is both input and output prints IO. B appears only for a
  // macrocell that is not also an output.
  if (cell->is_input) put("I");
  if (cell->is_output)
    put("O");
  else if (cell->is_mcell)
    put("B");
  print("\n%-20s%d\n", "LAB", cell->lab);
  print("%-20s%d\n", "ROW", cell->row);
  print("%-20s%d\n", "COLUMN", cell->column);
  print("%-20s%d\n", "WEIGHT", cell->weight);
  print("%-20s%d\n", "LABS_FED", cell->labs_fed);
  print_label("IO_ORIENTATION");
  put(cell->io_orientation == 1 ? "V\n" : cell->io_orientation == 2 ? "H\n" : "\n");
  const olm_mcell* m = cell->mcell;
  // The arguments are evaluated even when there is no macrocell, so each one needs its own null
  // test; the presence flag alone would not prevent the access.
  print_node_place("MCELL", m != nullptr, m != nullptr ? m->row : 0, m != nullptr ? m->column : 0,
                   m != nullptr ? m->index : 0);
  const olm_io* io = cell->io;
  print_node_place("IO", io != nullptr, io != nullptr ? io->row : 0, io != nullptr ? io->column : 0,
                   io != nullptr ? io->index : 0);
  olm_print_pias(cell);
  // This label is longer than the usual 20 characters, so it has a wider column of its own.
  print("%-*s%d\n", 25, "FEEDS_PERIPHERAL_SIGNAL", cell->feeds_peripheral_signal);
  print_peripheral_signals(cell);
  print("\n%-20s%d\n", "DUAL_FEEDBACK", cell->dual_feedback);
  print_cell_number("DUAL", cell->dual);
  print_cell_number("LENDER", cell->lender);
  print_cell_number("BORROWER", cell->borrower);
  print_cell_number("PERIPHERAL_OUTPUT", cell->peripheral_output);
  print_cell_number("OUTPUT_SOURCE", cell->output_source);
  print_label("ILIST");
  print_fitter_list(f->ilist);
  // The line end at the start closes the list printed before it, as the list printers write none.
  // The same holds for the other formats here that begin with one.
  print("\n%-20s", "OLIST");
  print_fitter_list(f->olist);
  print("\n%-20s", "LLIST");
  for (const std::int32_t* l = cell->llist; l != nullptr && *l >= 0; ++l) print("%d ", *l);
  print_bad_mux_lab_list(f);
  print("\n%-20s%d\n", "BLOCKED_BY_GV", cell->blocked_by_gv);
  print("%-20s%d\n", "BLOCKED_BY_GH", cell->blocked_by_gh);
  print("%-20s%d\n", "BLOCKED_BY_PIA", cell->blocked_by_pia);
  print("%-20s%d\n", "BLOCKED_BY_IO", cell->blocked_by_io);
  put("\n");
}

void olm_dump_design(const char* base_name) {
  olm_check_device_loaded(OLM_DUMP);
  char path[GE_PATH_SIZE];
  open_dump(base_name, path);
  // Without a cell list the loop does not run, and the dump is an empty file.
  for (int i = 0; olm_cell_list != nullptr && i < olm_number_of_cells; ++i) olm_print_cell(olm_cell_list[i]);
  close_dump(path);
}
