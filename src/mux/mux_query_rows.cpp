// The queries of the fitter's routing-cell analysis: the old-format
// tables, whether a pin can drive the periphery, and whether the row I/O
// reaches every LAB.  Each hands the call to the older router when the
// project selects it.

#include "cmpw/cmp.h"
#include "mux/mux_internal.h"

maf_device_data* mux_get_maf_device_data_ptrs() {
  if (cmp_get_use_old_mux()) return mux_olm_get_maf_device_data_ptrs();
  mux_old_device_data.header = &mux_old_maf_hdr;
  return &mux_old_device_data;
}

int mux_io_feeds_periphery(int vpin) {
  if (cmp_get_use_old_mux()) return mux_olm_io_feeds_periphery(vpin);
  const MUX_ROUTING_ELEMENT_CLASS* io = mux_find_io(vpin);
  return io != nullptr ? io->reachable_destination_type & 0x3C : 0;
}

int mux_horizontals_feed_every_row() {
  if (cmp_get_use_old_mux()) return mux_olm_horizontals_feed_every_row();
  int answered = 0, hio_feeds_every_row = 0;
  MUX_CHECK(mux_element_type_list != NULL, "muxlist.h");  // asked with no device model loaded
  for (int t = 0; t < mux_element_type_list->size(); ++t) {
    const MUX_ELEMENT_TYPE_CLASS* type = mux_element_type_list->array[t];
    if (type->type != DB_MT_HIO) continue;
    mux_for_each_element_of_type(type, [&](MUX_ROUTING_ELEMENT_CLASS* e) {
      if (e->vpin < 1) return;
      const int answer = e->can_reach_labs(0, mux_number_of_labs - 1);
      if (!answered) {
        answered = 1;
        hio_feeds_every_row = answer;
      } else if (hio_feeds_every_row) {
        MUX_CHECK(answer, "muxutil.C");
      } else {
        MUX_CHECK(!answer, "muxutil.C");
      }
    });
  }
  return hio_feeds_every_row;
}

