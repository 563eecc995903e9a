// Reader of state machine files and the converter's symbol table.
//
// The file is read in pieces of at most 131 characters (a longer line is
// two or more pieces, each counted as a line), so that a message can show
// the piece the reader is in and its column.

#include <cctype>
#include <cstring>

#include "smf2odf/smv_internal.h"

namespace {

constexpr int kPiece = 132;  // piece buffer: 131 characters and the NUL

std::string source;       // the whole file
size_t source_at = 0;     // next byte of the file to read into a piece
char LineBuf[kPiece] = "";
int LineCol = 0;
int LineCnt = 1;
bool at_eof = false;
bool _pback = false;
int _pbclass = 0;
std::string _pbbuf;
std::string line_copy;

struct Symbol {
  int8_t type;
  std::string name;
};
std::vector<Symbol> _smtable;
size_t pool_used = 0;  // characters of the name pool in use, NULs included

const char* const kPredefined[14] = {"1", "0", "X", "*", "+", "&", "#", "(", ")", "/", "'", "VCC", "GND", "!"};
const char* const kKeywords[] = {"PART", "INPUTS", "OUTPUTS", "NETWORK", "EQUATIONS",
                                 "T_TAB", "MACHINE", "STATES", "CLEAR", "CLOCK"};

bool letter_or_digit(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Reads the next piece as a line-reading call of 132 bytes would: up to
// 131 characters, the newline kept when it fits.  False at the end.
bool read_piece() {
  if (source_at >= source.size()) return false;
  size_t n = 0;
  while (n < kPiece - 1 && source_at < source.size()) {
    const char c = source[source_at++];
    LineBuf[n++] = c;
    if (c == '\n') break;
  }
  LineBuf[n] = '\0';
  return true;
}

}  // namespace

bool is_white(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

void init_parse_text(std::string text) {
  source = std::move(text);
  source_at = 0;
  LineCol = 0;
  LineCnt = 1;
  at_eof = false;
  _pback = false;
  LineBuf[0] = '\0';
  read_piece();
}

int gcfb() {
  if (at_eof) return -1;
  while (LineCol >= kPiece || LineBuf[LineCol] == '\0') {
    if (!read_piece()) {
      at_eof = true;  // the last piece stays for the messages
      return -1;
    }
    LineCol = 0;
    ++LineCnt;
  }
  return static_cast<signed char>(LineBuf[LineCol++]);
}

int ugcfb() {
  if (LineCol > 0) --LineCol;
  return static_cast<signed char>(LineBuf[LineCol]);
}

const std::string& gbufline(int* column, int* line) {
  *column = LineCol;
  *line = LineCnt;
  line_copy = LineBuf;
  return line_copy;
}

int skip_white() {
  for (;;) {
    int c = gcfb();
    if (c == -1) return -1;
    if (c == ' ' || c == '\t' || c == '\n' || c == ',') continue;
    if (c == '%') {
      // A comment runs to the next percent sign, across lines.
      do c = gcfb();
      while (c != '%' && c != -1);
      if (c == -1) return -1;
      continue;
    }
    ugcfb();
    return c;
  }
}

int get_token(std::string* text, int limit) {
  text->clear();
  if (_pback) {
    _pback = false;
    *text = _pbbuf;
    return _pbclass;
  }
  if (skip_white() == -1) return TK_EOF;
  const int c = gcfb();
  if (c == -1) return TK_EOF;
  if (!letter_or_digit(c)) {
    text->push_back(static_cast<char>(c));
    if (std::strchr("():;[]", c) != nullptr) return TK_PUNCT;
    if (std::strchr("*+=&#", c) != nullptr) return TK_OP;
    if (c == '!' || c == '/') return TK_NOT;
    if (c == '\'') return TK_TICK;
    return TK_ILLEGAL;
  }
  int stored = 0;
  int next = c;
  while (next == '_' || letter_or_digit(next)) {
    if (stored < limit) {
      text->push_back(static_cast<char>(next));
      ++stored;
    }
    next = gcfb();
  }
  int cls = TK_WORD;
  if (next == '$') {
    if (*text == "END") {
      // The end mark: the rest of its line is never read.
      *text = "END$";
      cls = TK_EOF;
      LineCol = LineCol >= 4 ? LineCol - 4 : 0;
      LineBuf[LineCol] = '\0';
    } else {
      ugcfb();
    }
  } else if (next == ':') {
    bool keyword = false;
    for (const char* k : kKeywords) keyword = keyword || *text == k;
    if (keyword) {
      text->push_back(':');
      cls = TK_KEYWORD;
    } else {
      ugcfb();
    }
  } else if (next != -1) {
    ugcfb();
  }
  if (stored >= limit) smverr(-1, SMV_SHOW, "Out of memory");
  return cls;
}

int get_t_o_token(std::string* text, int limit) {
  const int cls = get_token(text, limit);
  if (cls != TK_WORD) return cls;
  const int c = gcfb();
  if (c == ':') return TK_LABEL;
  if (c != -1) ugcfb();
  return cls;
}

void unget_tok(const std::string& text, int cls) {
  _pback = true;
  _pbbuf = text;
  _pbclass = cls;
}

void upcase(std::string* text) {
  for (char& c : *text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

int anycase(const std::string& text, const char* word) {
  std::string upper = text.substr(0, 80);
  upcase(&upper);
  return upper == word ? 0 : 1;
}

int setcode(const std::string& text) {
  static const std::pair<const char*, int> codes[] = {{"OUTPUTS:", SMV_OUTPUTS}, {"NETWORK:", SMV_NETWORK},
                                                      {"EQUATIONS:", SMV_EQUATIONS}, {"MACHINE:", SMV_MACHINE},
                                                      {"T_TAB:", SMV_T_TAB}, {"END$", SMV_END}};
  for (const auto& [word, code] : codes) {
    if (text == word) return code;
  }
  return SMV_NONE;
}

void sm_reset_symbols() {
  _smtable.clear();
  pool_used = 0;
  for (const char* name : kPredefined) {
    _smtable.push_back({SYM_PREDEFINED, name});
    pool_used += std::strlen(name) + 1;
  }
}

int sm_findsym(const std::string& name, int type) {
  for (size_t k = 0; k < _smtable.size(); ++k) {
    if (_smtable[k].name == name && (type == SYM_PLAIN || _smtable[k].type == type)) return static_cast<int>(k);
  }
  return -1;
}

int sm_putsym(const std::string& name, int type) {
  const int found = sm_findsym(name, SYM_PLAIN);
  if (found >= 0) {
    if (_smtable[static_cast<size_t>(found)].type == SYM_PLAIN) _smtable[static_cast<size_t>(found)].type = static_cast<int8_t>(type);
    return found;
  }
  if (_smtable.size() >= SMV_SYMBOLS || pool_used + name.size() + 1 > SMV_NAME_POOL) {
    // A full table would otherwise give -1, the complement of symbol 1.
    if (condcode != 0) {
      smverr(-1, SMV_FATAL, "Too many names (max = %d symbols, %d characters)", SMV_SYMBOLS, SMV_NAME_POOL);
    }
    return -1;
  }
  _smtable.push_back({static_cast<int8_t>(type), name});
  pool_used += name.size() + 1;
  return static_cast<int>(_smtable.size() - 1);
}

const char* sm_getsym(int index) {
  if (index < 0 || static_cast<size_t>(index) >= _smtable.size()) return "";
  return _smtable[static_cast<size_t>(index)].name.c_str();
}

int sm_symtype(int index) {
  if (index < 0 || static_cast<size_t>(index) >= _smtable.size()) return -1;
  return _smtable[static_cast<size_t>(index)].type;
}
