// The clear and load signals of a section's LABs.  The section partition
// counts a section's distinct clear and load signals against its LABs'
// lines together, but a register takes its clear and its load in its own
// LAB: three registers whose clear-and-load pairs overlap in one signal
// ({C, P1}, {C, P2}, {D}) are four signals for the four lines of two LABs,
// yet each needs a LAB of its own.  After the section partition, a section
// whose registers cannot share out its LABs' lines gives registers to
// another section of its row whose LABs can take them.

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "fitter/fit_bme_walk.h"

namespace w = fit_bme_walk;

namespace {

struct lab_lines {
  std::set<int> signals, loads;
};

bool place(const std::vector<fit_bme_controls>& sets, std::size_t next, std::vector<lab_lines>* labs,
           int count, int lines, int loads) {
  if (next == sets.size()) return true;
  const fit_bme_controls& s = sets[next];
  auto put = [&](lab_lines* l) {
    if (s.clear != 0) l->signals.insert(s.clear);
    if (s.load != 0) {
      l->signals.insert(s.load);
      l->loads.insert(s.load);
    }
  };
  auto fits = [&](lab_lines l) {
    put(&l);
    return static_cast<int>(l.signals.size()) <= lines && static_cast<int>(l.loads.size()) <= loads;
  };
  for (std::size_t k = 0; k < labs->size(); ++k) {
    if (!fits((*labs)[k])) continue;
    const lab_lines before = (*labs)[k];
    put(&(*labs)[k]);
    if (place(sets, next + 1, labs, count, lines, loads)) return true;
    (*labs)[k] = before;
  }
  if (static_cast<int>(labs->size()) >= count) return false;
  lab_lines fresh;
  if (!fits(fresh)) return false;
  put(&fresh);
  labs->push_back(fresh);
  if (place(sets, next + 1, labs, count, lines, loads)) return true;
  labs->pop_back();
  return false;
}

fit_bme_controls controls_of(const fit_cell* c) { return {fit_bme_clr_aload_value(c), c->bme->aload_index}; }

// A cell the repair may move: a core cell on its own, placed by no
// assignment, that takes a clear or load line.
bool movable(const fit_cell* c) {
  if (!w::is_core(c) || w::in_clique(c) || w::has_user_lab(c) || c->carry_partner != nullptr) return false;
  const fit_bme_cell& b = *c->bme;
  if (b.user_row != 0 || b.user_col != 0 || b.user_section != 0) return false;
  const fit_bme_controls k = controls_of(c);
  return k.clear != 0 || k.load != 0;
}

}  // namespace

bool fit_bme_controls_fit_labs(const std::vector<fit_bme_controls>& cells, int labs, int lines, int loads) {
  std::set<std::pair<int, int>> distinct;
  for (const fit_bme_controls& c : cells)
    if (c.clear != 0 || c.load != 0) distinct.insert({c.clear, c.load});
  std::vector<fit_bme_controls> sets;
  for (const auto& [clear, load] : distinct) sets.push_back({clear, load});
  // Registers with two signals first: they leave the least choice.
  std::stable_sort(sets.begin(), sets.end(), [](const fit_bme_controls& a, const fit_bme_controls& b) {
    return (a.clear != 0 && a.load != 0 && a.clear != a.load) >
           (b.clear != 0 && b.load != 0 && b.clear != b.load);
  });
  // Past a dozen pairs the search could take long: the count alone decides.
  if (sets.size() > 12) {
    std::set<int> signals, load;
    for (const fit_bme_controls& s : sets) {
      if (s.clear != 0) signals.insert(s.clear);
      if (s.load != 0) {
        signals.insert(s.load);
        load.insert(s.load);
      }
    }
    return static_cast<int>(signals.size()) <= labs * lines && static_cast<int>(load.size()) <= labs * loads;
  }
  std::vector<lab_lines> used;
  return place(sets, 0, &used, labs, lines, loads);
}

int fit_bme_share_section_controls() {
  const int rows = fit_bme_rows(), sections = fit_bme_chip.max_section;
  const int lines = fit_bme_lab_clears() + fit_bme_lab_aloads(), loads = fit_bme_lab_aloads();
  if (sections <= 1 || lines <= 0) return 0;
  int moved = 0;
  for (int r = 1; r <= rows; ++r) {
    auto members = [&](int s) {
      std::vector<fit_cell*> out;
      w::cells([&](fit_cell* c) {
        if (w::is_core(c) && c->bme->row == r && c->bme->section == s) out.push_back(c);
      });
      return out;
    };
    auto fits = [&](const std::vector<fit_cell*>& cells, int s) {
      std::vector<fit_bme_controls> k;
      for (const fit_cell* c : cells) k.push_back(controls_of(c));
      return fit_bme_controls_fit_labs(k, fit_bme_cols_per_section(s), lines, loads);
    };
    auto demand = [](const std::vector<fit_cell*>& cells) {
      long long d = 0;
      for (const fit_cell* c : cells) d += fit_bme_mc_demand(c);
      return d;
    };
    for (int s = 1; s <= sections; ++s) {
      // One register moved at a time to a section of the row whose LABs
      // take it: first one whose leaving lets this section's LABs take
      // the rest, else any; at most a LAB's worth.
      for (int guard = 0; guard < fit_bme_max_mc(); ++guard) {
        const std::vector<fit_cell*> here = members(s);
        if (fits(here, s)) break;
        bool done = false;
        for (int pass = 0; pass < 2 && !done; ++pass)
          for (fit_cell* c : here) {
            if (done || !movable(c)) continue;
            if (pass == 0) {
              std::vector<fit_cell*> rest;
              for (fit_cell* o : here)
                if (o != c) rest.push_back(o);
              if (!fits(rest, s)) continue;
            }
            for (int t = 1; t <= sections && !done; ++t) {
              if (t == s) continue;
              std::vector<fit_cell*> there = members(t);
              there.push_back(c);
              if (demand(there) > fit_bme_soft_mc_per_row_section(r, t) || !fits(there, t)) continue;
              c->bme->section = t;
              if (c->packed_dual != nullptr && c->packed_dual->bme != nullptr)
                c->packed_dual->bme->section = t;
              fit_vdebug("Moved '%s' from section %d to section %d of row %c for its clear and load lines",
                         c->name, s, t, w::row_letter(r));
              ++moved;
              done = true;
            }
          }
        if (!done) break;
      }
    }
  }
  return moved;
}
