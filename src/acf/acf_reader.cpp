// The ACF file reader: a scanner and a recursive-descent parser of the
// section/assignment grammar, and the actions that add each parsed section
// to the store (with the conversions that keep older files readable).
#include <strings.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "acf/acf.h"
#include "acf/acf_messages.h"
#include "acf/acf_text.h"
#include "genlib/ge_name.h"
#include "genlib/ge_part.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"

// Turns the text of an assignments file into records of a node's store. acf_read_file clears an
// asked kind and passes the file's content to acf_parse_text, where a Parser pulls tokens from a
// Scanner, one ahead, and hands completed sections to add_section. From there add_parsed and
// add_node offer each assignment to the store and, when it is refused, let
// acf_parse_convert_assignment rewrite an old form for a second try. A shared Reader carries the
// node, file kind, path and error flag; parse errors are reported only for the .acf kind. A syntax
// error ends the read, but sections already added stay.
void acf_sem_reader_reset();
void acf_sem_reader_done();

namespace {

enum Token : int {
  TOK_EOF = 0,
  TOK_ERROR = 259,
  TOK_TEXT = 260,
  TOK_BEGIN = 261,
  TOK_END = 262,
  TOK_EQUAL = 263,
  TOK_COLON = 264,
  TOK_COMMA = 265,
  TOK_SOURCE_BEGIN = 266,
  TOK_SOURCE_END = 267,
  TOK_SEMICOLON = 268,
};

// A text of the parse: none for the bare word null.
struct Text {
  bool present = false;
  std::string text;
  // Counted from 1 by the scanner; 0 means no line is known, and users of the field then fall back
  // to another line.
  int line = 0;
};

struct Lexeme {
  int token = TOK_EOF;
  Text text;
};

// Blanks, control characters and 127 are out; bytes from 128 up are in, so names in an extended
// character set still scan as words.
constexpr bool printable(unsigned char c) { return (c >= 33 && c <= 126) || c >= 128; }

// The scanner over one file's text.
class Scanner {
 public:
  explicit Scanner(const std::string& text) : s_(text) {}

  Lexeme next();
  int line() const { return line_; }
  // The text of the last token read (the end of the file is none): scanned
  // again from where it began, since only a syntax error asks for it.
  Text last_text() const;

 private:
  // Past the end this gives a zero byte, which is in no word class and not printable, so
  // look-ahead by one and the scanning loops stop there without a length test of their own.
  char at(std::size_t i) const { return i < s_.size() ? s_[i] : '\0'; }
  std::size_t line_end(std::size_t from) const {
    const std::size_t e = s_.find('\n', from);
    return e == std::string::npos ? s_.size() : e;
  }
  std::size_t word_length(std::size_t from) const;
  bool skip_block_comment();
  Lexeme make(int token, std::string text, bool present = true);
  Lexeme quoted();
  Lexeme word(std::size_t length);

  // Where a scan stands: enough to scan a token again.
  struct Mark {
    std::size_t pos = 0;
    int line = 1;
    bool in_value = false;
  };

