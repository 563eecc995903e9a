// Memory initialisation files: a token scanner driven by a state machine
// that reports every problem of a file, recovering at the end of each
// segment (up to the next newline or ";"), and the writer.
#include "genlib/ge_mif.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "genlib/ge_module.h"
#include "mw/mw_file.h"

namespace {

// The kind `other` also takes characters that have no meaning in the current mode, such as ":"
// before BEGIN or "=" after it, and on_token reports those as unexpected.
enum class Tok { eof, newline, semi, equals, colon, lbracket, rbracket, dots, dashdash, percent, number, keyword, other };
// The order matters: the numbers index KEYWORDS, the first four index the state table in
// on_statement_keyword, and on_radix computes the radix from the distance to K_BIN. K_END must
// stay last because keyword_at loops up to it.
enum Keyword { K_WIDTH, K_DEPTH, K_DATA_RADIX, K_ADDRESS_RADIX, K_BIN, K_OCT, K_DEC, K_HEX, K_CONTENT, K_BEGIN, K_END };

// The two flags keep keywords apart from data. In content mode DEC is not a keyword, so it reads
// as the hexadecimal number DEC, while END is recognised only there.
struct KeywordText {
  const char* text;
  bool header;   // recognised in header mode
  bool content;  // recognised in content mode
};
constexpr KeywordText KEYWORDS[] = {
    {"WIDTH", true, true},  {"DEPTH", true, true},  {"DATA_RADIX", true, true}, {"ADDRESS_RADIX", true, true},
    {"BIN", true, false},   {"OCT", true, false},   {"DEC", true, false},       {"HEX", true, false},
    {"CONTENT", true, false}, {"BEGIN", true, false}, {"END", false, true},
};

struct Token {
  Tok kind = Tok::eof;
  int keyword = -1;
  std::string text;
};

// Accepts both cases. The run of such characters at the current position decides in word_token how
// long a number is.
bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Digit class: 0 binary, 2 octal, 3 decimal, 4 hexadecimal.
int digit_class(const std::string& text) {
  // The highest digit decides: "101" gives 0, "17" gives 2, "190" gives 3 and "1F" gives 4. The
  // callers compare this class directly with a GE_RADIX_ number, so both scales must keep the same
  // order.
  int cls = 0;
  for (char c : text) {
    if (!(c >= '0' && c <= '9')) return 4;
    if (c >= '8') cls = 3;
    else if (c >= '2' && cls < 2) cls = 2;
  }
  return cls;
}

// Expects a hexadecimal digit; any other character falls through to the last line and gives a
// meaningless number.
unsigned digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return static_cast<unsigned>(c - 'A' + 10);
}

