// A small device record for the viewer's tests: its counts in the viewer's
// globals, its virtual pins in a device record, and the chip model sized
// from them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "database/db_types.h"
#include "fed/fed_internal.h"
#include "fitter/fit_types.h"
#include "genlib/ge_ddf.h"

// A chip of 2 rows and 3 columns, 2 macrocells per LAB, 4 pins per row,
// 2 per column and 2 dedicated inputs; row 1 lacks its pin 0.
class FedSmallDevice : public testing::Test {
 protected:
  void SetUp() override {
    fed_num_rows = 2;
    fed_num_cols = 3;
    fed_num_mc_per_lab = 2;
    fed_num_io_per_gh = 4;
    fed_num_io_per_gv = 2;
    fed_num_inputs = 2;
    fed_part_mask = GE_DDF_LOOM;
    device_.hdr.flags = GE_DDF_LOOM;
    device_.aux_hdr.rows = 2;
    device_.aux_hdr.columns = 3;
    vps_.push_back(ddf_vp{});  // vpin 0 is never a position
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 2; ++i) add(RDFMC, -1, -1, i, r, c);
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < 4; ++i)
        if (r != 1 || i != 0) add(RDFPIN | RDFOUT | RDFINP, r, -1, i, -1, -1);
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 2; ++i) add(RDFPIN | RDFOUT | RDFINP, -1, c, i, -1, -1);
    for (int i = 0; i < 2; ++i) add(RDFPIN | RDFINP, -1, -1, i, -1, -1);
    device_.vp = vps_.data();
    device_.hdr.VPNum = static_cast<std::int16_t>(vps_.size() - 1);
    fed_ddf = &device_;
    fed_alloc_chip_data_memory();
    fed_selected = 0;
    fed_selected_view = 0;
    fit_return_status = 1;
    fed_needs_reroute = fed_num_unplaced_cells = fed_num_unrouted_cells = 0;
    fed_btn_mode = FED_MODE_NONE;
    fed_mux_connections = fed_unplaced_visible = 0;
    fed_scale = 2;
  }
  void TearDown() override {
    fed_free_chip_data_memory();
    fed_ddf = nullptr;
  }
  void add(std::uint32_t mask, int row, int col, int index, int cell_row, int cell_col) {
    ddf_vp v{};
    v.mask = mask;
    v.row = static_cast<std::int16_t>(row);
    v.col = static_cast<std::int16_t>(col);
    v.periph_index = static_cast<std::int16_t>(index);
    v.cell_row = static_cast<std::int16_t>(cell_row);
    v.cell_col = static_cast<std::int16_t>(cell_col);
    v.cell_index = static_cast<std::int16_t>(mask & RDFMC ? index : 0);
    if (mask & RDFMC) v.mc = static_cast<std::int16_t>(vps_.size());
    std::snprintf(v.pin_name, sizeof v.pin_name, "P%zu", vps_.size());
    vps_.push_back(v);
  }
  std::vector<ddf_vp> vps_;
  ddf device_{};
  fit_cell a_{}, b_{};
};

