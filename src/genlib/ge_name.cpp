// Hierarchical names, bus-name parsing and the name hash.
#include "genlib/ge_name.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

#include "genlib/ge_module.h"
#include "genlib/ge_string.h"

namespace {

constexpr msg_id GE_I_CHECK_FAILED = 0x492A002D;  // condition, source, line
constexpr int max_index = 255;

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_char(char c) { return is_letter(c) || is_digit(c) || c == '/' || c == '-' || c == '_' || c == '~'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The decimal text of value, with leading zeros up to `digits` digits.
std::string zero_padded(int value, int digits) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
  return text;
}

// Index of the first "." outside square brackets at or after from; npos when none.
std::size_t port_dot(const std::string& name, std::size_t from) {
  int depth = 0;
  for (std::size_t i = from; i < name.size(); ++i) {
    if (name[i] == '[') ++depth;
    else if (name[i] == ']' && depth > 0) --depth;
    else if (name[i] == '.' && depth == 0) return i;
  }
  return std::string::npos;
}

// The bus-name parser of one call of ge_parse_names.
class NameParser {
 public:
  NameParser(const char* text, int pos, ge_expr_query query) : text_(text), pos_(pos), query_(query) {}

  int run() {
    while (!done_) step();
    if ((kind_ == GE_NAME_SIMPLE || kind_ == GE_NAME_TWO_DIM)) {
      const int reserved = ge_is_reserved_name(base_.c_str());
      if (reserved == 1 || reserved == 2) kind_ = GE_NAME_RESERVED;
    }
    if (base_.size() > static_cast<std::size_t>(GE_MAXIMUM_HPATH_LENGTH)) finish(GE_NAME_NOT_A_NAME);
    for (const std::string& s : index_)
      if (s.size() >= static_cast<std::size_t>(GE_NAME_INDEX_SIZE)) kind_ = GE_NAME_BAD_INDEX;
    return result_;
  }

  int pos() const { return pos_; }
  int kind() const { return kind_; }
  const std::string& base() const { return base_; }
  const std::string& index(int i) const { return index_[i]; }

 private:
  enum State { NAME, DIGITS, INDEX, INDEX_END, SUFFIX, AFTER };

  void finish(int kind) {
    kind_ = kind;
    done_ = true;
  }
  void finish_list() {
    result_ = 1;
    done_ = true;
  }

  void step() {
    const char c = text_[pos_];
    const bool end = c == '\0';
    if (!end) ++pos_;
    switch (state_) {
      case NAME: name_state(c, end); break;
      case DIGITS: digits_state(c, end); break;
      case INDEX: first_bound(end); break;
      case INDEX_END: second_bound(end); break;
      case SUFFIX: suffix_state(c, end); break;
      case AFTER: after_state(c, end); break;
    }
  }

  // The current pair of index outputs: msb at cur_, lsb at cur_ + 1.
  void set_member(const std::string& msb) {
    index_[cur_] = msb;
    index_[cur_ + 1] = msb;
  }

  void name_state(char c, bool end) {
    if (end) {
      done_ = true;
    } else if (is_digit(c) && seen_name_) {
      window_.assign(1, c);
      number_.assign(1, c);
      kind_ = GE_NAME_NUMBERED;
      state_ = DIGITS;
    } else if (is_name_char(c)) {
      base_ += c;
      seen_name_ = true;
      kind_ = GE_NAME_SIMPLE;
    } else if (is_blank(c)) {
      if (seen_name_) state_ = AFTER;
    } else if (c == '[') {
      open_bracket();
    } else if (c == ',') {
      finish_list();
    } else {
      finish(c == ']' ? GE_NAME_BAD_INDEX : GE_NAME_NOT_A_NAME);
    }
  }

  void open_bracket() {
    kind_ = GE_NAME_RANGE;
    seen_bracket_ = true;
    state_ = INDEX;
  }

  // One more digit of a trailing number: the member number keeps at most
  // three digits and stays at most 255; the digits in front join the base.
  void pending_digit(char c) {
    if (number_ == "0") {
      base_ += window_;
      window_.clear();
      number_.clear();
    }
    window_ += c;
    number_ += c;
    if (window_.size() == 3 && std::stoi(window_) > max_index) {
      base_ += window_[0];
      window_.erase(0, 1);
    }
    if (window_.size() > 3) {
      base_ += window_[0];
      window_.erase(0, 1);
    }
  }

  void digits_state(char c, bool end) {
    if (end) {
      set_member(window_);
      done_ = true;
    } else if (is_digit(c)) {
      pending_digit(c);
    } else if (is_letter(c) || c == '/' || c == '-' || c == '~') {
      base_ += window_;
      base_ += c;
      window_.clear();
      kind_ = GE_NAME_SIMPLE;
      state_ = NAME;
    } else if (c == '[') {
      base_ += window_;
      window_.clear();
      open_bracket();
    } else if (c == ',') {
      set_member(window_);
      finish_list();
    } else if (is_blank(c) || c == '_') {
      set_member(window_);
      state_ = AFTER;
      if (c == '_') --pos_;  // read again in the after state
    } else {
      finish(c == ']' ? GE_NAME_BAD_INDEX : GE_NAME_NOT_A_NAME);
    }
  }

