// MACHINE sections: the state machine's head (name, clock, clear, state
// variables and state codes), its state blocks read into next-state and
// output terms, and the equations written from them: current-state
// decoding, one D or T register per state variable (the cheaper by the
// machine's transitions), next-state and output equations.

#include <cstdlib>
#include <deque>
#include <memory>

#include "cmpw/cmp_sequencer.h"
#include "smf2odf/smv_internal.h"

namespace {

// Reads one MACHINE section at a time into m and appends the result to eqn_text and ntwk_text.
// smvsmach parses the head, st_decls collects the states, and smpsm turns the state blocks into
// terms while sum_toggle counts the bit changes. The counts must be complete before a register
// type is chosen, and the register equations must be written before the next-state equations
// because they mark which of those are needed. An aborting message frees m through
// release_machine, so condcode is checked before the work goes on.
constexpr int kMaxStateVariables = 16;
// Counts the names, operators, parentheses and separately stored negation signs of one condition,
// before get_Bexp adds its outer pair. The message in get_Bexp spells the number out, so the two
// change together.
constexpr size_t kMaxCondition = 77;

struct StDef {
  int symbol;
  std::string code;  // '1', '0' or 'X' per state variable
  // Set once a block for the state is found; smpsm gives the states left unset a hold term.
  bool visited = false;
};

struct Term {
  // Signed symbol indexes with the source state first; a negative index stands for the
  // complemented signal. An expression of length one is an unconditional statement.
  std::vector<int> expression;  // without the end mark
  // The statement tried just before this one in the same block, or null. This term applies when
  // the conditions along the chain are all false; output terms have no chain.
  const Term* prior = nullptr;
};

struct EqNode {
  // Set by gen_eqn when a register equation refers to this next state.
  bool used = false;
  int symbol;
  std::vector<const Term*> terms;  // oldest first; written newest first
};

// The machine being read; everything is released at its end.
struct Machine {
  std::string name;
  std::string clock;
  // Stays in force when the section has no CLEAR: entry.
  std::string clear = "GND";
  // Position i here matches character i of StDef::code and element i of the four counters below.
  std::vector<int> sv;
  std::deque<StDef> states;
  // A deque because EqNode::terms and Term::prior hold pointers to its elements, and push_back on
  // a deque leaves existing elements where they are. A vector would leave those pointers dangling
  // when it grows.
  std::deque<Term> terms;
  std::vector<EqNode> next_states;
  std::vector<EqNode> outputs;
  // Transitions counted per state variable: into 1, into 0, toggling and holding, in that order.
  std::vector<int> dff, ndff, tff, ntff;
};

std::unique_ptr<Machine> m;

void release_machine() { m.reset(); }

// Returns SMV_NONE so that a section function can report and return in one statement. Unused
// arguments are harmless, since printf-style formatting ignores the excess ones.
int fail(const char* format, const char* a = nullptr, const char* b = nullptr) {
  smverr(-1, SMV_FATAL, format, a, b);
  return SMV_NONE;
}

StDef* get_svassign(int symbol) {
  for (StDef& s : m->states) {
    if (s.symbol == symbol) return &s;
  }
  return nullptr;
}

int find_sv(int symbol) {
  for (size_t k = 0; k < m->sv.size(); ++k) {
    if (m->sv[k] == symbol) return static_cast<int>(k);
  }
  return -1;
}

// The reference points into a vector and is good until the list next grows, so callers add their
// term at once.
EqNode& SM_addstate(std::vector<EqNode>& list, int symbol) {
  for (EqNode& n : list) {
    if (n.symbol == symbol) return n;
  }
  list.push_back(EqNode{false, symbol, {}});
  return list.back();
}

const Term* SM_addexp(EqNode& node, std::vector<int> expression, const Term* prior) {
  m->terms.push_back(Term{std::move(expression), prior});
  node.terms.push_back(&m->terms.back());
  return &m->terms.back();
}

// Counts one transition for the choice between D and T registers. Going from code 01 to 11, bit 0
// adds to dff and tff, while bit 1 adds to dff and ntff. A destination bit of X adds nothing.
void sum_toggle(const StDef& src, const StDef& dst) {
  for (size_t i = 0; i < m->sv.size(); ++i) {
    const char s = src.code[i], d = dst.code[i];
    if (d == 'X') continue;
    if (d == '1') ++m->dff[i];
    else ++m->ndff[i];
    // Whether the bit toggles is unknown when the source bit is X, and of no interest when T
    // registers are ruled out.
    if (has_Tff == 0 || s == 'X') continue;
    if (s == d) ++m->ntff[i];
    else ++m->tff[i];
  }
}

// --- Head of the section -----------------------------------------------------------------------

// Values of one state declaration; false after a message.
bool g_st_asg(std::vector<int>* values) {
  std::string token;
  int cls = get_token(&token, 16);
  if (cls != TK_PUNCT || token != "[") {
    fail("State variable definition must begin with left bracket ('[')");
    return false;
  }
  int sign = 1;
  for (;;) {
    cls = get_token(&token, 16);
    if (condcode == 0) return false;
    if (cls == TK_PUNCT && token == "]") return true;
    if (cls == TK_WORD) {
      if (values->size() == kMaxStateVariables) {
        fail("Too many state variables (max = 16)");
        return false;
      }
      const int symbol = sm_putsym(token, SYM_PLAIN);
      if (condcode == 0) return false;
      values->push_back(sign * symbol);
      sign = 1;
    } else if (cls == TK_NOT) {
      // Negations before a name cancel in pairs, and a tick after it flips the stored sign once
      // more.
      sign = -sign;
    } else if (cls == TK_TICK && !values->empty()) {
      values->back() = -values->back();
    } else {
      fail("State variable definition must end with right bracket (']')");
      return false;
    }
  }
}

// A 1 or 0 is taken by position, while a named variable is matched wherever it stands and its sign
// gives the bit. With variables A and B, both [1 0] and [B' A] give "10". A bit that nothing sets
// stays X.
std::string xlt_svd(const std::vector<int>& values) {
  std::string code(m->sv.size(), 'X');
  for (size_t i = 0; i < m->sv.size(); ++i) {
    if (i < values.size() && values[i] == SYM_ONE) {
      code[i] = '1';
    } else if (i < values.size() && values[i] == SYM_ZERO) {
      code[i] = '0';
    } else {
      for (int v : values) {
        if (std::abs(v) == m->sv[i]) code[i] = v > 0 ? '1' : '0';
      }
    }
  }
  // A toggle equation needs a known bit in both source and destination, so one X is enough to fall
  // back to D registers. The flag is global, not part of Machine.
  if (code.find('X') != std::string::npos) has_Tff = 0;
  return code;
}

bool was_asg(const std::string& code) {
  // A code of nothing but X fixes no bit, so several states may share it.
  if (code.find_first_not_of('X') == std::string::npos) return false;
  for (const StDef& s : m->states) {
    mdp_AdvanceClock();
    if (s.code == code) return true;
  }
  return false;
}

// State declarations; the first block's label (or the keyword or end that
// ended them) in *label.  False after a message.
bool st_decls(std::string* label) {
  std::string token;
  std::vector<int> values;
  int cls;
  for (;;) {
    cls = get_t_o_token(&token, 16);
    if (condcode == 0) return false;
    if (cls != TK_WORD) break;
    values.clear();
    if (!g_st_asg(&values)) return false;
    if (values.size() > m->sv.size()) {
      fail("Too many/few state variable values");
      return false;
    }
    const std::string code = xlt_svd(values);
    // Both duplicate checks must come before sm_putsym and push_back below, or the state would be
    // found as a duplicate of itself.
    if (sm_findsym(token, SYM_STATE) >= 0) {
      fail("Duplicate state name: (%s)", token.c_str());
      return false;
    }
    if (was_asg(code)) {
      fail("Duplicate state variable name: (%s)", token.c_str());
      return false;
    }
    const int symbol = sm_putsym(token, SYM_STATE);
    if (condcode == 0) return false;
    m->states.push_back(StDef{symbol, code});
  }
  if (cls != TK_LABEL && cls != TK_KEYWORD && cls != TK_EOF) {
    fail("States Subsection terminated incorrectly");
    return false;
  }
  *label = token;
  // Looks one token past the label: a bracket there means a declaration was written with a colon
  // after its name. Any other token is put back for smpsm to read.
  if (cls == TK_LABEL) {
    std::string next;
    const int next_cls = get_token(&next, 16);
    if (next_cls == TK_PUNCT && next == "[") {
      fail("State variable definition must begin with left bracket ('[')");
      return false;
    }
    unget_tok(next, next_cls);
  }
  if (m->sv.empty()) {
    fail("Missing state variable name");
    return false;
  }
  if (m->states.empty() || values.size() != m->sv.size()) {
    fail("Missing state variable assignment");
    return false;
  }
  return true;
}

// Defines each state name as the product of its fixed bits. With variables A, B and C, code 1X0
// for state S gives "S = A&C';".
void g_cs_eqs() {
  sm_cmt(&eqn_text, m->name, "Current State Equations for ");
  for (const StDef& s : m->states) {
    std::string line = sm_getsym(s.symbol);
    bool first = true;
    for (size_t i = 0; i < m->sv.size(); ++i) {
      if (s.code[i] == 'X') continue;
      mdp_AdvanceClock();
      line += first ? " = " : "&";
      line += sm_getsym(m->sv[i]);
      if (s.code[i] == '0') line += "'";
      first = false;
    }
    eqn_text += line + ";\n";
  }
}

// --- Conditions ----------------------------------------------------------------------------------

enum class Prev { Op, Name, Open, Close, Not, Tick };

// A condition up to THEN (mode 1) or ":" (mode 2), with its parentheses;
// 1, or 0 at ENDCASE, or -1 after a message.
int get_Bexp(std::vector<int>* out, int mode) {
  const char* machine = m->name.c_str();
  // Names are stored with their negation folded into the sign, so A & !B takes three elements.
  // prev records what kind of element came last and decides what may follow.
  std::vector<int> e;
  Prev prev = Prev::Op;
  int sign = 1;
  int not_symbol = SYM_BANG;
  int depth = 0;
  std::string token;
  auto bad = [&](const char* format) {
    fail(format, machine);
    return -1;
  };
  for (;;) {
    // Tested before the next token is read, so a condition of exactly 77 elements can still meet
    // its THEN or colon.
    if (e.size() > kMaxCondition) {
      fail("Too many condition elements (max = 77) in %s", machine);
      return -1;
    }
    int cls = get_token(&token, 80);
    if (condcode == 0) return -1;
    if (cls == TK_OP && token == "*") token = "&";
    if (cls == TK_WORD) {
      if (mode == 1 && anycase(token, "THEN") == 0) break;
      if (mode == 2 && anycase(token, "ENDCASE") == 0) {
        out->clear();
        return 0;
      }
      const int symbol = sm_putsym(token, SYM_PLAIN);
      if (condcode == 0) return -1;
      // States are reached through the source symbol that the caller puts in front, so a condition
      // may not name one.
      if (get_svassign(symbol) != nullptr) {
        fail("Can't use state name in expression: %s", token.c_str());
        return -1;
      }
      if (prev != Prev::Op && prev != Prev::Open && prev != Prev::Not) return bad("Missing operator in %s");
      e.push_back(sign * symbol);
      sign = 1;
      prev = Prev::Name;
    } else if (cls == TK_PUNCT && token == "(") {
      if (prev != Prev::Op && prev != Prev::Open && prev != Prev::Not) return bad("Missing operator in %s");
      // A negation before a parenthesis has no name to fold into and is stored as its own element.
      // An even number of negations has already cancelled, which leaves sign positive.
      if (prev == Prev::Not && sign < 0) e.push_back(not_symbol);
      sign = 1;
      e.push_back(SYM_OPEN);
      ++depth;
      prev = Prev::Open;
    } else if (cls == TK_PUNCT && token == ")") {
      if (prev != Prev::Name && prev != Prev::Tick && prev != Prev::Close) return bad("Missing operator in %s");
      e.push_back(SYM_CLOSE);
      --depth;
      prev = Prev::Close;
    } else if (cls == TK_PUNCT && token == ":" && mode == 2) {
      break;
    } else if (cls == TK_PUNCT) {
      return bad("Illegal character in %s section");
    } else if (cls == TK_OP) {
      if (prev != Prev::Name && prev != Prev::Tick && prev != Prev::Close) return bad("Missing node name in %s");
      e.push_back(sm_putsym(token, SYM_PLAIN));
      prev = Prev::Op;
    } else if (cls == TK_NOT) {
      if (prev != Prev::Op && prev != Prev::Not && prev != Prev::Open) return bad("Missing operator in %s");
      sign = -sign;
      not_symbol = token == "/" ? SYM_SLASH : SYM_BANG;
      prev = Prev::Not;
    } else if (cls == TK_TICK) {
      if (prev == Prev::Name) {
        // A tick flips the sign already there, so !A' comes out as plain A.
        e.back() = -e.back();
      } else if (prev == Prev::Close) {
        e.push_back(SYM_TICK);
      } else if (prev == Prev::Tick) {
        // A second tick undoes the first: it removes the stored tick after a parenthesis, or flips
        // the name's sign back.
        if (e.back() == SYM_TICK) e.pop_back();
        else e.back() = -e.back();
      } else if (prev == Prev::Open) {
        return bad("Syntax error in %s");
      } else {
        return bad("Illegal character in %s section");
      }
      prev = Prev::Tick;
    } else if (cls == TK_EOF) {
      return bad("Unexpected EOF in %s");
    } else {
      return bad("Illegal character in %s section");
    }
  }
  if (e.empty()) return bad("Missing expression in %s");
  if (depth != 0) return bad("Mismatched parentheses in %s");
  out->clear();
  // The outer pair keeps the condition one factor beside the state symbol. Without it, A + B in
  // state S1 would let B act outside S1.
  out->push_back(SYM_OPEN);
  out->insert(out->end(), e.begin(), e.end());
  out->push_back(SYM_CLOSE);
  return 1;
}

// --- Statements ----------------------------------------------------------------------------------

// Checks a destination (transitions) or an output (outputs mode); false
// after a message.
bool check_destination(bool outputs, const StDef& current, int destination, const std::string& text) {
  if (!outputs) {
    const StDef* d = get_svassign(destination);
    if (d == nullptr) {
      fail("Undefined state:  (%s) in %s", text.c_str(), m->name.c_str());
      return false;
    }
    // Counting is part of the check, so this function must run exactly once for each transition
    // that is kept. A second call would skew the register choice.
    sum_toggle(current, *d);
    return true;
  }
  if (find_sv(destination) >= 0) {
    fail("Can't use state variable names in Outputs Subsection: %s", text.c_str());
    return false;
  }
  if (find_idecl(destination) != 0) {
    fail("Can't use state output names in Inputs Section: %s", text.c_str());
    return false;
  }
  if (find_odecl(destination) != 0) {
    fail("Can't use state output names in Outputs Section: %s", text.c_str());
    return false;
  }
  return true;
}

const Term* do_uncond(bool outputs, const Term* prior, const StDef& current, const std::string& word, bool unreachable) {
  const int destination = sm_putsym(word, SYM_STATE);
  if (condcode == 0) return prior;
  // Tested before check_destination, so a statement that cannot be reached adds neither a term nor
  // a count. The message lacks SMV_ABORT and the conversion goes on.
  if (unreachable) {
    smverr(-1, SMV_SHOW, "Unreachable unconditional statement:  (%s) in %s", word.c_str(), m->name.c_str());
    return prior;
  }
  if (!check_destination(outputs, current, destination, word)) return prior;
  EqNode& node = SM_addstate(outputs ? m->outputs : m->next_states, destination);
  return SM_addexp(node, {current.symbol}, prior);
}

// Reads the destination word after a condition; -1 after a message.
int destination_word(std::string* word) {
  const int cls = get_token(word, 80);
  if (condcode == 0) return -1;
  if (cls != TK_WORD) {
    fail("Missing destination state in %s", m->name.c_str());
    return -1;
  }
  return sm_putsym(*word, SYM_STATE);
}

const Term* do_if(bool outputs, const Term* prior, const StDef& current, bool unreachable) {
  std::vector<int> condition;
  if (get_Bexp(&condition, 1) != 1) {
    if (condcode != 0) fail("Missing expression in %s", m->name.c_str());
    return prior;
  }
  std::string word;
  const int destination = destination_word(&word);
  if (destination < 0 || condcode == 0) return prior;
  if (unreachable) {
    smverr(-1, SMV_SHOW, "Unreachable conditional statement in %s", m->name.c_str());
    return prior;
  }
  if (!check_destination(outputs, current, destination, word)) return prior;
  std::vector<int> expression{current.symbol};
  expression.insert(expression.end(), condition.begin(), condition.end());
  EqNode& node = SM_addstate(outputs ? m->outputs : m->next_states, destination);
  // Transitions have priority in the order written, so the earlier statements go along as the
  // chain. Outputs are independent of each other and get none.
  return SM_addexp(node, std::move(expression), outputs ? nullptr : prior);
}

const Term* do_case(const Term* prior, const StDef& current, bool unreachable) {
  // The arms are still read up to ENDCASE, so that the token stream stays in step, but none is
  // recorded.
  if (unreachable) smverr(-1, SMV_SHOW, "Unreachable Case Statement in %s", m->name.c_str());
  const Term* last = prior;
  for (;;) {
    std::vector<int> condition;
    const int r = get_Bexp(&condition, 2);
    // ENDCASE gives 0 with condcode still set; returning last makes the statements after the CASE
    // depend on all its arms being false.
    if (r <= 0) return condcode != 0 ? last : prior;
    std::string word;
    const int destination = destination_word(&word);
    if (destination < 0 || condcode == 0) return prior;
    if (unreachable) continue;
    if (!check_destination(false, current, destination, word)) return prior;
    std::vector<int> expression{current.symbol};
    expression.insert(expression.end(), condition.begin(), condition.end());
    // Each arm is chained to the one above it. For CASE A: S2 B: S3 ENDCASE, the S3 term requires
    // B and not A.
    last = SM_addexp(SM_addstate(m->next_states, destination), std::move(expression), last);
  }
}

// --- Equations -----------------------------------------------------------------------------------

bool seen(std::vector<int>& list, int symbol) {
  for (int s : list) {
    if (s == symbol) return true;
  }
  list.push_back(symbol);
  return false;
}

// Writes the sum for one register input, or for its complement when that has fewer transitions.
// The D form lists next states by their bit; the T form lists source and next-state pairs by
// whether the bit changes.
void gen_eqn(size_t i, bool t_flag, bool complemented) {
  const int q = m->sv[i];
  const char* suffix = t_flag ? (complemented ? ".t'" : ".t") : (complemented ? ".d'" : ".d");
  write_lhs(&eqn_text, q, suffix);
  bool first = true;
  auto next = [&] {
    write_op(&eqn_text, first ? '=' : '+');
    first = false;
  };
  std::vector<int> sl;
  for (EqNode& n : m->next_states) {
    const char b = get_svassign(n.symbol)->code[i];
    if (!t_flag) {
      // seen also records the symbol, so it has to stay last in the test; otherwise a skipped
      // state would count as written.
      if (b == 'X' || b == (complemented ? '1' : '0') || n.terms.empty() || seen(sl, n.symbol)) continue;
      n.used = true;
      next();
      write_id(&eqn_text, n.symbol, ".n");
      continue;
    }
    // Duplicates are source states within one destination here, so the list starts afresh for each
    // next state.
    sl.clear();
    for (auto t = n.terms.rbegin(); t != n.terms.rend(); ++t) {
      // The front of a transition's expression is its source state, so the lookup finds a
      // definition.
      const int g = (*t)->expression.front();
      const char c = get_svassign(g)->code[i];
      if (b == 'X' || c == 'X' || (complemented ? b != c : b == c) || seen(sl, g)) continue;
      n.used = true;
      next();
      write_id(&eqn_text, g, nullptr);
      write_op(&eqn_text, '&');
      write_id(&eqn_text, n.symbol, ".n");
    }
  }
  write_op(&eqn_text, ';');
}

// Writes a constant input for a bit that goes the same way in all its counted transitions.
void gen_seqn(size_t i, bool vcc, bool t_flag) {
  write_lhs(&eqn_text, m->sv[i], t_flag ? ".t" : ".d");
  write_op(&eqn_text, '=');
  write_id(&eqn_text, vcc ? SYM_VCC : SYM_GND, nullptr);
  write_op(&eqn_text, ';');
}

void gen_sv_def_eqn() {
  sm_cmt(&eqn_text, m->name, "SV Defining Equations for State Machine ");
  for (size_t i = 0; i < m->sv.size(); ++i) {
    // Take a one-bit machine with S0 = 0, S1 = 1 and transitions S0 to S1, S1 to S1 and S1 to S0.
    // Then d1 = 2, d0 = 1, t = 2 and h = 1, so both costs are 1 and both forms are complemented.
    const int d1 = m->dff[i], d0 = m->ndff[i], t = m->tff[i], h = m->ntff[i];
    const bool d_complemented = d0 < d1;
    const int d_cost = d_complemented ? d0 : d1;
    const bool t_complemented = h < t;
    const int t_cost = t_complemented ? h : t;
    // T wins a tie. In the example above it is chosen if the part allows it, and the .t' equation
    // gets the single pair S1 & S1.n.
    const bool use_t = has_Tff == 1 && d_cost >= t_cost;
    if (use_t) {
      // The smaller count is zero, so the input is constant: VCC if nothing holds, GND if nothing
      // toggles.
      if (t_cost == 0) gen_seqn(i, h == 0, true);
      else gen_eqn(i, true, t_complemented);
    } else {
      if (d_cost == 0) gen_seqn(i, d0 == 0, false);
      else gen_eqn(i, false, d_complemented);
    }
    // Declares the register in the network text with the same type as the equation just written;
    // the two must agree.
    gen_resource(&ntwk_text, m->sv[i], use_t, m->clock, m->clear);
  }
}

void gen_nxt_state() {
  if (m->next_states.empty()) return;
  sm_cmt(&eqn_text, m->name, "Next State Equations for State Machine ");
  for (const EqNode& n : m->next_states) {
    // Skips next states that no register equation mentions, which is known only after
    // gen_sv_def_eqn has run.
    if (!n.used) continue;
    write_lhs(&eqn_text, n.symbol, ".n");
    bool first = true;
    for (auto t = n.terms.rbegin(); t != n.terms.rend(); ++t) {
      const Term* term = *t;
      // An unconditional return to the same state with no earlier condition means the machine
      // stays there. This is reported without ending the conversion.
      if (term->prior == nullptr && term->expression.size() == 1 && term->expression[0] == n.symbol) {
        smverr(-1, SMV_SHOW, "No exit from state:  (%s) in %s", sm_getsym(n.symbol), m->name.c_str());
      }
      write_op(&eqn_text, first ? '=' : '+');
      first = false;
      write_op(&eqn_text, '(');
      write_term(&eqn_text, term->expression, nullptr);
      write_op(&eqn_text, ')');
      // Adds the complement of each earlier condition, nearest first. If S1 holds IF A THEN S2, IF
      // B THEN S3, then S4, the S4 term is S1 and not B and not A. The copy starts at begin() + 1
      // to leave out the source state, which would otherwise be negated too.
      for (const Term* p = term->prior; p != nullptr; p = p->prior) {
        if (p->expression.size() <= 1) continue;
        write_op(&eqn_text, '&');
        write_op(&eqn_text, '(');
        write_term(&eqn_text, std::vector<int>(p->expression.begin() + 1, p->expression.end()), nullptr);
        write_op(&eqn_text, ')');
        write_op(&eqn_text, '\'');
      }
    }
    write_op(&eqn_text, ';');
  }
}

// Output terms are simply summed, with no chain to follow, so several outputs can be active in one
// state.
void gen_output() {
  if (m->outputs.empty()) return;
  sm_cmt(&eqn_text, m->name, "Output Equations for State Machine ");
  for (const EqNode& n : m->outputs) {
    write_lhs(&eqn_text, n.symbol, nullptr);
    bool first = true;
    for (auto t = n.terms.rbegin(); t != n.terms.rend(); ++t) {
      write_op(&eqn_text, first ? '=' : '+');
      first = false;
      write_op(&eqn_text, '(');
      write_term(&eqn_text, (*t)->expression, nullptr);
      write_op(&eqn_text, ')');
    }
    write_op(&eqn_text, ';');
  }
}

// --- State blocks --------------------------------------------------------------------------------

int smpsm(const std::string& first_label) {
  // A section name directly after the declarations means there are no state blocks, and its code
  // goes straight back to the caller.
  const int code = setcode(first_label);
  if (code != SMV_NONE) return code;
  const size_t n = m->sv.size();
  m->dff.assign(n, 0);
  m->ndff.assign(n, 0);
  m->tff.assign(n, 0);
  m->ntff.assign(n, 0);
  StDef* current = get_svassign(sm_putsym(first_label, SYM_STATE));
  if (condcode == 0) return SMV_NONE;
  if (current == nullptr) return fail("Undefined state:  (%s) in %s", first_label.c_str(), m->name.c_str());
  current->visited = true;
  bool outputs = false;
  bool unconditional = false;
  const Term* prior = nullptr;
  std::string token;
  int cls;
  for (;;) {
    cls = get_t_o_token(&token, 80);
    if (condcode == 0) return SMV_NONE;
    if (cls == TK_LABEL || cls == TK_KEYWORD || cls == TK_EOF) {
      // A transition list without an unconditional statement gets an implied one back to its own
      // state, taken when no condition holds. This runs when OUTPUTS: or the next label arrives,
      // before prior is cleared, since the term needs that chain.
      if (!outputs && !unconditional) {
        SM_addexp(SM_addstate(m->next_states, current->symbol), {current->symbol}, prior);
        sum_toggle(*current, *current);
      }
      unconditional = false;
      prior = nullptr;
      if (cls == TK_EOF || (cls == TK_KEYWORD && token != "OUTPUTS:")) break;
      if (cls == TK_KEYWORD || anycase(token, "OUTPUTS") == 0) {
        outputs = true;
        continue;
      }
      current = get_svassign(sm_findsym(token, SYM_PLAIN));
      if (current == nullptr) return fail("Undefined state:  (%s) in %s", token.c_str(), m->name.c_str());
      current->visited = true;
      outputs = false;
      continue;
    }
    if (cls != TK_WORD) {
      return fail(outputs ? "Illegal Outputs Subsection in %s" : "Illegal Transition Statement in %s", m->name.c_str());
    }
    if (anycase(token, "IF") == 0) {
      const Term* t = do_if(outputs, prior, *current, unconditional);
      if (!outputs) prior = t;
    } else if (anycase(token, "CASE") == 0) {
      if (outputs) return fail("Can't use Case Statement in Outputs Subsection: %s", m->name.c_str());
      prior = do_case(prior, *current, unconditional);
    } else {
      const Term* t = do_uncond(outputs, outputs ? nullptr : prior, *current, token, !outputs && unconditional);
      if (!outputs) {
        prior = t;
        // From here to the next label, further transitions in this block are reported as
        // unreachable.
        unconditional = true;
      }
    }
    if (condcode == 0) return SMV_NONE;
  }
  // A state without a block never leaves.
  for (StDef& s : m->states) {
    // Hold transitions must be added and counted before the equations are written, because they
    // affect the register choice.
    if (s.visited) continue;
    SM_addexp(SM_addstate(m->next_states, s.symbol), {s.symbol}, nullptr);
    sum_toggle(s, s);
  }
  // gen_sv_def_eqn goes first because it sets the used marks that gen_nxt_state reads.
  gen_sv_def_eqn();
  gen_nxt_state();
  gen_output();
  // token still holds the keyword that ended the last block, or what the reader gave at the end of
  // the text; its code tells the caller which section follows.
  return setcode(token);
}

}  // namespace

