// The status texts: quellis.sta in the program's directory is read once into
// a string table (key, text, key, text, ... after an empty string at offset
// 0) and a hash table of 1013 buckets whose chains hold the keys' offsets in
// file order, so that the first entry of a key is the one found.

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

namespace {

struct stat_table {
  std::vector<char> strings{'\0'};  // offset 0: the empty string
  std::array<std::vector<std::uint32_t>, TLM_STAT_HASH_SIZE> buckets;
};

stat_table* table = nullptr;

// Reads the next line as tlm_u_read_line does, without a carriage return at its end.
bool read_line(std::FILE* file, std::string* line) {
  if (!tlm_u_read_line(file, line)) return false;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

void store(const char* key, const char* text) {
  const auto offset = static_cast<std::uint32_t>(table->strings.size());
  table->strings.insert(table->strings.end(), key, key + std::strlen(key) + 1);
  table->strings.insert(table->strings.end(), text, text + std::strlen(text) + 1);
  table->buckets[static_cast<std::size_t>(tlm_b_stat_hash(key))].push_back(offset);
}

// Reads every entry; a malformed line is reported and skipped.
void load(std::FILE* file, const char* path) {
  std::string line;
  char key[TLM_STAT_LINE_SIZE + 1];
  char text[TLM_STAT_LINE_SIZE + 1];
  for (int number = 1; read_line(file, &line); ++number) {
    if (line.compare(0, 2, "/*") == 0) continue;
    if (!tlm_b_stat_extract(line.c_str(), key, text)) {
      tlm_u_msgs_bad_line(path, number, line.c_str());
      continue;
    }
    if (key[0] != '\0') store(key, text);
  }
}

}  // namespace

int tlm_b_stat_init() {
  tlm_b_stat_end();
  table = new stat_table;
  if (tlm_b_stat_load_stat_file()) return 1;
  tlm_b_stat_end();
  return 0;
}

int tlm_b_stat_get_path(char* path) {
  char name[GE_BASE_SIZE];
  std::snprintf(name, sizeof name, "quellis.%s", ge_get_file_ext(GE_FT_STA));
  return ge_get_exe_path(path, name, nullptr) == 0 ? 1 : 0;
}

int tlm_b_stat_load_stat_file() {
  char path[GE_PATH_SIZE + 1];
  if (!tlm_b_stat_get_path(path)) return 0;
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return 0;
  load(file, path);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return failed ? 0 : 1;
}

// An entry reads "key" "text": the key lies between the first two double
// quotes, the text between the third and the last one of the line.
int tlm_b_stat_extract(const char* line, char* key, char* text) {
  key[0] = text[0] = '\0';
  const char* open = std::strchr(line, '"');
  if (open == nullptr) return 1;
  const char* close = std::strchr(open + 1, '"');
  const char* text_open = close != nullptr ? std::strchr(close + 1, '"') : nullptr;
  const char* text_close = text_open != nullptr ? std::strrchr(text_open + 1, '"') : nullptr;
  if (text_close == nullptr) return 0;
  const std::size_t key_length = static_cast<std::size_t>(close - open - 1);
  const std::size_t text_length = static_cast<std::size_t>(text_close - text_open - 1);
  if (key_length >= TLM_STAT_KEY_SIZE || text_length >= TLM_STAT_TEXT_SIZE) return 0;
  std::memcpy(key, open + 1, key_length);
  key[key_length] = '\0';
  std::memcpy(text, text_open + 1, text_length);
  text[text_length] = '\0';
  return 1;
}

// The sum of the lower-case key's characters as signed bytes, modulo 1013;
// a negative sum (characters above 127) still gives a bucket of the table.
int tlm_b_stat_hash(const char* key) {
  int sum = 0;
  for (const char* p = key; *p != '\0'; ++p)
    sum += static_cast<signed char>(std::tolower(static_cast<unsigned char>(*p)));
  return (sum % TLM_STAT_HASH_SIZE + TLM_STAT_HASH_SIZE) % TLM_STAT_HASH_SIZE;
}

std::uint32_t tlm_b_stat_get_key_id(const char* key) {
  if (table == nullptr || key == nullptr || key[0] == '\0') return 0;
  for (std::uint32_t offset : table->buckets[static_cast<std::size_t>(tlm_b_stat_hash(key))])
    if (strcasecmp(&table->strings[offset], key) == 0) return offset;
  return 0;
}

const char* tlm_b_stat_get_info(const char* key) {
  const std::uint32_t id = tlm_b_stat_get_key_id(key);
  if (id == 0) return nullptr;
  const char* stored = &table->strings[id];
  return stored + std::strlen(stored) + 1;
}

const char* tlm_b_stat_get_keyword(std::uint32_t key_id) {
  if (table == nullptr || key_id >= table->strings.size()) return nullptr;
  return &table->strings[key_id];
}

void tlm_b_stat_end() {
  delete table;
  table = nullptr;
}
