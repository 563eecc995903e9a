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

namespace tpr_test {

// The logic-cell delay kinds (rows iports, columns oports).
inline constexpr std::int32_t kTypes[TPR_LE_IPORTS][TPR_LE_OPORTS] = {
    {-1, 2, 3, 2, 2, 2},   {-1, 0, -1, 0, 0, 0}, {-1, 0, -1, 0, 0, 0}, {-1, -1, 1, -1, -1, -1}, {-1, 0, -1, 0, 0, 0},
    {-1, -1, -1, 0, -1, -1}, {0, -1, 1, 0, 0, 0}, {0, -1, 1, 0, 0, 0},  {0, -1, 1, -1, 0, 0},    {0, -1, 1, 0, 0, 0},
    {0, -1, 1, 0, 0, 0},   {0, -1, 1, 0, 0, 0},  {0, -1, 1, 0, 0, 0}};

// Delays: every path 10, clock to output 5, clock to set-up 1, data to set-up 3.
struct Model {
  std::int32_t column_delay = 40, gh_delay = 20;
  std::int32_t delay(int i, int o) const {
    if (i == TPR_CLK) return o == TPR_REG_SETUP ? 1 : 5;
    if (o == TPR_REG_SETUP) return 3;
    return 10;
  }
};
inline Model& model() {
  static Model m;
  return m;
}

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

// The delay services serving the hand-set model; one test file of a program defines them.
#define TPR_TEST_DELAY_SERVICES                                                                                   \
  int sn_load_part_info(const char*) { return 1; }                                                              \
  void sn_free_part_info() {}                                                                                   \
  int sn_device_columns() { return 4; }                                                                         \
  void sn_rdf_delay_type(std::int32_t t[TPR_LE_IPORTS][TPR_LE_OPORTS]) {                                         \
    for (int i = 0; i < TPR_LE_IPORTS; ++i)                                                                      \
      for (int o = 0; o < TPR_LE_OPORTS; ++o) t[i][o] = tpr_test::kTypes[i][o];                                  \
  }                                                                                                             \
  void sn_fill_rdf_templates(std::int32_t t[TPR_LE_TEMPLATES][TPR_LE_IPORTS][TPR_LE_OPORTS]) {                   \
    for (int k = 0; k < TPR_LE_TEMPLATES; ++k)                                                                   \
      for (int i = 0; i < TPR_LE_IPORTS; ++i)                                                                    \
        for (int o = 0; o < TPR_LE_OPORTS; ++o) t[k][i][o] = tpr_test::model().delay(i, o);                      \
  }                                                                                                             \
  void sn_fill_eab_templates(std::int32_t[TPR_RAM_TEMPLATES][TPR_RAM_IPORTS][TPR_RAM_OPORTS],                    \
                             std::int32_t[TPR_RAM_TEMPLATES][TPR_RAM_IPORTS][TPR_RAM_OPORTS]) {}                 \
  int sn_get_rdf_path_matrix(std::int32_t, sn_path_matrix* r) {                                                   \
    *r = sn_path_matrix{};                                                                                      \
    for (int i = 0; i < TPR_LE_IPORTS; ++i)                                                                      \
      for (int o = 0; o < TPR_LE_OPORTS; ++o)                                                                    \
        if (tpr_test::kTypes[i][o] != -1) r->mask[i] |= 1 << o;                                                  \
    return 1;                                                                                                   \
  }                                                                                                             \
  int sn_get_eab_path_matrix(std::int32_t, sn_path_matrix* r) {                                                   \
    *r = sn_path_matrix{};                                                                                      \
    return 1;                                                                                                   \
  }                                                                                                             \
  std::int32_t sn_routing_delay(int) { return tpr_test::model().column_delay; }                                 \
  void sn_gh_delay(int, const std::int32_t*, std::int32_t* result) { result[1] = tpr_test::model().gh_delay; }