// A number in base 8, 10 or 16 as a 32-bit value (saturating, like the C
// library's conversions).
std::uint32_t to_u32(const std::string& text, unsigned base) {
  // v is at most 0xFFFFFFFF before each step, so the 64-bit product cannot overflow. The text
  // "100000000" in base 16 passes the limit at its ninth digit and gives 0xFFFFFFFF. The digits
  // are not checked against the base here.
  std::uint64_t v = 0;
  for (char c : text) {
    v = v * base + digit_value(c);
    if (v > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  }
  return static_cast<std::uint32_t>(v);
}

// Reads one file held in memory. run takes segments, scan_segment splits them into tokens, and
// on_token passes each to an action that moves ge_mif_state and the expectation bits in
// ge_mif_bits. Those two and the ge_ram_ variables are globals, so ge_mif_initialize must run
// first and two reads must not overlap. An entry may span several lines, since a newline ends the
// segment but leaves the state alone unless an error occurred.
class MifReader {
 public:
  MifReader(std::string text, unsigned depth, int width) : s_(std::move(text)), caller_depth_(depth), caller_width_(width) {}

  // Scans the whole file; true when nothing went wrong.
  bool run() {
    // Both the end of the file and a stop return false without closing the segment, so the extra
    // end_segment call is what makes an error in the last, unterminated segment count as a
    // failure.
    while (!stop_ && scan_segment()) {
    }
    end_segment();
    return !failed_;
  }

 private:
  std::string s_;
  std::size_t p_ = 0;
  unsigned caller_depth_;
  int caller_width_;
  // True outside the CONTENT block. It selects which keywords and punctuation the scanner knows,
  // and whether numbers are sizes or addresses and data.
  bool header_mode_ = true;
  // Set by error and turned into failed_ by end_segment, which also resets the state.
  bool segment_error_ = false;
  bool failed_ = false;
  bool stop_ = false;
  int data_radix_ = GE_RADIX_HEX;
  int address_radix_ = GE_RADIX_HEX;
  // Address of the next word to store. It is 64 bits wide so that counting past the largest 32-bit
  // address does not wrap to 0.
  std::uint64_t current_ = 0;
  // First and last address of a "[first..last]" entry; both are reset to 0 once the entry is
  // closed.
  std::uint64_t range_start_ = 0;
  std::uint64_t range_end_ = 0;

  bool has(unsigned bit) const { return (ge_mif_bits & bit) != 0; }
  void set(unsigned bit) { ge_mif_bits |= bit; }
  void clear(unsigned bit) { ge_mif_bits &= ~bit; }

  template <typename... A>
  void error(msg_id id, A... args) {
    // Problems that must fail the read go through here. Code that calls ge_ram_display_error
    // directly only reports, and the read can still succeed.
    ge_ram_display_error(id, args...);
    segment_error_ = true;
  }
  void unexpected(const std::string& text) { error(GE_RAM_UNEXPECTED_TOKEN, text.c_str()); }

  // --- scanner ---
  int keyword_at(std::size_t* length) const {
    int best = -1;
    *length = 0;
    for (int k = 0; k <= K_END; ++k) {
      const KeywordText& kw = KEYWORDS[k];
      // Keywords of the other mode are skipped before the text is compared. The comparison ignores
      // case and does not ask for a word boundary.
      if (!(header_mode_ ? kw.header : kw.content)) continue;
      std::size_t n = std::strlen(kw.text);
      if (n > *length && s_.size() - p_ >= n && strncasecmp(s_.c_str() + p_, kw.text, n) == 0) {
        best = k;
        *length = n;
      }
    }
    return best;
  }
  Token word_token() {
    std::size_t kw_length = 0;
    int kw = keyword_at(&kw_length);
    std::size_t n = 0;
    while (p_ + n < s_.size() && is_hex_digit(s_[p_ + n])) ++n;
    Token t;
    // The longer match wins, and a keyword wins a tie. In the header "DEC" is a keyword of 3
    // against a run of 3 digits, "DEPTH" beats its run "DE", but "DECADE" is a run of 6 and
    // becomes a number.
    if (kw >= 0 && kw_length >= n) {
      t.kind = Tok::keyword;
      t.keyword = kw;
      n = kw_length;
    } else if (n > 0) {
      t.kind = Tok::number;
    } else {
      t.kind = Tok::other;
      // Taking one character guarantees progress, so an unknown word is reported letter by letter.
      n = 1;
    }
    t.text = s_.substr(p_, n);
    p_ += n;
    return t;
  }
  Token punct_token() {
    char c = s_[p_];
    // The look-ahead is a null character at the end of the text, so a final "-" or "." is simply a
    // single character.
    char d = p_ + 1 < s_.size() ? s_[p_ + 1] : '\0';
    Token t;
    std::size_t n = 1;
    if (c == '\n') t.kind = Tok::newline;
    else if (c == ';') t.kind = Tok::semi;
    else if (c == '%') t.kind = Tok::percent;
    else if (c == '-' && d == '-') t.kind = Tok::dashdash, n = 2;
    else if (header_mode_ && c == '=') t.kind = Tok::equals;
    else if (!header_mode_ && c == ':') t.kind = Tok::colon;
    else if (!header_mode_ && c == '[') t.kind = Tok::lbracket;
    else if (!header_mode_ && c == ']') t.kind = Tok::rbracket;
    else if (!header_mode_ && c == '.' && d == '.') t.kind = Tok::dots, n = 2;
    else t.kind = Tok::other;
    t.text = s_.substr(p_, n);
    p_ += n;
    return t;
  }
  Token next_token() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\r')) ++p_;
    // A default token has the kind eof. The carriage return is skipped above as a blank, so only
    // the newline counts lines.
    if (p_ >= s_.size()) return Token{};
    char c = s_[p_];
    bool word = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    return word ? word_token() : punct_token();
  }

  // --- segments ---
  // Processes the tokens of one segment; false at the end of the file.
  bool scan_segment() {
    for (;;) {
      Token t = next_token();
      if (t.kind == Tok::eof) return false;
      if (t.kind == Tok::newline) {
        ++ge_ram_line;
        // A "--" comment ends with its line, while a "%" comment stays open over newlines until
        // the next "%".
        if (has(GE_MIF_LINE_COMMENT)) clear(GE_MIF_IN_COMMENT | GE_MIF_LINE_COMMENT);
        end_segment();
        return true;
      }
      if (has(GE_MIF_IN_COMMENT)) {
        if (t.kind == Tok::percent && !has(GE_MIF_LINE_COMMENT)) clear(GE_MIF_IN_COMMENT);
        // A semicolon in a comment ends only the segment. on_semicolon is not called, so an open
        // entry or statement is not closed, and the comment bits carry over into the next segment.
        if (t.kind == Tok::semi) {
          end_segment();
          return true;
        }
        continue;
      }
      if (t.kind == Tok::semi) {
        on_semicolon();
        end_segment();
        return true;
      }
      on_token(t);
      // Only check_header sets stop_, when the header leaves no usable size.
      if (stop_) return false;
    }
  }
  // Error recovery at the end of a segment.
  void end_segment() {
    if (!segment_error_) return;
    segment_error_ = false;
    failed_ = true;
    // Without dropping these expectations, one bad segment would cause false errors in the next
    // one.
    clear(GE_MIF_EXPECT_EQUALS | GE_MIF_EXPECT_COLON | GE_MIF_EXPECT_DOTS | GE_MIF_BRACKET_OPEN);
    // Before BEGIN the reader goes back to waiting for a header statement; inside the content it
    // goes back to waiting for an entry, giving up the broken one.
    if (!has(GE_MIF_BEGIN_SEEN)) ge_mif_state = GE_MIF_IDLE;
    else if (ge_mif_state >= GE_MIF_ENTRY && ge_mif_state <= GE_MIF_VALUES) ge_mif_state = GE_MIF_ENTRY;
  }

  // --- token actions ---
  void on_token(const Token& t) {
    switch (t.kind) {
      case Tok::dashdash: set(GE_MIF_IN_COMMENT | GE_MIF_LINE_COMMENT); return;
      case Tok::percent: set(GE_MIF_IN_COMMENT); return;
      case Tok::keyword: on_keyword(t); return;
      case Tok::equals: on_equals(t); return;
      case Tok::lbracket: on_lbracket(t); return;
      case Tok::dots: on_dots(t); return;
      case Tok::rbracket: on_rbracket(t); return;
      case Tok::colon: on_colon(t); return;
      case Tok::number: on_number(t); return;
      default: unexpected(t.text); return;
    }
  }
  void on_keyword(const Token& t) {
    switch (t.keyword) {
      case K_WIDTH: case K_DEPTH: case K_DATA_RADIX: case K_ADDRESS_RADIX: on_statement_keyword(t); return;
      case K_BIN: case K_OCT: case K_DEC: case K_HEX: on_radix(t); return;
      case K_CONTENT: on_content(t); return;
      case K_BEGIN: on_begin(t); return;
      default: on_end(t); return;
    }
  }
  void on_statement_keyword(const Token& t) {
    if (ge_mif_state != GE_MIF_IDLE) return unexpected(t.text);
    // Indexed by keyword number, in the order WIDTH, DEPTH, DATA_RADIX, ADDRESS_RADIX.
    static constexpr int states[] = {GE_MIF_WIDTH, GE_MIF_DEPTH, GE_MIF_DATA_RADIX, GE_MIF_ADDRESS_RADIX};
    ge_mif_state = states[t.keyword];
    set(GE_MIF_EXPECT_EQUALS);
  }
  void on_equals(const Token& t) {
    if (ge_mif_state >= GE_MIF_WIDTH && ge_mif_state <= GE_MIF_ADDRESS_RADIX) clear(GE_MIF_EXPECT_EQUALS);
    else unexpected(t.text);
  }
  void on_radix(const Token& t) {
    if (has(GE_MIF_EXPECT_EQUALS)) return error(GE_RAM_EXPECTED_TOKEN, "=", t.text.c_str());
    // Relies on the radix constants being consecutive in the keyword order BIN, OCT, DEC, HEX.
    int radix = t.keyword - K_BIN + GE_RADIX_BIN;
    if (ge_mif_state == GE_MIF_DATA_RADIX) data_radix_ = radix;
    else if (ge_mif_state == GE_MIF_ADDRESS_RADIX) address_radix_ = radix;
    else unexpected(t.text);
    ge_mif_state = GE_MIF_IDLE;
    set(GE_MIF_VALUE_SEEN);
  }
  void on_content(const Token& t) {
    if (ge_mif_state == GE_MIF_IDLE) ge_mif_state = GE_MIF_CONTENT;
    else unexpected(t.text);
  }
  void on_begin(const Token& t) {
    bool after_content = ge_mif_state == GE_MIF_CONTENT;
    if (!after_content) unexpected(t.text);
    set(GE_MIF_BEGIN_SEEN | GE_MIF_CONTENT_OPEN);
    // From here the scanner accepts ":", "[", "]" and "..", and the radix names become ordinary
    // text.
    if (after_content) header_mode_ = false;
    ge_mif_state = GE_MIF_BEGIN;
    check_header();
  }
  void on_end(const Token& t) {
    // An entry must have been closed by its semicolon before END.
    if (ge_mif_state != GE_MIF_ENTRY) unexpected(t.text);
    header_mode_ = true;
    set(GE_MIF_VALUE_SEEN);
    // ge_mif_read_file tests this bit after the read to report a missing END.
    clear(GE_MIF_CONTENT_OPEN);
    ge_mif_state = GE_MIF_END;
  }
  void on_lbracket(const Token& t) {
    if (ge_mif_state != GE_MIF_BEGIN && ge_mif_state != GE_MIF_ENTRY) return unexpected(t.text);
    set(GE_MIF_BRACKET_OPEN);
    ge_mif_state = GE_MIF_RANGE_START;
  }
  void on_dots(const Token& t) {
    if (ge_mif_state == GE_MIF_RANGE_END && has(GE_MIF_EXPECT_DOTS)) clear(GE_MIF_EXPECT_DOTS);
    else unexpected(t.text);
  }
  void on_rbracket(const Token& t) {
    // The state is already VALUES here, because on_number enters it on reading the last address of
    // the range. The colon is demanded only after the bracket closes.
    if (ge_mif_state != GE_MIF_VALUES || !has(GE_MIF_BRACKET_OPEN)) return unexpected(t.text);
    clear(GE_MIF_BRACKET_OPEN);
    set(GE_MIF_EXPECT_COLON);
  }
  void on_colon(const Token& t) {
    if (ge_mif_state == GE_MIF_VALUES) clear(GE_MIF_EXPECT_COLON);
    else unexpected(t.text);
  }

  void on_number(const Token& t) {
    // Letters are never valid in a header number, so "WIDTH = 1F" is reported here before the
    // state is looked at.
    if (header_mode_ && digit_class(t.text) == 4) return on_header_letters(t);
    if (header_mode_ && (ge_mif_state == GE_MIF_WIDTH || ge_mif_state == GE_MIF_DEPTH)) return on_size(t);
    int cls = header_mode_ ? GE_RADIX_DEC : digit_class(t.text);
    switch (ge_mif_state) {
      case GE_MIF_BEGIN:
      case GE_MIF_ENTRY:
        current_ = address(t.text, cls);
        set(GE_MIF_EXPECT_COLON);
        ge_mif_state = GE_MIF_VALUES;
        return;
      case GE_MIF_RANGE_START:
        // current_ starts at the first address, so the listed values fill the range from its
        // beginning.
        range_start_ = current_ = address(t.text, cls);
        set(GE_MIF_EXPECT_DOTS);
        ge_mif_state = GE_MIF_RANGE_END;
        return;
      case GE_MIF_RANGE_END:
        if (has(GE_MIF_EXPECT_DOTS)) return error(GE_RAM_EXPECTED_TOKEN, "..", t.text.c_str());
        range_end_ = address(t.text, cls);
        ge_mif_state = GE_MIF_VALUES;
        return;
      case GE_MIF_VALUES:
        if (has(GE_MIF_EXPECT_COLON)) return error(GE_RAM_EXPECTED_TOKEN, ":", t.text.c_str());
        data_value(t.text, cls);
        set(GE_MIF_VALUE_SEEN);
        // Several values after one colon go to consecutive addresses: "4 : A B C;" stores words 4,
        // 5 and 6.
        ++current_;
        return;
      default:
        unexpected(t.text);
    }
  }
  void on_header_letters(const Token& t) {
    if (has(GE_MIF_EXPECT_EQUALS)) return error(GE_RAM_EXPECTED_TOKEN, "=", t.text.c_str());
    error(GE_RAM_LETTERS_IN_HEADER);
    set(GE_MIF_VALUE_SEEN);
  }
  void on_size(const Token& t) {
    if (has(GE_MIF_EXPECT_EQUALS)) return error(GE_RAM_EXPECTED_TOKEN, "=", t.text.c_str());
    std::uint32_t v = to_u32(t.text, 10);
    // The width is a signed int, so a larger number is held at 0x7FFFFFFF. The depth is kept as
    // read.
    if (ge_mif_state == GE_MIF_WIDTH) ge_ram_width = static_cast<int>(v > 0x7FFFFFFF ? 0x7FFFFFFF : v);
    else ge_ram_depth = v;
    ge_mif_state = GE_MIF_IDLE;
    set(GE_MIF_VALUE_SEEN);
  }

  void on_semicolon() {
    // Closes an entry only once its colon and at least one value have been read. range_fill must
    // run before the range is reset.
    if (ge_mif_state == GE_MIF_VALUES && !has(GE_MIF_EXPECT_COLON) && has(GE_MIF_VALUE_SEEN)) {
      range_fill();
      // With an end of 0, a later single-address entry triggers no fill: after one value current_
      // is at least 1, which is already past the end.
      range_start_ = range_end_ = 0;
      ge_mif_state = GE_MIF_ENTRY;
    }
    // This bit means that the statement got its value, be it a size, a radix, a data word or END.
    // A lone ";" is therefore reported.
    if (!has(GE_MIF_VALUE_SEEN)) unexpected(";");
    clear(GE_MIF_VALUE_SEEN);
  }

  // Header check when BEGIN is read; a failure stops the read.
  void check_header() {
    // A size of 0 means that the header did not give one. A differing size is reported without
    // failing the read, and the caller's size is used from then on, as the content array belongs
    // to the caller.
    if (ge_ram_depth != 0 && ge_ram_depth != caller_depth_) {
      ge_ram_display_error(GE_RAM_DEPTH_DIFFERS, caller_depth_, ge_ram_depth);
      ge_ram_depth = caller_depth_;
    }
    if (ge_ram_width != 0 && ge_ram_width != caller_width_) {
      ge_ram_display_error(GE_RAM_WIDTH_DIFFERS, caller_width_, ge_ram_width);
      ge_ram_width = caller_width_;
    }
    if (ge_ram_width == 0 || ge_ram_depth == 0) {
      error(GE_RAM_NO_WIDTH_DEPTH, ge_ram_depth, ge_ram_width);
      failed_ = true;
      stop_ = true;
    }
  }

  // --- addresses and values ---
  std::uint32_t number_in_radix(const std::string& text, int radix) {
    switch (radix) {
      case GE_RADIX_BIN: {
        // Counts digits, leading zeros included. The other radixes saturate in to_u32 instead of
        // reporting.
        if (text.size() > 32) {
          error(GE_RAM_NUMBER_TOO_BIG, "Number is too big");
          return 0;
        }
        return to_u32(text, 2);
      }
      case GE_RADIX_OCT: return to_u32(text, 8);
      case GE_RADIX_DEC: return to_u32(text, 10);
      case GE_RADIX_HEX: return to_u32(text, 16);
      default:
        ge_internal_error(GE_RAM_UNEXPECTED_CASE, "geramlx", __LINE__);
        return 0;
    }
  }
  std::uint32_t address(const std::string& text, int cls) {
    std::uint32_t value = 0;
    // Digits outside the radix give one error: the value stays 0, which passes the depth check
    // below because check_header has ruled out a depth of 0.
    if (cls > address_radix_) unexpected(text);
    else value = number_in_radix(text, address_radix_);
    if (value >= ge_ram_depth) error(GE_RAM_ADDRESS_BEYOND_DEPTH, text.c_str(), address_radix_);
    return value;
  }
  static const char* accepting_radixes(int cls) {
    if (cls == 2) return "HEX/DEC/OCT";
    if (cls == 3) return "DEC/HEX";
    return "HEX";
  }
  void data_value(const std::string& text, int cls) {
    // The class is that of the digits, not of the value: "19" is refused when the data radix is
    // octal, and the message names the radixes that would accept it.
    if (cls > data_radix_) return error(GE_RAM_BAD_DATA_DIGITS, accepting_radixes(cls));
    set(GE_MIF_DATA_STORED);
    // A word at or past the depth is not stored, though on_number still advances current_.
    if (current_ < ge_ram_depth) store_value(text);
  }
  // The bytes of a value, least significant first, at most B of them.
  std::string value_bytes(const std::string& text, unsigned bytes) {
    std::string out;
    if (data_radix_ == GE_RADIX_HEX) {
      // pairs of digits from the right; a leftover leading digit is a byte
      std::size_t end = text.size();
      // For "ABC" and two bytes, the first pass takes "BC" as 0xBC and the second takes "A" alone
      // as 0x0A. Leading digits beyond the word size are dropped.
      while (end > 0 && out.size() < bytes) {
        unsigned low = digit_value(text[end - 1]);
        unsigned high = end >= 2 ? digit_value(text[end - 2]) : 0;
        out.push_back(static_cast<char>(high * 16 + low));
        end = end >= 2 ? end - 2 : 0;
      }
    } else if (data_radix_ == GE_RADIX_BIN) {
      // Works digit by digit instead of through number_in_radix, so binary words may be wider than
      // 32 bits. Digit k from the right sets bit k % 8 of byte k / 8.
      out.assign(bytes, '\0');
      for (std::size_t k = 0; k < text.size() && k / 8 < bytes; ++k)
        if (text[text.size() - 1 - k] == '1') out[k / 8] = static_cast<char>(out[k / 8] | (1 << (k % 8)));
    } else {
      // Octal and decimal values pass through 32 bits, so they fill at most four bytes. Decimal
      // 300 is 0x12C and gives 2C, 01; zero gives no bytes at all.
      std::uint32_t v = number_in_radix(text, data_radix_);
      for (unsigned i = 0; v != 0 && i < 4 && i < bytes; ++i, v >>= 8) out.push_back(static_cast<char>(v & 0xFF));
    }
    return out;
  }
  void store_value(const std::string& text) {
    unsigned b = ge_ram_get_bytes_per_word(ge_ram_width);
    std::uint64_t offset = current_ * b;
    // value_bytes may return fewer bytes than the word has, so the word is cleared first;
    // otherwise old upper bytes would remain.
    for (unsigned i = 0; i < b && offset + i < ge_ram_num_bytes; ++i) ge_ram_ret_content[offset + i] = 0;
    std::string bytes = value_bytes(text, b);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (offset + i >= ge_ram_num_bytes) {
        ge_ram_display_error(GE_RAM_BEYOND_ARRAY);
        return;
      }
      ge_ram_ret_content[offset + i] = static_cast<unsigned char>(bytes[i]);
    }
  }
  // Repeats the words listed for a range through the whole range.
  void range_fill() {
    unsigned b = ge_ram_get_bytes_per_word(ge_ram_width);
    std::uint64_t source = range_start_;
    // The source runs on into words just copied, which repeats the pattern. For "[0..5] : 1 2;"
    // current_ is 2, so word 2 copies word 0, word 3 copies word 1, word 4 copies word 2, and so
    // on.
    for (; current_ <= range_end_ && current_ < ge_ram_depth; ++current_, ++source) ge_ram_copy_word(source, current_, b);
  }
  static void ge_ram_copy_word(std::uint64_t source, std::uint64_t target, unsigned b) {
    for (unsigned i = 0; i < b; ++i) {
      std::uint64_t from = source * b + i;
      std::uint64_t to = target * b + i;
      // Both positions are checked for each byte, because the array size comes from the caller
      // separately from depth and width.
      if (to >= ge_ram_num_bytes || from >= ge_ram_num_bytes) {
        ge_ram_display_error(GE_RAM_DEBUG, "Something wrong", static_cast<unsigned>(source * b),
                             static_cast<unsigned>(target * b), b);
        return;
      }
      ge_ram_ret_content[to] = ge_ram_ret_content[from];
    }
  }
};

