// A small device record for the viewer's tests: its counts in the viewer's
// globals, its virtual pins in a device record, and the chip model sized
// from them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <cstdio>
#include <deque>
#include <vector>

#include "database/db_types.h"
#include "fed/fed_internal.h"
#include "fitter/fit_types.h"
#include "genlib/ge_ddf.h"
#include "mux/mux.h"

// A chip of 2 rows and 3 columns, 2 macrocells per LAB, 4 pins per row,
// 2 per column and 2 dedicated inputs; row 1 lacks its pin 0.
class FedSmallDevice : public testing::Test {
 protected:
  // Numbers the virtual pins in the order they are added: macrocells 1-12, row pins 13-19, column
  // pins 20-25, dedicated inputs 26-27. Tests rely on this order, because each pin is named after
  // its number: pin 1 of row 0 is P14. The globals and the device record must be given the same
  // sizes.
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
    device_.hdr.MaxMC = 2;
    vps_.push_back(ddf_vp{});  // vpin 0 is never a position
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 2; ++i) add(RDFMC, -1, -1, i, r, c);
    // Row 0 takes vpins 13-16 and row 1 takes 17-19, so vpin 17 is pin 1 of row 1.
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < 4; ++i)
        if (r != 1 || i != 0) add(RDFPIN | RDFOUT | RDFINP, r, -1, i, -1, -1);
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 2; ++i) add(RDFPIN | RDFOUT | RDFINP, -1, c, i, -1, -1);
    for (int i = 0; i < 2; ++i) add(RDFPIN | RDFINP, -1, -1, i, -1, -1);
    // Taken after the last push_back, since a growing vector may move its records.
    device_.vp = vps_.data();
    // The number of the last vpin, without the unused entry 0: 28 records give 27.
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
    // The model goes first, while fed_ddf still points at the device it was made for.
    fed_free_chip_data_memory();
    fed_ddf = nullptr;
  }
  // Callers pass -1 for a coordinate the element does not have: a macrocell has no row and col, a
  // pin no cell_row and cell_col.
  void add(std::uint32_t mask, int row, int col, int index, int cell_row, int cell_col) {
    ddf_vp v{};
    v.mask = mask;
    v.row = static_cast<std::int16_t>(row);
    v.col = static_cast<std::int16_t>(col);
    v.periph_index = static_cast<std::int16_t>(index);
    v.cell_row = static_cast<std::int16_t>(cell_row);
    v.cell_col = static_cast<std::int16_t>(cell_col);
    v.cell_index = static_cast<std::int16_t>(mask & RDFMC ? index : 0);
    // The size before the push_back is the number this record is about to get, so a macrocell's mc
    // is its own vpin; a pin's mc stays 0.
    if (mask & RDFMC) v.mc = static_cast<std::int16_t>(vps_.size());
    std::snprintf(v.pin_name, sizeof v.pin_name, "P%zu", vps_.size());
    vps_.push_back(v);
  }
  // device_.vp points into this vector, so a record added after SetUp may leave that pointer
  // stale.
  std::vector<ddf_vp> vps_;
  ddf device_{};
  fit_cell a_{}, b_{};
};


