// Part and family table.
#include "genlib/ge_part.h"

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_devio.h"

static_assert(offsetof(part_info, generic_part_name) == 33);
static_assert(offsetof(part_info, maf_part_name) == 42);
static_assert(offsetof(part_info, generic_part_type) == 52);
static_assert(offsetof(part_info, dmf_part_name) == 60);
static_assert(offsetof(part_info, family_code) == 96);
static_assert(sizeof(part_info) == 100);

// The table: entries 0 (all zero) to ge_number_of_parts.
part_info* ge_part_info = nullptr;
int ge_number_of_parts = 0;
int ge_last_part_info_id = 0;

namespace {

bool same_name(const char* a, const char* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

bool mode_admits(int mode, const part_info& e) { return mode == GE_ALL_PARTS_MODE || !e.hidden; }

// A text token; "-" stands for an empty text (the file has no empty tokens).
bool copy_text(char* dst, std::size_t cap, const std::string& tok) {
  if (tok == "-") {
    dst[0] = 0;
    return true;
  }
  if (tok.size() >= cap) return false;
  std::memcpy(dst, tok.c_str(), tok.size() + 1);
  return true;
}

bool to_int(const std::string& tok, std::int32_t* v) {
  char* end = nullptr;
  long n = std::strtol(tok.c_str(), &end, 10);
  if (end == tok.c_str() || *end || n < INT32_MIN || n > INT32_MAX) return false;
  *v = static_cast<std::int32_t>(n);
  return true;
}

// The file's tokens, separated by white space as the C locale has it (a
// stream's >> in the C locale splits them alike), read in place.
class Tokens {
 public:
  Tokens(const char* text, std::size_t size) : at_(text), end_(text + size) {}

  // The next token; false at the end of the text.
  bool next(std::string& token) {
    while (at_ != end_ && is_space(*at_)) ++at_;
    if (at_ == end_) return false;
    const char* begin = at_;
    while (at_ != end_ && !is_space(*at_)) ++at_;
    token.assign(begin, at_);
    return true;
  }

 private:
  static bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  }

  const char* at_;
  const char* end_;
};

// Reads the thirteen tokens of one entry; false when one is missing or bad.
bool read_entry(Tokens& in, part_info* e) {
  std::string t[13];
  for (auto& s : t)
    if (!in.next(s)) return false;
  std::int32_t* ints_a[] = {&e->generic_part_type, &e->package_type};
  std::int32_t* ints_b[] = {&e->seventh, &e->advanced_information, &e->in_full_list, &e->in_default_list,
                            &e->is_family, &e->hidden, &e->family_code};
  if (!copy_text(e->part_name, sizeof e->part_name, t[0]) ||
      !copy_text(e->generic_part_name, sizeof e->generic_part_name, t[1]) ||
      !copy_text(e->maf_part_name, sizeof e->maf_part_name, t[2]) ||
      !copy_text(e->dmf_part_name, sizeof e->dmf_part_name, t[5]))
    return false;
  for (int i = 0; i < 2; ++i)
    if (!to_int(t[3 + i], ints_a[i])) return false;
  for (int i = 0; i < 7; ++i)
    if (!to_int(t[6 + i], ints_b[i])) return false;
  return true;
}

bool table_loaded() {
  part_info* t;
  return ge_get_part_info_pointer(&t) != 0;
}

const part_info* entry_of(int mode, const char* name) {
  int id = ge_mode_part_id_of_part_name(mode, name);
  return id ? &ge_part_info[id] : nullptr;
}

}  // namespace

// ---- Loading -------------------------------------------------------------------

