// The product-term symbol table: an open-addressing hash table over a prime
// number of entries that collects the records a set of equations refers to
// (primitives, pins and product terms), each with the working fields of
// equation calculation and product-term processing.  The records reachable
// from a primitive are found by walking its source equations, their product
// terms and the factors of those terms.

#include "logsyn/ls_internal.h"

namespace {

// Table sizes in ascending order, which the search in table_prime relies on. The closing 0 is not
// a size.
constexpr std::int32_t kPrimes[] = {101,  211,  313,  419,  521,  631,  733,  839,  941,  1049, 1151,
                                    1259, 1361, 1471, 1579, 1693, 1801, 1907, 2011, 2113, 2221, 2333,
                                    2437, 2539, 2647, 2749, 2851, 2953, 3061, 3163, 3271, 3373, 3491,
                                    3593, 3697, 3803, 3907, 4013, 4127, 4229, 4337, 4441, 0};
// Leaves out the closing 0, so the last usable index is 41 (4441 entries).
constexpr int kPrimeCount = 42;
constexpr int kSpareEntries = 50;
// At 28 bytes an entry this admits 4571 entries, the extra one at the end included; the largest
// prime needs 4442, or 124376 bytes.
constexpr int kMaxTableBytes = 128000;
constexpr int kEntryBytes = 28;

std::uint32_t& flags_of(std::int32_t id) { return db_ptr(id)->flags; }

bool is_equation(std::int32_t id) { return ls_record_type(id) == DBRT_DB_EQUATION; }

// The first product term of the EXP's source-0 equation, or 0.
std::int32_t expander_pterm(std::int32_t exp) {
  // The source may be negative for a complement, so its magnitude is tested.
  std::int32_t eq = DB_ABS(ls_source(exp, 0));
  if (!is_equation(eq) || ls_dbeq(eq)->count < 2) return 0;
  return ls_dbeq_pterms(eq)[0];
}

// Looks the term up without entering it, so the EXP's equation must have been walked first;
// otherwise nothing is marked.
void mark_expander_pterm(std::int32_t exp, ls_ps_entry* entries) {
  std::int32_t p = expander_pterm(exp);
  if (p == 0) return;
  if (ls_ps_entry* e = ls_find_in_table(p, entries, 0)) {
    e->used_as_exp = 1;
    e->exp_pterm = 1;
    flags_of(DB_ABS(p)) |= LS_FLAG_EXPANDER_PTERM;
  }
}

// Counts whole record types, reachable or not. A listed type that is also a logic boundary counts
// twice, which only asks for a larger table.
int candidate_count() {
  int count = 0;
  for (int type : {DBRT_PTERM, DBRT_EXP, DBRT_OUTPUT, DBRT_BIDIR, DBRT_INPUT, DBRT_TRI, DBRT_OPNDRN})
    count += db_record_count(type);
  for (int type = 1; type < DB_NUMBER_OF_TYPES; ++type)
    if (db_record_info_array[type].flags & DB_LOGIC_BOUNDARY) count += db_record_count(type);
  return count;
}

// Goes one prime beyond the first one above count, to keep probe runs short: 150 passes 211 and
// gives 313. From 4337 up the result stays 4441, even when count is larger, so the caller must
// check the room left.
int table_prime(int count) {
  int k = 0;
  while (k < kPrimeCount && kPrimes[k] <= count) ++k;
  k = k + 1 < kPrimeCount ? k + 1 : kPrimeCount - 1;
  while (k > 0 && (kPrimes[k] + 1) * kEntryBytes > kMaxTableBytes) --k;
  return kPrimes[k];
}

// One sweep of the filling: collects every entered record not yet visited;
// returns how many it collected.
int fill_sweep() {
  // A walk may enter new records: those placed after k are met in this same sweep, those placed
  // before it wait for the next one.
  int collected = 0;
  for (int k = 0; k < ls_num_ps_tab_entries; ++k) {
    ls_ps_entry& e = ls_ps_tab[k];
    if (e.id == 0 || e.visited) continue;
    ++collected;
    if (e.is_pterm)
      ls_msg(LS_I_UNVISITED_PTERM, e.id);
    else
      ls_get_syms_prim(e.id, ls_ps_tab);
  }
  return collected;
}

// The largest table a record's symbols are collected into (under 4 MB).
constexpr int kMostGrownEntries = 131072;

bool is_prime(int n) {
  if (n < 2) return false;
  for (int d = 2; d * d <= n; ++d)
    if (n % d == 0) return false;
  return true;
}

}  // namespace