  // A reference, not a copy: the text must outlive the scanner and stay unchanged, as the marks
  // below are offsets into it.
  const std::string& s_;
  std::size_t pos_ = 0;
  int line_ = 1;
  // Set by an equals sign, cleared by a semicolon or an opening brace. While set, a colon stays
  // inside a word instead of ending it.
  bool in_value_ = false;
  Mark start_;       // of the token being scanned
  Mark last_;        // of the last token made
  bool has_last_ = false;
};

// What each byte may be in a word, looked up once per character of the file.
enum WordClass : unsigned char { kWordFirst = 1, kWordRest = 2, kEscapable = 4 };

// A colon may continue a word but not begin one. A quote, or a further backslash, gets into a word
// only behind a backslash, while the separators , ; = { } cannot be escaped at all.
constexpr std::array<unsigned char, 256> word_classes() {
  std::array<unsigned char, 256> classes{};
  auto none_of = [](unsigned char c, std::string_view set) {
    return set.find(static_cast<char>(c)) == set.npos;
  };
  for (int i = 0; i < 256; ++i) {
    const auto c = static_cast<unsigned char>(i);
    if (!printable(c)) continue;
    if (none_of(c, "\",:;={}")) classes[c] |= kWordFirst;
    if (none_of(c, "\",;=\\{}")) classes[c] |= kWordRest;
    if (none_of(c, ",;={}")) classes[c] |= kEscapable;
  }
  return classes;
}

constexpr std::array<unsigned char, 256> kWordClasses = word_classes();

bool word_first(unsigned char c) { return (kWordClasses[c] & kWordFirst) != 0; }
bool word_rest(unsigned char c) { return (kWordClasses[c] & kWordRest) != 0; }
bool escapable(unsigned char c) { return (kWordClasses[c] & kEscapable) != 0; }

// Counts raw bytes, an escape pair as two, and gives 0 where no word begins. For A\"B; the result
// is 4: one for A, two for the escaped quote, one for B. A backslash before a separator ends the
// word in front of it.
std::size_t Scanner::word_length(std::size_t from) const {
  std::size_t i = from;
  const auto c0 = static_cast<unsigned char>(at(i));
  if (c0 == '\\') {
    if (!escapable(static_cast<unsigned char>(at(i + 1)))) return 0;
    i += 2;
  } else if (word_first(c0)) {
    i += 1;
  } else {
    return 0;
  }
  for (;;) {
    const auto c = static_cast<unsigned char>(at(i));
    if (c == '\\' && escapable(static_cast<unsigned char>(at(i + 1)))) {
      i += 2;
    } else if (word_rest(c)) {
      i += 1;
    } else {
      return i - from;
    }
  }
}

// Every token but the end of the file is built here, which is what keeps last_ pointing at the
// latest real token.
Lexeme Scanner::make(int token, std::string text, bool present) {
  Lexeme l;
  l.token = token;
  l.text.present = present;
  l.text.text = std::move(text);
  l.text.line = line_;
  last_ = start_;
  has_last_ = true;
  return l;
}

Text Scanner::last_text() const {
  if (!has_last_) return Text{};
  Scanner again(s_);
  // All three parts of the mark are needed. Without in_value, a value such as a:b would be scanned
  // again as just a, and the error would quote the wrong text.
  again.pos_ = last_.pos;
  again.line_ = last_.line;
  again.in_value_ = last_.in_value;
  return again.next().text;
}

// A "/*" comment: skips it (over lines as needed); false when it is a word.
bool Scanner::skip_block_comment() {
  const std::size_t eol = line_end(pos_);
  const std::size_t close = s_.find("*/", pos_ + 2);
  if (close != std::string::npos && close < eol) {
    pos_ = close + 2;
    return true;
  }
  if (word_length(pos_) > 2) return false;
  while (pos_ < s_.size()) {
    const std::size_t e = line_end(pos_);
    const std::size_t c = s_.find("*/", pos_);
    if (c != std::string::npos && c < e) {
      pos_ = c + 2;
      return true;
    }
    pos_ = e;
    if (pos_ < s_.size()) {
      ++pos_;
      ++line_;
    }
  }
  // An unclosed comment swallows the rest of the text and is no error by itself; the parser
  // objects only if a section was still open.
  return true;
}

// A quoted string; backslash escapes a quote, a backslash or an equals sign,
// and stands for itself before anything else.  An equals sign inside the
// quotes is part of the text.
Lexeme Scanner::quoted() {
  std::string text;
  std::size_t i = pos_ + 1;
  for (;;) {
    const auto c = static_cast<unsigned char>(at(i));
    if (c == '"') {
      pos_ = i + 1;
      // Longer text is cut to ACF_TEXT_SIZE bytes without a message, the same limit as for a bare
      // word.
      if (text.size() > ACF_TEXT_SIZE) text.resize(ACF_TEXT_SIZE);
      return make(TOK_TEXT, text);
    }
    if (c == '\\') {
      const auto n = static_cast<unsigned char>(at(i + 1));
      if (n == '"' || n == '\\' || n == '=') {
        text += static_cast<char>(n);
        i += 2;
        continue;
      }
      // Only the backslash is taken here; the character after it goes through the loop on its own.
      // So "a\b" keeps both its characters, while a backslash right before the closing quote
      // escapes that quote and the string runs on.
      if (n == '\t' || n == ' ' || printable(n)) {
        text += '\\';
        i += 1;
        continue;
      }
      break;
    }
    if (c == '\t' || c == ' ' || printable(c)) {
      text += static_cast<char>(c);
      ++i;
      continue;
    }
    break;
  }
  // No closing quote was found before the line's end or a control character. One byte is consumed
  // so that scanning moves on, and the error token fits no rule of the parser, which then throws.
  pos_ += 1;
  return make(TOK_ERROR, "\"");
}

Lexeme Scanner::word(std::size_t length) {
  std::string_view raw = std::string_view(s_).substr(pos_, length);
  // Outside a value the word stops before its first colon: clk:PIN gives the word clk, and the
  // colon becomes the next token. Inside a value, text such as a:b stays whole.
  if (!in_value_) {
    const std::size_t colon = raw.find(':');
    if (colon != std::string_view::npos && colon > 0) raw = raw.substr(0, colon);
  }
  pos_ += raw.size();
  if (acf_is_keyword(raw, "BEGIN")) return make(TOK_BEGIN, std::string(raw));
  if (acf_is_keyword(raw, "END")) return make(TOK_END, std::string(raw));
  // The bare word becomes a text that is not present, so it fits wherever the grammar wants a
  // text. A quoted "null" does not come through here and stays ordinary text.
  if (acf_is_keyword(raw, "null")) return make(TOK_TEXT, "", false);
  std::string text;
  if (raw.find('\\') == std::string_view::npos) {
    text = raw;
  } else {
    for (std::size_t i = 0; i < raw.size(); ++i) {
      // Only the backslash of an escaped quote is dropped. A\"B becomes A"B, whereas other
      // backslashes remain in the word as written.
      if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '"') continue;
      text += raw[i];
    }
  }
  if (text.size() > ACF_TEXT_SIZE) text.resize(ACF_TEXT_SIZE);
  return make(TOK_TEXT, std::move(text));
}

