// Minimum-cost perfect matching of a square cost matrix by the primal-dual
// (Hungarian) method, for register packing: rows are registers, columns
// combinational cells.  Duals are kept doubled so that every value stays an
// integer; each of the n stages grows the matching by one pair.  The tie
// rules (the lowest free tight column, rows searched in ascending order, a
// slack kept by the first row that reached its smallest value) decide
// which optimum is found, and with it which pairs are packed.
//
// A column's slack is the least reduced cost from a labelled row, 0 for a
// column tight to one (those keep their dual in a dual change, so matched
// edges stay tight); it starts above any cost the matrix can hold, so a
// column whose reduced costs are all 9999 or more still gets a row that
// reached it; and a row labelled by a dual change gives its slacks too.
// Without these three the duals can go infeasible and a stage ends on an
// internal error or with a dearer matching.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_path.h"
#include "mpp/mpp_internal.h"

int mpp_total_matchings = 0;
int** mpp_bpt_packing_cost = nullptr;
int* mpp_reg_mates = nullptr;
int* mpp_comb_mates = nullptr;
int* mpp_bpt_alpha = nullptr;
int* mpp_bpt_beta = nullptr;
int mpp_bpt_dump = 0;
std::FILE* mpp_bpt_debug_fp = nullptr;
const char* const mpp_bpt_stage_status_string[6] = {"Start Stage", "Start Auxiliary Graph", "Start Search",
                                                     "End Search",  "End Modify",            "End Stage"};

namespace {

constexpr const char* kUnit = "mppwbipt";
constexpr int kNoSlack = 0x3FFFFFFF;  // above every reduced cost of a packing matrix

int* label = nullptr;
int* exposed = nullptr;
int* neighbor = nullptr;
int* slack = nullptr;
std::vector<std::vector<char>> augmented_set;
std::deque<int> queue;

// An internal error naming the failed condition and its line.
#define MPP_BPT_CHECK_TEXT(condition, text)                                \
  do {                                                                     \
    if (!(condition)) mpp_internal(MPP_I_ASSERT, kUnit, text, __LINE__);   \
  } while (0)
#define MPP_BPT_CHECK(condition) MPP_BPT_CHECK_TEXT(condition, #condition)

bool in_range(int node) { return node > 0 && node <= mpp_total_matchings; }

int reduced_cost(int i, int j) {
  return (2 * mpp_bpt_packing_cost[i][j] - mpp_bpt_alpha[i] - mpp_bpt_beta[j]) / 2;
}

bool tight(int i, int j) { return mpp_bpt_alpha[i] + mpp_bpt_beta[j] == 2 * mpp_bpt_packing_cost[i][j]; }

// Lowers the slacks of the columns from labelled row i.
void update_slacks(int i) {
  for (int k = 1; k <= mpp_total_matchings; ++k) {
    const int d = reduced_cost(i, k);
    if (d >= 0 && d < slack[k]) {
      slack[k] = d;
      neighbor[k] = i;
    }
  }
}

void dump(int point) { mpp_bpt_debug_print_results(mpp_bpt_debug_fp, point); }

}  // namespace

void mpp_bpt_init_all_memory() {
  const int n = mpp_total_matchings;
  for (int** array : {&mpp_bpt_alpha, &mpp_bpt_beta, &label, &exposed, &neighbor, &slack})
    *array = mpp_alloc_of<int>(MPP_POOL_INT, n + 1);
  augmented_set.assign(static_cast<std::size_t>(n + 1), std::vector<char>(static_cast<std::size_t>(n + 1), 0));
  queue.clear();
}

void mpp_bpt_free_all_memory() {
  augmented_set.clear();
  augmented_set.shrink_to_fit();
  queue.clear();
  queue.shrink_to_fit();
}

int mpp_bpt_min_cost(int node) {
  MPP_BPT_CHECK((node > 0) && (node <= mpp_total_matchings));
  int best = mpp_bpt_packing_cost[1][node];
  for (int i = 2; i <= mpp_total_matchings; ++i)
    if (mpp_bpt_packing_cost[i][node] < best) best = mpp_bpt_packing_cost[i][node];
  return best;
}

void mpp_bpt_clear_augmented_set() {
  for (std::vector<char>& row : augmented_set) std::fill(row.begin(), row.end(), 0);
}

void mpp_bpt_add_pair_to_augmented_set(int vertex1, int vertex2) {
  MPP_BPT_CHECK((vertex1 > 0) && (vertex1 <= mpp_total_matchings));
  MPP_BPT_CHECK((vertex2 > 0) && (vertex2 <= mpp_total_matchings));
  if (in_range(vertex1) && in_range(vertex2))
    augmented_set[static_cast<std::size_t>(vertex1)][static_cast<std::size_t>(vertex2)] = 1;
}

