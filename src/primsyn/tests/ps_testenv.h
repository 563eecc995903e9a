// The environment of the primitive-synthesis tests: a synthesis run on a
// fresh database (ls_test::Run) with the messages primitive synthesis
// issued, builders of calculated primitives, and the stage-3 steps up to
// primitive synthesis.
#pragma once

#include <vector>

#include "logsyn/ls_internal.h"
#include "ls_testenv.h"
#include "primsyn/ps_internal.h"

namespace ps_test {

inline std::vector<msg_id>& reported() {
  static std::vector<msg_id> r;
  return r;
}

inline int count(msg_id id) {
  int n = 0;
  for (msg_id r : reported()) n += r == id;
  return n;
}

class Synth : public ls_test::Run {
 protected:
  explicit Synth(int family = ls_test::kRidge) : Run(family) {}
  void SetUp() override {
    Run::SetUp();
    reported().clear();
    ps_register_string_table();
    ps_set_report_observer([](msg_id id) { reported().push_back(id); });
  }
  void TearDown() override {
    ps_set_report_observer(nullptr);
    Run::TearDown();
  }
  // begin() and the input pins most tests use.
  void begin_with_inputs() {
    begin();
    x = ls_test::make_input();
    y = ls_test::make_input();
    clk = ls_test::make_input();
  }
  // An equation of one literal (a signed id, or 1 or -1).
  static std::int32_t lit(std::int32_t literal) { return ls_test::make_db_equation({{literal}}); }
  // Calculation, processing and primitive synthesis, as stage 3 runs them.
  void synthesize() {
    begin();
    ls_calc_all_equations();
    ls_process();
    ps_prim_synthesize(0);
  }
  static db_rdf* cell(std::int32_t id) { return db_rec<db_rdf>(DB_ABS(id)); }
  // The logic cells, in id order.
  static std::vector<std::int32_t> cells() {
    std::vector<std::int32_t> r;
    for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_RDF)) != 0;) r.push_back(id);
    return r;
  }
  std::int32_t x = 0, y = 0, clk = 0;
};

}  // namespace ps_test