Lexeme Scanner::next() {
  while (pos_ < s_.size()) {
    // Taken before the token is read and before an equals sign, brace or semicolon changes
    // in_value_, so that scanning again starts from the same state. Blanks and comments just move
    // it along.
    start_ = Mark{pos_, line_, in_value_};
    const char c = s_[pos_];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++pos_;
    } else if (c == '\n') {
      ++pos_;
      ++line_;
    } else if (c == '-' && at(pos_ + 1) == '-') {
      const std::size_t eol = line_end(pos_);
      // Two dashes begin a comment unless everything up to the newline is one unbroken word. "--
      // note" is 7 bytes with a word of 2, so it is skipped; --abc alone on its line has 5 and 5
      // and is a word. A trailing blank, semicolon or carriage return is enough to make it a
      // comment.
      if (eol - pos_ > word_length(pos_)) {
        pos_ = eol;
      } else if (eol == pos_ + 2) {
        pos_ = eol;
      } else {
        return word(word_length(pos_));
      }
    } else if (c == '/' && at(pos_ + 1) == '*') {
      if (!skip_block_comment()) return word(word_length(pos_));
    } else if (c == '"') {
      return quoted();
    } else if (c == ':') {
      ++pos_;
      return make(TOK_COLON, ":");
    } else if (c == ',') {
      ++pos_;
      return make(TOK_COMMA, ",");
    } else if (c == '}') {
      ++pos_;
      return make(TOK_SOURCE_END, "}");
    } else if (c == '=') {
      ++pos_;
      // Set while the equals sign itself is scanned, as the parser's look-ahead reads the value
      // right after it.
      in_value_ = true;
      return make(TOK_EQUAL, "=");
    } else if (c == ';') {
      ++pos_;
      in_value_ = false;
      return make(TOK_SEMICOLON, ";");
    } else if (c == '{') {
      ++pos_;
      in_value_ = false;
      return make(TOK_SOURCE_BEGIN, "{");
    } else if (const std::size_t n = word_length(pos_); n > 0) {
      return word(n);
    } else {
      ++pos_;
      return make(TOK_ERROR, std::string(1, c));
    }
  }
  // Does not go through make, so after a file that breaks off early last_text still gives the
  // final real token. Further calls return the end again.
  Lexeme eof;
  eof.text.line = line_;
  return eof;
}

struct ParsedAssignment {
  std::vector<Text> nodes;
  Text variable;
  // A value written as bare null is not present either, so add_parsed treats it like a missing
  // equals sign.
  Text value;   // present: "=" given; empty text for "=" alone
  bool has_equal = false;
  Text source;
  int line = 0;
};

// Carries nothing: syntax_error gets the place and the text from the scanner, which stands where
// the parser gave up.
struct SyntaxError {};

// One read in progress.
struct Reader {
  hrw_hnode_id node;
  int file_type;
  std::string path;
  bool contains_errors = false;
};

void report(const Reader& r, const acf_assignment_info& d, int line, const std::string& text) {
  if (r.file_type != ACF_FILE_ACF) return;
  acf_sem_error(&d, r.path.c_str(), line, text.c_str());
}

