// Cell destinations: the places a router cell's signal must reach (LAB
// inputs, an output pin, a peripheral signal, RAM inputs, a single-pin
// signal), which elements serve them, their routing order, their failure
// entries and the row-feed flags the LAB placement reads.

#include "mux/mux_internal.h"

namespace {

// Tells the router where a cell's signal has to arrive. For each kind of destination,
// might_be_reached_by_element is the coarse test that lets a search drop an element early, and
// is_valid_cell_dest is the exact test that an element serves the destination. get_weight feeds
// routing_order_compare, and set_feeds_row marks which rows a cell feeds and whether from the same
// section. LAB and RAM input destinations also keep shared counts in mux_lab_info and
// mux_row_info, raised on construction and lowered on destruction, so those tables must be set up
// first.
constexpr const char* kUnit = "muxdest";

// The same bit as in MUX_DEVICE_HAS_TWO_HALVES. Without device data the mask is 0 and the device
// counts as having no sections.
bool device_has_sections() { return (mux_part_mask() & 0x4000000u) != 0; }
int section_of_column(int column) { return mux_column_info[column].section; }

// The column the cell's signal leaves from: its fixed element's, else its own.
int source_column(MUX_CELL_CLASS* cell) {
  if (MUX_ROUTING_ELEMENT_CLASS* fixed = cell->get_fixed_position(); fixed != nullptr) return fixed->column;
  return cell->column;
}

void check_lab(int lab) {
  MUX_CHECK(lab >= 0, "muxutil.h");
  MUX_CHECK(lab < mux_number_of_labs, "muxutil.h");
}

// used_as counts from 1, so 1 selects names[0] and 8 selects names[7].
const char* used_as_name(int used_as, const char* const (&names)[8]) {
  if (used_as < 1 || used_as > 8) mux_internal_error(MUX_I_VALUE, used_as, "this->used_as", __LINE__, kUnit);
  return names[used_as - 1];
}

}  // namespace

// ---- Base --------------------------------------------------------------------------------------
void MUX_CELL_DESTINATION_CLASS::set_routing_element(MUX_ROUTING_ELEMENT_CLASS* routing_element_arg) {
  MUX_CHECK(routing_element_arg != NULL, kUnit);
  // An element can't be replaced directly: clear_routing_element has to come first, so each undo
  // record covers one change between null and an element.
  MUX_CHECK(this->routing_element == NULL, kUnit);
  routing_element = routing_element_arg;
  mux_record_undo(MUX_UNDO_SET_ROUTING_ELEMENT, this, routing_element_arg);
}

void MUX_CELL_DESTINATION_CLASS::clear_routing_element() {
  MUX_CHECK(this->routing_element != NULL, kUnit);
  // Kept aside because the undo record needs the element that the next line drops.
  MUX_ROUTING_ELEMENT_CLASS* const was = routing_element;
  routing_element = nullptr;
  mux_record_undo(MUX_UNDO_CLEAR_ROUTING_ELEMENT, this, was);
}

// Compares in the form qsort expects, with arguments that point to pointers. Heavier destinations
// come first, and equal weights fall back to the lower dest_index, so the order doesn't depend on
// how the sort treats ties.
int MUX_CELL_DESTINATION_CLASS::routing_order_compare(const void* a, const void* b) {
  const auto* x = *static_cast<MUX_CELL_DESTINATION_CLASS* const*>(a);
  const auto* y = *static_cast<MUX_CELL_DESTINATION_CLASS* const*>(b);
  const int wx = x->get_weight(), wy = y->get_weight();
  if (wx != wy) return wx > wy ? -1 : 1;
  if (x->dest_index != y->dest_index) return x->dest_index < y->dest_index ? -1 : 1;
  return 0;
}

// Moving to another LAB makes sense for LAB inputs alone, which override this; on another kind of
// destination the call is an internal error.
void MUX_CELL_DESTINATION_CLASS::reset_lab(int) {
  mux_internal_error(MUX_I_STATE, kUnit, __LINE__, "improper call to reset_lab()");
}

// ---- LAB inputs --------------------------------------------------------------------------------
MUX_PIA_CELL_DESTINATION_CLASS::MUX_PIA_CELL_DESTINATION_CLASS(MUX_CELL_CLASS* cell_arg, int index,
                                                               int lab_arg)
    : MUX_CELL_DESTINATION_CLASS(cell_arg, index), lab(lab_arg) {
  // The range is checked before lab is used as an index into the counts.
  check_lab(lab);
  ++mux_lab_info[lab].pia_destinations;
}

