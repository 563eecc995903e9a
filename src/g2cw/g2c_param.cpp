// Parameter tables of a schematic: the drawing's own parameters and
// constants, and the assignments of the subdesign symbol being processed.
// Values are evaluated as integer expressions over the parameters known,
// values handed down by the instantiating design replace the drawing's, and
// the evaluated values become the values of subdesign properties.

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "g2cw/g2c_internal.h"
#include "dbb/dbb.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_expr.h"
#include "genlib/ge_string.h"

// Stores parameter names, values and flags in growable tables and turns the value texts into final
// numbers. Each entry holds offsets into a text pool, so the pool may move as it grows. Resolution
// makes repeated passes over a table and evaluates each open expression with g2c_param_query as
// the callback. That callback learns the tables and the entry in work from file-level variables,
// so only one resolution can run at a time. A lookup may itself add an entry, when the value had
// to be fetched through dbb_get_parameter_value.
g2c_param_table g2c_parameter_table{};
g2c_param_table g2c_aux_param_table{};

namespace {

constexpr std::size_t kStringsStart = 1025;
constexpr std::size_t kStringsStep = 512;
constexpr std::size_t kEntriesStart = 50;
// The entry sizes count entries and are multiplied by sizeof(g2c_param_entry) where used; the
// string sizes are bytes.
constexpr std::size_t kEntriesStep = 25;

// Resolution context.
g2c_param_table* g2c_main_table = nullptr;
g2c_param_table* g2c_aux_table = nullptr;
// The name of the entry being evaluated (a copy: the pool may move).
std::string g2c_current_key;
bool has_current_key = false;

// The pointer holds only until the next entry is added, because growing reallocates the buffer.
// Callers fetch it anew for each access.
g2c_param_entry* entries(g2c_param_table* t) { return reinterpret_cast<g2c_param_entry*>(t->entries.buffer); }
const char* string_at(const g2c_param_table* t, std::uint32_t offset) { return t->strings.buffer + offset; }

std::uint32_t append_string(g2c_param_table* t, const char* text) {
  const std::size_t n = std::strlen(text) + 1;
  // Grows until more than n bytes are free. With length 1 and the text ABC, n is 4 including the
  // terminator, the returned offset is 1 and the length becomes 5.
  if (t->strings.capacity - t->strings.length <= n) {
    std::size_t capacity = t->strings.capacity + kStringsStep;
    while (capacity - t->strings.length <= n) capacity += kStringsStep;
    g2c_mem_table_realloc(&t->strings, capacity);
  }
  const auto offset = static_cast<std::uint32_t>(t->strings.length);
  std::memcpy(t->strings.buffer + offset, text, n);
  t->strings.length += n;
  return offset;
}

// Scans from the front, so of several entries with a matching name the earliest is found.
g2c_param_entry* find(g2c_param_table* t, const char* name, bool ignore_case) {
  for (std::uint32_t i = 0; i < t->count; ++i) {
    const char* n = string_at(t, entries(t)[i].name);
    if (ignore_case ? strcasecmp(n, name) == 0 : std::strcmp(n, name) == 0) return &entries(t)[i];
  }
  return nullptr;
}

bool is_literal(const char* text) {
  const std::size_t n = std::strlen(text);
  // A lone quote is no literal, but two quotes with nothing between them are.
  return n >= 2 && text[0] == '"' && text[n - 1] == '"';
}

struct EntryText {
  char text[G2C_VALUE_SIZE];
  bool final_from_aux = false;
};

// The text to evaluate for entry i, taking an empty value from the aux table.
void entry_text(g2c_param_table* table, g2c_param_table* aux, std::uint32_t i, EntryText* out) {
  ge_strncpy(out->text, string_at(table, entries(table)[i].value), G2C_VALUE_SIZE);
  if (aux == nullptr || out->text[0] != '\0') return;
  int flags = 0;
  char found[G2C_VALUE_SIZE];
  if (!g2c_parameter_table_lookup(aux, string_at(table, entries(table)[i].name), found, &flags, 1, 1)) return;
  ge_strncpy(out->text, found, G2C_VALUE_SIZE);
  // Lets resolve_pass store this text as it is, even if it does not evaluate to a number.
  out->final_from_aux = (flags & G2C_PARAM_FINAL) != 0;
  // A string value taken over keeps its text, although it is not evaluated.
  if (is_literal(found)) entries(table)[i].value = append_string(table, found);
}

// The new text goes to the end of the pool; the old one stays there and only the entry's offset
// changes.
void resolve_entry(g2c_param_table* table, std::uint32_t i, const char* value) {
  const std::uint32_t offset = append_string(table, value);
  entries(table)[i].value = offset;
  entries(table)[i].flags |= G2C_PARAM_FINAL;
}

// One pass over the table; sets *again when an entry asks for another pass.
bool resolve_pass(g2c_param_table* table, g2c_param_table* aux, std::uint32_t pass, bool* again) {
  bool progress = false;
  // The count is read again on each step, since a lookup made during evaluation can append to the
  // table being walked.
  for (std::uint32_t i = 0; i < table->count; ++i) {
    g2c_current_key = string_at(table, entries(table)[i].name);
    has_current_key = true;
    EntryText e;
    entry_text(table, aux, i, &e);
    if ((entries(table)[i].flags & G2C_PARAM_FINAL) || is_literal(e.text) || e.text[0] == '\0') continue;
    *again = true;
    int ok = 0;
    const int value = ge_expression_eval(e.text, g2c_param_query, &ok);
    if (ok || e.final_from_aux) {
      char number[24];
      std::snprintf(number, sizeof number, "%ld", static_cast<long>(value));
      resolve_entry(table, i, ok ? number : e.text);
      progress = true;
    } else if (pass > table->count) {
      // With 3 entries, passes 0 to 3 leave a failing entry alone and pass 4 reports it. By then a
      // chain of entries that wait for one another has had enough passes to settle.
      g2c_u_err_should(0, 31, g2c_current_key.c_str(), e.text, entries(table)[i].location);
      *again = false;
    }
  }
  return progress;
}

}  // namespace