bool ls_ps_tab_may_grow = false;
bool ls_ps_tab_ran_full = false;

// Takes the first prime from 2n + 1 on, or 0 when none lies within the bound: 101 starts at 203
// and gives 211, while 65536 starts at 131073 and gives 0.
int ls_grown_ps_tab_entries(int n) {
  int next = 2 * n + 1;
  while (next <= kMostGrownEntries && !is_prime(next)) ++next;
  return next <= kMostGrownEntries ? next : 0;
}

// Probes linearly from the id's remainder: with 101 entries, 105 and 206 both start at 4, so the
// later one lands at 5. An id of 0 marks a free entry and ends the search, so zeroing a single
// entry would hide those behind it. Only mode 1 enters a missing id. The entries must number
// ls_num_ps_tab_entries.
ls_ps_entry* ls_find_in_table(std::int32_t id, ls_ps_entry* entries, int mode) {
  std::int32_t m = DB_ABS(id);
  int n = ls_num_ps_tab_entries;
  int start = static_cast<int>(m % n);
  int k = start;
  do {
    if (entries[k].id == m) return &entries[k];
    if (entries[k].id == 0) {
      if (mode != 1) return nullptr;
      entries[k].id = m;
      return &entries[k];
    }
    k = k + 1 < n ? k + 1 : 0;
  } while (k != start);
  // When growth is allowed, a full table is only noted in ls_ps_tab_ran_full, with no message.
  if (ls_ps_tab_may_grow) {
    ls_ps_tab_ran_full = true;
    return nullptr;
  }
  // Reports once for the record being worked on, however many lookups fail.
  if (ls_last_error != ls_cur_id_2_report) {
    ls_msg(LS_F_SYMBOLS_FULL, ls_setup_name(ls_cur_id_2_report));
    ls_last_error = ls_cur_id_2_report;
  }
  return nullptr;
}

std::int32_t ls_get_syms_prim(std::int32_t id, ls_ps_entry* entries) {
  std::int32_t m = DB_ABS(id);
  if (m <= 1 || !db_is_valid_record(m) || (flags_of(m) & LS_FLAG_ON_PATH)) return id;
  flags_of(m) |= LS_FLAG_ON_PATH;
  int type = ls_record_type(m);
  if (type != DBRT_INPUT && type != DBRT_STATE) {
    for (int i = 0; i < ls_max_sources(type); ++i)
      if (ls_source(m, i) != 0) ls_get_syms_eq(ls_source(m, i), entries, m);
  }
  // Entered after the sources are walked, because mark_expander_pterm needs the EXP's term in the
  // table already.
  ls_ps_entry* e = ls_find_in_table(m, entries, 1);
  if (e != nullptr && !e->visited) {
    e->visited = 1;
    if (type == DBRT_PTERM) e->is_pterm = 1;
    if (type == DBRT_SOFT) e->is_soft = 1;
    if (type == DBRT_EXP) mark_expander_pterm(m, entries);
  }
  flags_of(m) &= ~LS_FLAG_ON_PATH;
  return id;
}

std::int32_t ls_get_syms_eq(std::int32_t eq, ls_ps_entry* entries, std::int32_t prim) {
  std::int32_t m = DB_ABS(eq);
  // Sources not yet turned into equations name no product terms.
  if (!is_equation(m) || (flags_of(m) & LS_FLAG_ON_PATH)) return eq;
  flags_of(m) |= LS_FLAG_ON_PATH | LS_FLAG_COLLECTED;
  for (const std::int32_t* p = ls_dbeq_pterms(m); *p != 0; ++p) ls_get_syms_pterm(*p, entries, 0, prim);
  flags_of(m) &= ~LS_FLAG_ON_PATH;
  return eq;
}