void smv_machine_reset() { m.reset(); }

int smvsmach() {
  m = std::make_unique<Machine>();
  // Registered as soon as the machine exists, so an abort at any later step of the section
  // releases it.
  init_error(release_machine);
  std::string token;
  int cls = get_token(&token, 256);
  if (condcode == 0) return SMV_NONE;
  if (cls != TK_WORD) return fail("Illegal state machine name");
  m->name = token;
  sm_cmt(&ntwk_text, m->name, "I/O's for State Machine ");
  sm_cmt(&eqn_text, m->name, "Boolean Equations for State Machine ");
  cls = get_token(&token, 256);
  // Looks one token past the name. A keyword or word is put back and judged by the CLOCK: test
  // below; other tokens, except the end of the text, make the name illegal.
  if (cls == TK_KEYWORD || cls == TK_WORD) unget_tok(token, cls);
  else if (cls != TK_EOF) return fail("Illegal state machine name");

  cls = get_token(&token, 16);
  if (cls != TK_KEYWORD || token != "CLOCK:") {
    smverr(-1, SMV_FATAL, "Missing or illegal Clock Subsection: (%d,%s)", cls, token.c_str());
    return SMV_NONE;
  }
  cls = get_token(&token, 16);
  if (cls != TK_WORD) {
    smverr(-1, SMV_FATAL, "Illegal state machine clock name: (%d,%s)", cls, token.c_str());
    return SMV_NONE;
  }
  m->clock = token;
  cls = get_token(&token, 16);
  if (cls == TK_KEYWORD && token == "CLEAR:") {
    cls = get_token(&token, 16);
    if (cls != TK_WORD) {
      smverr(-1, SMV_FATAL, "Illegal state machine clear name: (%d,%s)", cls, token.c_str());
      return SMV_NONE;
    }
    m->clear = token;
  } else {
    // CLEAR: is optional, so any other token goes back for the STATES: test.
    unget_tok(token, cls);
  }
  cls = get_token(&token, 16);
  if (cls != TK_KEYWORD || token != "STATES:") return fail("Missing or illegal States Subsection");
  cls = get_token(&token, 16);
  if (cls != TK_PUNCT || token != "[") return fail("State variable definition must begin with left bracket ('[')");
  for (;;) {
    cls = get_token(&token, 16);
    if (condcode == 0) return SMV_NONE;
    if (cls != TK_WORD) break;
    if (m->sv.size() == kMaxStateVariables) return fail("Too many state variables (max = 16)");
    if (sm_findsym(token, SYM_STATE_VARIABLE) >= 0) return fail("Duplicate state variable name: (%s)", token.c_str());
    const int symbol = sm_putsym(token, SYM_STATE_VARIABLE);
    if (condcode == 0) return SMV_NONE;
    m->sv.push_back(symbol);
  }
  if (cls != TK_PUNCT || token != "]") return fail("State variable definition must end with right bracket (']')");
  std::string label;
  if (!st_decls(&label)) return SMV_NONE;
  g_cs_eqs();
  const int code = smpsm(label);
  // On a normal end the machine is freed here and the abort hook withdrawn, so the next MACHINE
  // section starts with a new one.
  m.reset();
  term_error();
  return code;
}