void mark_failed(Reader& r) {
  // The other file kinds fail silently and leave the store's corrupt mark as it is.
  if (r.file_type != ACF_FILE_ACF) return;
  r.contains_errors = true;
  acf_set_corrupt_flag(r.node, 1);
}

bool is_one_of(const std::string& v, std::initializer_list<const char*> texts) {
  for (const char* t : texts)
    if (strcasecmp(v.c_str(), t) == 0) return true;
  return false;
}

std::string upper(std::string s) {
  // The cast matters: toupper is undefined for a negative char, which bytes from 128 up may be.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Adds one node of a parsed assignment, trying the conversion of an old form.
int add_node(Reader& r, acf_assignment_info& d, std::string& variable, std::string& value) {
  acf_add_assignment(r.node, &d);
  // A result of 1 asks for another add and leaves the old refusal in status. A dropped assignment
  // returns 0 with status cleared, so the caller sees success although nothing was stored.
  if (d.status != ACF_OK && acf_parse_convert_assignment(&d, &variable, &value)) {
    // The conversion may have reassigned either string, which leaves the descriptor's old pointers
    // dangling; they must be taken again before the second add.
    d.variable_name = variable.c_str();
    d.value = value.c_str();
    if (d.status != ACF_OK) acf_add_assignment(r.node, &d);
  }
  return static_cast<int>(d.status);
}

// Adds one parsed assignment; returns its final status.
int add_parsed(Reader& r, int section, const Text& identifier, const ParsedAssignment& a) {
  std::string variable = a.variable.text;
  // A writable copy, because the lookup may strip a value prefix in place. The extra zeroed byte
  // ends the text, as std::string::copy writes no terminator.
  char value_buffer[ACF_TEXT_SIZE + 1] = {};
  if (a.value.present) a.value.text.copy(value_buffer, ACF_TEXT_SIZE);
  const char* first_node = a.nodes.empty() || !a.nodes[0].present ? nullptr : a.nodes[0].text.c_str();
  const int id = acf_sem_get_variable_type(section, first_node, variable.c_str(), value_buffer, 0, 0);
  std::string value = value_buffer;
  // For a boolean, the name alone means ON, and an equals sign with nothing after it means OFF.
  if (acf_sem_is_boolean(id) && !a.value.present) value = "ON";
  if (acf_sem_is_boolean(id) && a.value.present && a.value.text.empty()) value = "OFF";
  acf_assignment_info d{};
  d.file_types = r.file_type;
  d.section_type = section;
  d.section_id = identifier.present ? identifier.text.c_str() : nullptr;
  d.variable = id;
  d.variable_name = variable.c_str();
  d.value = value.c_str();
  d.source = acf_sem_get_source_type(a.source.present ? a.source.text.c_str() : nullptr);
  d.quiet = 1;
  // A setting already in the store wins over this one, and the add comes back with one of the two
  // "exists" statuses handled below.
  d.keep_existing = 1;
  // An assignment without nodes is added once, with none.
  const Text no_node{false, "", a.line};
  const Text* const first = a.nodes.empty() ? &no_node : a.nodes.data();
  const Text* const end = a.nodes.empty() ? &no_node + 1 : a.nodes.data() + a.nodes.size();
  int status = ACF_OK;
  // The descriptor is shared by all nodes of the assignment, so a conversion made for one node
  // also holds for those after it.
  for (const Text* it = first; it != end; ++it) {
    const Text& n = *it;
    d.node_name = n.present ? n.text.c_str() : nullptr;
    // The store copies this global into the records it adds, so it is set just around the add and
    // put back to 0, the value outside a read.
    acf_reading_line = n.line != 0 ? n.line : a.line;
    status = add_node(r, d, variable, value);
    acf_reading_line = 0;
    d.value = value.c_str();
    // Concerns this node alone: it is reported by name and the read counts as failed, but the
    // remaining nodes are still tried.
    if (status == ACF_NODE_NOT_ALLOWED) {
      report(r, d, n.line, n.text);
      mark_failed(r);
      continue;
    }
    if (status == ACF_SAME_EXISTS || status == ACF_OTHER_VALUE_EXISTS) {
      report(r, d, n.line, variable);
      // A duplicate is reported but does not mark the file as corrupt, hence the cleared status.
      status = ACF_OK;
      continue;
    }
    if (status != ACF_OK) break;
  }
  // These faults lie in the assignment, not in one node, so the loop stopped and one report
  // without a node is made. Section faults are left to add_section, which reports them once.
  if (status == ACF_NODE_MISSING || status == ACF_BAD_VALUE || status == ACF_VARIABLE_NOT_IN_SECTION) {
    d.node_name = nullptr;
    report(r, d, a.line, variable);
  }
  if (status != ACF_OK) mark_failed(r);
  return status;
}

// Adds one parsed section (assignments in written order).
void add_section(Reader& r, const Text& name, const Text& identifier, const std::vector<ParsedAssignment>& list) {
  int section = acf_sem_get_section_type(name.present ? name.text.c_str() : "");
  // Old section names are tried only when the current ones do not match; a section still 0 after
  // that is refused by the store.
  if (section == 0) section = acf_parse_convert_section_name(name.present ? name.text.c_str() : "");
  // Goes from the last assignment to the first. As existing settings are kept, the later of two
  // conflicting lines in a section gets into the store and the earlier one is reported.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const int status = add_parsed(r, section, identifier, *it);
    // The same fault would come back for each assignment of the section, so it is reported once,
    // at the line of the section's name, and the rest is given up.
    if (status == ACF_NO_SECTION_ID || status == ACF_SECTION_ID_NOT_ALLOWED || status == ACF_UNKNOWN_SECTION) {
      acf_assignment_info d{};
      d.file_types = r.file_type;
      d.section_type = section;
      d.section_id = identifier.present ? identifier.text.c_str() : nullptr;
      d.status = status;
      report(r, d, name.line, name.text);
      return;
    }
  }
}