std::int32_t ls_get_syms_pterm(std::int32_t pterm, ls_ps_entry* entries, int as_factor, std::int32_t prim) {
  std::int32_t p = DB_ABS(pterm);
  if (ls_record_type(p) != DBRT_PTERM) return pterm;
  // The first primitive to reach a shared term stays its owner.
  if (ls_pterm_owner_prim(p) == 0) ls_pterm_owner_prim(p) = prim;
  ls_ps_entry* self = ls_find_in_table(p, entries, 1);
  if (self != nullptr) {
    // Noted before the path test below, so that a term met again on its own path is still marked.
    if (as_factor == 1) self->used_as_exp = 1;
    if (!self->visited) self->visited = self->is_pterm = 1;
  }
  if (flags_of(p) & LS_FLAG_ON_PATH) return pterm;
  flags_of(p) |= LS_FLAG_ON_PATH;
  for (const std::int32_t* f = ls_dbpt_factors(p); *f != 0; ++f) {
    std::int32_t g = DB_ABS(*f);
    if (g == 1 || g < DB_FIRST_ID) continue;
    int type = ls_record_type(g);
    if (type == DBRT_PTERM) {
      ls_ps_entry* e = ls_find_in_table(g, entries, 0);
      // A visited term is not walked again. If the table had no room for it, LS_FLAG_ON_PATH alone
      // stops a loop of terms.
      if (e == nullptr || !e->visited) ls_get_syms_pterm(g, entries, 1, prim);
      if (self != nullptr) self->fed_by_exp = 1;
    } else {
      // A primitive is entered unvisited and not walked here; fill_sweep collects it later, which
      // keeps the recursion to product terms.
      ls_find_in_table(g, entries, 1);
      if (type == DBRT_EXP && self != nullptr) self->fed_by_exp = 1;
    }
  }
  flags_of(p) &= ~LS_FLAG_ON_PATH;
  return pterm;
}

void ls_fill_in_ps_tab() {
  for (int type : {DBRT_OUTPUT, DBRT_BIDIR})
    for (std::int32_t id = 0; (id = db_find_next_record(id, type)) != 0;) ls_find_in_table(id, ls_ps_tab, 1);
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_EXP)) != 0;) {
    if (!(flags_of(id) & LS_FLAG_CALCULATED)) continue;
    ls_find_in_table(id, ls_ps_tab, 1);
    std::int32_t p = expander_pterm(id);
    // The flag goes on the record, since the term may have no entry yet.
    if (p != 0) flags_of(DB_ABS(p)) |= LS_FLAG_EXPANDER_PTERM;
  }
  while (fill_sweep() > 0) {
  }
}

ls_ps_tab_block* ls_alloc_ps_tab() {
  int count = candidate_count();
  int prime = table_prime(count);
  ls_num_ps_tab_entries = count;
  // Only counts of 4391 and more are refused, as 4441 leaves them 50 spare entries or fewer.
  // ls_num_ps_tab_entries then holds the record count, not a table size.
  if (prime - count <= kSpareEntries) return nullptr;
  ls_num_ps_tab_entries = prime;
  return ls_new_ps_tab(prime);
}

void ls_clear_visited() {
  if (ls_ps_tab == nullptr) return;
  for (int k = 0; k < ls_num_ps_tab_entries; ++k) ls_ps_tab[k].visited = 0;
}

// Packs the used entries to the front in their order. They leave their hash positions, so
// ls_find_in_table can't be relied on for this table afterwards.
int ls_shrink_sym_table(std::int32_t, ls_ps_entry* entries) {
  int used = 0;
  for (int k = 0; k < ls_num_ps_tab_entries; ++k) {
    if (entries[k].id == 0) continue;
    if (k != used) entries[used] = entries[k];
    ++used;
  }
  // Runs through index ls_num_ps_tab_entries itself, so the block must hold one entry more than
  // that number.
  for (int k = used; k <= ls_num_ps_tab_entries; ++k) entries[k] = ls_ps_entry{};
  return used + 2;
}
