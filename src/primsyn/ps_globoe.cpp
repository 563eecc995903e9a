// Automatic global output-enable polarity: for every output-enable signal
// that the automatic global-input assignment promoted, the cells of the
// majority polarity keep it as a global output enable; the others take
// their output enable from a product term instead.

#include <algorithm>
#include <vector>

#include "primsyn/ps_internal.h"

namespace {

struct ps_oe_usage {
  std::int32_t source;
  std::int32_t true_uses;
  std::int32_t complemented_uses;
};

std::vector<ps_oe_usage>* ps_correct_oe_usage = nullptr;

bool oe_source(std::int32_t r) { return (ps_rdf(r)->rdf_bits & RDFGLOE_SOURCE) != 0; }

std::vector<ps_oe_usage>* ps_initialize_usage_counts(int* count) {
  *count = 0;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
    if (oe_source(r) && ps_oe_generated_by_auto_global(r)) ++*count;
  if (*count == 0) return nullptr;
  auto* table = new std::vector<ps_oe_usage>;
  table->reserve(static_cast<std::size_t>(*count));
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
    if (oe_source(r) && ps_oe_generated_by_auto_global(r)) table->push_back({r, 0, 0});
  return table;
}

// The table entry of the promoted source of a global output-enable cell;
// none when the cell does not count.
ps_oe_usage* usage_of(std::int32_t s) {
  if (DB_ABS(s) <= DB_FIRST_ID) return nullptr;
  std::int32_t source = DB_ABS(s);
  if (!ps_is_type(source, DBRT_RDF) || !oe_source(source)) {
    ps_handle_error(PS_I_CONDITION, "PS_TEST_RDF_FLAGS(DB_ABS(inp_rdf), RDFGLOE_SOURCE)", __LINE__, "psgloboe");
    return nullptr;
  }
  if (!ps_oe_generated_by_auto_global(source)) return nullptr;
  auto& table = *ps_correct_oe_usage;
  auto at = std::lower_bound(table.begin(), table.end(), source,
                             [](const ps_oe_usage& u, std::int32_t id) { return u.source < id; });
  if (at == table.end() || at->source != source) {
    ps_handle_error(PS_I_CONDITION, "found_rdf != NULL", __LINE__, "psgloboe");
    return nullptr;
  }
  return &*at;
}

template <class F>
void for_each_global_oe_cell(F&& f) {
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    if (!(ps_rdf(r)->rdf_bits & RDFGLOE_CELL)) continue;
    ps_clock();
    std::int32_t s = ps_simple_eq(r, PS_OE);
    if (ps_oe_usage* u = usage_of(s)) f(r, s, *u);
  }
}

void ps_fill_in_usage_counts() {
  for_each_global_oe_cell([](std::int32_t, std::int32_t s, ps_oe_usage& u) {
    if (s < 0)
      ++u.complemented_uses;
    else
      ++u.true_uses;
  });
}

// The cells of the minority polarity lose the global output enable; a tie
// goes to the complemented users.
void ps_loop_through_rdf_and_correct() {
  for_each_global_oe_cell([](std::int32_t r, std::int32_t s, const ps_oe_usage& u) {
    bool keep_true = u.true_uses > u.complemented_uses;
    if ((keep_true && s < 0) || (!keep_true && s > 0)) ps_rdf(r)->rdf_bits &= ~RDFGLOE_CELL;
  });
}

}  // namespace

int ps_oe_generated_by_auto_global(std::int32_t rdf) {
  std::int32_t pin = DB_ABS(ps_rdf(rdf)->pin_id);
  return pin >= DB_FIRST_ID && db_is_valid_record(pin) && ps_node(pin)->machine != 0 ? 1 : 0;
}

void ps_correct_auto_global_oe() {
  int count = 0;
  ps_correct_auto_cleanup();
  ps_correct_oe_usage = ps_initialize_usage_counts(&count);
  if (ps_correct_oe_usage == nullptr) return;
  ps_fill_in_usage_counts();
  ps_loop_through_rdf_and_correct();
  ps_correct_auto_cleanup();
}

void ps_global_sources_keep_one_kind() {
  // Product-term macrocells only: look-up-table parts reach their control
  // lines otherwise.
  if (ps_ddf == nullptr || ps_ddf->hdr.LUTInputs > 0) return;
  struct kind {
    int slot;
    std::uint32_t cell_bit, source_bit;
  };
  // The kinds in the order they are kept: the clock, then the clear, the
  // preset and the output enable.
  constexpr kind kKinds[] = {{PS_CLK, RDFSYN, RDFCLK},
                             {PS_CLR, RDFGLCLR_CELL, RDFGLCLR_SOURCE},
                             {PS_PRE, RDFGLPRE_CELL, RDFGLPRE_SOURCE},
                             {PS_OE, RDFGLOE_CELL, RDFGLOE_SOURCE}};
  for (std::int32_t s = 0; (s = db_find_next_record(s, DBRT_RDF)) != 0;) {
    bool kept = false;
    for (const kind& k : kKinds) {
      if (!(ps_rdf(s)->rdf_bits & k.source_bit)) continue;
      // Only where the slot takes any equation in a term of its own: a
      // slot without terms, or one that takes global pins and special
      // forms alone (a Slate output enable), keeps the global and the
      // fitter's refusal.
      if (!kept || ps_slot_value(k.slot, 0) < 1 || !(ps_slot_value(k.slot, 4) & 0x1)) {
        kept = true;
        continue;
      }
      for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
        if ((ps_rdf(r)->rdf_bits & k.cell_bit) && DB_ABS(ps_simple_eq(r, k.slot)) == s)
          ps_rdf(r)->rdf_bits &= ~k.cell_bit;
      ps_rdf(s)->rdf_bits &= ~k.source_bit;
    }
  }
}

void ps_correct_auto_cleanup() {
  delete ps_correct_oe_usage;
  ps_correct_oe_usage = nullptr;
}