MUX_PIA_CELL_DESTINATION_CLASS::~MUX_PIA_CELL_DESTINATION_CLASS() {
  // The table may already be gone when destinations are destroyed, hence the null test.
  if (lab >= 0 && lab < mux_number_of_labs && mux_lab_info != nullptr) --mux_lab_info[lab].pia_destinations;
}

int MUX_PIA_CELL_DESTINATION_CLASS::is_valid_cell_dest(const MUX_ROUTING_ELEMENT_CLASS* element) const {
  return (element->destination_type & MUX_DEST_PIA) != 0 && element->lab == lab;
}

int MUX_PIA_CELL_DESTINATION_CLASS::might_be_reached_by_element(const MUX_ROUTING_ELEMENT_CLASS* element,
                                                                int steps) const {
  // Compares against a range of LABs kept per number of steps. A range can span LABs that the
  // element doesn't reach, so a yes here is a maybe, while a no is final: with 3 to 9, LAB 5
  // passes and LAB 10 is dropped.
  return element->min_pia_lab[steps] <= lab && lab <= element->max_pia_lab[steps];
}

// A full LAB refuses a destination only if more destinations want it than it has inputs. With 20
// inputs all used, 23 destinations give 0; with 18 destinations there should be room, so the odd
// count is logged and the router goes on.
int MUX_PIA_CELL_DESTINATION_CLASS::precheck(const MUX_ROUTING_ELEMENT_CLASS*) const {
  const int per_lab = mux_device_info.get_pia_per_lab();
  if (mux_lab_info[lab].pia_used < per_lab) return 1;
  if (mux_lab_info[lab].pia_destinations > per_lab) return 0;
  mux_debug_message("mux_lab_info[%d].pia_used >= %d", lab, per_lab);
  return 1;
}

// Gives the LAB in the fitter's numbering, which differs from the router's index from 0.
int MUX_PIA_CELL_DESTINATION_CLASS::get_bad_mux_lab_list_value() const {
  return mux_lab_info[lab].fitter_lab;
}

// Reverses row * columns + column: on a device of 10 columns, LAB 25 lies in row 2, and get_column
// gives 5.
int MUX_PIA_CELL_DESTINATION_CLASS::get_row() const {
  check_lab(lab);
  return lab / mux_number_of_columns;
}

int MUX_PIA_CELL_DESTINATION_CLASS::get_column() const {
  check_lab(lab);
  return lab % mux_number_of_columns;
}

void MUX_PIA_CELL_DESTINATION_CLASS::reset_lab(int lab_arg) {
  MUX_CHECK(this->lab != MUX_NULL_LAB, kUnit);
  MUX_CHECK(lab_arg >= 0, kUnit);
  MUX_CHECK(lab_arg < mux_number_of_labs, kUnit);
  lab = lab_arg;
}

void MUX_PIA_CELL_DESTINATION_CLASS::dump_name(std::FILE* file) const { std::fprintf(file, "LAB %d", lab); }

// Sets bits in the destination row's entry: 4 and 8 say that section 0 or section 1 of the row is
// fed, 1 that the feed stays within its section, 2 that it crosses or that sections don't apply.
// Bits are added and none cleared, so the result gathers all of a cell's destinations.
void MUX_PIA_CELL_DESTINATION_CLASS::set_feeds_row(int* feeds_row) const {
  const int row = get_row(), column = get_column();
  const bool sections = device_has_sections();
  if (sections) {
    const int dest_section = section_of_column(column);
    if (dest_section == 0) {
      feeds_row[row] |= 4;
    } else {
      if (dest_section != 1) cell->cell_check_failed("dest_section == 1", __LINE__, kUnit);
      feeds_row[row] |= 8;
    }
  }
  const int from = source_column(cell);
  if (from != -1) {
    feeds_row[row] |= sections && section_of_column(from) == section_of_column(column) ? 1 : 2;
  } else if (sections && cell->cell_type != MUX_CELL_RAM_BIT) {
    // The source has no column yet. As long as the row's destinations lie in one section, the cell
    // could still be placed in it, so bit 1 is set. Once both are fed, one must be crossed: a
    // destination in section 0 gives 4 + 1, and a second in section 1 adds 8 and then 2, which
    // makes 15.
    feeds_row[row] |= (feeds_row[row] & 12) == 12 ? 2 : 1;
  } else {
    feeds_row[row] |= 2;
  }
}

