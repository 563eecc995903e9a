// Timing model files: each part's <part>.dmf in the program directory, a
// sequence of key and value tokens (comments between percent signs), read
// into the part's 247-word timing model, its fan-out table (TPIA and its
// list) and its row- and column-line skew tables (the eight skew keys and
// their lists).

#include <cctype>
#include <cstdio>
#include <cstring>

#include "cmpw/cmp.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "simnet/sn_internal.h"

namespace {

// Turns whitespace-separated key and value pairs into words of the part's tables.
// sn_read_timing_model walks the part records, opens a model file for each and hands it to
// sn_read_timing_model_file, which fetches pairs and passes them to sn_add_to_timing_model. A
// value ending in a comma opens a list, whose rest is pulled from the same open file so that the
// next token read is a key again. sn_timing_model needs a row per part beforehand.
constexpr int kTokenSize = 129;  // 128 characters and the NUL

// Set when the token reader met a token too long: the file's reading stops.
bool token_too_long = false;

bool ends_with_comma(const char* token) {
  const std::size_t n = std::strlen(token);
  return n > 0 && token[n - 1] == ',';
}

void report_token(const char* token) {
  char text[SN_PATH_SIZE + kTokenSize + 4];
  std::snprintf(text, sizeof text, "%s (%s)", sn_timing_model_filename, token);
  sn_fatal_error(SN_F_BAD_FILE, text);
}

// The skew table of a key for the part and the most list values it takes;
// null when the part has no such table.
std::int32_t* skew_table(const sn_dmf::key_info& key, int part_index, int* most) {
  const ddf* d = part_index < static_cast<int>(sn_ddf.size()) ? sn_ddf[static_cast<std::size_t>(part_index)] : nullptr;
  const bool row_line = key.list == sn_dmf::list_kind::row_line_skew;
  std::vector<std::int32_t*>* const gh[] = {&sn_skew_gh_from_io_base, &sn_skew_gh_from_lc_base, &sn_skew_gh_from_io_gradient,
                                            &sn_skew_gh_from_lc_gradient};
  std::vector<std::int32_t*>* const gv[] = {&sn_skew_gv_from_io_base, &sn_skew_gv_from_lc_base, &sn_skew_gv_from_io_gradient,
                                            &sn_skew_gv_from_lc_gradient};
  std::vector<std::int32_t*>* tables = (row_line ? gh : gv)[key.table];
  if (d == nullptr || part_index >= static_cast<int>(tables->size())) return nullptr;
  *most = row_line ? d->aux_hdr.columns : d->aux_hdr.rows;
  return (*tables)[static_cast<std::size_t>(part_index)];
}

// Reads a list that the part has no table for: the values are checked and
// dropped.
int skip_list(std::FILE* file, char* token) {
  // The values must still be consumed: left in the file, they would be taken for the next key and
  // value.
  while (ends_with_comma(token)) {
    int value = 0;
    if (!sn_get_token_from_file(file, token)) {
      sn_fatal_error(SN_F_BAD_FILE, sn_timing_model_filename);
      return 0;
    }
    if (std::sscanf(token, "%d", &value) != 1) {
      report_token(token);
      return 0;
    }
  }
  return 1;
}

}  // namespace

// A part that fails sets result to 0 while the loop goes on to the next. The index advances in the
// loop header, so a skipped part keeps its row and later parts stay aligned with sn_timing_model.
int sn_read_timing_model() {
  int result = 1;
  int index = 0;
  for (std::int32_t p = db_find_next_record(0, DBRT_PART); p != 0; p = db_find_next_record(p, DBRT_PART), ++index) {
    const char* part_name = db_rec<db_part>(p)->part_name;
    const char* base = ge_dmf_part_name(part_name);
    if (base == nullptr) {
      sn_internal_error(SN_I_NO_MODEL_NAME, part_name);
      result = 0;
      continue;
    }
    ge_get_exe_path(sn_timing_model_filename, base, ge_get_file_ext(21));
    std::FILE* file = std::fopen(sn_timing_model_filename, "r");
    if (file == nullptr) {
      sn_fatal_error(SN_F_NO_FILE, sn_timing_model_filename);
      result = 0;
      continue;
    }
    // Set before the file is read, because an absent or out-of-range TSCALE leaves this word
    // alone.
    sn_timing_model[static_cast<std::size_t>(index)][SN_W(TSCALE)] = sn_dmf::kTscaleDefault;
    if (!sn_read_timing_model_file(file, index)) result = 0;
    std::fclose(file);
  }
  sn_percent_done = 5;
  mdp_AdvanceMeter(sn_percent_done);
  return result;
}