  // Evaluates the bound that starts at the character just read; false after
  // finishing the parse with the fault's kind.
  bool read_bound(bool end, int* value, int* digits) {
    if (end) {
      finish(GE_NAME_BAD_INDEX);
      return false;
    }
    const int start = pos_ - 1;
    const int length = ge_eval_expr(text_ + start, value, query_, digits);
    if (length == 0 || *value < 0) {
      finish(GE_NAME_BAD_INDEX);
      return false;
    }
    pos_ = start + length;
    if (has_prefix_) {
      std::int64_t m = 10;
      while (m <= *value) m *= 10;
      const std::int64_t joined = prefix_ * m + *value;
      *value = joined > max_index ? max_index + 1 : static_cast<int>(joined);
    }
    if (*value > max_index) {
      finish(GE_NAME_INDEX_TOO_BIG);
      return false;
    }
    return true;
  }

  void write_pair(int msb, int lsb, int msb_digits, int lsb_digits) {
    char m[GE_NAME_INDEX_SIZE], l[GE_NAME_INDEX_SIZE];
    ge_construct_msb_lsb_str(m, l, msb, lsb, msb_digits, lsb_digits);
    index_[cur_] = m;
    index_[cur_ + 1] = l;
  }

  void first_bound(bool end) {
    if (!read_bound(end, &bound_, &bound_digits_)) return;
    if (text_[pos_] == '.' && text_[pos_ + 1] == '.') {
      pos_ += 2;
      state_ = INDEX_END;
    } else if (text_[pos_] == ']') {
      ++pos_;
      write_pair(bound_, bound_, bound_digits_, bound_digits_);
      state_ = AFTER;
    } else {
      finish(GE_NAME_BAD_INDEX);
    }
  }

  void second_bound(bool end) {
    int value = 0, digits = 0;
    if (!read_bound(end, &value, &digits)) return;
    if (text_[pos_] != ']') {
      finish(GE_NAME_BAD_INDEX);
      return;
    }
    ++pos_;
    write_pair(bound_, value, bound_digits_, digits);
    state_ = AFTER;
  }

  void clear_indexes() {
    for (std::string& s : index_) s.clear();
    cur_ = 0;
    second_ = false;
  }

  void suffix_state(char c, bool end) {
    if (end) {
      if (suffix_digits_) {
        index_[cur_ + 1] = index_[cur_];
      } else {
        base_ += window_;
        clear_indexes();
        kind_ = GE_NAME_SIMPLE;
      }
      done_ = true;
    } else if (is_digit(c)) {
      index_[cur_] += c;
      window_ += c;
      suffix_digits_ = true;
    } else if (is_name_char(c) && !seen_bracket_) {
      base_ += window_;
      base_ += c;
      window_.clear();
      clear_indexes();
      kind_ = GE_NAME_SIMPLE;
      state_ = NAME;
    } else if (c == '[') {
      const std::string& digits = index_[cur_];
      prefix_ = digits.size() > 9 ? max_index + 1 : (digits.empty() ? 0 : std::stoi(digits));
      has_prefix_ = true;
      state_ = INDEX;
    } else if (c == ',') {
      index_[cur_ + 1] = index_[cur_];
      finish_list();
    } else if (!is_blank(c)) {
      finish(GE_NAME_BAD_INDEX);
    }
  }

  void begin_second_dimension(char c) {
    kind_ = GE_NAME_TWO_DIM;
    second_ = true;
    cur_ = 2;
    bound_ = bound_digits_ = 0;
    has_prefix_ = false;
    if (c == '[') {
      state_ = INDEX;
    } else {
      window_ += '_';
      suffix_digits_ = false;
      state_ = SUFFIX;
    }
  }

  void after_state(char c, bool end) {
    if (end) {
      done_ = true;
    } else if (is_blank(c)) {
      // skipped
    } else if (c == ',') {
      finish_list();
    } else if ((c == '[' || c == '_') && !second_ && !index_[0].empty()) {
      begin_second_dimension(c);
    } else if (c == '[' && index_[0].empty()) {
      open_bracket();
    } else if (c == '_' && index_[0].empty()) {
      finish(GE_NAME_NOT_A_NAME);
    } else {
      finish(seen_bracket_ ? GE_NAME_BAD_INDEX : GE_NAME_NOT_A_NAME);
    }
  }

