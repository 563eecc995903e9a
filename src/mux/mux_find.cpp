// The routing elements behind virtual pins, their chain neighbours, the
// destination class of each routing code and the clearing of trace marks.

#include "mux/mux_internal.h"

namespace {

// Virtual pins count from 1 to VPNum inclusive; 0 is MUX_NULL_VPIN and fails here, as does any
// call before mux_ddf is set.
const ddf_vp& vp_of(int vpin) {
  MUX_CHECK(mux_ddf != NULL, "muxutil.h");
  MUX_CHECK(vpin > 0, "muxutil.h");
  MUX_CHECK(vpin <= mux_ddf->hdr.VPNum, "muxutil.h");
  return mux_ddf->vp[vpin];
}

MUX_ROUTING_ELEMENT_CLASS* cell_element(const MUX_ELEMENT_TYPE_CLASS* type, int vpin, const char* what) {
  const ddf_vp& p = vp_of(vpin);
  MUX_ROUTING_ELEMENT_CLASS* element = nullptr;
  // The range is asked first because get_element fails a check on a bad location. A missing type,
  // a location out of range and an empty slot thus all end in the one error below, which carries
  // the caller's text.
  if (type != nullptr && const_cast<MUX_ELEMENT_TYPE_CLASS*>(type)->location_in_range(p.cell_row, p.cell_col, p.cell_index))
    element = const_cast<MUX_ELEMENT_TYPE_CLASS*>(type)->get_element(p.cell_row, p.cell_col, p.cell_index);
  if (element == nullptr) mux_internal_error(MUX_I_CHECK, what, __LINE__, "muxutil.C");
  return element;
}

}  // namespace

MUX_ROUTING_ELEMENT_CLASS* mux_find_io(int vpin) {
  const ddf_vp& p = vp_of(vpin);
  // Pins without the input bit have no element here, so callers must expect null; for input pins a
  // missing element is an error.
  if (!(p.mask & GE_VP_INPUT)) return nullptr;
  const int r = p.row, c = p.col, index = p.periph_index;
  int code = 0, group = 0;
  // The -1 coordinate tells the pin kind: row 3, column -1 is a row pin in group 3; row -1, column
  // 5 is a column pin in group 5; both -1 is a dedicated input, looked up with group 0.
  if (r >= 0 && c == -1) {
    code = DB_MT_HIO;
    group = r;
  } else if (r == -1 && c >= 0) {
    code = DB_MT_VIO;
    group = c;
  } else if (r == -1 && c == -1) {
    code = DB_MT_FAST_INPUT;
  } else {
    mux_internal_error(MUX_I_STATE, "muxutil.C", __LINE__, "illegal pin information");
  }
  MUX_ROUTING_ELEMENT_CLASS* io = nullptr;
  MUX_CHECK(mux_element_type_list != NULL, "muxlist.h");
  // Several types may share a code and cover different ranges, so group and index are matched too.
  // The loop does not stop at a match: if two types cover the pin, the later one in the list
  // decides.
  for (int t = 0; t < mux_element_type_list->size(); ++t) {
    MUX_ELEMENT_TYPE_CLASS* type = mux_element_type_list->array[t];
    if (type->type == code && group >= type->min_group && group <= type->max_group && index >= type->min_index &&
        index <= type->max_index)
      io = type->get_element(r, c, index);
  }
  MUX_CHECK(io != NULL, "muxutil.C");
  return io;
}

MUX_ROUTING_ELEMENT_CLASS* mux_find_mcell(int vpin) {
  return cell_element(mux_device_info.get_mcell_element_type(), vpin, "mcell != NULL");
}
MUX_ROUTING_ELEMENT_CLASS* mux_get_mcell_from_vpin(int vpin) { return mux_find_mcell(vpin); }
MUX_ROUTING_ELEMENT_CLASS* mux_find_ram_bit(int vpin) {
  return cell_element(mux_device_info.get_ram_bit_element_type(), vpin, "ram_bit != NULL");
}

// The element must already be mapped to a virtual pin, as vp_of rejects 0. A lender below 1 means
// the chain has no neighbour on that side, and the result is null.
MUX_ROUTING_ELEMENT_CLASS* mux_get_mcell_lender(const MUX_ROUTING_ELEMENT_CLASS* element) {
  const int v = vp_of(element->vpin).lender_vpin;
  return v < 1 ? nullptr : mux_get_mcell_from_vpin(v);
}
MUX_ROUTING_ELEMENT_CLASS* mux_get_mcell_borrower(const MUX_ROUTING_ELEMENT_CLASS* element) {
  const int v = vp_of(element->vpin).borrower_vpin;
  return v < 1 ? nullptr : mux_get_mcell_from_vpin(v);
}

// The results are single bits, so classes can be combined in a mask; 0 marks a code that is no
// destination. PIA and PIA_INPUT trade places: exactly one of them counts as MUX_DEST_PIA,
// depending on whether the device ignores its 2x2 muxes.
int mux_get_destination_type_from_type(int code) {
  switch (code) {
    case DB_MT_PIA: return mux_device_ignores_2x2_muxes() ? 0 : MUX_DEST_PIA;
    case DB_MT_RAM_PIA: return MUX_DEST_RAM_PIA;
    case DB_MT_HIO: case DB_MT_VIO: return MUX_DEST_IO;
    case DB_MT_PERIPHERAL_CLK: return MUX_DEST_PCLK;
    case DB_MT_PERIPHERAL_CLR: return MUX_DEST_PCLR;
    case DB_MT_PERIPHERAL_OE: return MUX_DEST_POE;
    case DB_MT_PERIPHERAL_CE: return MUX_DEST_PCE;
    case DB_MT_PIA_INPUT: return mux_device_ignores_2x2_muxes() ? MUX_DEST_PIA : 0;
    case DB_MT_SINGLE_PIN_OE: return MUX_DEST_SPOE;
    case DB_MT_SINGLE_PIN_CE: return MUX_DEST_SPCE;
    default: return 0;
  }
}

// Resets just the elements in the given list, so a trace must have listed each element it marked.
void mux_clear_all_routing_element_traced_flags(const MUX_ROUTING_ELEMENT_LIST_CLASS* list) {
  MUX_CHECK(list != NULL, "muxlist.h");
  for (int i = 0; i < list->list_size; ++i) list->array[i]->traced = 0;
}

int mux_physical_lab_of_fitter_lab(int fitter_lab) {
  MUX_CHECK(mux_ddf != NULL, "muxutil.C");
  // Fitter LABs count from 0, so lab_count itself is already out of range.
  MUX_CHECK(fitter_lab >= 0 && fitter_lab < mux_ddf->lab_count, "muxutil.C");
  return mux_ddf->lab_tab[fitter_lab].value;
}