int sn_read_timing_model_file(std::FILE* file, int part_index) {
  char key[kTokenSize];
  char value[kTokenSize];
  token_too_long = false;
  for (;;) {
    // End of file and an overlong token both make the reader return 0; token_too_long tells them
    // apart, so plain end of file counts as success.
    if (!sn_get_token_from_file(file, key) || !sn_get_token_from_file(file, value)) return token_too_long ? 0 : 1;
    if (!sn_add_to_timing_model(file, part_index, key, value)) {
      report_token(key);
      return 0;
    }
  }
}

// Returns 1 when whitespace ends the token; at end of file it returns 0, even if characters were
// collected. The buffer needs kTokenSize bytes.
int sn_get_token_from_file(std::FILE* file, char* buffer) {
  int c = 0;
  do c = std::fgetc(file);
  while (c != EOF && std::isspace(c));
  int n = 0;
  buffer[0] = '\0';
  while (c != EOF) {
    if (c == '%') {
      do c = std::fgetc(file);
      while (c != EOF && c != '%');
      do c = std::fgetc(file);
      while (c != EOF && std::isspace(c));
      continue;
    }
    if (std::isspace(c)) {
      buffer[n] = '\0';
      return 1;
    }
    // Tested before storing: 128 characters fit, and a 129th is refused while index 128 is still
    // free for the NUL.
    if (n == kTokenSize - 1) {
      buffer[n] = '\0';
      token_too_long = true;
      sn_fatal_error(SN_F_BAD_FILE, sn_timing_model_filename);
      return 0;
    }
    buffer[n++] = static_cast<char>(c);
    c = std::fgetc(file);
  }
  buffer[n] = '\0';
  return 0;
}

int sn_add_to_timing_model(std::FILE* file, int part_index, char* key, const char* value) {
  unsigned number = 0;
  // %u stops at the comma, so "12," gives 12, and "-5" wraps to 4294967291, which the cast to
  // int32_t turns back into -5. The test precedes the key lookup, so even a key with no word needs
  // a numeric value.
  if (std::sscanf(value, "%u", &number) != 1) {
    report_token(value);
    return 0;
  }
  for (char* p = key; *p != '\0'; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  const sn_dmf::key_info info = sn_dmf::find_key(key);
  std::int32_t* model = sn_timing_model[static_cast<std::size_t>(part_index)];
  char token[kTokenSize];
  // The list readers overwrite this copy with each token they fetch; its trailing comma tells them
  // that more follows.
  std::strcpy(token, value);
  switch (info.list) {
    case sn_dmf::list_kind::none:
      if (info.word < 0) return 1;
      if (info.word == SN_W(TPRELIM)) sn_prelim = 1;
      if (info.word == SN_W(TSCALE)) {
        int scale = 0;
        if (std::sscanf(value, "%d", &scale) == 1 && scale >= 1 && scale <= 100) model[info.word] = scale;
        return 1;
      }
      model[info.word] = static_cast<std::int32_t>(number);
      return 1;
    case sn_dmf::list_kind::fanout: {
      model[info.word] = static_cast<std::int32_t>(number);
      std::int32_t* fanout = part_index < static_cast<int>(sn_fanout_model.size())
                                 ? sn_fanout_model[static_cast<std::size_t>(part_index)]
                                 : nullptr;
      if (fanout == nullptr) return ends_with_comma(token) ? skip_list(file, token) : 1;
      // The first value fills two words, so "3," "5," "7" yields 3, 3, 5, 7, and the list limit
      // counts from the third word.
      fanout[0] = fanout[1] = static_cast<std::int32_t>(number);
      return ends_with_comma(token) ? sn_fill_fanout_model(file, fanout + 2, sn_dmf::kMaxFanoutList, token) : 1;
    }
    case sn_dmf::list_kind::row_line_skew:
    case sn_dmf::list_kind::column_line_skew: {
      int most = 0;
      std::int32_t* table = skew_table(info, part_index, &most);
      if (table == nullptr) return ends_with_comma(token) ? skip_list(file, token) : 1;
      // The table must hold most + 1 words: this one and the list.
      table[0] = static_cast<std::int32_t>(number);
      return ends_with_comma(token) ? sn_fill_fanout_model(file, table + 1, most, token) : 1;
    }
  }
  return 1;
}

int sn_fill_fanout_model(std::FILE* file, std::int32_t* words, int count, char* token) {
  int filled = 0;
  while (ends_with_comma(token)) {
    if (!sn_get_token_from_file(file, token)) {
      sn_fatal_error(SN_F_BAD_FILE, sn_timing_model_filename);
      return 0;
    }
    int value = 0;
    // The limit is tested after a token is fetched, so a list of exactly count values passes and
    // one more is an error; a shorter list leaves the remaining words as they were.
    if (std::sscanf(token, "%d", &value) != 1 || filled >= count) {
      report_token(token);
      return 0;
    }
    words[filled++] = value;
  }
  return 1;
}
