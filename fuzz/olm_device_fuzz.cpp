// Arbitrary bytes as the old-router flavour of a part's routing
// architecture through the older router's device model: with a device
// description made to fit the elements (a pin for every macrocell and I/O),
// the load either builds the model or stops with a reported error, and every
// device question of every pin answers or stops the same way.  The clean-up
// then releases whatever was built.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices_fuzz_common.h"
#include "genlib/app/ge_maf.h"
#include "olm/olm_internal.h"

namespace {

// A device description with a pin for every macrocell and I/O element of
// the image, and the part mask, macrocells and LAB inputs a LAB it implies.
struct Pins {
  ddf record{};
  std::vector<ddf_vp> vp{ddf_vp{}};
  std::vector<ddf_lab> labs;
  bool fill(const std::uint8_t* data, std::size_t size) {
    maf_record m{};
    if (ge_parse_maf(&m, data, size, 0, 0) != 0) {
      ge_close_maf(&m);
      return false;
    }
    int mcells = 1, pias = 1;
    bool sections = false;
    for (int c = 0; c < m.columns; ++c) sections |= m.column_sections[c] == 1;
    for (int e = 0; e < m.num_elements; ++e) {
      const maf_element& x = *m.elements[e];
      const int code = m.element_types[x.type_index].type;
      ddf_vp p{};
      p.row = p.col = p.cell_row = p.cell_col = p.cell_index = -1;
      if (code == 1) {
        p.mask = GE_VP_LCELL;
        p.cell_row = static_cast<std::int16_t>(x.row);
        p.cell_col = static_cast<std::int16_t>(x.column);
        p.cell_index = static_cast<std::int16_t>(x.index);
        p.lab = static_cast<std::int16_t>(std::clamp(2LL + 1LL * x.row * std::max(m.columns, 1) + x.column, 0LL, 30000LL));
        mcells = std::max(mcells, std::clamp(x.index, 0, 1000) + 1);
      } else if (code == 6 || code == 7 || code == 19) {
        p.mask = GE_VP_INPUT | 0x86;
        p.row = static_cast<std::int16_t>(code == 6 ? x.row : -1);
        p.col = static_cast<std::int16_t>(code == 7 ? x.column : -1);
        p.periph_index = static_cast<std::int16_t>(x.index);
      } else {
        if (code == 4) pias = std::max(pias, std::clamp(x.index, 0, 5000) + 1);
        continue;
      }
      if (vp.size() < 30000) vp.push_back(p);
    }
    const int lab_count = static_cast<int>(std::clamp(1LL * m.rows * m.columns + 2, 2LL, 1000LL));
    ge_close_maf(&m);
    labs.assign(static_cast<std::size_t>(lab_count), ddf_lab{});
    for (int l = 2; l < lab_count; ++l) labs[static_cast<std::size_t>(l)].value = static_cast<std::int16_t>(l - 2);
    record.hdr.flags = sections ? 0x04000000u : 0x00400000u;
    record.hdr.VPNum = static_cast<std::int16_t>(vp.size() - 1);
    record.hdr.MaxMC = static_cast<std::int16_t>(std::min(mcells, 32));
    record.hdr.MaxLABIn = static_cast<std::int16_t>(std::min(pias, 2000));
    record.hdr.TotalMC = record.hdr.VPNum;
    record.vp = vp.data();
    record.lab_tab = labs.data();
    record.lab_count = lab_count;
    return true;
  }
};

template <class F>
void guarded(F f) {
  try {
    f();
  } catch (const olm_stopped&) {
  }
}

void ask_everything() {
  guarded([] { olm_horizontals_feed_every_row(); });
  guarded([] { olm_get_maf_device_data_ptrs(); });
  std::vector<std::vector<std::vector<int>>> cells(
      static_cast<std::size_t>(olm_number_of_rows),
      std::vector<std::vector<int>>(static_cast<std::size_t>(olm_number_of_io_per_row),
                                    std::vector<int>(static_cast<std::size_t>(olm_number_of_columns) + 1)));
  std::vector<std::vector<int*>> rows(cells.size());
  std::vector<int**> table;
  for (std::size_t r = 0; r < cells.size(); ++r) {
    for (auto& s : cells[r]) rows[r].push_back(s.data());
    table.push_back(rows[r].data());
  }
  if (!table.empty()) guarded([&] { olm_init_horizontal_io_to_vpin(table.data()); });
  for (int v = 1; olm_ddf != nullptr && v <= olm_ddf->hdr.VPNum; ++v) {
    guarded([v] { olm_io_feeds_periphery(v); });
    guarded([v] { olm_mcell_feeds_periphery(v); });
    guarded([v] {
      int* drivers = nullptr;
      olm_get_io_gh_drivers(v, &drivers);
    });
  }
  guarded([] { olm_reset_routing_info(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  devices_fuzz_quiet();
  Pins pins;
  if (pins.fill(data, size)) {
    olm_ddf = &pins.record;
    bool loaded = false;
    guarded([&] {
      olm_create_device_from_image("FUZZ", data, size, 1);
      loaded = true;
    });
    if (loaded) ask_everything();
  }
  guarded([] { olm_clean_up(); });
  olm_ddf = nullptr;
  return 0;
}
