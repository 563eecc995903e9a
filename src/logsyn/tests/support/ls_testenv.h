// The environment of the synthesis tests: a synthesis run on a fresh
// database for a chosen device family, the messages logic synthesis issued,
// and builders of the records a test design needs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/db.h"
#include "hrw_testsupport.h"
#include "logsyn/ls.h"
#include "ls_oracle.h"
#include "support/qls_testutil.h"

namespace ls_test {

// Messages ls_msg was asked to issue, with whether they were issued.
struct Reported {
  msg_id id;
  bool issued;
};
std::vector<Reported>& reported();
int count_reported(msg_id id);

// Family codes of the generated parts.
inline constexpr int kRidge = 1, kSlate = 2, kBarrow = 3, kBasalt = 10, kLoom = 6, kWeave = 16;

// A fresh database, a project (top.tdf in the scratch directory), the
// program directory of the generated parts, the family of the compile, the
// message observer; begin() starts the run.
class Run : public ::testing::Test {
 protected:
  explicit Run(int family = kRidge) : family_(family) {}
  void SetUp() override;
  void TearDown() override;
  // ls_begin for the family; the run ends in TearDown.
  void begin();
  // ls_free_equation: a fresh working equation record.
  void fresh_equation() { ls_free_equation(); }

  qls_test::TempDir dir_;
  std::string old_dir_;
  hrw_hnode_id project_ = nullptr;
  int family_;
  bool begun_ = false;
};

// --- Records -------------------------------------------------------------------------------

std::int32_t make_input();
std::int32_t make_gate(int type, const std::vector<std::int32_t>& sources);
std::int32_t make_equation(const std::vector<std::int32_t>& tokens);
std::int32_t make_machine();
std::int32_t make_state(std::int32_t machine);
// Gives record id an assignment of its own with logic-option `row` at
// `value` (0 on, 1 off, 3 partial), the other options not set.
void set_own_option(std::int32_t id, int row, int value);
// A DB_EQUATION of PTERMs of the given factor lists (each a list of signed ids).
std::int32_t make_db_equation(const std::vector<std::vector<std::int32_t>>& terms);

// --- Checks ----------------------------------------------------------------------------------

// Every primitive input the calculation reached (outputs, registers,
// latches, cells, buffers, tri-state buffers) holds a DB_EQUATION within the
// budget of its type word.
void expect_all_inputs_are_equations();
// The two functions agree on every assignment of the cut points (every one
// up to 16 points, many beyond), and the oracle met no failure.
void expect_equal(std::vector<std::int32_t> cut, const std::string& what, const ls_oracle::Function& now,
                  const ls_oracle::Function& wanted);

// --- Expressions in the working store --------------------------------------------------------

// Pushes the sum of products given as lists of signed database ids (an
// empty inner list is the constant [1]); the top slot.
ls_expr* push_sop(const std::vector<std::vector<std::int32_t>>& terms);
// The terms of an expression as lists of signed database ids, in order; an
// expander factor k is +/-(kExpanderBase + k).
inline constexpr std::int32_t kExpanderBase = 1000000;
std::vector<std::vector<std::int32_t>> terms_of(const ls_expr* e);

}  // namespace ls_test
