// The keys of a timing model file (.dmf) and the word of the 247-word
// timing model each one sets.  The extractor's reader and devgen, which
// writes the files from the device descriptions, share this one table, so
// that a key devgen accepts is a key the reader stores.
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace sn_dmf {

inline constexpr int kWords = 247;
inline constexpr int kFanoutWords = 17;
inline constexpr int kMaxFanoutList = 15;  // fan-outs 2 to 16 after TPIA's own value

// Keys of words 1 to 100, in word order.
inline constexpr std::array<const char*, 100> kPlainKeys = {
    "TAND2",   "TCINP",    "TEXPF",     "TGBW",      "TINP",      "TIOF",      "TLABW",     "TOR2",
    "TOR3",    "TPTERM",   "TPIA",      "TREG",      "TRCL",      "TRFT",      "TRGF",      "TRH",
    "TRLF",    "TRPR",     "TRSU",      "TTRI",      "TTXZ",      "TTZX",      "TXOR2",     "TRQF",
    "TLPA",    "TPEXPF",   "TCH",       "TCL",       "TACH",      "TACL",      "TLUT",      "TSUM",
    "TIOVLAD", "TIOHLAD",  "TIOLAD",    "TIOLAC",    "TLAC",      "TLABCARRY", "TLABCASC",  "TCARRY",
    "TCASC",   "TIOREG",   "TIORPR",    "TIORCL",    "TIORSU",    "TIORH",     "TIORFT",    "TIOGV",
    "TIOGH",   "TQGV",     "TQGH",      "TGVGH",     "TCS",       "TGHLL",     "TCU",       "TCON",
    "TCOFF",   "TFASTCU",  "TFASTCON",  "TFASTCOFF", "TGLOBCU",   "TNEXPF",    "TCISU",     "TLUTD",
    "TFIN",    "TRFSU",    "TRFH",      "TIOE",      "TSRA",      "TSCALE",    "TDINIOCLK", "TDINIOCTL",
    "TCLRINP", "TLACP",    "TENP",      "TACOP",     "TAA",       "TWR",       "TDD",       "TWASU",
    "TWAH",    "TWDSU",    "TWDH",      "TWP",       "TRC",       "TREABOUT",  "TREABSU",   "TREABH",
    "TEABH",   "TEABL",    "TREABFT",   "TIEABDATA1", "TIEABDATA2", "TIEABWE1", "TIEABWE2",  "TIEABCLK",
    "TEABOUT", "TEN",      "TPACKED",   "TOUTREGA"};

// Keys of words 241 to 246.
inline constexpr std::array<const char*, 6> kLateKeys = {"TCRS", "TGVLL", "TQHH", "TINREG", "TPRELIM", "THUNDRED"};

// The five line kinds of the line-load coefficients, with their first word;
// the fast lines and the peripheral-bus clock have no K11 and S11 keys.
struct line_kind {
  const char* name;
  int first_word;
  bool has_eleven;
};
inline constexpr std::array<line_kind, 5> kLineKinds = {
    {{"GH", 121, true}, {"GV", 145, true}, {"FL", 169, false}, {"PB", 193, true}, {"PC", 217, false}}};

// Keys whose value may be followed by a comma-separated list.
enum class list_kind { none, fanout, row_line_skew, column_line_skew };

// The skew keys, in the order of the extractor's skew tables.
inline constexpr std::array<const char*, 4> kRowSkewKeys = {"TGHBASEIO", "TGHBASELC", "TGHGRADIO", "TGHGRADLC"};
inline constexpr std::array<const char*, 4> kColumnSkewKeys = {"TGVBASEIO", "TGVBASELC", "TGVGRADIO", "TGVGRADLC"};

// A key as the table knows it.
struct key_info {
  int word = -1;        // word of the model, -1 for a skew key (which has none)
  list_kind list = list_kind::none;
  int table = -1;       // index of a skew key in its array
};

namespace detail {
inline bool line_key_word(std::string_view key, int* word) {
  if (key.size() < 6 || key.substr(0, 2) != "LL") return false;
  for (const line_kind& kind : kLineKinds) {
    if (key.substr(2, 2) != kind.name) continue;
    const char ks = key[4];
    if (ks != 'K' && ks != 'S') return false;
    const std::string_view digits = key.substr(5);
    if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) return false;
    int index = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      index = index * 10 + (c - '0');
    }
    if (index <= 10) {
      *word = kind.first_word + (ks == 'K' ? 0 : 11) + index;
      return true;
    }
    if (index == 11 && kind.has_eleven) {
      *word = kind.first_word + (ks == 'K' ? 22 : 23);
      return true;
    }
    return false;
  }
  return false;
}
}  // namespace detail

// What an upper-case key sets; nullopt-like word -1 and list none when the
// key is unknown.
inline key_info find_key(std::string_view key) {
  key_info info;
  for (std::size_t i = 0; i < kPlainKeys.size(); ++i)
    if (key == kPlainKeys[i]) {
      info.word = static_cast<int>(i) + 1;
      if (key == "TPIA") info.list = list_kind::fanout;
      return info;
    }
  for (std::size_t i = 0; i < kLateKeys.size(); ++i)
    if (key == kLateKeys[i]) {
      info.word = static_cast<int>(i) + 241;
      return info;
    }
  for (std::size_t i = 0; i < 4; ++i) {
    if (key == kRowSkewKeys[i]) return {-1, list_kind::row_line_skew, static_cast<int>(i)};
    if (key == kColumnSkewKeys[i]) return {-1, list_kind::column_line_skew, static_cast<int>(i)};
  }
  int word = 0;
  if (detail::line_key_word(key, &word)) info.word = word;
  return info;
}

inline bool known_key(std::string_view key) {
  const key_info info = find_key(key);
  return info.word >= 0 || info.list != list_kind::none;
}

// Word positions of the keys the extractor reads by name.
inline constexpr int word_of(std::string_view key) {
  for (std::size_t i = 0; i < kPlainKeys.size(); ++i)
    if (key == kPlainKeys[i]) return static_cast<int>(i) + 1;
  for (std::size_t i = 0; i < kLateKeys.size(); ++i)
    if (key == kLateKeys[i]) return static_cast<int>(i) + 241;
  return -1;
}

inline constexpr int kTscaleDefault = 46;

}  // namespace sn_dmf