// --- Buffers ------------------------------------------------------------------------------------

void g2c_mem_table_init(g2c_mem_table* table, std::size_t capacity) {
  table->buffer = static_cast<char*>(ge_alloc(capacity));
  if (table->buffer == nullptr) g2c_u_err_must(0, '&');
  table->capacity = capacity;
  table->length = 0;
}

void g2c_mem_table_realloc(g2c_mem_table* table, std::size_t capacity) {
  void* grown = ge_realloc(table->buffer, capacity);
  if (grown == nullptr) g2c_u_err_must(0, '&');
  table->buffer = static_cast<char*>(grown);
  table->capacity = capacity;
}

void g2c_mem_table_exit(g2c_mem_table* table) {
  ge_free_alloc_ptr(&table->buffer);
  table->capacity = table->length = 0;
}

// --- Tables ---------------------------------------------------------------------------------------

void g2c_parameter_table_init(g2c_param_table* table) {
  *table = g2c_param_table{};
  g2c_mem_table_init(&table->strings, kStringsStart);
  table->strings.length = 1;  // offset 0: the empty string
  g2c_mem_table_init(&table->entries, kEntriesStart * sizeof(g2c_param_entry));
}

void g2c_parameter_table_exit(g2c_param_table* table) {
  g2c_mem_table_exit(&table->strings);
  g2c_mem_table_exit(&table->entries);
  table->count = 0;
}

void g2c_parameter_table_add(g2c_param_table* table, std::int32_t location, const char* name, const char* value,
                             int flags, int expected) {
  // This check respects case while g2c_parameter_table_lookup ignores it. A reported duplicate is
  // still appended, but lookups keep returning the first entry.
  if (find(table, name, false) != nullptr) g2c_u_err_haveto(0, 30, name, location);
  // One step is enough for one more entry: a table full at 50 grows to 75. The number in use is
  // kept in count, not in entries.length.
  if ((table->count + 1) * sizeof(g2c_param_entry) > table->entries.capacity)
    g2c_mem_table_realloc(&table->entries, table->entries.capacity + kEntriesStep * sizeof(g2c_param_entry));
  g2c_param_entry e{};
  e.name = append_string(table, name);
  // A null or empty value takes no pool space and is stored as offset 0.
  e.value = value != nullptr && value[0] != '\0' ? append_string(table, value) : 0;
  e.flags = static_cast<std::uint8_t>(flags);
  e.location = location;
  entries(table)[table->count++] = e;
  if (!(flags & G2C_PARAM_CONSTANT) && expected) dbb_add_expected_parameter(name, nullptr);
}