// False only when the file cannot be opened. An empty file gives an empty text, which the reader
// accepts and ge_mif_read_file then reports as having no data.
bool read_whole_file(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

// Resets the globals MifReader works on. Width and depth start at 0 so that check_header can tell
// whether the header gave them.
void ge_mif_initialize(unsigned char* content, unsigned num_bytes) {
  ge_ram_ret_content = content;
  ge_ram_num_bytes = num_bytes;
  ge_ram_width = 0;
  ge_ram_depth = 0;
  ge_mif_state = GE_MIF_IDLE;
  ge_mif_bits = 0;
}

// Drops the pointer to the caller's array but leaves ge_mif_bits alone, since ge_mif_read_file
// still tests it afterwards.
void ge_mif_clean_up() {
  ge_ram_ret_content = nullptr;
  ge_ram_num_bytes = 0;
}

// Printed inside a "%" comment, so it must not contain "%": that would end the comment when the
// file is read back.
constexpr const char* NOTICE =
    "This file gives the initial contents of a memory, one word a line.\n"
    "WIDTH is the number of bits of a word, DEPTH the number of words.\n"
    "Addresses and data values are hexadecimal numbers.\n"
    "Words that the file does not list keep the contents they had.\n"
    "Every entry is checked when the file is read.";

void ge_mif_write_header(std::FILE* f, unsigned depth, int width) {
  std::fprintf(f, "%%\nQuellis - generated Memory Initialization File\n\n%s\n\n%s", ge_ram_version_text(), NOTICE);
  std::fprintf(f, "\n%%\n\nWIDTH = %d;\nDEPTH = %u;\n\n", width, depth);
  // These radixes must match write_word, which prints addresses and data in hexadecimal.
  std::fputs("ADDRESS_RADIX = HEX;\nDATA_RADIX = HEX;\n\nCONTENT BEGIN\n", f);
}

void write_word(std::FILE* f, const unsigned char* bytes, unsigned a, unsigned b) {
  std::fprintf(f, "\t%x\t:\t", a);
  char digits[2];
  // The array holds the least significant byte first, so the bytes are printed from the last to
  // the first: 34, 12 is written as 1234. value_bytes reverses this on reading.
  for (unsigned i = b; i > 0; --i) {
    ge_byte_to_hex_ascii(bytes[std::uint64_t{a} * b + i - 1], digits);
    // Exactly two characters are written, so the buffer needs no terminating null.
    std::fwrite(digits, 1, 2, f);
  }
  std::fputs(";\n", f);
}

}  // namespace