int ge_read_part_and_family_info() {
  ge_free_part_and_family_info();
  std::vector<std::uint8_t> bytes;
  if (!ge_dev_load_file(ge_dev_exe_path("partinfo", "crf"), bytes)) return 0;
  return ge_parse_part_and_family_info(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

int ge_parse_part_and_family_info(const char* text, std::size_t size) {
  ge_free_part_and_family_info();
  Tokens in(text, text != nullptr ? size : 0);
  std::string count_tok;
  std::int32_t count = 0;
  if (!in.next(count_tok) || !to_int(count_tok, &count) || count < 0) {
    ge_number_of_parts = 0;
    return 0;
  }
  // Entries are collected first, so a count larger than the file holds
  // never allocates more than what is actually there.
  std::vector<part_info> entries(1, part_info{});
  bool complete = true;
  for (std::int32_t i = 0; i < count; ++i) {
    part_info e{};
    if (!read_entry(in, &e)) {
      complete = false;
      break;
    }
    entries.push_back(e);
  }
  ge_part_info = static_cast<part_info*>(ge_dev_alloc(entries.size() * sizeof(part_info)));
  if (!ge_part_info) return 0;
  std::memcpy(ge_part_info, entries.data(), entries.size() * sizeof(part_info));
  ge_number_of_parts = static_cast<int>(entries.size()) - 1;
  ge_last_part_info_id = 0;
  if (!complete) {
    // A damaged file is an error; the complete entries stay in use.
    ge_dev_report(GE_MSG_PARTINFO, "partinfo.crf: entry " + std::to_string(ge_number_of_parts + 1) +
                                       " of " + std::to_string(count) + " is missing or malformed");
    return 0;
  }
  return 1;
}

int ge_get_part_info_pointer(part_info** table) {
  if (!ge_part_info) ge_read_part_and_family_info();
  *table = ge_part_info;
  return ge_part_info != nullptr;
}

void ge_free_part_and_family_info() {
  ge_dev_free(&ge_part_info);
  ge_number_of_parts = 0;
  ge_last_part_info_id = 0;
}

int ge_get_number_of_parts() { return table_loaded() ? ge_number_of_parts : 0; }

int ge_get_number_of_families() {
  if (!table_loaded()) return 0;
  int n = 0;
  for (int i = 0; i <= ge_number_of_parts; ++i) n += ge_part_info[i].is_family != 0;
  return n;
}

// ---- Part-name queries ------------------------------------------------------------

int ge_mode_part_id_of_part_name(int mode, const char* name) {
  if (!table_loaded() || !name) return 0;
  int last = ge_last_part_info_id;
  if (last > 0 && last <= ge_number_of_parts && !ge_part_info[last].is_family &&
      mode_admits(mode, ge_part_info[last]) && same_name(ge_part_info[last].part_name, name))
    return last;
  int id = 0;
  for (int i = ge_number_of_parts; i >= 1; --i)
    if (mode_admits(mode, ge_part_info[i]) && same_name(ge_part_info[i].part_name, name)) {
      id = i;
      break;
    }
  ge_last_part_info_id = id;
  return id;
}

int ge_part_id_of_part_name(const char* name) { return ge_mode_part_id_of_part_name(GE_DEFAULT_MODE, name); }

const char* ge_mode_generic_part_name(int mode, const char* name) {
  const part_info* e = entry_of(mode, name);
  return e ? e->generic_part_name : nullptr;
}
const char* ge_generic_part_name(const char* name) { return ge_mode_generic_part_name(GE_DEFAULT_MODE, name); }

const char* ge_mode_maf_part_name(int mode, const char* name) {
  const part_info* e = entry_of(mode, name);
  return e ? e->maf_part_name : nullptr;
}
const char* ge_maf_part_name(const char* name) { return ge_mode_maf_part_name(GE_DEFAULT_MODE, name); }

const char* ge_mode_dmf_part_name(int mode, const char* name) {
  const part_info* e = entry_of(mode, name);
  return e ? e->dmf_part_name : nullptr;
}
const char* ge_dmf_part_name(const char* name) { return ge_mode_dmf_part_name(GE_DEFAULT_MODE, name); }

int ge_mode_generic_part_type(int mode, const char* name) {
  const part_info* e = entry_of(mode, name);
  return e ? e->generic_part_type : 0;
}
int ge_generic_part_type(const char* name) { return ge_mode_generic_part_type(GE_DEFAULT_MODE, name); }

int ge_mode_package_type(int mode, const char* name) {
  const part_info* e = entry_of(mode, name);
  return e ? e->package_type : 0;
}
int ge_package_type(const char* name) { return ge_mode_package_type(GE_DEFAULT_MODE, name); }

int ge_mode_is_advanced_information(int mode, const char* name) {
  const part_info* e = entry_of(mode, name);
  return e ? e->advanced_information : 0;
}
int ge_is_advanced_information(const char* name) {
  return ge_mode_is_advanced_information(GE_DEFAULT_MODE, name);
}

// ---- Enumeration and families ----------------------------------------------------------

int ge_mode_find_next_part_id(int mode, int after, int criterion, int family_code) {
  if (!table_loaded()) return 0;
  for (int i = after < 0 ? 1 : after + 1; i <= ge_number_of_parts; ++i) {
    const part_info& e = ge_part_info[i];
    if (!mode_admits(mode, e)) continue;
    bool part_of_family = !e.is_family && e.family_code == family_code;
    if ((criterion == GE_FAMILY_ENTRIES && e.is_family) ||
        (criterion == GE_PARTS_IN_FULL_LIST && part_of_family && e.in_full_list) ||
        (criterion == GE_PARTS_IN_DEFAULT_LIST && part_of_family && e.in_default_list))
      return i;
  }
  return 0;
}

int ge_find_next_part_id(int after, int criterion, int family_code) {
  return ge_mode_find_next_part_id(GE_DEFAULT_MODE, after, criterion, family_code);
}

const char* ge_mode_family_name_of_family(int mode, int family_code) {
  if (!table_loaded()) return nullptr;
  for (int i = 1; i <= ge_number_of_parts; ++i) {
    const part_info& e = ge_part_info[i];
    if (e.is_family && e.family_code == family_code && mode_admits(mode, e)) return e.part_name;
  }
  return nullptr;
}

const char* ge_family_name_of_family(int family_code) {
  return ge_mode_family_name_of_family(GE_DEFAULT_MODE, family_code);
}

int ge_mode_family_of_family_name(int mode, const char* name) {
  if (!table_loaded() || !name) return 0;
  for (int i = 1; i <= ge_number_of_parts; ++i) {
    const part_info& e = ge_part_info[i];
    if (e.is_family && mode_admits(mode, e) && same_name(e.part_name, name)) return e.family_code;
  }
  return 0;
}

int ge_family_of_family_name(const char* name) { return ge_mode_family_of_family_name(GE_DEFAULT_MODE, name); }

const char* ge_base_name_of_part(const char* name) {
  const part_info* part = entry_of(GE_DEFAULT_MODE, name);
  if (!part) return nullptr;
  for (int i = 1; i <= ge_number_of_parts; ++i) {
    const part_info& e = ge_part_info[i];
    if (!e.hidden && !e.is_family && e.in_default_list && e.family_code == part->family_code &&
        e.generic_part_type == part->generic_part_type)
      return e.part_name;
  }
  return nullptr;
}

const char* ge_get_package_name(int package_type) {
  static const char* const names[] = {"D", "J", "G", "Q", "T", "B"};
  return package_type >= 1 && package_type <= 6 ? names[package_type - 1] : nullptr;
}
