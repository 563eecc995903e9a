// Every LAB-input multiplexer of a part whose LABs differ from the fitter's
// gets a defined input: an unused one whose sources all carry signals joins
// the least loaded signal before the records are written; any still unused
// afterwards gets a record of its own selecting its first free source.

#include "mux/mux_route.h"

namespace {

constexpr const char* kUnit = "muxutil.C";

template <class F>
void for_each_unused(const MUX_ELEMENT_TYPE_CLASS* type, F&& f) {
  mux_for_each_element_of_type(type, [&f](MUX_ROUTING_ELEMENT_CLASS* e) {
    if (e->assigned_cell() == nullptr) f(e);
  });
}

void check_input_source(const MUX_ROUTING_ELEMENT_CLASS* best_source, bool inputs) {
  MUX_CHECK(best_source != NULL, kUnit);
  if (inputs) MUX_CHECK(best_source->is_type(DB_MT_GH), kUnit);
}

void assign_to_used_sources(const MUX_ELEMENT_TYPE_CLASS* type, bool inputs) {
  for_each_unused(type, [inputs](MUX_ROUTING_ELEMENT_CLASS* pia) {
    MUX_ROUTING_ELEMENT_CLASS* best_source = nullptr;
    for (MUX_ROUTING_ELEMENT_CLASS* s : pia->sources) {
      if (s->assigned_cell() == nullptr) return;  // the last passes give it that source
      if (best_source == nullptr || s->cell_dests.size() < best_source->cell_dests.size()) best_source = s;
    }
    check_input_source(best_source, inputs);
    best_source->add_cell_dest(pia);
    pia->assign_cell(best_source->assigned_cell());
  });
}

void assign_to_unused_sources(const MUX_ELEMENT_TYPE_CLASS* type, bool inputs) {
  for_each_unused(type, [inputs](MUX_ROUTING_ELEMENT_CLASS* pia) {
    MUX_ROUTING_ELEMENT_CLASS* best_source = nullptr;
    for (MUX_ROUTING_ELEMENT_CLASS* s : pia->sources)
      if (best_source == nullptr && s->assigned_cell() == nullptr) best_source = s;
    check_input_source(best_source, inputs);
    pia->create_mux_record(best_source);
  });
}

const MUX_ELEMENT_TYPE_CLASS* pia_element_type() {
  const MUX_ELEMENT_TYPE_CLASS* pia_element_type = mux_device_info.get_element_type(DB_MT_PIA);
  MUX_CHECK(pia_element_type != NULL, kUnit);
  return pia_element_type;
}

}  // namespace

void mux_assign_unused_pia_inputs_to_used_sources() {
  if (const MUX_ELEMENT_TYPE_CLASS* t = mux_device_info.get_element_type(DB_MT_PIA_INPUT); t != nullptr)
    assign_to_used_sources(t, true);
}

void mux_assign_unused_pia_to_used_sources() { assign_to_used_sources(pia_element_type(), false); }

void mux_assign_unused_pia_inputs_to_unused_sources() {
  if (const MUX_ELEMENT_TYPE_CLASS* t = mux_device_info.get_element_type(DB_MT_PIA_INPUT); t != nullptr)
    assign_to_unused_sources(t, true);
}

void mux_assign_unused_pia_to_unused_sources() { assign_to_unused_sources(pia_element_type(), false); }
