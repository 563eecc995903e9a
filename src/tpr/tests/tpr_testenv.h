// The guide's tests: a fresh database with one part, the delay services
// serving a hand-set timing model (every path of the logic-cell delay-kind
// table exists, with the delays below), and builders of pins, look-up-table
// cells and registers connected as the synthesizer leaves them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "cmpw/cmp_options.h"
#include "database/db.h"
#include "ls_testenv.h"
#include "tpr/tpr_internal.h"
#include "tpr/tests/tpr_test_delays.h"

namespace tpr_test {

class Env : public ls_test::Run {
 protected:
  void SetUp() override {
    ls_test::Run::SetUp();
    model() = Model{};
    part_ = db_malloc_record(DBRT_PART, sizeof(db_part));
    std::snprintf(db_rec<db_part>(part_)->part_name, 33, "LM0896J84");
    options_ = *cmp_get_options();
    cmp_options* o = cmp_get_options();
    o->default_tpd[0] = o->default_tco[0] = o->default_tsu[0] = o->default_fmax[0] = '\0';
    o->cut_clear_preset_timing = 0;
  }
  void TearDown() override {
    if (entered_) tpr_exit();
    *cmp_get_options() = options_;
    ls_test::Run::TearDown();
  }
  std::int32_t record(const char* name, std::uint32_t bits) {
    const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    db_rdf* r = db_rec<db_rdf>(id);
    r->part = part_;
    r->rdf_bits = bits;
    std::snprintf(r->auto_pin_name, sizeof r->auto_pin_name, "%s", name);
    return id;
  }
  std::int32_t in(const char* name) { return record(name, RDFPIN | RDFINP); }
  std::int32_t out(const char* name, std::int32_t driver) {
    const std::int32_t id = record(name, RDFPIN | RDFOUT);
    db_rec<db_rdf>(id)->lut_inputs[0] = driver;
    return id;
  }
  std::int32_t lut(const char* name, const std::vector<std::int32_t>& inputs) {
    const std::int32_t id = record(name, RDFMC | RDFCOM);
    for (std::size_t k = 0; k < inputs.size(); ++k) db_rec<db_rdf>(id)->lut_inputs[k] = inputs[k];
    return id;
  }
  std::int32_t reg(const char* name, std::int32_t clock, std::int32_t data) {
    const std::int32_t id = record(name, RDFMC | RDFASY);
    db_rec<db_rdf>(id)->input_eqs[2] = ls_test::make_db_equation({{clock}});
    db_rec<db_rdf>(id)->lut_inputs[0] = data;
    return id;
  }
  // Feeds a secondary input slot (3 clear, 4 preset, 5 enable, 7 load, 10 output enable).
  void secondary(std::int32_t id, int slot, std::int32_t source) {
    db_rec<db_rdf>(id)->input_eqs[slot] = ls_test::make_db_equation({{source}});
  }
  void enter() {
    ASSERT_EQ(tpr_enter(part_), 1);
    entered_ = true;
  }
  tpr_cell* cell(std::int32_t rdf) { return tpr_cell_list[static_cast<std::size_t>(tpr_cell_of_rdf(rdf))].get(); }
  tpr_iport& port(std::int32_t rdf, int iport) { return cell(rdf)->iport[iport]; }

  std::int32_t part_ = 0;
  bool entered_ = false;
  cmp_options options_{};
};

}  // namespace tpr_test

