// A hand-set timing model for the guide's tests and benchmark: the
// logic-cell delay-kind table with every path it names, fixed delays, and
// the delay services of the timing netlist extractor serving them (one
// source file of a program expands TPR_TEST_DELAY_SERVICES).
#pragma once

#include <cstdint>

#include "genlib/ge_ddf.h"
#include "tpr/tpr_internal.h"

namespace tpr_test {

// The logic-cell delay kinds (rows iports, columns oports).
inline constexpr std::int32_t kTypes[TPR_LE_IPORTS][TPR_LE_OPORTS] = {
    {-1, 2, 3, 2, 2, 2},   {-1, 0, -1, 0, 0, 0}, {-1, 0, -1, 0, 0, 0}, {-1, -1, 1, -1, -1, -1}, {-1, 0, -1, 0, 0, 0},
    {-1, -1, -1, 0, -1, -1}, {0, -1, 1, 0, 0, 0}, {0, -1, 1, 0, 0, 0},  {0, -1, 1, -1, 0, 0},    {0, -1, 1, 0, 0, 0},
    {0, -1, 1, 0, 0, 0},   {0, -1, 1, 0, 0, 0},  {0, -1, 1, 0, 0, 0}};

// Delays: every path 10, clock to output 5, clock to set-up 1, data to set-up 3.
struct Model {
  // sn_routing_delay returns column_delay whatever its argument, and sn_gh_delay writes gh_delay
  // to result[1] and leaves the other entries alone. At level 4 the placement test sees both: 20
  // from a source in the same row but another column, 40 from a source in another row. Changing
  // either default changes those expected values.
  std::int32_t column_delay = 40, gh_delay = 20;
  // Narrowed to 16 bits by sn_get_ddf, so it must fit there. The value is copied into the device
  // record at each call, so a change shows only after the next one.
  int columns = 4;  // the device's LAB columns
  // Answers for each iport and oport pair, even those that kTypes marks -1: whether a path exists
  // is told separately, by the mask of sn_get_rdf_path_matrix. sn_fill_rdf_templates stores the
  // same answer in every template, so the template chosen for a logic cell makes no difference to
  // its delays.
  std::int32_t delay(int i, int o) const {
    // The clock must be tested before the set-up column, or clock to set-up would come out as 3
    // instead of 1. In the Tco test the clock arrives at 10 and adds 5 here, which gives the
    // arrival 15 at o.A; required 90 leaves slack 75.
    if (i == TPR_CLK) return o == TPR_REG_SETUP ? 1 : 5;
    // Reached by non-clock iports only, carry and cascade included. In the Tsu test the clock
    // arrival 10 less this 3 gives required 7, and against arrival -40 the slack is 47.
    if (o == TPR_REG_SETUP) return 3;
    // One look-up-table stage costs this much, so 10,000 stages after an input pin of 10 arrive at
    // 100010. A carry passed from Cin to Cout costs the same: in the Tcycle carry test -200 + 5 +
    // 10 + 10 gives -175.
    return 10;
  }
};
// Hands out a reference, so a test can change a delay in place and the services read it at their
// next call; templates already filled keep the old numbers. Env::SetUp assigns a default Model, so
// a change does not carry over into the next test of that fixture.
inline Model& model() {
  // As a static of an inline function this is one object for the whole program, shared by each
  // source file that includes the header, and it is built at the first call.
  static Model m;
  return m;
}

}  // namespace tpr_test

// The delay services serving the hand-set model; one test file of a program defines them.
#define TPR_TEST_DELAY_SERVICES                                                                                   \
  int sn_load_part_info(const char*) { return 1; }                                                              \
  int sn_free_part_info() { return 1; }                                                                         \
  const ddf* sn_get_ddf() {                                                                                     \
    static ddf device{};                                                                                        \
    device.aux_hdr.columns = static_cast<std::int16_t>(tpr_test::model().columns);                              \
    return &device;                                                                                             \
  }                                                                                                             \
  int sn_rdf_delay_type(std::int32_t t[TPR_LE_IPORTS][TPR_LE_OPORTS]) {                                          \
    for (int i = 0; i < TPR_LE_IPORTS; ++i)                                                                      \
      for (int o = 0; o < TPR_LE_OPORTS; ++o) t[i][o] = tpr_test::kTypes[i][o];                                  \
    return 1;                                                                                                   \
  }                                                                                                             \
  int sn_fill_rdf_templates(std::int32_t t[TPR_LE_TEMPLATES][TPR_LE_IPORTS][TPR_LE_OPORTS]) {                    \
    for (int k = 0; k < TPR_LE_TEMPLATES; ++k)                                                                   \
      for (int i = 0; i < TPR_LE_IPORTS; ++i)                                                                    \
        for (int o = 0; o < TPR_LE_OPORTS; ++o) t[k][i][o] = tpr_test::model().delay(i, o);                      \
    return 1;                                                                                                   \
  }                                                                                                             \
  int sn_fill_eab_templates(std::int32_t[TPR_RAM_TEMPLATES][TPR_RAM_IPORTS][TPR_RAM_OPORTS],                     \
                            std::int32_t[TPR_RAM_TEMPLATES][TPR_RAM_IPORTS][TPR_RAM_OPORTS]) {                   \
    return 1;                                                                                                   \
  }                                                                                                             \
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
  int sn_gh_delay(int, const std::int32_t*, std::int32_t* result) {                                             \
    result[1] = tpr_test::model().gh_delay;                                                                     \
    return 1;                                                                                                   \
  }
