// Everything the state-machine converter writes: the ODF file's lists and
// sections, comment blocks, register lines, and the equation writer with
// its spacing and line wrapping (names never broken, lines kept to 70
// columns where names allow).

#include <cstdio>
#include <cstdlib>

#include "smf2odf/smv_internal.h"

// Builds the ODF text in memory; nothing here touches the disk. Network lines and equations gather
// in their own strings, and smvciols followed by smvcadf joins them to odf_text behind the input
// and output lists. An equation is written in steps: write_lhs starts it, write_op with '=' fixes
// the alignment columns, names and operators follow, and ';' ends it. The column counters are
// shared whatever string is passed, so one equation must be finished before the next begins.
std::string odf_text, ntwk_text, eqn_text;
std::vector<smv_io_entry> inplst, outlst;
int has_Tff = 0;

namespace {

int _curcol = 0;  // column of the next character
int _eqcol = 0;   // column of the equals sign
int _strhs = 0;   // column where the right-hand side starts

// The separator joins pending before the length test, so a broken line ends in a comma and the
// next starts with a name. An empty list still gives one empty line.
void listout(const std::vector<smv_io_entry>& list) {
  std::string pending, separator;
  for (const smv_io_entry& e : list) {
    std::string item = sm_getsym(e.symbol);
    if (e.pin != SMV_END_MARK) item += std::string("@") + sm_getsym(e.pin);
    pending += separator;
    if (pending.size() + item.size() >= 64) {
      odf_text += pending + "\n";
      pending.clear();
    }
    pending += item;
    separator = ", ";
  }
  odf_text += pending + "\n";
}

void _wrid(std::string* file, int symbol, const char* suffix) {
  // The sign only marks a complement; sm_getsym would return an empty string for a negative index.
  std::string text = sm_getsym(std::abs(symbol));
  if (suffix != nullptr) text += suffix;
  // With _curcol at 66, a five-character name would reach 71, so it moves whole to a new line
  // indented to _strhs.
  if (_curcol + static_cast<int>(text.size()) > 70) {
    *file += "\n" + std::string(static_cast<size_t>(_strhs), ' ');
    _curcol = _strhs;
  }
  *file += text;
  _curcol += static_cast<int>(text.size());
  // The tick comes after the suffix, so a complemented Q with suffix ".d" reads Q.d'.
  if (symbol < 0) {
    *file += "'";
    ++_curcol;
  }
}

}  // namespace

void smv_out_reset() {
  odf_text.clear();
  ntwk_text.clear();
  eqn_text.clear();
  inplst.clear();
  outlst.clear();
  has_Tff = 0;
  _curcol = _eqcol = _strhs = 0;
}

void smvciols() {
  odf_text += "\nINPUTS:\n";
  listout(inplst);
  odf_text += "\nOUTPUTS:\n";
  listout(outlst);
}

void smvcadf() {
  odf_text += "\nNETWORK:\n";
  for (const smv_io_entry& e : inplst) {
    if (e.used != 0) continue;
    const char* name = sm_getsym(e.symbol);
    odf_text += std::string(name) + " = INP(" + name + ")\n";
  }
  odf_text += ntwk_text;
  odf_text += "\nEQUATIONS:\n";
  odf_text += eqn_text;
  odf_text += "\nEND$\n";
}

// The title goes before the quoted name: title "Boolean Equation " and name Truth Table give
// Boolean Equation "Truth Table" between two percent lines.
void sm_cmt(std::string* file, const std::string& name, const char* title) {
  *file += "%\n" + std::string(title) + "\"" + name + "\"\n%\n";
}

void gen_resource(std::string* file, int symbol, bool t_flip_flop, const std::string& clock, const std::string& clear) {
  const std::string q = sm_getsym(symbol);
  const char letter = t_flip_flop ? 'T' : 'R';
  const char input = t_flip_flop ? 't' : 'd';
  char line[1024];
  // Depends on outlst being filled already. A declared output Q gets "Q, Q = RORF(Q.d, CK, CL,
  // GND, VCC)", any other symbol "Q = NORF(Q.d, CK, CL, GND)".
  if (find_odecl(symbol) != 0) {
    std::snprintf(line, sizeof line, "%s, %s = %cO%cF(%s.%c, %s, %s, GND, VCC)\n", q.c_str(), q.c_str(), letter, letter,
                  q.c_str(), input, clock.c_str(), clear.c_str());
  } else {
    std::snprintf(line, sizeof line, "%s = NO%cF(%s.%c, %s, %s, GND)\n", q.c_str(), letter, q.c_str(), input,
                  clock.c_str(), clear.c_str());
  }
  *file += line;
}

void write_lhs(std::string* file, int symbol, const char* suffix) {
  _curcol = _strhs = _eqcol = 0;
  _wrid(file, symbol, suffix);
}

void write_op(std::string* file, char c) {
  switch (c) {
    case '=':
      // After the four characters Q1.d, _eqcol is 5 and _strhs is 7: later '+' signs line up under
      // the equals sign, and wrapped names under the first name.
      _eqcol = _curcol + 1;
      _strhs = _curcol + 3;
      *file += " = ";
      _curcol += 3;
      break;
    case '&':
    case '*':
      *file += std::string(" ") + c + " ";
      _curcol += 3;
      break;
    case '+':
    // Each further sum term starts its own line, and '#' is also written as '+'.
    case '#':
      *file += "\n" + std::string(static_cast<size_t>(_eqcol), ' ') + "+ ";
      _curcol = _eqcol + 1;
      break;
    case ';':
      *file += ";\n";
      _curcol = _eqcol = _strhs = 0;
      break;
    default:
      file->push_back(c);
      ++_curcol;
      break;
  }
}

void write_id(std::string* file, int symbol, const char* suffix) { _wrid(file, symbol, suffix); }

void write_term(std::string* file, const std::vector<int>& expression, const char* suffix) {
  bool first_name = true;
  for (size_t k = 0; k < expression.size() && expression[k] != SMV_END_MARK; ++k) {
    const int e = expression[k];
    if (e >= SYM_STAR && e <= SYM_HASH) {
      *file += std::string(" ") + sm_getsym(e) + " ";
      _curcol += 3;
    } else if ((e >= SYM_OPEN && e <= SYM_TICK) || e == SYM_BANG) {
      *file += sm_getsym(e);
      ++_curcol;
    } else {
      _wrid(file, e, first_name ? suffix : nullptr);
      first_name = false;
      if (k + 1 < expression.size() && expression[k + 1] != SMV_END_MARK) {
        const int n = expression[k + 1];
        // Neighbouring names mean a product, so A followed by a complemented B becomes A & B'. An
        // operator after the name suppresses the inserted '&', which would otherwise stand next to
        // it.
        const bool joined = n == SYM_PLUS || n == SYM_STAR || n == SYM_HASH || n == SYM_AND || n == SYM_CLOSE ||
                            n == SYM_TICK || n == SYM_BANG;
        if (!joined) write_op(file, '&');
      }
    }
  }
}

int find_idecl(int symbol) {
  for (const smv_io_entry& e : inplst) {
    if (e.symbol == symbol) return 1;
  }
  return 0;
}

int find_odecl(int symbol) {
  for (const smv_io_entry& e : outlst) {
    if (e.symbol == symbol) return 1;
  }
  return 0;
}
