// T_TAB sections: a truth table of input names, output names and rows of
// values, written as one sum-of-products equation per output (the last row
// first).

#include "smf2odf/smv_internal.h"

namespace {

// Parses one truth table and turns it into equations in eqn_text. smptt reads both name lists with
// get_dlist, then takes rows from get_ttrow until a keyword or the end stops it, adding product
// terms to each output as it goes. Equations are written only after the whole table has been read
// without error. Helpers hand back negative codes, which tt_ehndlr turns into messages, while
// condcode at 0 means that a message has already been given.
constexpr size_t kMaxEntries = 80;
constexpr const char* kName = "Truth Table";

// Each term is a list of symbol indexes joined by AND, a negative index standing for the
// complement.
struct Output {
  int symbol;
  std::vector<std::vector<int>> terms;  // oldest first
};

// The names of one side of the declaration; their count, 0 when a name is
// "1", "0" or "X" or the list is empty, or a negative code.
int get_dlist(std::vector<int>* names, const char* delimiter) {
  std::string token;
  bool constant = false;
  for (;;) {
    const int cls = get_token(&token, 80);
    if (condcode == 0) return -27;
    if (cls == TK_WORD) {
      if (names->size() == kMaxEntries) {
        smverr(-1, SMV_FATAL, "Too many truth table entries (max = %zu)", kMaxEntries);
        return -27;
      }
      const int symbol = sm_putsym(token, SYM_PLAIN);
      if (condcode == 0) return -27;
      // A constant is only noted here; reading goes on to the delimiter, and the 0 returned there
      // becomes the missing declarations message in smptt.
      constant = constant || symbol == SYM_ONE || symbol == SYM_ZERO || symbol == SYM_X;
      names->push_back(symbol);
    } else if (cls == TK_PUNCT && token == delimiter) {
      return constant || names->empty() ? 0 : static_cast<int>(names->size());
    } else if (cls == TK_EOF) {
      return -26;
    } else {
      return -27;
    }
  }
}

// One side of a row: 3 when the delimiter ended it, 1 or -1 when a keyword
// or the end did (the token in *token), -27 on an illegal token.
int get_slist(std::string* token, const char* delimiter, std::vector<int>* values) {
  values->clear();
  int sign = 1;
  bool after_value = false;
  for (;;) {
    const int cls = get_token(token, 80);
    if (condcode == 0) return -27;
    // Values must be set apart by white space or commas, since get_token takes a run of letters
    // and digits as one word: "1 0" is two values, "10" is one name.
    if (cls == TK_WORD) {
      if (values->size() == kMaxEntries) {
        smverr(-1, SMV_FATAL, "Too many truth table entries (max = %zu)", kMaxEntries);
        return -27;
      }
      const int symbol = sm_putsym(*token, SYM_PLAIN);
      if (condcode == 0) return -27;
      // Prefix and tick each flip the sign, so /A and A' both store the negative index and /A'
      // stores the positive one. The prefix is used up by this value.
      values->push_back(sign * symbol);
      sign = 1;
      after_value = true;
    } else if (cls == TK_NOT) {
      sign = -sign;
      // A tick directly after a prefix has no value to complement and is rejected as illegal.
      after_value = false;
    } else if (cls == TK_TICK && after_value) {
      values->back() = -values->back();
    } else if (cls == TK_PUNCT && *token == delimiter) {
      return 3;
    } else if (cls == TK_KEYWORD) {
      return 1;
    } else if (cls == TK_EOF) {
      return -1;
    } else {
      return -27;
    }
  }
}

// One row: 0, or 1 or -1 at the table's end, or a negative code.
int get_ttrow(std::string* token, std::vector<int>* in, size_t inputs, std::vector<int>* out, size_t outputs) {
  int r = get_slist(token, ":", in);
  // The end is normal only between rows. With input values already read, the end mark means a row
  // was cut off, hence -26.
  if (r == 1 || r == -1) return r == -1 && !in->empty() ? -26 : r;
  if (r < 0) return r;
  if (in->size() != inputs) return -11;
  r = get_slist(token, ";", out);
  // Once the colon has been passed the row must be completed, so a keyword is as much an error
  // here as the end.
  if (r == 1 || r == -1) return -26;
  if (r < 0) return r;
  if (out->size() != outputs) return -12;
  return 0;
}

void tt_ehndlr(int code) {
  switch (code) {
    case -8: smverr(code, SMV_FATAL, "Out of memory"); break;
    case -9: smverr(code, SMV_FATAL, "Truth table: missing input declarations"); break;
    case -10: smverr(code, SMV_FATAL, "Truth table: missing output declarations"); break;
    case -11: smverr(code, SMV_FATAL, "Truth table: too many/few input arguments"); break;
    case -12: smverr(code, SMV_FATAL, "Truth table: too many/few output arguments"); break;
    // An empty table is only shown as a message; smptt still returns the code of the next section.
    case -13: smverr(code, SMV_SHOW, "Empty truth table: no statements"); break;
    case -26: smverr(code, SMV_FATAL, "Unexpected EOF in %s", kName); break;
    default: smverr(code, SMV_FATAL, "Illegal character in %s section", kName); break;
  }
}

void gen_tteqns(const std::vector<Output>& outputs) {
  sm_cmt(&eqn_text, kName, "Boolean Equation ");
  for (const Output& o : outputs) {
    // An output that no row sets gets no equation at all.
    if (o.terms.empty()) continue;
    write_lhs(&eqn_text, o.symbol, nullptr);
    bool first = true;
    // For inputs A, B and output Q, the rows "1 0 : 1;" and "X 1 : 1;" give Q = B and, on the next
    // line, + A & B'.
    for (auto t = o.terms.rbegin(); t != o.terms.rend(); ++t) {
      write_op(&eqn_text, first ? '=' : '+');
      first = false;
      write_term(&eqn_text, *t, nullptr);
    }
    write_op(&eqn_text, ';');
  }
}

}  // namespace