// The parser: one token of look-ahead over the scanner.
class Parser {
 public:
  Parser(Scanner& scanner, Reader& reader) : sc_(scanner), r_(reader) { advance(); }

  void file() {
    while (look_.token != TOK_EOF) section();
  }

 private:
  void advance() { look_ = sc_.next(); }
  // Also accepts a bare null, whose text is then not present; callers that care must test that.
  Text expect_text() {
    if (look_.token != TOK_TEXT) throw SyntaxError{};
    Text t = std::move(look_.text);
    advance();
    return t;
  }
  void expect(int token) {
    if (look_.token != token) throw SyntaxError{};
    advance();
  }

  void section() {
    const Text name = expect_text();
    Text identifier;
    if (look_.token == TOK_TEXT) identifier = expect_text();
    expect(TOK_BEGIN);
    std::vector<ParsedAssignment> list;
    while (look_.token != TOK_END) list.push_back(assignment());
    expect(TOK_END);
    if (look_.token != TOK_SEMICOLON) throw SyntaxError{};
    // Reached only after END and its semicolon, so a syntax error inside a section keeps that
    // whole section out of the store. An empty section is passed over, even if its name is
    // unknown.
    if (!list.empty()) add_section(r_, name, identifier, list);
    advance();
  }

  ParsedAssignment assignment() {
    ParsedAssignment a;
    // Whether this is a node or the variable shows only in the next token: a comma or colon makes
    // it the first node, and the variable then follows the colon.
    Text first = expect_text();
    if (look_.token == TOK_COMMA || look_.token == TOK_COLON) {
      for (std::string& n : acf_parser_create_node(first.text.c_str())) a.nodes.push_back({true, std::move(n), first.line});
      while (look_.token == TOK_COMMA) {
        advance();
        const Text more = expect_text();
        for (std::string& n : acf_parser_create_node(more.text.c_str())) a.nodes.push_back({true, std::move(n), more.line});
      }
      expect(TOK_COLON);
      first = expect_text();
    }
    a.variable = first;
    a.line = first.present ? first.line : sc_.line();
    if (look_.token == TOK_EQUAL) {
      a.has_equal = true;
      advance();
      if (look_.token == TOK_TEXT) {
        a.value = expect_text();
      } else {
        // Nothing usable after the equals sign gives a present but empty value, which differs from
        // having no equals sign.
        a.value = Text{true, "", sc_.line()};
      }
    }
    if (look_.token == TOK_SOURCE_BEGIN) {
      advance();
      if (look_.token == TOK_TEXT) a.source = expect_text();
      expect(TOK_SOURCE_END);
    }
    expect(TOK_SEMICOLON);
    return a;
  }

  Scanner& sc_;
  Reader& r_;
  Lexeme look_;
};