int ge_mif_read_file(const char* path, unsigned ram_depth, int ram_width, unsigned num_bytes,
                     ge_ram_message_func message, ge_ram_location_func location, unsigned char* ret_content) {
  if (!ge_ram_check_args(ret_content, "ret_content != NULL", ram_depth, ram_width, num_bytes, message, location))
    return 0;
  ge_ram_begin(path, 1, message, location);
  std::string text;
  if (path == nullptr || !read_whole_file(path, &text)) {
    ge_ram_display_error(GE_RAM_CANNOT_OPEN, path ? path : "");
    return 1;
  }
  ge_mif_initialize(ret_content, num_bytes);
  // Values are stored while the file is being scanned, so after a failed read the caller's array
  // may already be partly changed.
  bool ok = MifReader(std::move(text), ram_depth, ram_width).run();
  ge_mif_clean_up();
  if (!ok) return 0;
  // A missing END and a file without data are reported, but the result is still 1.
  if (ge_mif_bits & GE_MIF_CONTENT_OPEN) ge_ram_display_error(GE_RAM_NO_END);
  if (!(ge_mif_bits & GE_MIF_DATA_STORED)) ge_ram_display_error(GE_RAM_NO_DATA);
  return 1;
}

// Opens a temporary file beside path; the caller renames it into place.
std::FILE* ge_ram_create_temp(const char* path, std::string* temp) {
  *temp = std::string(path) + ".XXXXXX";
  // mkstemp replaces the X characters in the string itself, so temp holds the real name
  // afterwards.
  int fd = ::mkstemp(temp->data());
  if (fd < 0) return nullptr;
  // mkstemp creates the file for its owner only. The mask can be read only by setting it, so it is
  // set to 0 and put back at once, and the file then gets ordinary permissions: a mask of 022
  // gives 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  std::FILE* f = ::fdopen(fd, "w");
  // Without a stream nothing owns the descriptor, so it is closed here and the empty file removed.
  // On success, closing the stream closes the descriptor too.
  if (f == nullptr) {
    ::close(fd);
    ::unlink(temp->c_str());
  }
  return f;
}

