// Tokenizes and colours arbitrary lines by a scheme with every kind of
// delimiter: token lengths add up to the characters tokenized (at most 2047),
// every class lies in 1 to 22, the end states are 0 to 3, and a colour row
// never runs past its 2049 bytes.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ted_fuzz_common.h"
#include "tedw/teds.h"

namespace {

const char kScheme[] =
    "[CASE_INSENSITIVE_FILE] tdf [RESERVED_KEYWORDS] BEGIN END IF [SYMBOLS] ( ) ; <= < = "
    "[LEGAL_CHARACTERS] _ [SINGLE_LINE_COMMENTS] -- [MULTI_LINE_COMMENTS] % % "
    "[MULTI_LINE_STRINGS] \" \" ' ' [NON_REPEATING_SECTION_DELIMITERS] ( ) BEGIN END "
    "[REPEATING_SECTION_DELIMITERS] IF END";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ted_fuzz::start();
  if (ted_color_scheme_list == nullptr) ted_s_yacc_parse_text(kScheme, sizeof kScheme - 1);
  const ted_color_scheme* scheme = ted_color_scheme_list;
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  const std::size_t n = std::strlen(text.c_str());
  int length = 0;
  std::size_t total = 0;
  for (const ted_token* t = ted_s_tkgn_get_next_token(text.c_str(), scheme, &length);
       t->token_class != TEDE_END_CLASS; t = ted_s_tkgn_get_next_token(nullptr, scheme, &length)) {
    if (t->token_class < 1 || t->token_class > 22 || length <= 0) std::abort();
    total += static_cast<std::size_t>(length);
  }
  if (total != (n < TEDC_TOKENIZER_LINE ? n : static_cast<std::size_t>(TEDC_TOKENIZER_LINE))) std::abort();

  ted_test::Window w = ted_test::Window::open();
  ted_b_set_filename_and_color_scheme(w.doc, "/f/x.tdf");
  const std::string stored = text.substr(0, n < 2000 ? n : 2000);
  ted_point p{1, 1};
  ted_b_insert_at_position(w.doc, &p, stored.size(), stored.c_str(), 0);
  ted_s_tkpr_set_color_states(w.doc, 1);
  // The stored end states are those of the state step over every token.
  for (int s = 0; s < 4; ++s) {
    int state = s;
    int n = 0;
    for (const ted_token* t = ted_s_tkgn_get_next_token(ted_b_get_line(w.doc, 1), scheme, &n);
         t->token_class != TEDE_END_CLASS; t = ted_s_tkgn_get_next_token(nullptr, scheme, &n)) {
      state = ted_s_tkpr_next_state(state, *t, scheme);
      if (state == TEDE_NO_START_STATE) state = 0;
    }
    if (state == TEDE_SINGLE_LINE_COMMENT_STATE) state = 0;
    if (ted_b_get_state_at_end_of_line(w.doc, 1, s) != state) std::abort();
  }
  std::vector<unsigned char> row(2049 + 16, 0xEE);
  ted_s_tkpr_fill_rows(w.doc, 1, 8, 1, 1, row.data(), 2049);
  for (std::size_t i = 2049; i < row.size(); ++i)
    if (row[i] != 0xEE) std::abort();
  if (std::memchr(row.data(), 255, 2049) == nullptr) std::abort();
  ted_s_tkpr_cell_is_in_comment(w.doc, ted_point{static_cast<std::int32_t>(stored.size() / 2 + 1), 1});
  w.close();
  return 0;
}
