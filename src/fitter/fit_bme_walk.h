// Walks over the engine's cells and cliques shared by the placement phases
// (rows, sections, LABs and the state machine), with the small tests they
// all ask of a cell.
#pragma once

#include "cmpw/cmp.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"

namespace fit_bme_walk {

// Every cell of the chip's cell list.
template <class F>
void cells(F&& f) {
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) f(*p);
}
// Every clique record of the clique list (the list may grow while f runs).
template <class F>
void cliques(F&& f) {
  for (int i = 0; Clique_Cell_List != nullptr && Clique_Cell_List[i] != nullptr; ++i) f(Clique_Cell_List[i], i);
}
// The members of a clique.
template <class F>
void members(fit_cell* clique, F&& f) {
  for (fit_cell** m = clique->members; m != nullptr && *m != nullptr; ++m) f(*m);
}
inline char row_letter(int row) { return static_cast<char>('A' + row - 1); }
inline bool is_periphery(const fit_cell* c) { return fit_bme_is_periphery_cell(c); }
inline bool is_core(const fit_cell* c) {
  return !fit_bme_is_paired(c) && !fit_bme_is_periphery_cell(c) && !fit_bme_is_ram_cell(c);
}
// The cell belongs to a clique of its own kind (not only to itself).
inline bool in_clique(const fit_cell* c) { return c->clique != nullptr && c->clique != c; }
// A clique whose first member is a carry cell (a carry chain).
inline bool is_carry_clique(const fit_cell* q) {
  return q->members != nullptr && q->members[0] != nullptr && fit_is_carry(q->members[0]);
}
inline bool has_user_lab(const fit_cell* c) { return c->userlab != 0; }
inline void add_error(int id, fit_cell* cell, fit_cell* cell2) {
  fit_error e{};
  fit_error_set2(&e, id, cell, cell2);
  if (cell != nullptr && cell->bme != nullptr) cell->bme->assign_error = 1;
  if (fit_elist == nullptr) fit_elist = fit_error_list_new();
  fit_error_list_append(fit_elist, &e);
}
// The resources a failed partition reports, in report order, with their words;
// the row report stops before the LAB inputs.
struct resource_word {
  int agp_slot_limits::*field;
  const char* word;
};
inline constexpr resource_word kReportedResources[] = {
    {&agp_slot_limits::clock, "array Clock"},  {&agp_slot_limits::clear_aload, "Clear and Preset"},
    {&agp_slot_limits::aload, "Preset"},       {&agp_slot_limits::ce, "Clock Enable"},
    {&agp_slot_limits::expanders, "Expander"}, {&agp_slot_limits::inputs, "LAB PIA input"},
};
inline constexpr int kRowReportedResources = 5;

// Forgets every cell's and clique's partitioner records of a level once its instance is freed.
inline void forget_agp(int level) {
  cells([&](fit_cell* c) {
    if (c->bme != nullptr) fit_bme_agp_cell_of(c, level) = nullptr;
  });
  cliques([&](fit_cell* q, int) {
    if (q->bme == nullptr) return;
    (level == 1 ? q->bme->agp_row_clique : level == 2 ? q->bme->agp_section_clique : q->bme->agp_col_clique) = nullptr;
  });
}
// Members as a null-terminated array of their partitioner cells at a level.
inline std::vector<agp_cell*> agp_members(fit_cell* clique, int level) {
  std::vector<agp_cell*> out;
  members(clique, [&](fit_cell* m) {
    if (m->bme != nullptr && !fit_bme_is_paired(m))
      if (agp_cell* a = fit_bme_agp_cell_of(m, level); a != nullptr) out.push_back(a);
  });
  out.push_back(nullptr);
  return out;
}
// Numbers the cliques that `keep` selects 1, 2, ... in list order, stores each one's
// partitioner clique through `slot` and hands the instance its members.
template <class Keep, class Slot>
void init_agp_cliques(agp_instance* instance, int level, Keep&& keep, Slot&& slot) {
  int n = 0;
  cliques([&](fit_cell* q, int index) {
    if (q->bme == nullptr) return;
    slot(q) = nullptr;
    if (!keep(q) || n + 1 > instance->ncliques) return;
    agp_clique* a = instance->cliques[++n];
    slot(q) = a;
    a->number = index;
  });
  cliques([&](fit_cell* q, int) {
    if (q->bme == nullptr || !keep(q) || slot(q) == nullptr) return;
    mdp_AdvanceClock();
    const std::vector<agp_cell*> list = agp_members(q, level);
    agp_init_clique(instance, slot(q), list.data());
  });
}

}  // namespace fit_bme_walk
