// Device information: element types by code, elements by place, and the
// counts of each kind of resource per LAB, row and column.

#include "mux/mux_internal.h"

// Keeps a pointer to the current element type list and answers lookups on it by type code, or by
// code and place. Installing a list also caches the MCELL and RAM_BIT types and the resource
// counts, so those reads need no search. A list must be installed before any lookup, because the
// lookups check for one.
MUX_DEVICE_INFO_CLASS mux_device_info;

// A null list is stored and nothing else changes. With a real list the MCELL type has to be found
// before its index count is read.
void MUX_DEVICE_INFO_CLASS::set_element_type_list(MUX_ELEMENT_TYPE_LIST_CLASS* list) {
  element_type_list = list;
  if (list == nullptr) return;
  determine_mcell_element_type();
  determine_ram_bit_element_type();
  mcells_per_lab = mcell_element_type->index_count();
  gh_per_row = count_of(DB_MT_GH);
  hhl_per_row = count_of(DB_MT_HHL);
  hhr_per_row = count_of(DB_MT_HHR);
  gv_per_column = count_of(DB_MT_GV);
  hio_per_row = count_of(DB_MT_HIO);
  vio_per_column = count_of(DB_MT_VIO);
  pia_per_lab = count_of(DB_MT_PIA);
}

// A device without this type counts as 0.
int MUX_DEVICE_INFO_CLASS::count_of(int code) const {
  const MUX_ELEMENT_TYPE_CLASS* t = get_element_type(code);
  return t != nullptr ? t->index_count() : 0;
}

MUX_ELEMENT_TYPE_CLASS* MUX_DEVICE_INFO_CLASS::get_element_type(int code) const {
  MUX_CHECK(element_type_list != NULL, "muxlist.h");
  MUX_ELEMENT_TYPE_CLASS* found_element_type = nullptr;
  // The scan runs on after a match so that a second type with the same code trips the check.
  for (int i = 0; i < element_type_list->size(); ++i) {
    MUX_ELEMENT_TYPE_CLASS* t = element_type_list->array[i];
    if (t->type != code) continue;
    MUX_CHECK(found_element_type == NULL, "muxdinfo.C");
    found_element_type = t;
  }
  return found_element_type;
}

void MUX_DEVICE_INFO_CLASS::determine_mcell_element_type() {
  // Clearing first lets a second list be installed without the duplicate check firing on the type
  // from the first.
  mcell_element_type = nullptr;
  for (int i = 0; i < element_type_list->size(); ++i)
    if (element_type_list->array[i]->type == DB_MT_MCELL) {
      MUX_CHECK(this->mcell_element_type == NULL, "muxdinfo.C");
      mcell_element_type = element_type_list->array[i];
    }
  MUX_CHECK(this->mcell_element_type != NULL, "muxdinfo.C");
}

void MUX_DEVICE_INFO_CLASS::determine_ram_bit_element_type() {
  // Unlike MCELL, this type may be absent; the pointer then stays null.
  ram_bit_element_type = nullptr;
  for (int i = 0; i < element_type_list->size(); ++i)
    if (element_type_list->array[i]->type == DB_MT_RAM_BIT) {
      MUX_CHECK(this->ram_bit_element_type == NULL, "muxdinfo.C");
      ram_bit_element_type = element_type_list->array[i];
    }
}

MUX_ROUTING_ELEMENT_CLASS* MUX_DEVICE_INFO_CLASS::get_element(int code, int row, int column, int index) const {
  MUX_CHECK(element_type_list != NULL, "muxlist.h");
  MUX_ROUTING_ELEMENT_CLASS* routing_element = nullptr;
  // Kept apart from routing_element because a covering type may still yield null, and an overlap
  // must be caught then too.
  bool covered = false;
  for (int i = 0; i < element_type_list->size(); ++i) {
    MUX_ELEMENT_TYPE_CLASS* t = element_type_list->array[i];
    if (t->type != code || !t->location_in_range(row, column, index)) continue;
    // Two types of one code covering one place are ambiguous.
    if (covered) mux_internal_error(MUX_I_CHECK, "routing_element == NULL", __LINE__, "muxdinfo.C");
    covered = true;
    routing_element = t->get_element(row, column, index);
  }
  return routing_element;
}