void syntax_error(Reader& r, const Scanner& sc) {
  if (r.file_type != ACF_FILE_ACF) return;
  r.contains_errors = true;
  acf_set_corrupt_flag(r.node, 1);
  const Text last = sc.last_text();
  // The error is placed at the last token read, which is usually the look-ahead the parser could
  // not accept.
  const int line = last.line != 0 ? last.line : sc.line();
  acf_sem_error(nullptr, r.path.c_str(), line, last.text.c_str());
}

// Rules of acf_parse_convert_assignment that rename a variable.
int convert_renamed(acf_assignment_info* d, std::string* variable, const std::string& v) {
  // Compared with the upper-cased name, so the old names here must be in capitals. The result is 1
  // for a rename and -1 when no rule fits, which lets the caller go on to its other rules.
  struct Rename {
    const char* old_name;
    const char* new_name;
    int id;
  };
  static const Rename renames[] = {
      {"REGISTER_PACKING", "AUTO_REGISTER_PACKING", 251},
      {"ROUTE", "LORAX", 280},
      {"SAM", "DEVICE", 318},
      {"VHDL_GENERATE_CONFIGURATION_STATEMENT", "VHDL_GENERATE_CONFIGURATION_DECLARATION", 270},
  };
  for (const Rename& rn : renames) {
    if (v == rn.old_name) {
      *variable = rn.new_name;
      d->variable = rn.id;
      return 1;
    }
  }
  if (v == "JTAG_USER_CODE") {
    *variable = "WEAVE_JTAG_USER_CODE";
    // The new name has a different id in each of these two sections; in others the descriptor
    // keeps the id it came with.
    if (d->section_type == 2) d->variable = 289;
    if (d->section_type == 11) d->variable = 293;
    return 1;
  }
  return -1;
}

// The smallest Barrow part once had a device family of its own, named after
// the part's generic name; that family was retired into the family that
// holds the part and its smaller companion.  Returns that family's name from
// the part table when value names the retired family, else null.
const char* family_of_retired_family(const std::string& value) {
  constexpr const char* kRetiredFamily = "BW0610";
  if (strcasecmp(value.c_str(), kRetiredFamily) != 0) return nullptr;
  part_info* table = nullptr;
  if (!ge_get_part_info_pointer(&table) || table == nullptr) return nullptr;
  const int count = ge_get_number_of_parts();
  // The part table is counted from 1, so the last index is count itself. Family rows and hidden
  // parts are skipped, leaving a real part whose family code can be looked up.
  for (int i = 1; i <= count; ++i) {
    const part_info& p = table[i];
    if (p.is_family || p.hidden || strcasecmp(p.generic_part_name, kRetiredFamily) != 0) continue;
    return ge_mode_family_name_of_family(GE_FRONT_END_MODE, p.family_code);
  }
  return nullptr;
}

// A silent drop: the status is cleared and nothing is added.
int drop(acf_assignment_info* d) {
  d->status = ACF_OK;
  return 0;
}

}  // namespace

int acf_parse_convert_section_name(const char* name) {
  if (name == nullptr) return 0;
  // Retired section names map to the section ids that took over their assignments; 0 leaves the
  // name unknown.
  for (const char* n : {"BEST_CLIQUE", "LAB_CLIQUE", "ROW_CLIQUE", "CHIP_CLIQUE"})
    if (strcasecmp(name, n) == 0) return 6;
  for (const char* n : {"CHIP_ROUTING", "GREEN_EGGS_AND_HAM"})
    if (strcasecmp(name, n) == 0) return 3;
  return 0;
}