int smptt() {
  std::vector<int> inputs, output_names;
  int code = get_dlist(&inputs, ":");
  if (code == 0) code = -9;
  if (code > 0) {
    code = get_dlist(&output_names, ";");
    if (code == 0) code = -10;
  }
  if (code < 0) {
    // When condcode is already 0 the cause has been reported, and a second message would only hide
    // it.
    if (condcode != 0) tt_ehndlr(code);
    return SMV_NONE;
  }
  std::vector<Output> outputs;
  // Outputs keep their declared order, because out[k] of every row is matched to outputs[k] by
  // position.
  for (int s : output_names) outputs.push_back(Output{s, {}});
  std::string token;
  std::vector<int> in, out;
  int rows = 0;
  int r;
  while ((r = get_ttrow(&token, &in, inputs.size(), &out, outputs.size())) == 0) {
    ++rows;
    std::vector<int> term;
    for (size_t k = 0; k < inputs.size(); ++k) {
      // X places no condition on this input, so it adds nothing to the product. A value that is
      // itself a name goes into the term in place of the column's input.
      if (in[k] == SYM_X) continue;
      if (in[k] == SYM_ONE) term.push_back(inputs[k]);
      else if (in[k] == SYM_ZERO) term.push_back(-inputs[k]);
      else term.push_back(in[k]);
    }
    for (size_t k = 0; k < outputs.size(); ++k) {
      // Only rows that can make the output true add a term; 0 and X are treated alike.
      if (out[k] == SYM_ZERO || out[k] == SYM_X) continue;
      std::vector<int> t = term;
      // A named output value becomes one more factor: with input A, the row "1 : C';" gives A &
      // C'.
      if (out[k] != SYM_ONE) t.push_back(out[k]);
      outputs[k].terms.push_back(std::move(t));
    }
  }
  if (condcode == 0) return SMV_NONE;
  if (r != 1 && r != -1) {
    tt_ehndlr(r);
    return SMV_NONE;
  }
  if (rows == 0) tt_ehndlr(-13);
  else gen_tteqns(outputs);
  // The token still holds what ended the table, such as "MACHINE:" or "END$", and selects the next
  // section. If the file simply stops, it is empty and the result is SMV_NONE, which run_sections
  // reports as an unrecognized section.
  return setcode(token);
}