// A feed within one section weighs 2, any other 4. An unplaced source counts as the heavier case.
int MUX_PIA_CELL_DESTINATION_CLASS::get_weight() const {
  if (cell->column == -1) return 4;
  return device_has_sections() && section_of_column(get_column()) == section_of_column(cell->column) ? 2 : 4;
}

// ---- Output pin --------------------------------------------------------------------------------
MUX_ROUTING_ELEMENT_CLASS* MUX_OUTPUT_CELL_DESTINATION_CLASS::fixed_pin() const {
  // Null as long as the output cell has no fixed position; the methods below then answer with -1,
  // the lowest weight or no flag.
  return output_cell->get_fixed_position();
}

int MUX_OUTPUT_CELL_DESTINATION_CLASS::is_valid_cell_dest(const MUX_ROUTING_ELEMENT_CLASS* element) const {
  // The element must be of the I/O kind and also be acceptable to the output cell itself. The cast
  // is there because that precheck takes a non-const element.
  return (element->destination_type & MUX_DEST_IO) != 0 &&
         output_cell->routing_element_precheck(const_cast<MUX_ROUTING_ELEMENT_CLASS*>(element)) != 0;
}

int MUX_OUTPUT_CELL_DESTINATION_CLASS::might_be_reached_by_element(const MUX_ROUTING_ELEMENT_CLASS* element,
                                                                   int) const {
  return (element->reachable_destination_type & MUX_DEST_IO) != 0;
}

int MUX_OUTPUT_CELL_DESTINATION_CLASS::get_row() const {
  const MUX_ROUTING_ELEMENT_CLASS* fixed = fixed_pin();
  return fixed != nullptr ? fixed->row : -1;
}

int MUX_OUTPUT_CELL_DESTINATION_CLASS::get_column() const {
  const MUX_ROUTING_ELEMENT_CLASS* fixed = fixed_pin();
  return fixed != nullptr ? fixed->column : -1;
}

void MUX_OUTPUT_CELL_DESTINATION_CLASS::dump_name(std::FILE* file) const { std::fputs("IO", file); }

void MUX_OUTPUT_CELL_DESTINATION_CLASS::set_feeds_row(int* feeds_row) const {
  const MUX_ROUTING_ELEMENT_CLASS* fixed = fixed_pin();
  // A pin that isn't fixed has no row yet, so it marks none.
  if (fixed == nullptr || fixed->row == -1) return;
  // All three conditions are needed for bit 1. An unplaced cell or a device without sections gives
  // bit 2.
  const bool same = cell->column != -1 && device_has_sections() &&
                    section_of_column(cell->column) == mux_pin_section_via_hh(fixed->vpin);
  feeds_row[fixed->row] |= same ? 1 : 2;
}

// With routing_order_compare, a fixed column pin (6) is routed first, then a fixed row pin outside
// the cell's section (4), then one inside it (2). An output that isn't fixed weighs 1 and comes
// last.
int MUX_OUTPUT_CELL_DESTINATION_CLASS::get_weight() const {
  const MUX_ROUTING_ELEMENT_CLASS* fixed = fixed_pin();
  if (fixed == nullptr) return 1;
  if (fixed->is_type(DB_MT_VIO)) return 6;
  if (!fixed->is_type(DB_MT_HIO)) return 1;
  if (cell->column == -1) return 4;
  return device_has_sections() && section_of_column(cell->column) == mux_pin_section_via_hh(fixed->vpin) ? 2
                                                                                                         : 4;
}

// ---- Peripheral signal -------------------------------------------------------------------------
int MUX_PERIPHERAL_SIGNAL_CELL_DESTINATION_CLASS::is_valid_cell_dest(
    const MUX_ROUTING_ELEMENT_CLASS* element) const {
  // One shared bit is enough, since an element's destination_type can combine several peripheral
  // kinds.
  return (element->destination_type & dest_type) != 0;
}

int MUX_PERIPHERAL_SIGNAL_CELL_DESTINATION_CLASS::might_be_reached_by_element(
    const MUX_ROUTING_ELEMENT_CLASS* element, int) const {
  return (element->reachable_destination_type & dest_type) != 0;
}

void MUX_PERIPHERAL_SIGNAL_CELL_DESTINATION_CLASS::dump_name(std::FILE* file) const {
  static const char* const names[8] = {"POE+", "POE-", "PCLK+", "PCLK-", "PCLR+", "PCLR-", "PCE+", "PCE-"};
  std::fputs(used_as_name(used_as, names), file);
}

