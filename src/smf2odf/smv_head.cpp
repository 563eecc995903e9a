// The first sections of a state machine file: the header copied into the
// ODF file, the part line, the INPUTS and OUTPUTS lists, and the NETWORK
// and EQUATIONS text copied into the converter's two work buffers.

#include <cstdio>
#include <cstring>

#include "smf2odf/smv_internal.h"

namespace {

constexpr const char* kVersionLine = "@(#) SMV Version 1.3  7/7/88 16:25:32 47.1\n";
constexpr size_t kMaxInputs = 63;
constexpr size_t kMaxOutputs = 255;

// Part groups, each one Barrow device size (its variants, package forms and
// second-source numbers), and the macro group.
const std::vector<std::vector<const char*>> partlst = {
    {"BW0304", "BW0304D20", "BW0304J20", "BW0304A", "BW0304S"},
    {"BW0308", "BW0308D20", "BW0308J20", "BW0308T20", "BW0308A", "BW0308B", "BW0308S"},
    {"BW0610", "BW0610D24", "BW0610J28", "BW0610T32", "BW0610A", "BW0610B", "BW0610S"},
    {"BW0948", "BW0948J68", "BW0948D68", "BW0948T68", "BW0948A", "BW0948B", "BW0948S"},
    {"BW0912", "BW0912D40", "BW0912J44", "BW0912T44", "BW0912A", "BW0912B", "BW0912S"},
    {"BW1200", "BW1200J84", "BW1200S"},
    {"BW1800", "BW1800J84", "BW1800S"},
    {"MACRO"},
    {"BW1810", "BW1810J84", "BW1810D84", "BW1810A", "BW1810B", "BW1810S"},
};
constexpr bool kAllowsT[] = {false, false, true, true, true, false, true, false, true};

// Header lines go into the ODF file as they are.
void sm_bhead(int c, std::string* pending) {
  if (c == '\n') {
    odf_text += *pending + "\n";
    pending->clear();
  } else if (pending->size() + 1 < 256) {
    pending->push_back(static_cast<char>(c));
  } else {
    odf_text += *pending + "\n";
    *pending = std::string(1, static_cast<char>(c));
  }
}

// Reads the part name and the rest of the part line into the ODF file.
int gpname(std::string* part) {
  std::string token;
  int cls = get_token(&token, 16);
  upcase(&token);
  *part = token;
  odf_text += token;
  while (cls != TK_KEYWORD && cls != TK_EOF) {
    cls = get_token(&token, 16);
    if (cls != TK_KEYWORD && cls != TK_EOF) odf_text += token;
  }
  odf_text += "\n";
  if (cls == TK_EOF) {
    ugcfb();
    return -12;
  }
  if (token != "INPUTS:") return SMV_NONE;
  if (skip_white() == -1) {
    ugcfb();
    return -12;
  }
  return SMV_INPUTS;
}

// One entry of an I/O list; false when the list ended (*code says why).
bool x_iosig(int* name, int* pin, int* code) {
  std::string text;
  int c;
  for (;;) {
    c = gcfb();
    if (c == -1 || c == ',' || c == '@' || c == '%' || c == ':' || is_white(c)) break;
    if (text.size() == 255) {
      *code = -13;
      return false;
    }
    text.push_back(static_cast<char>(c));
  }
  if (c == -1) {
    const int s = setcode(text);
    *code = s == SMV_NONE ? -12 : s;
    return false;
  }
  if (c == ':') {
    *code = setcode(text + ":");
    return false;
  }
  if (c == '%') ugcfb();
  *name = sm_putsym(text, SYM_PLAIN);
  *pin = SMV_END_MARK;
  if (condcode == 0) {
    *code = -13;
    return false;
  }
  int next = skip_white();
  bool at = c == '@';
  if (!at && next == '@') {
    gcfb();
    at = true;
  }
  if (at) {
    skip_white();
    std::string pin_text;
    for (;;) {
      c = gcfb();
      if (c == -1 || c == ',' || c == '%' || is_white(c)) break;
      if (pin_text.size() == 15) {
        *code = -13;
        return false;
      }
      pin_text.push_back(static_cast<char>(c));
    }
    if (c == '%') ugcfb();
    if (c != -1) skip_white();
    if (c == -1) {
      *code = -11;
      return false;
    }
    *pin = sm_putsym(pin_text, SYM_PLAIN);
    if (*pin < 0 || setcode(pin_text) != SMV_NONE) {
      if (*pin < 0) *pin = SMV_END_MARK;
      *code = -11;
      return false;
    }
    return true;
  }
  const int s = setcode(text);
  if (s != SMV_NONE) {
    *code = s;
    return false;
  }
  return true;
}

// Reads one I/O list; the code that ended it.
int read_list(std::vector<smv_io_entry>* list, size_t limit, const char* what) {
  int name = 0, pin = SMV_END_MARK, code = 0;
  while (condcode != 0 && x_iosig(&name, &pin, &code)) {
    if (list->size() == limit) {
      smverr(-1, SMV_FATAL, "Too many %s (max = %zu)", what, limit);
      return code;
    }
    list->push_back({name, pin, 0});
  }
  if (code == -11) {
    smverr(-11, SMV_FATAL, "Illegal pin assignment: (%d,%s)", pin, sm_getsym(name));
  }
  return code;
}

// A chunk of NETWORK or EQUATIONS text: up to and including the next
// newline or colon.  0 when the section ended (*code says why).
int x_neteqn(std::string* chunk, int* code, bool* comment) {
  chunk->clear();
  for (;;) {
    const int c = gcfb();
    if (c == -1) {
      const int s = setcode(*chunk);
      *code = s == SMV_NONE ? -12 : s;
      return 0;
    }
    if (chunk->size() == 254) {
      *code = -13;
      return 0;
    }
    chunk->push_back(static_cast<char>(c));
    if (c == '\n' || c == ':') break;
  }
  // The first word after the line start ends the section when it names one.
  size_t k = 0;
  while (k < chunk->size() && is_white((*chunk)[k])) ++k;
  size_t end = k;
  while (end < chunk->size() && !is_white((*chunk)[end]) && (*chunk)[end] != ',' && (*chunk)[end] != '%') ++end;
  const int s = setcode(chunk->substr(k, end - k));
  if (s != SMV_NONE && !*comment) {
    *code = s;
    return 0;
  }
  for (size_t j = end; j < chunk->size(); ++j) {
    if ((*chunk)[j] == '%') *comment = !*comment;
  }
  return 1;
}

// An input fed through an input primitive in a NETWORK chunk is used.
void is_INP(const std::string& chunk, bool comment_at_start) {
  bool comment = comment_at_start;
  for (size_t k = 0; k < chunk.size(); ++k) {
    if (chunk[k] == '%') {
      comment = !comment;
      continue;
    }
    if (comment || k < 2 || chunk.compare(k - 2, 3, "INP") != 0) continue;
    size_t j = k + 1;
    if (j < chunk.size() && chunk[j] != '(' && !is_white(chunk[j])) continue;
    if (j >= chunk.size()) continue;
    while (j < chunk.size() && is_white(chunk[j])) ++j;
    if (j >= chunk.size() || chunk[j] != '(') return;
    ++j;
    while (j < chunk.size() && is_white(chunk[j])) ++j;
    std::string name;
    while (j < chunk.size() && name.size() < 16 && chunk[j] != ')' && chunk[j] != ',' && !is_white(chunk[j])) {
      name.push_back(chunk[j++]);
    }
    const int symbol = sm_putsym(name, SYM_PLAIN);
    for (smv_io_entry& e : inplst) {
      if (e.symbol == symbol) {
        e.used = 1;
        return;
      }
    }
    if (condcode != 0) smverr(-1, SMV_FATAL, "Undeclared input: (%s)", name.c_str());
    return;
  }
}

int copy_section(std::string* into, bool network) {
  std::string chunk;
  int code = 0;
  bool comment = false;
  for (;;) {
    const bool at_start = comment;
    if (x_neteqn(&chunk, &code, &comment) == 0) break;
    if (network) is_INP(chunk, at_start);
    if (condcode == 0) return code;
    *into += chunk;
  }
  if (code == -13) smverr(-13, SMV_FATAL, network ? "Network Section line too long" : "Equation too long");
  if (code == -12) {
    smverr(-12, SMV_FATAL, network ? "Unexpected EOF in Network Section" : "Unexpected EOF in Equations Section");
  }
  return code;
}

}  // namespace

