// The environment table: rows in use, column widths and grid settings, from
// the ini section "Waveform Editor" for a new document and from user tag 257
// (nine words) for a file.

#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "bigmaths/bm_bigmaths.h"
#include "genlib/ge_cfg.h"
#include "wedw/wed_doc.h"

namespace {

// Keeps a document's display settings in a table and moves them between the ini file, memory and a
// user tag in the channel file. A new table starts from the ini values, and a complete tag
// replaces it as a whole. Access by document goes through table_ok, so without a table the setters
// do nothing and the getters that return a value give 0. The width setters also write the ini file
// and so set the default for later tables, while the grid setters change just this document.
constexpr const char* kUnit = "wedbenv";
constexpr const char* kSection = "Waveform Editor";
constexpr std::uint16_t kEnvTag = 257;
constexpr int kEnvWords = 9;
constexpr sca_time kDefaultGrid = 1000;  // 100.0 ns

bool table_ok(wed_db_id db_id) {
  return WED_MUST(db_id != WED_NULL_INST, kUnit) && WED_MUST(db_id->envir_tab != NULL, kUnit);
}

// A missing key, text that is not a number and a plain 0 all give the fallback: "20" gives 20,
// "abc" parses as 0 and gives, say, 12.
std::int16_t width_from_ini(const char* key, std::int16_t fallback) {
  const char* value = ge_get_app_cfg(kSection, key);
  const long width = value != nullptr ? std::strtol(value, nullptr, 10) : 0;
  return width != 0 ? static_cast<std::int16_t>(width) : fallback;
}

// Just "off", in any letter case, switches the option off. A missing key or another word leaves it
// on.
std::int32_t switch_from_ini(const char* key) {
  const char* value = ge_get_app_cfg(kSection, key);
  if (value != nullptr && strcasecmp(value, "off") == 0) return 0;
  return 1;
}

// Falls back to the default grid when the key is missing or its text is not a time.
sca_time grid_from_ini() {
  const char* value = ge_get_app_cfg(kSection, "WED_GRID_SIZE");
  if (value == nullptr) return kDefaultGrid;
  bm_word words[BM_TIME_WORDS] = {};
  if (!bm_time_to_48(value, words)) return kDefaultGrid;
  // The low word comes first: 0x86A0, 1 and 0 give 34464 + 65536 = 100000. The upper words are
  // widened before the shift, since a 16-bit word would be promoted to int, too narrow for a shift
  // by 32.
  return words[0] | (sca_time{words[1]} << 16) | (sca_time{words[2]} << 32);
}

void put_width(const char* key, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", width);
  ge_put_app_cfg(kSection, key, text);
}

// This order is the file format and must match the one in wed_b_env_read_scf_to_table. The grid
// size is split into three words, low word first, and bits above the 48th are not stored.
void words_of(const wed_envir_tab& t, std::uint16_t (&words)[kEnvWords]) {
  words[0] = t.dsp_rows;
  words[1] = static_cast<std::uint16_t>(t.name_len);
  words[2] = static_cast<std::uint16_t>(t.value_len);
  words[3] = static_cast<std::uint16_t>(t.type_len);
  words[4] = static_cast<std::uint16_t>(t.show_grid);
  words[5] = static_cast<std::uint16_t>(t.snap_grid);
  words[6] = static_cast<std::uint16_t>(t.grid_size);
  words[7] = static_cast<std::uint16_t>(t.grid_size >> 16);
  words[8] = static_cast<std::uint16_t>(t.grid_size >> 32);
}

}  // namespace

// The caller owns the table and gives it back through wed_b_env_delete_env.
wed_envir_tab* wed_b_env_create_env() {
  auto* envir_tab = wed_u_mem_new<wed_envir_tab>();
  if (!WED_MUST(envir_tab != NULL, kUnit)) return nullptr;
  envir_tab->name_len = width_from_ini("WED_NAME_DISPLAY_LENGTH", 12);
  envir_tab->type_len = width_from_ini("WED_TYPE_DISPLAY_LENGTH", 12);
  envir_tab->value_len = width_from_ini("WED_VALUE_DISPLAY_LENGTH", 8);
  envir_tab->show_grid = switch_from_ini("WED_SHOW_GRID");
  envir_tab->grid_size = grid_from_ini();
  envir_tab->snap_grid = switch_from_ini("WED_SNAP_TO_GRID");
  return envir_tab;
}

// Works on its own copy of the pointer, so the caller's pointer must not be used afterwards.
void wed_b_env_delete_env(wed_envir_tab* table) { wed_u_mem_free(&table); }

void wed_b_env_set_dsp_rows(wed_db_id db_id, int rows) {
  if (table_ok(db_id)) db_id->envir_tab->dsp_rows = static_cast<std::uint16_t>(rows);
}
int wed_b_env_get_dsp_rows(wed_db_id db_id) { return table_ok(db_id) ? db_id->envir_tab->dsp_rows : 0; }

