// Arbitrary bytes as a part's routing architecture through the router's
// device model: the load either builds the model or stops with a reported
// error, and every interconnect query of every pin of a device description
// made to fit the model answers or stops the same way.  The clean-up then
// releases whatever was built.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices_fuzz_common.h"
#include "mux/mux_internal.h"

namespace {

// A device description with a pin for every macrocell and I/O element.
struct Pins {
  ddf record{};
  std::vector<ddf_vp> vp{ddf_vp{}};
  void add(const MUX_ROUTING_ELEMENT_CLASS* e) {
    ddf_vp p{};
    p.row = p.col = -1;
    if (e->is_mcell()) {
      p.mask = GE_VP_LCELL;
      p.cell_row = static_cast<std::int16_t>(e->row);
      p.cell_col = static_cast<std::int16_t>(e->column);
      p.cell_index = static_cast<std::int16_t>(e->index);
      p.lab = static_cast<std::int16_t>(e->lab + 2);
    } else {
      p.mask = GE_VP_INPUT;
      p.row = static_cast<std::int16_t>(e->is_type(DB_MT_HIO) ? e->row : -1);
      p.col = static_cast<std::int16_t>(e->is_type(DB_MT_VIO) ? e->column : -1);
      p.periph_index = static_cast<std::int16_t>(e->index);
    }
    vp.push_back(p);
  }
  ddf* install() {
    record.hdr.VPNum = static_cast<std::int16_t>(vp.size() - 1);
    record.vp = vp.data();
    return &record;
  }
};

template <class F>
void guarded(F f) {
  try {
    f();
  } catch (const mux_stopped&) {
  }
}

void ask_everything() {
  guarded([] { mux_horizontals_feed_every_row(); });
  guarded([] { mux_get_maf_device_data_ptrs(); });
  guarded([] { mux_section_feeding_ram_via_hh(); });
  const mux_old_maf_header& h = mux_old_maf_hdr;
  std::vector<std::vector<std::vector<int>>> cells(
      static_cast<std::size_t>(mux_number_of_rows),
      std::vector<std::vector<int>>(static_cast<std::size_t>(h.hio_per_row), std::vector<int>(static_cast<std::size_t>(mux_number_of_columns))));
  std::vector<std::vector<int*>> rows(cells.size());
  std::vector<int**> table;
  for (std::size_t r = 0; r < cells.size(); ++r) {
    for (auto& s : cells[r]) rows[r].push_back(s.data());
    table.push_back(rows[r].data());
  }
  guarded([&] { mux_init_horizontal_io_to_vpin(table.data()); });
  for (int v = 1; mux_ddf != nullptr && v <= mux_ddf->hdr.VPNum; ++v) {
    guarded([v] { mux_io_feeds_periphery(v); });
    guarded([v] { mux_mcell_feeds_periphery(v); });
    guarded([v] {
      int* drivers = nullptr;
      mux_get_io_gh_drivers(v, &drivers);
    });
    guarded([v] { mux_section_feeding_pin_via_hh(v); });
    guarded([v] {
      int vpins[301] = {};
      mux_mcells_feeding_single_pin_resource(DB_MT_SINGLE_PIN_OE, v, vpins, 300);
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  devices_fuzz_quiet();
  mux_ddf = nullptr;
  bool loaded = true;
  guarded([&] {
    loaded = false;
    mux_create_device_from_data("FUZZ", data, size);
    loaded = true;
  });
  Pins pins;
  if (loaded) {
    guarded([&] {
      mux_for_each_element([&](MUX_ROUTING_ELEMENT_CLASS* e) {
        if (e->is_mcell() || e->is_type(DB_MT_HIO) || e->is_type(DB_MT_VIO) || e->is_type(DB_MT_FAST_INPUT)) pins.add(e);
      });
    });
    ask_everything();
    mux_ddf = pins.install();
    guarded([&] { mux_create_device_from_data("FUZZ", data, size); });
    ask_everything();
  }
  guarded([] { mux_clean_up(); });
  mux_ddf = nullptr;
  return 0;
}
