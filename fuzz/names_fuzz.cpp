// Texts that users type: constant expressions, bus names, `name = value`
// items, timing requirements and time and radix texts.  No read or write
// outside the texts and buffers, no trap, and the results keep their bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bigmaths/bm_bigmaths.h"
#include "genlib/ge_expr.h"
#include "genlib/ge_logopt.h"
#include "genlib/ge_name.h"
#include "genlib/app/ge_timereq.h"

namespace {

// Each input becomes one string that goes in turn to the expression evaluator, the name parser,
// the item and timing parsers and the time and radix converters. The evaluator and the name parser
// share this callback, which knows W alone and answers it with the largest signed 32-bit value, so
// a short text such as W+1 already works at the edge of the range. A broken check aborts, which
// the fuzzer records as a crash.
int known_query(const char* name, char* out) {
  if (std::strcmp(name, "W") != 0) return 0;
  std::strcpy(out, "H\"7FFFFFFF\"");
  return 1;
}

void names(const std::string& text) {
  char base[GE_MAXIMUM_HPATH_LENGTH + 1], msb[GE_NAME_INDEX_SIZE], lsb[GE_NAME_INDEX_SIZE],
      msb2[GE_NAME_INDEX_SIZE], lsb2[GE_NAME_INDEX_SIZE];
  int pos = 0, kind = 0;
  // The end position itself is allowed, so an empty text is still parsed once.
  while (pos <= static_cast<int>(text.size())) {
    const int before = pos;
    const int more = ge_parse_names(text.c_str(), &pos, &kind, base, msb, lsb, msb2, lsb2, known_query);
    if (kind < GE_NAME_NONE || kind > GE_NAME_BAD_INDEX || pos > static_cast<int>(text.size())) std::abort();
    if (!more) break;
    // Tested only after a call that promises more, since the last call may leave pos where it was.
    if (pos <= before) std::abort();  // a list always moves on
  }
  char path[64], leaf[64];
  // The 64-byte buffers are small on purpose of the size arguments: longer paths must be cut to
  // fit.
  if (!text.empty()) ge_split_hpath(text.c_str(), path, sizeof path, leaf, sizeof leaf, 1);
  if (ge_get_hash_index(text.c_str(), 97) >= 97) std::abort();
}

void items(const std::string& text) {
  const char* p = text.c_str();
  int option = 0, value = 0, number = 0;
  char string[GE_AT_ITEM_SIZE], error[GE_AT_ERROR_SIZE];
  while (p && *p) {
    const char* rest = nullptr;
    if (!ge_parse_attribute_name_value(p, &rest, &option, &value, &number, string, error)) break;
    // A length equal to the buffer size would put the terminator outside it, and a rest not beyond
    // p would repeat this loop forever.
    if (std::strlen(string) >= GE_AT_ITEM_SIZE || (rest && rest <= p)) std::abort();
    p = rest;
  }
  ge_timing_struct rec;
  if (ge_timing_string_to_struct(text.c_str(), &rec, error)) {
    char out[256];
    ge_timing_struct_to_string(&rec, out, sizeof out);
  }
}

void times(const std::string& text) {
  bm_word t[BM_TIME_WORDS];
  if (bm_time_to_48(text.c_str(), t)) {
    char out[BM_TIME_TEXT_SIZE];
    for (int unit = BM_UNIT_S; unit <= BM_UNIT_MHZ; ++unit) bm_48_to_time(out, t, unit);
  }
  bm_word x[BM_256_WORDS];
  char digits[BM_RADIX_TEXT_SIZE];
  for (int radix : {2, 10, 16, 36, 62})
    if (bm_string_to_256(text.c_str(), x, radix)) bm_256_to_string(digits, x, radix);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // a text ends at its first NUL
  int ok = 0;
  ge_expression_eval(text.c_str(), known_query, &ok);
  names(text);
  items(text);
  times(text);
  return 0;
}
