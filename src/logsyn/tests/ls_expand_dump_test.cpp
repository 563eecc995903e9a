// A design built through the database interface, expanded as stage 3 does
// (ls_begin, ls_expand_all_src_equations, ls_end) and written with the
// database's text dump: the dump shows each equation turned into a WIRE fed
// by its tree of two-input gates, and the oracle finds every output pin
// equal to the equation it read before the expansion.

#include <sstream>

#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

constexpr std::int32_t AND = LS_TOK_AND, OR = LS_TOK_OR, XOR = LS_TOK_XOR, OPEN = LS_TOK_OPEN,
                       CLOSE = LS_TOK_CLOSE, NOT = LS_TOK_NOT_PREFIX, NOT_AFTER = LS_TOK_NOT_POSTFIX;

class ExpandDump : public ls_test::Run {};

// The dump line of record id.
std::string line_of(const std::string& dump, std::int32_t id) {
  std::istringstream in(dump);
  std::string line;
  char head[16];
  std::snprintf(head, sizeof head, "%8ld: ", static_cast<long>(id));
  while (std::getline(in, line))
    if (line.rfind(head, 0) == 0) return line;
  return "";
}

// The dump's rendering of a source list.
std::string sources(std::initializer_list<long> ids) {
  std::string out = "sources ";
  char word[16];
  for (long id : ids) {
    std::snprintf(word, sizeof word, "%6ld ", id);
    out += word;
  }
  return out;
}

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(ExpandDump, TheDumpShowsTheExpandedTrees) {
  std::int32_t a = ls_test::make_input(), b = ls_test::make_input(), c = ls_test::make_input();
  std::vector<std::int32_t> y_tokens{a, AND, OPEN, b, OR, NOT, c, CLOSE};
  std::vector<std::int32_t> z_tokens{OPEN, a, XOR, b, CLOSE, NOT_AFTER, OR, NOT, OPEN, b, AND, c, CLOSE};
  std::int32_t y_eq = ls_test::make_equation(y_tokens);
  std::int32_t z_eq = ls_test::make_equation(z_tokens);
  std::int32_t y = ls_test::make_gate(DBRT_OUTPUT, {y_eq});
  std::int32_t z = ls_test::make_gate(DBRT_OUTPUT, {z_eq});
  db_rec<db_node>(y_eq)->line = 3;
  std::int32_t first_gate = db_get_last_record() + 4;  // after the four constant records

  begin();
  ASSERT_EQ(ls_expand_all_src_equations(), 1);
  ls_end(0);
  begun_ = false;
  db_dump_database("design.tdf");
  std::string dump = qls_test::read_file(dir_.file("design.ddd"));

  // y = a.(b + c'): OR2(c', b), then AND2(that, a); the wire reads the AND2.
  std::string wire = line_of(dump, y_eq), first = line_of(dump, first_gate), second = line_of(dump, first_gate + 1);
  EXPECT_NE(wire.find(": WIRE "), std::string::npos) << wire;
  EXPECT_TRUE(ends_with(wire, sources({first_gate + 1}))) << wire;
  EXPECT_NE(first.find(": OR2 "), std::string::npos) << first;
  EXPECT_NE(first.find("line     3 "), std::string::npos) << first;
  EXPECT_NE(first.find("synthesized_from " + std::to_string(y_eq).insert(0, 6 - std::to_string(y_eq).size(), ' ')),
            std::string::npos)
      << first;
  EXPECT_TRUE(ends_with(first, sources({-c, b}))) << first;
  EXPECT_NE(second.find(": AND2 "), std::string::npos) << second;
  EXPECT_TRUE(ends_with(second, sources({first_gate, a}))) << second;
  EXPECT_EQ(dump.find(": EQUATION "), std::string::npos);

  ls_oracle::Evaluator ev({a, b, c});
  y_tokens.push_back(0);
  z_tokens.push_back(0);
  for (auto [pin, tokens] : {std::pair{y, &y_tokens}, std::pair{z, &z_tokens}}) {
    auto diff = ls_oracle::find_difference(
        ev, [&](ls_oracle::Evaluator& v) { return v.value(pin); },
        [&](ls_oracle::Evaluator& v) { return v.tokens(tokens->data()); });
    EXPECT_FALSE(diff.has_value());
  }
  EXPECT_TRUE(ev.errors().empty());
}

}  // namespace