int acf_parse_convert_assignment(acf_assignment_info* d, std::string* variable, std::string* value) {
  const std::string v = upper(*variable);
  const int section = static_cast<int>(d->section_type);
  // Renames go first, as they depend on the name alone. The rules below also look at section,
  // value or id, and the first that fits decides.
  if (const int r = convert_renamed(d, variable, v); r >= 0) return r;
  if (v == "PRE_VERSION_5_SYNTHESIS") {
    // The new variable has the opposite sense: ON becomes MULTI_LEVEL_SYNTHESIS = OFF, and 0
    // becomes ON. Any other value cannot be inverted, so the refusal stands.
    if (!is_one_of(*value, {"OFF", "0", "FALSE", "ON", "1", "TRUE"})) return 0;
    *value = is_one_of(*value, {"OFF", "0", "FALSE"}) ? "ON" : "OFF";
    *variable = "MULTI_LEVEL_SYNTHESIS";
    d->variable = 84;
    return 1;
  }
  if (v.rfind("LOOM_", 0) == 0) {
    // Takes off the five characters of the prefix and looks up what is left. An unknown name, or
    // one that would fit only the free-named variable, stays refused, and neither string has been
    // touched by then.
    std::string rest = v.substr(5);
    char buffer[ACF_TEXT_SIZE + 1] = {};
    std::snprintf(buffer, sizeof buffer, "%s", value->c_str());
    const int id = acf_sem_get_variable_type(section, d->node_name, rest.c_str(), buffer, 0, 0);
    if (id == 0 || id == ACF_FREE_VARIABLE) return 0;
    *variable = rest;
    *value = buffer;
    d->variable = id;
    return 1;
  }
  if (section == 12 && is_one_of(v, {"IGNORE_CLIQUE_ASSIGNMENTS", "IGNORE_LOGIC_OPTION_ASSIGNMENTS",
                                     "IGNORE_TIMING_ASSIGNMENTS", "IGNORE_CHIP_ASSIGNMENTS", "IGNORE_PIN_ASSIGNMENTS",
                                     "IGNORE_LC_ASSIGNMENTS", "IGNORE_DEVICE_ASSIGNMENTS"})) {
    // These settings moved from section 12 to section 9, so the id must be looked up again there.
    d->section_type = 9;
    d->variable = acf_sem_get_variable_type(9, nullptr, variable->c_str(), nullptr, 0, 0);
    return 1;
  }
  if (v == "CARRY_CHAIN" || v == "CASCADE_CHAIN") {
    if (strcasecmp(value->c_str(), "off") == 0) *value = "MANUAL";
    else if (strcasecmp(value->c_str(), "on") == 0) *value = "AUTO";
    else return 0;
    return 1;
  }
  if (v == "OPTIMIZE") {
    // In these two sections the old option is dropped quietly; elsewhere it becomes
    // OPTIMIZE_FOR_SPEED with its value kept.
    if (section == 10 || section == 20) return drop(d);
    *variable = "OPTIMIZE_FOR_SPEED";
    d->variable = 20;
    return 1;
  }
  if ((v == "OHDL_USE_LPM" && section == 19) || (v == "GENERATE_JEDEC_FILE" && section == 13)) return drop(d);
  if (acf_sem_is_boolean(static_cast<int>(d->variable)) && strcasecmp(value->c_str(), "null") == 0) {
    *value = "OFF";
    return 1;
  }
  // A value of "default" asks for no setting of its own, so a refused one is dropped without a
  // report.
  if (strcasecmp(value->c_str(), "default") == 0) return drop(d);
  if (section == 13 && (*variable == "COMPILER_REPORT" || *variable == "ACF_WRITE_FIT")) {
    d->section_type = 19;
    d->variable = *variable == "COMPILER_REPORT" ? 244 : 245;
    return 1;
  }
  if (d->variable == 91) {  // DEVICE_FAMILY
    const char* family = family_of_retired_family(*value);
    if (family == nullptr) return 0;
    *value = family;
    return 1;
  }
  return 0;
}

std::vector<std::string> acf_parser_create_node(const char* text) {
  std::vector<std::string> nodes;
  // Gives one empty name, not an empty list, so the assignment keeps a node entry.
  if (text == nullptr || *text == '\0') return {std::string()};
  char path[GE_MAXIMUM_HPATH_LENGTH + 1] = {};
  char leaf[GE_MAXIMUM_HPATH_LENGTH + 1] = {};
  ge_split_hpath(text, path, sizeof path, leaf, sizeof leaf, 1);
  char base[GE_MAXIMUM_HPATH_LENGTH + 1] = {};
  char msb[GE_NAME_INDEX_SIZE] = {}, lsb[GE_NAME_INDEX_SIZE] = {};
  char msb2[GE_NAME_INDEX_SIZE] = {}, lsb2[GE_NAME_INDEX_SIZE] = {};
  int pos = 0;
  int kind = 0;
  ge_parse_names(leaf, &pos, &kind, base, msb, lsb, msb2, lsb2, nullptr);
  // Characters left over after the parsed name mean it was not understood as a whole, so the text
  // is kept as written and not expanded.
  if (leaf[pos] != '\0') kind = GE_NAME_NOT_A_NAME;
  // Orders the two indexes and lets an empty second one repeat the first. Bounds 7 and 4 give 4 to
  // 7, so a range D yields D4, D5, D6 and D7, lowest first however it was written.
  auto bounds = [](const char* a, const char* b, int* lo, int* hi) {
    const int x = std::atoi(a);
    const int y = *b != '\0' ? std::atoi(b) : x;
    *lo = std::min(x, y);
    *hi = std::max(x, y);
  };
  if (kind == GE_NAME_RANGE) {
    int lo = 0, hi = 0;
    bounds(msb, lsb, &lo, &hi);
    for (int i = lo; i <= hi; ++i) nodes.push_back(std::string(path) + base + std::to_string(i));
  } else if (kind == GE_NAME_TWO_DIM) {
    int lo = 0, hi = 0, lo2 = 0, hi2 = 0;
    bounds(msb, lsb, &lo, &hi);
    bounds(msb2, lsb2, &lo2, &hi2);
    // Each pair of indexes is joined by an underscore: 1 to 0 with 2 to 1 on base M gives M0_1,
    // M0_2, M1_1 and M1_2.
    for (int i = lo; i <= hi; ++i)
      for (int j = lo2; j <= hi2; ++j)
        nodes.push_back(std::string(path) + base + std::to_string(i) + "_" + std::to_string(j));
  } else {
    nodes.emplace_back(text);
  }
  return nodes;
}

