// Reads arbitrary bytes as the token file: the schemes made hold texts of at
// most 100 characters, at most 20 brace pairs and extensions of at most 5
// characters, every token sits in the bucket of its text, and a line is
// tokenized by each scheme; the statements a bad file calls for are answered.
#include <cstdlib>
#include <cstring>

#include "ted_fuzz_common.h"
#include "tedw/teds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ted_fuzz::start();
  ted_s_schm_free_color_scheme_memory();
  ted_s_yacc_parse_text(reinterpret_cast<const char*>(data), size);
  for (const ted_color_scheme* s = ted_color_scheme_list; s != nullptr; s = s->next) {
    if (s->brace_pair_count < 0 || s->brace_pair_count > TEDC_BRACE_TABLE_SIZE) std::abort();
    for (const ted_extension* e = s->extensions; e != nullptr; e = e->next)
      if (std::memchr(e->ext, '\0', sizeof e->ext) == nullptr || e->ext[0] == '\0') std::abort();
    for (const ted_token* head : s->token_table)
      for (const ted_token* t = head; t != nullptr; t = t->next) {
        if (std::memchr(t->text, '\0', sizeof t->text) == nullptr) std::abort();
        if (ted_s_schm_determine_existing_token_class(t->text, s) == TEDE_NULL_CLASS) std::abort();
      }
    int length = 0;
    int total = 0;
    const char* line = "BEGIN a <= b; -- x % y % \"s\" END IF";
    for (const ted_token* t = ted_s_tkgn_get_next_token(line, s, &length); t->token_class != TEDE_END_CLASS;
         t = ted_s_tkgn_get_next_token(nullptr, s, &length))
      total += length;
    if (total != static_cast<int>(std::strlen(line))) std::abort();
  }
  ted_s_schm_free_color_scheme_memory();
  return 0;
}