// The router's tables of the small device: 4 row lines per row (lines 0-1
// group a, 2-3 group b; even lines full-length), 2 column lines per column,
// every element present and carrying nothing until a test says so.
class FedSmallRouter : public FedSmallDevice {
 protected:
  // Builds each table in three levels: the elements, an array of pointers to them, and an array of
  // pointers to those arrays, which is the shape data_ takes. The dedicated inputs need one level
  // less. All pointers lead into the fixture's own members and hold as long as the fixture does.
  void SetUp() override {
    FedSmallDevice::SetUp();
    fed_gh_max_width = 4;
    fed_gv_max_width = 2;
    for (int r = 0; r < 2; ++r) {
      for (int i = 0; i < 4; ++i) {
        gh_[r][i] = mux_old_row_line{};
        gh_[r][i].row = r;
        gh_[r][i].index = i;
        gh_[r][i].section = i % 2 == 0 ? -1 : r;
        gh_ptr_[r][i] = &gh_[r][i];
      }
      gh_rows_[r] = gh_ptr_[r].data();
      for (int i = 0; i < 4; ++i) {
        // Row 1 has an element for its pin 0 as well, so the router's table holds 8 row pins
        // against the device's 7 vpins.
        hio_[r][i] = mux_old_io{};
        hio_[r][i].row = r;
        hio_[r][i].column = -1;
        hio_[r][i].index = i;
        hio_ptr_[r][i] = &hio_[r][i];
      }
      hio_rows_[r] = hio_ptr_[r].data();
    }
    for (int c = 0; c < 3; ++c) {
      for (int i = 0; i < 2; ++i) {
        gv_[c][i] = mux_old_gv{};
        gv_[c][i].column = c;
        gv_[c][i].index = i;
        gv_ptr_[c][i] = &gv_[c][i];
        vio_[c][i] = mux_old_io{};
        vio_[c][i].row = -1;
        vio_[c][i].column = c;
        vio_[c][i].index = i;
        vio_ptr_[c][i] = &vio_[c][i];
      }
      gv_cols_[c] = gv_ptr_[c].data();
      vio_cols_[c] = vio_ptr_[c].data();
    }
    // LABs are numbered row by row: lab 5 is row 1, column 2. mc() computes the same number, so
    // the two must change together.
    for (int lab = 0; lab < 6; ++lab) {
      for (int i = 0; i < 2; ++i) {
        mc_[lab][i] = mux_old_mcell{};
        mc_[lab][i].row = lab / 3;
        mc_[lab][i].column = lab % 3;
        mc_[lab][i].index = i;
        mc_ptr_[lab][i] = &mc_[lab][i];
      }
      mc_labs_[lab] = mc_ptr_[lab].data();
    }
    for (int i = 0; i < 2; ++i) {
      din_[i] = mux_old_io{};
      din_[i].row = din_[i].column = -1;
      din_[i].index = i;
      din_ptr_[i] = &din_[i];
    }
    data_.row_lines = gh_rows_.data();
    data_.gvs = gv_cols_.data();
    data_.hios = hio_rows_.data();
    data_.vios = vio_cols_.data();
    data_.mcells = mc_labs_.data();
    data_.dedicated_inputs = din_ptr_.data();
    // Initialised by position, so the values must keep the order of the header's fields and agree
    // with the array sizes below.
    header_ = mux_old_maf_header{2, 3, 4, 2, 4, 2, 2, 0, 0};
    data_.header = &header_;
    fed_device_data = &data_;
    fed_fault_line = 0;
    fed_clear_routing_flags();
  }
  void TearDown() override {
    // Cleared before the base frees the model, so the viewer no longer points at this fixture's
    // tables.
    fed_device_data = nullptr;
    FedSmallDevice::TearDown();
  }
  // A fitter cell with a routing record, placed at vpin.
  fit_cell* cell(int vpin, mux_old_mcell* m, mux_old_io* io) {
    // Deques keep their elements in place when they grow at the end, so the pointers handed out
    // here survive later calls.
    mux_old_cell& r = signals_.emplace_back();
    r.mcell = m;
    r.io = io;
    fit_cell& c = cells_.emplace_back();
    c.router_cell = &r;
    c.fed_pin = vpin;
    return &c;
  }
  // Meant for cells made by cell(), whose router_cell points at an entry of signals_.
  mux_old_cell* signal(fit_cell* c) { return static_cast<mux_old_cell*>(c->router_cell); }
  mux_old_mcell& mc(int row, int col, int index) { return mc_[row * 3 + col][index]; }

  std::array<std::array<mux_old_row_line, 4>, 2> gh_;
  std::array<std::array<mux_old_row_line*, 4>, 2> gh_ptr_;
  std::array<mux_old_row_line**, 2> gh_rows_;
  std::array<std::array<mux_old_io, 4>, 2> hio_;
  std::array<std::array<mux_old_io*, 4>, 2> hio_ptr_;
  std::array<mux_old_io**, 2> hio_rows_;
  std::array<std::array<mux_old_gv, 2>, 3> gv_;
  std::array<std::array<mux_old_gv*, 2>, 3> gv_ptr_;
  std::array<mux_old_gv**, 3> gv_cols_;
  std::array<std::array<mux_old_io, 2>, 3> vio_;
  std::array<std::array<mux_old_io*, 2>, 3> vio_ptr_;
  std::array<mux_old_io**, 3> vio_cols_;
  std::array<std::array<mux_old_mcell, 2>, 6> mc_;
  std::array<std::array<mux_old_mcell*, 2>, 6> mc_ptr_;
  std::array<mux_old_mcell**, 6> mc_labs_;
  std::array<mux_old_io, 2> din_;
  std::array<mux_old_io*, 2> din_ptr_;
  mux_old_maf_header header_{};
  maf_device_data data_{};
  std::deque<mux_old_cell> signals_;
  std::deque<fit_cell> cells_;
};