// Closes the temporary file and puts it in place of path; 0 (after F 13/2)
// when anything failed, with the old file left as it was.
int ge_ram_commit_temp(std::FILE* f, const std::string& temp, const char* path) {
  // The error flag must be read before fclose, which ends the stream's life.
  bool ok = !std::ferror(f);
  // fclose stands first so that it runs even after an earlier error. It also flushes buffered
  // text, so a full disk may show up only here.
  ok = std::fclose(f) == 0 && ok;
  ok = ok && mw_put_file(temp.c_str(), path) == 0;
  if (ok) return 1;
  ::unlink(temp.c_str());
  ge_ram_display_error(GE_RAM_CANNOT_CREATE, path);
  return 0;
}

int ge_mif_write_file(const char* path, unsigned ram_depth, int ram_width, const unsigned char* byte_array,
                      unsigned num_bytes, ge_ram_message_func message, ge_ram_location_func location) {
  std::string temp;
  std::FILE* f = ge_ram_begin_write(path, ram_depth, ram_width, byte_array, num_bytes, message, location, &temp);
  if (f == nullptr) return 0;
  unsigned b = ge_ram_get_bytes_per_word(ram_width);
  ge_mif_write_header(f, ram_depth, ram_width);
  // Single writes are not checked; a failure stays in the stream's error flag, and
  // ge_ram_commit_temp then keeps the old file. Every word up to the depth is written, zeros
  // included.
  for (unsigned a = 0; a < ram_depth; ++a) write_word(f, byte_array, a, b);
  std::fputs("END;\n", f);
  return ge_ram_commit_temp(f, temp, path);
}