  const char* text_;
  int pos_;
  ge_expr_query query_;
  State state_ = NAME;
  bool done_ = false;
  int result_ = 0;
  int kind_ = GE_NAME_NONE;
  std::string base_;
  std::string index_[4];  // msb, lsb, msb2, lsb2
  int cur_ = 0;           // 0: first pair, 2: second pair
  bool seen_name_ = false;
  bool seen_bracket_ = false;
  bool second_ = false;
  std::string window_;  // pending digits of a trailing number (and "_" forms)
  std::string number_;  // digits since the trailing number (re)started
  bool suffix_digits_ = false;
  bool has_prefix_ = false;
  std::int64_t prefix_ = 0;
  int bound_ = 0;
  int bound_digits_ = 0;
};

}  // namespace

// --- Hierarchical names -----------------------------------------------------------------

const char* ge_split_hpath(const char* full_name, char* path, unsigned path_size, char* leaf, unsigned leaf_size,
                           int split_port) {
  ge_strncpy(path, "", path_size);
  ge_strncpy(leaf, "", leaf_size);
  if (full_name == nullptr) {
    ge_internal_error(GE_I_CHECK_FAILED, "full_name != NULL", "genames", __LINE__);
    return full_name;
  }
  if (*full_name == '\0') {
    ge_internal_error(GE_I_CHECK_FAILED, "*full_name != '\\0'", "genames", __LINE__);
    return full_name;
  }
  const std::string name(full_name);
  const std::size_t bar = name.rfind('|');
  const std::size_t leaf_start = bar == std::string::npos ? 0 : bar + 1;
  const std::size_t dot = split_port ? port_dot(name, leaf_start) : std::string::npos;
  const std::size_t cut = dot != std::string::npos ? dot + 1 : leaf_start;
  ge_strncpy(path, name.substr(0, cut).c_str(), path_size);
  ge_strncpy(leaf, name.c_str() + cut, leaf_size);
  return full_name;
}

int ge_is_reserved_name(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  if (strcasecmp(name, "VCC") == 0) return 1;
  if (strcasecmp(name, "GND") == 0) return 2;
  if (strcasecmp(name, "NONE") == 0) return 3;
  return 4;
}

// --- Bus names -------------------------------------------------------------------------

int ge_parse_names(const char* text, int* pos, int* kind, char* base, char* msb, char* lsb, char* msb2, char* lsb2,
                   ge_expr_query query) {
  NameParser parser(text, *pos, query);
  const int result = parser.run();
  *pos = parser.pos();
  *kind = parser.kind();
  ge_strncpy(base, parser.base().c_str(), GE_MAXIMUM_HPATH_LENGTH + 1);
  char* outputs[4] = {msb, lsb, msb2, lsb2};
  for (int i = 0; i < 4; ++i) ge_strncpy(outputs[i], parser.index(i).c_str(), GE_NAME_INDEX_SIZE);
  return result;
}

int ge_get_expression(const char* text, char* out) {
  out[0] = '\0';
  const std::size_t n = std::strcspn(text, ".]");
  if (text[n] == '\0' || n >= static_cast<std::size_t>(GE_EXPR_TEXT_SIZE)) return 0;
  std::memcpy(out, text, n);
  out[n] = '\0';
  return static_cast<int>(n);
}

int ge_eval_expr(const char* text, int* value, ge_expr_query query, int* digits) {
  char expression[GE_EXPR_TEXT_SIZE];
  const int length = ge_get_expression(text, expression);
  if (length == 0) return 0;
  int ok = 0;
  const int v = ge_expression_eval(expression, query, &ok);
  if (!ok) return 0;
  *value = v;
  *digits = ge_count_digits(expression);
  return length;
}

int ge_count_digits(const char* text) {
  const char* p = text;
  while (is_blank(*p)) ++p;
  int digits = 0;
  while (is_digit(*p)) {
    ++p;
    ++digits;
  }
  while (is_blank(*p)) ++p;
  return *p == '\0' ? digits : 0;
}

char* ge_construct_msb_lsb_str(char* msb_out, char* lsb_out, int msb, int lsb, int msb_digits, int lsb_digits) {
  const int p = std::min(std::min(msb_digits, lsb_digits), GE_NAME_INDEX_SIZE - 1);
  ge_strncpy(msb_out, zero_padded(msb, p).c_str(), GE_NAME_INDEX_SIZE);
  ge_strncpy(lsb_out, zero_padded(lsb, p).c_str(), GE_NAME_INDEX_SIZE);
  return msb_out;
}

// --- Hashing -------------------------------------------------------------------------

int ge_get_hash_index(const char* text, int entries) {
  if (entries <= 0) {
    ge_internal_error(GE_I_CHECK_FAILED, "entries > 0", "gehash", __LINE__);
    return 0;
  }
  std::uint32_t h = 0;
  for (const char* p = text; *p; ++p) {
    char ch = *p;
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    const auto c = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(ch)));
    h += ((h ^ c) * 83u) >> 3;
  }
  return static_cast<int>(h % static_cast<std::uint32_t>(entries));
}