int g2c_parameter_table_lookup(g2c_param_table* table, const char* name, char* value, int* flags, int ask_dbb,
                               int expected) {
  // The caller's buffer must hold G2C_VALUE_SIZE bytes. It is emptied first, so a failed lookup in
  // the table alone leaves it empty and leaves *flags untouched.
  value[0] = '\0';
  if (const g2c_param_entry* e = find(table, name, true)) {
    ge_strncpy(value, string_at(table, e->value), G2C_VALUE_SIZE);
    *flags = e->flags;
    return 1;
  }
  if (!ask_dbb) return 0;
  const int known = dbb_get_parameter_value(name, value);
  if (known) {
    // Kept as a final entry, so the next lookup of the name ends in the table. The addition may
    // move the table's buffers.
    g2c_parameter_table_add(table, 0, name, value, G2C_PARAM_FINAL, 0);
    if (expected) dbb_add_expected_parameter(name, nullptr);
  }
  *flags = G2C_PARAM_FINAL;
  return known;
}

int g2c_param_query(const char* name, char* value) {
  value[0] = '\0';
  char found[G2C_VALUE_SIZE] = "";
  int flags = 0;
  int result = 0;
  // An entry must not be computed from itself. In a subdesign assignment W=W+1 the W on the right
  // skips the main table and is taken from the aux table, the drawing's own.
  const bool is_key = has_current_key && strcasecmp(name, g2c_current_key.c_str()) == 0;
  if (has_current_key && !is_key && g2c_main_table != nullptr) {
    // Only the drawing's table asks the database here. A name missing in a subdesign's table goes
    // on to the aux table, which asks in its turn.
    const int ask = g2c_main_table == &g2c_parameter_table ? 1 : 0;
    result = g2c_parameter_table_lookup(g2c_main_table, name, found, &flags, ask, ask);
  }
  if (!result && g2c_aux_table != nullptr) result = g2c_parameter_table_lookup(g2c_aux_table, name, found, &flags, 1, 1);
  if (result) ge_strncpy(value, found, GE_EXPR_TEXT_SIZE);
  return result;
}

void g2c_parameter_table_resolve_variables(g2c_param_table* table, g2c_param_table* aux, int stop_when_stuck) {
  g2c_main_table = table;
  g2c_aux_table = aux;
  bool again = true;
  for (std::uint32_t pass = 0; again; ++pass) {
    again = false;
    const bool progress = resolve_pass(table, aux, pass, &again);
    // With stop_when_stuck set, a pass that settles nothing ends the loop and entries still open
    // stay so without a message.
    if (stop_when_stuck && !progress) break;
  }
  g2c_current_key.clear();
  has_current_key = false;
  g2c_main_table = nullptr;
  g2c_aux_table = nullptr;
}

void g2c_parameter_table_get_values_from_dbb(g2c_param_table* table) {
  for (std::uint32_t i = 0; i < table->count; ++i) {
    if (entries(table)[i].flags & G2C_PARAM_CONSTANT) continue;
    char value[G2C_VALUE_SIZE];
    char name[G2C_VALUE_SIZE];
    ge_strncpy(name, string_at(table, entries(table)[i].name), sizeof name);
    if (!dbb_get_parameter_value(name, value)) continue;
    // Marks the entry final, so the drawing's own expression for it is no longer evaluated.
    resolve_entry(table, i, value);
  }
}

void g2c_n_comp_set_prop_value_ctxt_id(std::int32_t comp, g2c_param_table* table) {
  if (comp <= 0 || comp > g2c_comp_tbl_lst)
    g2c_u_err_assertion_fail("comp_id > 0 && comp_id <= g2c_comp_tbl_lst", "g2cncomp", __LINE__);
  for (std::int32_t p = g2c_comp(comp).first_prop; p != G2C_NULL_PROP; p = g2c_prop_get_next(p)) {
    char name[G2C_VALUE_SIZE];
    ge_strncpy(name, g2c_ctxt(g2c_prop_get_symbol_id(p)), sizeof name);
    char value[G2C_VALUE_SIZE];
    int flags = 0;
    // A property without a known, non-empty value keeps what it has.
    if (!g2c_parameter_table_lookup(table, name, value, &flags, 1, 0) || value[0] == '\0') continue;
    const char* text = value;
    std::size_t n = std::strlen(value);
    if (is_literal(value)) {
      ++text;
      // A quoted ABC has length 5; the text then starts after the first quote and 3 characters are
      // stored.
      n -= 2;
    }
    g2c_prop_set_value_id(p, g2c_n_name_ctxt_create(text, n));
  }
}
