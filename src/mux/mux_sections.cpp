// The column section whose half-row lines feed a pin or the RAM blocks, for
// the router's own use (the fitter's queries answer through them too).  A
// unit of its own, so that the router's routing does not bring in the
// fitter's query entry points.

#include "mux/mux_internal.h"

namespace {

// Section of the first macrocell driving a half-row line into the target.
int section_via_hh(const MUX_ROUTING_ELEMENT_CLASS* target) {
  for (MUX_ROUTING_ELEMENT_CLASS* h : target->sources) {
    if (!h->is_type(DB_MT_HHL) && !h->is_type(DB_MT_HHR)) continue;
    for (MUX_ROUTING_ELEMENT_CLASS* s : h->sources)
      if (s->is_type(DB_MT_MCELL) || s->is_type(DB_MT_MCELL_SWAP)) {
        MUX_CHECK(s->column >= 0, "muxutil.C");
        MUX_CHECK(s->column < mux_number_of_columns, "muxutil.C");
        return mux_column_info[s->column].section;
      }
  }
  return -1;
}

}  // namespace

int mux_pin_section_via_hh(int vpin) {
  const MUX_ROUTING_ELEMENT_CLASS* io = mux_find_io(vpin);
  return io != nullptr ? section_via_hh(io) : -1;
}

int mux_ram_section_via_hh() {
  const MUX_ELEMENT_TYPE_CLASS* t = mux_device_info.get_ram_bit_element_type();
  MUX_CHECK(t != NULL, "muxutil.C");
  const MUX_ROUTING_ELEMENT_CLASS* ram_bit =
      t->min_group <= 0 && t->max_group >= 0 && t->min_index <= 0 && t->max_index >= 0
          ? t->get_element_in_group(0, 0)
          : nullptr;
  MUX_CHECK(ram_bit != NULL, "muxutil.C");
  return section_via_hh(ram_bit);
}