void mpp_bpt_clear_queue() { queue.clear(); }

void mpp_bpt_add_to_queue(int node) {
  MPP_BPT_CHECK((node > 0) && (node <= mpp_total_matchings));
  for (int q : queue)
    if (q == node) return;
  queue.push_back(node);
}

int mpp_bpt_get_next_queue_member() {
  if (queue.empty()) return 0;
  const int v = queue.front();
  queue.pop_front();
  return v;
}

void mpp_bpt_augment_node(int vertex) {
  MPP_BPT_CHECK(vertex > 0 && vertex <= mpp_total_matchings);
  if (!in_range(vertex)) return;
  if (label[vertex] > 0 && label[label[vertex]] == vertex) {
    mpp_internal(MPP_I_TEXT, kUnit, "mpp_bpt_augment_node() is in an infinite loop");
    return;
  }
  int u = vertex;
  // A path is never longer than the rows; the bound keeps a corrupt label
  // chain from looping when internal errors only go to the debug output.
  for (int steps = 0; label[u] > 0 && steps <= mpp_total_matchings; ++steps) {
    const int previous = label[u];
    exposed[previous] = mpp_reg_mates[u];
    mpp_reg_mates[u] = exposed[u];
    mpp_comb_mates[exposed[u]] = u;
    u = previous;
  }
  mpp_reg_mates[u] = exposed[u];
  mpp_comb_mates[exposed[u]] = u;
}

int mpp_bpt_modify_slacks() {
  const int n = mpp_total_matchings;
  int theta = -1;
  for (int j = 1; j <= n; ++j)
    if (slack[j] > 0 && (theta == -1 || slack[j] < theta)) theta = slack[j];
  MPP_BPT_CHECK(theta != -1);
  if (theta == -1) return 0;
  for (int i = 1; i <= n; ++i) mpp_bpt_alpha[i] += label[i] < 0 ? -theta : theta;
  for (int j = 1; j <= n; ++j) mpp_bpt_beta[j] += slack[j] == 0 ? -theta : theta;
  std::vector<int> labelled;
  for (int j = 1; j <= n; ++j) {
    if (slack[j] <= 0) continue;
    slack[j] -= theta;
    if (slack[j] != 0) continue;
    MPP_BPT_CHECK(neighbor[j] > 0 && neighbor[j] <= mpp_total_matchings);
    if (!in_range(neighbor[j])) continue;
    const int w = mpp_comb_mates[j];
    if (w == 0) {
      exposed[neighbor[j]] = j;
      mpp_bpt_augment_node(neighbor[j]);
      return 1;
    }
    if (label[w] == -1) {
      MPP_BPT_CHECK((mpp_comb_mates[j]) > 0 && (mpp_comb_mates[j]) <= mpp_total_matchings);
      label[w] = neighbor[j];
      mpp_bpt_add_to_queue(w);
      mpp_bpt_add_pair_to_augmented_set(neighbor[j], w);
      labelled.push_back(w);
    }
  }
  // A row labelled here is labelled like any other: its columns' slacks
  // count from now on (taken after the loop, on the changed duals).
  for (int w : labelled) update_slacks(w);
  return 0;
}

void mpp_bpt_init() {
  const int n = mpp_total_matchings;
  mpp_bpt_init_all_memory();
  for (int i = 1; i <= n; ++i) {
    mpp_reg_mates[i] = 0;
    mpp_comb_mates[i] = 0;
    label[i] = -1;
    neighbor[i] = 0;
    mpp_bpt_alpha[i] = 0;
    mpp_bpt_beta[i] = 2 * mpp_bpt_min_cost(i);
  }
  mpp_bpt_clear_augmented_set();
  mpp_bpt_clear_queue();
  const char* setting = ge_get_cfg("mpp_bpt_dump");
  mpp_bpt_dump = setting != nullptr ? std::atoi(setting) : 0;
  const char* design = ge_get_design_name();
  if (mpp_bpt_dump == 0 || design == nullptr || design[0] == '\0') return;
  char path[1025];
  std::snprintf(path, sizeof path, "%s", design);
  ge_add_ext(path, ".MPP");
  mpp_bpt_debug_fp = std::fopen(path, "w");
  if (mpp_bpt_debug_fp == nullptr) mpp_debug(MPP_D_DUMP_OPEN, path);
}