void wed_b_env_set_name_len(wed_db_id db_id, int width) {
  if (!table_ok(db_id)) return;
  put_width("WED_NAME_DISPLAY_LENGTH", width);
  db_id->envir_tab->name_len = static_cast<std::int16_t>(width);
}
void wed_b_env_set_value_len(wed_db_id db_id, int width) {
  if (!table_ok(db_id)) return;
  put_width("WED_VALUE_DISPLAY_LENGTH", width);
  db_id->envir_tab->value_len = static_cast<std::int16_t>(width);
}
void wed_b_env_set_type_len(wed_db_id db_id, int width) {
  if (!table_ok(db_id)) return;
  put_width("WED_TYPE_DISPLAY_LENGTH", width);
  db_id->envir_tab->type_len = static_cast<std::int16_t>(width);
}
int wed_b_env_get_name_len(wed_db_id db_id) { return table_ok(db_id) ? db_id->envir_tab->name_len : 0; }
int wed_b_env_get_value_len(wed_db_id db_id) { return table_ok(db_id) ? db_id->envir_tab->value_len : 0; }
// A document of type WED_SCF_FILE has no type column, so the width is 0 whatever the table holds.
int wed_b_env_get_type_len(wed_db_id db_id) {
  if (!table_ok(db_id) || db_id->file_type == WED_SCF_FILE) return 0;
  return db_id->envir_tab->type_len;
}
void wed_b_env_set_show_grid(wed_db_id db_id, int on) {
  if (table_ok(db_id)) db_id->envir_tab->show_grid = on;
}
int wed_b_env_get_show_grid(wed_db_id db_id) { return table_ok(db_id) ? db_id->envir_tab->show_grid : 0; }
void wed_b_env_set_snap_grid(wed_db_id db_id, int on) {
  if (table_ok(db_id)) db_id->envir_tab->snap_grid = on;
}
int wed_b_env_get_snap_grid(wed_db_id db_id) { return table_ok(db_id) ? db_id->envir_tab->snap_grid : 0; }
void wed_b_env_set_grid_size(wed_db_id db_id, sca_time time) {
  if (table_ok(db_id)) db_id->envir_tab->grid_size = time & SCA_TIME_MAX;
}
// Without a table *out is not written, so the caller should set it beforehand.
void wed_b_env_get_grid_size(wed_db_id db_id, sca_time* out) {
  if (table_ok(db_id)) *out = db_id->envir_tab->grid_size;
}

// Collects the nine words first and fills the table only after they have passed, so a short or
// damaged tag leaves it untouched.
int wed_b_env_read_scf_to_table(wed_db_id, sca_handle scf_handle, wed_envir_tab* table) {
  std::uint16_t w[kEnvWords] = {};
  std::size_t cursor = 0;
  for (std::uint16_t& word : w) {
    // Each call returns the position of the next word, and 0 when there was none to read.
    cursor = sca_read_user_tag_word(scf_handle, kEnvTag, cursor, &word);
    if (cursor == 0) return 0;
  }
  // A row count beyond the display's 4095 rows is a damaged tag: the table
  // is never read past its end.
  if (w[0] > WED_LAST_ROW) return 0;
  table->dsp_rows = w[0];
  table->name_len = static_cast<std::int16_t>(w[1]);
  table->value_len = static_cast<std::int16_t>(w[2]);
  table->type_len = static_cast<std::int16_t>(w[3]);
  table->show_grid = w[4];
  table->snap_grid = w[5];
  table->grid_size = w[6] | (sca_time{w[7]} << 16) | (sca_time{w[8]} << 32);
  return 1;
}

// Reads into a local table, so a failure keeps the document's current settings. The file reader
// then rebuilds the rows from the channel file instead.
int wed_b_env_read_from_scf(wed_db_id db_id, sca_handle scf_handle) {
  if (!table_ok(db_id)) return 0;
  wed_envir_tab read{};
  if (!wed_b_env_read_scf_to_table(db_id, scf_handle, &read)) return 0;
  *db_id->envir_tab = read;
  return 1;
}

int wed_b_env_write_table_to_scf(wed_db_id, sca_handle scf_handle, const wed_envir_tab* table) {
  if (sca_create_user_tag(scf_handle, kEnvTag) != SCA_OK) return 0;
  std::uint16_t words[kEnvWords];
  words_of(*table, words);
  for (std::uint16_t word : words)
    if (sca_append_user_tag_word(scf_handle, kEnvTag, word) != SCA_OK) return 0;
  return 1;
}

// Refuses to write when the stored row count and the display's own count disagree, because the
// count in the tag decides how many rows are in use after the next load.
int wed_b_env_save_env(wed_db_id db_id, sca_handle scf_handle) {
  if (!table_ok(db_id)) return 0;
  const int count = wed_b_dsp_get_row_count(db_id);
  if (!WED_MUST(count == wed_b_env_get_dsp_rows(db_id), kUnit)) return 0;
  return wed_b_env_write_table_to_scf(db_id, scf_handle, db_id->envir_tab);
}