int partidx(std::string* name) {
  upcase(name);
  for (size_t g = 0; g < partlst.size(); ++g) {
    for (const char* part : partlst[g]) {
      if (*name == part) return static_cast<int>(g);
    }
  }
  return -1;
}

int chk_Tff(std::string name) {
  const int group = partidx(&name);
  return group >= 0 && kAllowsT[group] ? 1 : 0;
}

void smvpart() {
  has_Tff = 0;
  std::string pending;
  bool options = false;
  std::string window;
  for (int c; (c = gcfb()) != -1;) {
    window.push_back(static_cast<char>(c));
    if (window.size() > 8) window.erase(0, 1);
    sm_bhead(c, &pending);
    if (!options && window == "OPTIONS:") {
      odf_text += kVersionLine;
      options = true;
    }
    if (pending == "PART:") break;
  }
  if (!options) odf_text += kVersionLine;
  odf_text += pending + " ";
  if (skip_white() == -1) {
    smverr(-1, SMV_FATAL, "Missing Part Section");
    return;
  }
  std::string part;
  const int result = gpname(&part);
  has_Tff = chk_Tff(part);
  if (result != SMV_INPUTS) smverr(-1, SMV_FATAL, "Missing Inputs Section");
}

int smvbiols() {
  int code = read_list(&inplst, kMaxInputs, "inputs");
  if (condcode == 0) return code;
  if (code != SMV_OUTPUTS || skip_white() == -1) {
    smverr(-1, SMV_FATAL, "Missing Outputs Section");
    return code;
  }
  code = read_list(&outlst, kMaxOutputs, "outputs");
  return code;
}

int smvntwk() { return copy_section(&ntwk_text, true); }

int smveqns() { return copy_section(&eqn_text, false); }
