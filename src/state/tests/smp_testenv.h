// The environment of the state machine tests: a synthesis run on a fresh
// database (ls_test::Run), the messages the processor was asked to issue,
// and a builder of machines with their states, codes and transitions.
#pragma once

#include <map>
#include <vector>

#include "logsyn/ls_internal.h"
#include "ls_testenv.h"
#include "state/smp_internal.h"

namespace smp_test {

inline std::vector<msg_id>& reported() {
  static std::vector<msg_id> r;
  return r;
}

inline int count_reported(msg_id id) {
  int n = 0;
  for (msg_id r : reported()) n += r == id;
  return n;
}

// A list record (STATE_VALUE or MACHINE_BITS) of the given elements.
inline std::int32_t make_list(int type, const std::vector<std::int32_t>& elements) {
  std::int32_t id = db_malloc_record(type, static_cast<std::uint32_t>(sizeof(db_group) + 4 * (elements.size() + 1)));
  db_group* g = db_rec<db_group>(id);
  g->count = static_cast<std::int32_t>(elements.size() + 1);
  std::int32_t* e = db_tail<std::int32_t>(g);
  for (std::size_t k = 0; k < elements.size(); ++k) e[k] = elements[k];
  e[elements.size()] = 0;
  return id;
}

inline std::vector<std::int32_t> list_elements(std::int32_t id) {
  if (id == 0) return {};
  const db_group* g = db_rec<db_group>(id);
  const std::int32_t* e = db_tail<std::int32_t>(g);
  return std::vector<std::int32_t>(e, e + g->count - 1);
}

// A state machine being built: states in creation (ascending id) order,
// transitions as product terms of the present state and a condition.
class Machine {
 public:
  Machine(std::int32_t clock, std::int32_t reset) : id(ls_test::make_machine()) {
    *db_source(db_ptr(id), 2) = clock;
    *db_source(db_ptr(id), 3) = reset;
  }
  std::int32_t state(const std::vector<std::int32_t>& value = {}) {
    std::int32_t s = ls_test::make_state(id);
    if (!value.empty()) db_rec<db_state>(s)->state_value = make_list(DBRT_STATE_VALUE, value);
    states.push_back(s);
    if (db_rec<db_machine>(id)->reset_state == 0) db_rec<db_machine>(id)->reset_state = s;
    return s;
  }
  // From `from` to `to` when every literal of the condition holds.
  void go(std::int32_t from, std::int32_t to, std::vector<std::int32_t> condition = {}) {
    condition.insert(condition.begin(), from);
    terms[to].push_back(condition);
  }
  void declare_bits(const std::vector<std::int32_t>& records) {
    db_rec<db_machine>(id)->machine_bits = make_list(DBRT_MACHINE_BITS, records);
  }
  // Writes every state's transition equation.
  void finish() {
    for (std::int32_t s : states)
      if (terms.count(s)) db_rec<db_state>(s)->tran_eq = ls_test::make_db_equation(terms[s]);
  }
  std::int32_t id;
  std::vector<std::int32_t> states;
  std::map<std::int32_t, std::vector<std::vector<std::int32_t>>> terms;
};

// The processor's messages are recorded; begin() starts the run.
class Run : public ls_test::Run {
 protected:
  explicit Run(int family = ls_test::kRidge) : ls_test::Run(family) {}
  void SetUp() override {
    ls_test::Run::SetUp();
    reported().clear();
    smp_set_report_observer([](msg_id id, bool) { reported().push_back(id); });
    smp_register_string_table();
  }
  void TearDown() override {
    smp_clean_up();
    smp_set_report_observer(nullptr);
    smp_search_bits = 1 << 30;
    ls_test::Run::TearDown();
  }
  // The first steps of processing machine m, as the driver runs them.
  void open_machine(std::int32_t m, int one_hot) {
    if (!begun_) begin();
    smp_machine_id = m;
    smp_report_errors = 1;
    smp_init();
    smp_calc_number_of_state_bits(one_hot);
    smp_create_states_list();
    if (!one_hot) smp_create_state_flow_table();
  }
  // The code of a state as a list of 1 and 2 values (bit 0 first).
  std::vector<std::int32_t> code_of(std::int32_t state) {
    const smp_state_entry* e = smp_entry_of(state);
    return std::vector<std::int32_t>(e->code.begin(), e->code.begin() + smp_number_of_state_bits);
  }
  std::vector<std::int32_t> value_of(std::int32_t state) {
    const smp_state_entry* e = smp_entry_of(state);
    return e->value;
  }
  int flow_entries() {
    int n = 0;
    for (const smp_flow_entry* f = smp_state_flow_table; f != nullptr; f = f->next) ++n;
    return n;
  }
};

}  // namespace smp_test