// ---- RAM inputs --------------------------------------------------------------------------------
MUX_RAM_PIA_CELL_DESTINATION_CLASS::MUX_RAM_PIA_CELL_DESTINATION_CLASS(MUX_CELL_CLASS* cell_arg, int index,
                                                                       int row_arg)
    : MUX_CELL_DESTINATION_CLASS(cell_arg, index), row(row_arg) {
  MUX_CHECK(row >= 0, "muxutil.h");
  MUX_CHECK(row < mux_number_of_rows, "muxutil.h");
  ++mux_row_info[row].ram_pia_destinations;
}

MUX_RAM_PIA_CELL_DESTINATION_CLASS::~MUX_RAM_PIA_CELL_DESTINATION_CLASS() {
  // Mirrors the constructor's count, with the same guard for a table already released.
  if (row >= 0 && row < mux_number_of_rows && mux_row_info != nullptr)
    --mux_row_info[row].ram_pia_destinations;
}

int MUX_RAM_PIA_CELL_DESTINATION_CLASS::is_valid_cell_dest(const MUX_ROUTING_ELEMENT_CLASS* element) const {
  return (element->destination_type & MUX_DEST_RAM_PIA) != 0 && element->row == row;
}

// The same range test as for LAB inputs, but over rows.
int MUX_RAM_PIA_CELL_DESTINATION_CLASS::might_be_reached_by_element(const MUX_ROUTING_ELEMENT_CLASS* element,
                                                                    int steps) const {
  return element->min_ram_pia_row[steps] <= row && row <= element->max_ram_pia_row[steps];
}

void MUX_RAM_PIA_CELL_DESTINATION_CLASS::dump_name(std::FILE* file) const {
  std::fprintf(file, "RAM %d", row);
}

void MUX_RAM_PIA_CELL_DESTINATION_CLASS::set_feeds_row(int* feeds_row) const {
  const int from = source_column(cell);
  // Unlike a LAB input, a RAM input marks nothing while the source column is unknown.
  if (from == -1) return;
  feeds_row[row] |= section_of_column(from) == mux_ram_section_via_hh() ? 1 : 2;
}

// ---- Single-pin signal -------------------------------------------------------------------------
MUX_SINGLE_PIN_SIGNAL_CELL_DESTINATION_CLASS::MUX_SINGLE_PIN_SIGNAL_CELL_DESTINATION_CLASS(
    MUX_CELL_CLASS* cell_arg, int index_arg, int dest_type_arg, int used_as_arg, int vpin)
    : MUX_CELL_DESTINATION_CLASS(cell_arg, index_arg), dest_type(dest_type_arg), used_as(used_as_arg) {
  // Virtual pins count from 1 up to and including VPNum. The pin's row, column and peripheral
  // index are copied here, so later tests don't go back to the device data.
  MUX_CHECK(mux_ddf != NULL, kUnit);
  MUX_CHECK(vpin > 0, kUnit);
  MUX_CHECK(vpin <= mux_ddf->hdr.VPNum, kUnit);
  const ddf_vp& p = mux_ddf->vp[vpin];
  row = p.row;
  column = p.col;
  index = p.periph_index;
}

int MUX_SINGLE_PIN_SIGNAL_CELL_DESTINATION_CLASS::is_valid_cell_dest(
    const MUX_ROUTING_ELEMENT_CLASS* element) const {
  // Position and index must match as well as the kind, because the signal belongs to one
  // particular pin.
  return (element->destination_type & dest_type) != 0 && element->row == row && element->column == column &&
         element->index == index;
}

int MUX_SINGLE_PIN_SIGNAL_CELL_DESTINATION_CLASS::might_be_reached_by_element(
    const MUX_ROUTING_ELEMENT_CLASS* element, int) const {
  // Looks at the kind alone and not at the place, so a yes may still lead to another pin's
  // element.
  return (element->reachable_destination_type & dest_type) != 0;
}

void MUX_SINGLE_PIN_SIGNAL_CELL_DESTINATION_CLASS::dump_name(std::FILE* file) const {
  static const char* const names[8] = {"IOOE+",  "IOOE-",  "IOCLK+", "IOCLK-",
                                       "IOCLR+", "IOCLR-", "IOCE+",  "IOCE-"};
  std::fputs(used_as_name(used_as, names), file);
}

void MUX_SINGLE_PIN_SIGNAL_CELL_DESTINATION_CLASS::set_feeds_row(int* feeds_row) const {
  // Marked with bit 2 whatever the source's section is. A pin without a row is left out, since -1
  // would index before the array.
  if (row != -1) feeds_row[row] |= 2;
}
