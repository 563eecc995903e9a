// The name syntax of schematic names: one name of a comma list, read by a
// state machine into its kind, base name and indexes.  The graphic editor's
// search uses it too.

#include <cctype>
#include <cstring>

#include "g2cw/g2c_internal.h"
#include "genlib/ge_name.h"

namespace {

// Splits one name off a comma list by feeding single characters to the handler of the current
// state until the state is done. The caller's position moves past what was read, so repeated calls
// walk the list, and the return value tells whether a comma followed. The handlers share the three
// bounded output texts and the digits not yet assigned to either base or index. The texts are
// terminated when the run ends, and only then is the base compared with the reserved names.
enum class State { start, number, first_index, second_index, end, done };

bool is_name_char(int c) { return std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '~'; }
bool is_blank(int c) { return c == ' ' || c == '\t'; }

// A bounded text being built.
struct Text {
  char* out;
  std::size_t size;
  std::size_t length = 0;
  void add(char c) {
    // Text beyond the buffer is dropped silently; one byte stays free for the terminator.
    if (length + 1 < size) out[length++] = c;
  }
  void add(const char* s) {
    for (; *s != '\0'; ++s) add(*s);
  }
  void end() { out[length] = '\0'; }
};

struct Parser {
  const char* text;
  int* position;
  int* kind;
  Text base;
  Text msb;
  Text lsb;
  char number[4] = {};
  int digits = 0;  // digits in number
  int index_digits = 0;
  int more = 0;
  State state = State::start;

  int next() {
    const int c = static_cast<unsigned char>(text[*position]);
    // The terminator is not consumed, so a further call at the end of the text reads it again.
    if (c != '\0') ++*position;
    return c;
  }
  void fail(int k) {
    *kind = k;
    state = State::done;
  }
  void copy_number() {
    number[digits] = '\0';
    msb.length = lsb.length = 0;
    msb.add(number);
    lsb.add(number);
  }
  void number_to_base() {
    number[digits] = '\0';
    base.add(number);
    digits = 0;
  }
  // Ends an index of 1 to 3 digits whose value is at most 255.
  bool index_ok(const Text& t) const {
    // The digits are counted apart from the stored text, so an index cut by its buffer still fails
    // here. 255 passes; 256, 0010 and an empty index do not.
    if (index_digits < 1 || index_digits > 3) return false;
    return std::atoi(t.out) <= 255;
  }

  void start(int c) {
    if (is_blank(c)) {
      if (base.length > 0) state = State::end;
    } else if (std::isdigit(c) && base.length > 0) {
      // Held back, because only what follows shows whether the digits are an index or part of the
      // name. In 74LS the 7 starts the base, the 4 waits here, and the L sends it back to the
      // base.
      number[0] = static_cast<char>(c);
      digits = 1;
      *kind = G2C_NAME_NUMBERED;
      state = State::number;
    } else if (is_name_char(c)) {
      base.add(static_cast<char>(c));
      *kind = G2C_NAME_SIMPLE;
    } else if (c == '[') {
      *kind = G2C_NAME_RANGE;
      index_digits = 0;
      state = State::first_index;
    } else if (c == ',') {
      more = 1;
      state = State::done;
    } else if (c == '\0') {
      state = State::done;
    } else {
      fail(G2C_NAME_BAD_CHARACTER);
    }
  }

  void in_number(int c) {
    if (std::isdigit(c)) {
      if (digits == 3) {
        // Only the last three digits can be the number: A1234 gives base A1 and number 234.
        base.add(number[0]);
        std::memmove(number, number + 1, 2);
        digits = 2;
      }
      number[digits++] = static_cast<char>(c);
    } else if (is_name_char(c)) {
      number_to_base();
      base.add(static_cast<char>(c));
      *kind = G2C_NAME_SIMPLE;
      state = State::start;
    } else if (c == '[') {
      // Digits before a bracket belong to the base: D12[3..0] has base D12.
      number_to_base();
      *kind = G2C_NAME_RANGE;
      index_digits = 0;
      state = State::first_index;
    } else if (c == ',' || c == '\0' || is_blank(c)) {
      copy_number();
      if (c == ',') more = 1;
      state = is_blank(c) ? State::end : State::done;
    } else {
      fail(G2C_NAME_BAD_CHARACTER);
    }
  }

  void first_index(int c) {
    if (std::isdigit(c)) {
      msb.add(static_cast<char>(c));
      ++index_digits;
    } else if (c == '.' && text[*position] == '.') {
      // Consumes the second dot, which the condition only peeked at.
      next();
      if (!index_ok(msb)) return fail(G2C_NAME_BAD_INDEX);
      index_digits = 0;
      state = State::second_index;
    } else if (c == ']') {
      if (!index_ok(msb)) return fail(G2C_NAME_BAD_INDEX);
      msb.end();
      // A single index fills both ends: A[5] yields 5 and 5.
      lsb.add(msb.out);
      state = State::end;
    } else {
      fail(G2C_NAME_BAD_CHARACTER);
    }
  }

  void second_index(int c) {
    if (std::isdigit(c)) {
      lsb.add(static_cast<char>(c));
      ++index_digits;
    } else if (c == ']') {
      lsb.end();
      if (!index_ok(lsb)) return fail(G2C_NAME_BAD_INDEX);
      state = State::end;
    } else {
      fail(G2C_NAME_BAD_CHARACTER);
    }
  }

  void at_end(int c) {
    // After a blank or a closing bracket only blanks, a comma or the end may follow, so A B is a
    // bad character.
    if (is_blank(c)) return;
    if (c == ',') more = 1;
    if (c == ',' || c == '\0') state = State::done;
    else fail(G2C_NAME_BAD_CHARACTER);
  }

  void run() {
    while (state != State::done) {
      const int c = next();
      // The first index is checked with atoi on msb, so it must be terminated before each handler
      // runs.
      msb.end();
      switch (state) {
        case State::start: start(c); break;
        case State::number: in_number(c); break;
        case State::first_index: first_index(c); break;
        case State::second_index: second_index(c); break;
        case State::end: at_end(c); break;
        case State::done: break;
      }
    }
    base.end();
    msb.end();
    lsb.end();
  }
};

}  // namespace

int g2c_u_gen_parse_name(const char* text, int* position, int* kind, char* base, char* msb, char* lsb) {
  *kind = G2C_NAME_EMPTY;
  Parser p{text, position, kind, {base, G2C_NAME_SIZE}, {msb, G2C_INDEX_SIZE}, {lsb, G2C_INDEX_SIZE}};
  p.run();
  const int reserved = g2c_u_gen_is_reserved_name(base);
  if (*kind == G2C_NAME_SIMPLE && (reserved == 1 || reserved == 2)) *kind = G2C_NAME_RESERVED;
  return p.more;
}

int g2c_u_gen_is_reserved_name(const char* text) { return ge_is_reserved_name(text != nullptr ? text : ""); }