// The router's tables and fakes of the engine's and router's calls that
// record what the viewer asks of them.
class FedFakeEngine : public FedSmallRouter {
 protected:
  void SetUp() override {
    FedSmallRouter::SetUp();
    // The fakes capture nothing and reach the running test through this pointer, so it is set
    // before they are installed.
    fake = this;
    // The whole table is kept, so TearDown restores every service, including those a derived
    // fixture replaces.
    saved_ = fed_engine;
    fed_engine.device_data = [] { return &fake->data_; };
    fed_engine.unplace_cell = [](fit_cell* c, int) { fake->unplaced_calls.push_back(c); };
    // Unlike the other recording fakes this one also changes the cell, so a test can follow a move
    // in c->pin.
    fed_engine.place_and_assign_pin = [](fit_cell* c, int vpin) {
      c->pin = vpin;
      fake->placed_calls.emplace_back(c, vpin);
    };
    fed_engine.place_cell = [](fit_cell* c, int row, int col) { fake->put_back.push_back({c, row, col}); };
    // The position is ignored: a cell listed in illegal is refused everywhere, any other is
    // accepted everywhere.
    fed_engine.cell_would_be_legal = [](fit_cell* c, int, int) { return fake->illegal.count(c) ? 0 : 1; };
    fed_engine.reroute = [] { return fake->reroute_result; };
    fed_engine.cant_place = [](const char* cell, const char* position, const char* reason) {
      fake->refusals.push_back(std::string(cell) + " @ " + position + " " + reason);
    };
    // Counts the question and answers no.
    fed_engine.ask_reroute_labs = [] {
      ++fake->questions;
      return false;
    };
    fed_engine.labs_reroute_failed = [] {};
  }
  void TearDown() override {
    fed_engine = saved_;
    FedSmallRouter::TearDown();
  }
  static inline FedFakeEngine* fake = nullptr;
  std::vector<fit_cell*> unplaced_calls;
  std::vector<std::pair<fit_cell*, int>> placed_calls;
  struct put_back_call {
    fit_cell* cell;
    int row, col;
  };
  std::vector<put_back_call> put_back;  // the engine's row and column a cell was put back into
  std::set<const fit_cell*> illegal;  // cells no LAB takes
  std::vector<std::string> refusals;
  int reroute_result = 0;
  int questions = 0;
  fed_engine_services saved_{};
  // A routed buried cell placed by the engine at vpin (macrocell element given).
  fit_cell* placed(int vpin, mux_old_mcell* m) {
    // The vpin goes into pin, the engine's placement; fed_pin is left at 0.
    fit_cell* c = cell(0, m, nullptr);
    c->pin = vpin;
    list_.push_back(c);
    return c;
  }
  fit_cell* unplaced(std::uint32_t rdfbits, int bme_row, int bme_col) {
    fit_cell* c = cell(0, nullptr, nullptr);
    c->rdfbits = rdfbits;
    // bme_ is a deque too, so the address stored in an earlier cell stays good.
    bme_.emplace_back();
    bme_.back().row = bme_row;
    bme_.back().col = bme_col;
    c->bme = &bme_.back();
    list_.push_back(c);
    return c;
  }
  void open(int fit_result) {
    // The list ends with a null pointer only during the call, so that more cells can be added
    // afterwards.
    list_.push_back(nullptr);
    fed_open_model(1, fit_result, nullptr, list_.data(), &device_);
    list_.pop_back();
  }
  std::vector<fit_cell*> list_;
  std::deque<fit_bme_cell> bme_;
};
