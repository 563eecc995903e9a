// A small row/column device and hand-made cells for the engine's model
// tests: rows, columns, macrocells per LAB, RAM columns and column sections
// in the fitter's device record, cells of each kind (core, pin, RAM, and
// partners sharing a logic element), and the model's tables built over them.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "fit_testenv.h"
#include "fitter/fit_bme.h"

namespace fit_bme_test {

class ModelEnv : public fit_test::Env {
 protected:
  void TearDown() override {
    fit_bme_free_tables();
    fit_mux_hdr = {};
    Single_Cell_List = nullptr;
    io_used = mc_used = nullptr;
    fit_test::Env::TearDown();
  }

  // rows × cols LABs of `mcells` cells, `ram` RAM columns, the section of each column 1..cols.
  void device(int rows, int cols, int mcells, int ram, const std::vector<int>& sections) {
    fit_ddf.hdr.flags = 0x400000;
    fit_ddf.aux_hdr.rows = static_cast<std::int16_t>(rows);
    fit_ddf.aux_hdr.columns = static_cast<std::int16_t>(cols);
    fit_ddf.hdr.MaxMC = static_cast<std::int16_t>(mcells);
    fit_ddf.hdr.TotalMC = static_cast<std::int16_t>(rows * cols * mcells);
    fit_ddf.ram_hdr.ram_columns = static_cast<std::int16_t>(ram);
    vp_.assign(static_cast<std::size_t>(rows * cols * mcells) + 1, ddf_vp{});
    for (std::size_t v = 1; v < vp_.size(); ++v) vp_[v].mc = static_cast<std::int16_t>(v);
    fit_ddf.vp = vp_.data();
    fit_ddf.hdr.VPNum = static_cast<std::int16_t>(vp_.size() - 1);
    fit_bme_chip.sections.assign(1, 1);
    fit_bme_chip.sections.insert(fit_bme_chip.sections.end(), sections.begin(), sections.end());
    fit_bme_chip.max_section = 1;
    for (int s : sections) fit_bme_chip.max_section = std::max(fit_bme_chip.max_section, s);
  }

  fit_bme_cell* bme_of(fit_cell*) { return &bmes_.emplace_back(); }
  fit_cell* cell(const std::string& name, std::uint32_t rdfbits) {
    fit_cell& c = cells_.emplace_back();
    c.rdfbits = rdfbits;
    c.name = names_.emplace_back(name).c_str();
    c.bme = bme_of(&c);
    return &c;
  }
  std::int32_t rdf_of(fit_cell* c) {
    c->rdf_id = rdf(c->name, c->rdfbits);
    return c->rdf_id;
  }
  fit_cell* core(const std::string& name) { return cell(name, RDFMC); }
  fit_cell* pin(const std::string& name) { return cell(name, RDFPIN); }
  fit_cell* ram(const std::string& name) {
    fit_cell* c = cell(name, RDFMC);
    c->ram_rdf = 1;
    return c;
  }
  // A partner sharing the owner's logic element: packed or carry.
  fit_cell* pair(fit_cell* owner, const std::string& name, bool packed) {
    fit_cell* p = core(name);
    pair_existing(owner, p, packed);
    return p;
  }
  void pair_existing(fit_cell* owner, fit_cell* p, bool packed = true) {
    p->cell_flags |= FIT_CELL_PACKED;
    if (packed) {
      owner->packed_dual = p;
      p->packed_dual = owner;
    } else {
      owner->carry_partner = p;
      p->carry_partner = owner;
    }
  }
  // to reads from: appends to both cells' input and output lists.
  void feed(fit_cell* from, fit_cell* to) {
    auto& in = ins_[to];
    auto& out = outs_[from];
    if (!in.empty()) in.pop_back();
    if (!out.empty()) out.pop_back();
    in.push_back(from);
    in.push_back(nullptr);
    out.push_back(to);
    out.push_back(nullptr);
    to->ilist = in.data();
    from->olist = out.data();
  }
  // The cell list and the model's empty tables.
  void build() {
    list_.clear();
    for (fit_cell& c : cells_) {
      list_.push_back(&c);
      c.bme->cell_number = static_cast<int>(list_.size());
    }
    list_.push_back(nullptr);
    Single_Cell_List = list_.data();
    io_used_.assign(vp_.size(), nullptr);
    mc_used_.assign(vp_.size(), nullptr);
    io_used = io_used_.data();
    mc_used = mc_used_.data();
    fit_bme_alloc_tables(static_cast<int>(cells_.size()) + 8);
  }

  std::deque<fit_cell> cells_;
  std::deque<fit_bme_cell> bmes_;
  std::deque<std::string> names_;
  std::vector<fit_cell*> list_;
  std::vector<fit_cell*> io_used_, mc_used_;
  std::vector<ddf_vp> vp_;
  std::map<fit_cell*, std::vector<fit_cell*>> ins_, outs_;
};

}  // namespace fit_bme_test