void mpp_bpt_cleanup() {
  mpp_bpt_free_all_memory();
  mpp_total_matchings = 0;
  if (mpp_bpt_debug_fp != nullptr) std::fclose(mpp_bpt_debug_fp);
  mpp_bpt_debug_fp = nullptr;
  mpp_bpt_packing_cost = nullptr;
  mpp_reg_mates = mpp_comb_mates = nullptr;
}

void mpp_bpt_debug_print_results(std::FILE* file, int point) {
  if (file == nullptr) return;
  const int n = mpp_total_matchings;
  if (point >= 0 && point <= 5) std::fprintf(file, "PRINT_RESULTS(%s)\n\n", mpp_bpt_stage_status_string[point]);
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= n; ++k) {
      if (mpp_reg_mates[i] == k) {
        if (mpp_comb_mates[k] != i) std::fputs("mate arrays are inconsistent\n", file);
        std::fprintf(file, " *%d*", mpp_bpt_packing_cost[i][k]);
      } else {
        std::fprintf(file, "  %d ", mpp_bpt_packing_cost[i][k]);
      }
    }
    std::fputs("        ", file);
    for (int k = 1; k <= n; ++k)
      std::fprintf(file, "  %d", augmented_set[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]);
    std::fputs("\n\n", file);
  }
  const struct {
    const char* title;
    const int* values;
  } rows[] = {{"mpp_reg_mates[i]", mpp_reg_mates}, {"mpp_bpt_alpha[i]", mpp_bpt_alpha},
              {"label[i]", label},                 {"exposed[i]", exposed},
              {"mpp_comb_mates[j]", mpp_comb_mates}, {"mpp_bpt_beta[j]", mpp_bpt_beta},
              {"neighbor[j]", neighbor},           {"slack[j]", slack}};
  for (const auto& row : rows) {
    std::fprintf(file, "%-13s : ", row.title);
    for (int k = 1; k <= n; ++k) std::fprintf(file, " %3d", row.values[k]);
    std::fputs(" \n", file);
  }
  std::fputs("\n\n", file);
}

void mpp_bpt_match_weighted_pairs(int n, int** cost, int* reg_mates, int* comb_mates) {
  mpp_total_matchings = n;
  mpp_bpt_packing_cost = cost;
  mpp_reg_mates = reg_mates;
  mpp_comb_mates = comb_mates;
  mpp_bpt_init();
  dump(0);
  for (int stage = 1; stage <= n; ++stage) {
    mdp_AdvanceClock();
    mpp_bpt_clear_augmented_set();
    for (int i = 1; i <= n; ++i) {
      exposed[i] = 0;
      label[i] = -1;
      slack[i] = kNoSlack;
    }
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        if (!tight(i, j)) continue;
        const int w = mpp_comb_mates[j];
        if (w == 0) {
          if (exposed[i] == 0) exposed[i] = j;
        } else if (w != i) {
          mpp_bpt_add_pair_to_augmented_set(i, w);
        }
      }
    dump(1);
    mpp_bpt_clear_queue();
    bool augmented = false;
    for (int i = 1; i <= n && !augmented; ++i) {
      if (mpp_reg_mates[i] != 0) continue;
      if (exposed[i] != 0) {
        mpp_bpt_augment_node(i);
        augmented = true;
        break;
      }
      mpp_bpt_add_to_queue(i);
      label[i] = 0;
      update_slacks(i);
    }
    while (true) {
      while (!augmented) {
        const int v = mpp_bpt_get_next_queue_member();
        if (v == 0) break;
        dump(2);
        mdp_AdvanceClock();
        if (exposed[v] != 0) {
          mpp_bpt_augment_node(v);
          augmented = true;
        }
        for (int g = 1; g <= n && !augmented; ++g) {
          if (label[g] != -1 || !augmented_set[static_cast<std::size_t>(v)][static_cast<std::size_t>(g)] || g == v)
            continue;
          MPP_BPT_CHECK_TEXT(in_range(g), "(j) > 0 && (j) <= mpp_total_matchings");
          label[g] = v;
          mpp_bpt_add_to_queue(g);
          if (exposed[g] != 0) {
            mpp_bpt_augment_node(g);
            augmented = true;
          } else {
            update_slacks(g);
          }
        }
      }
      dump(3);
      if (augmented) break;
      augmented = mpp_bpt_modify_slacks() != 0;
      dump(4);
      if (augmented) break;
      // Without a positive slack nothing can change any more; only reachable
      // when internal errors go to the debug output.
      bool any = false;
      for (int j = 1; j <= n && !any; ++j) any = slack[j] > 0;
      if (!any && queue.empty()) break;
    }
    dump(5);
  }
  mpp_bpt_cleanup();
}