int acf_parse_text(hrw_hnode_id node, int file_type, const char* path, const std::string& text) {
  Reader reader{node, file_type, path != nullptr ? path : "", false};
  if (file_type == ACF_FILE_ACF) {
    // Cleared first, so that afterwards the mark tells about this read and not an earlier one.
    acf_set_corrupt_flag(node, 0);
    acf_sem_reader_reset();
  }
  Scanner scanner(text);
  int result = 0;
  try {
    // Built inside the try block, since the parser's whole run may throw; the scanner stays
    // outside because the handler still needs it.
    Parser parser(scanner, reader);
    parser.file();
  } catch (const SyntaxError&) {
    syntax_error(reader, scanner);
    result = 1;
  }
  if (file_type == ACF_FILE_ACF) {
    // Runs after a syntax error as well, so each reset above is matched.
    acf_sem_reader_done();
    if (reader.contains_errors) {
      acf_register_string_table();
      msg_msg(msg_get_msg_handle(96), kAcfFileHasErrors, reader.path.c_str());
    }
    // The store now holds what the file says, so the adds made by the read must not count as
    // changes still to be written.
    if (acf_database* db = acf_project().database_of(node)) db->acf_changed = false;
  }
  return result;
}

namespace {

// The bytes of a file as they are; false when it cannot be opened.  A file
// that opens and cannot be read (a folder) reads as empty.
bool read_whole_file(const std::string& path, std::string* content) {
  // Opened in binary so that the bytes arrive unchanged; the scanner skips carriage returns as
  // blanks.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  content->clear();
  char buffer[16384];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) content->append(buffer, n);
  std::fclose(f);
  return true;
}

}  // namespace

int acf_read_file(hrw_hnode_id node, int file_types) {
  acf_database* db = acf_project().database_of(node);
  if (db == nullptr) return 0;
  db->reading = true;
  int result = 0;
  for (const int kind : {ACF_FILE_ACF, ACF_FILE_DB0, ACF_FILE_FIT, ACF_FILE_ACO}) {
    if ((file_types & kind) == 0) continue;
    // Says that a kind was asked for, not that its file was found or parsed without errors. Kind
    // 16 has no file in this list, so asking for it alone gives 0.
    result = 1;
    // The kind is removed from every section before the file is read; otherwise old settings would
    // be kept in preference to those in the file.
    for (int section = 1; section < ACF_SECTION_COUNT; ++section) {
      acf_assignment_info d{};
      d.file_types = kind;
      d.section_type = section;
      acf_delete_assignment(node, &d);
    }
    const std::string path = acf_file_path(node, kind, nullptr);
    if (!path.empty()) {
      std::string content;
      if (read_whole_file(path, &content)) {
        acf_parse_text(node, kind, path.c_str(), content);
      } else if (std::filesystem::exists(path)) {
        acf_register_string_table();
        msg_msg(msg_get_msg_handle(96), kAcfCantOpen, path.c_str());
      }
    }
    // Held over the adding of defaults, so that the mark keeps the outcome of the parse whatever
    // those adds do to it.
    const bool corrupt = db->corrupt_flag;
    // Comes after the file has been read, and also when there was none, so the kind has its
    // defaults in either case.
    acf_sem_add_defaults(node, kind);
    db->corrupt_flag = corrupt;
  }
  db->reading = false;
  return result;
}
