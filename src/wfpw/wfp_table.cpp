// Per-output truth tables: taken out of the design table (plain or
// toggle-encoded for a register), checked for one input combination asking
// for two outputs, and reduced by setting aside columns the output does not
// depend on and dropping entries their neighbours cover.
//
// Tables are linked lists split into buckets by the value of one column and
// rejoined in place; the intersection test narrows two tables column by
// column, recursing once per node column.

#include <cstdlib>

#include "cmpw/cmp_sequencer.h"
#include "wfpw/wfp_internal.h"

namespace {

// Works on one output at a time through wfp_node_truth_table. wfp_extract_node_table fills it from
// the main table, wfp_table_is_consistant looks for rows that clash, wfp_find_redundant_nodes
// shrinks it, and the counting functions then judge its size. Splitting and regrouping relink
// entries without copying them, so row order changes. A value of 0 matches anything; a negative
// value is one set aside, which also reads as 0 but comes back when its sign is dropped. The node
// being processed, the set-aside column and the reporting switch are globals read deep in the
// recursion.
wfp_node_rec& node_at(int k) { return *wfp_node[static_cast<size_t>(k)]; }

void append(wfp_list* list, wfp_table_entry* e) {
  e->next = nullptr;
  if (list->tail != nullptr) list->tail->next = e;
  else list->head = e;
  list->tail = e;
}

void wfp_split_table(wfp_list* table, std::vector<wfp_list>* buckets, int column, int top) {
  mdp_AdvanceClock();
  buckets->assign(static_cast<size_t>(top + 1), wfp_list{});
  for (wfp_table_entry* e = table->head; e != nullptr;) {
    wfp_table_entry* next = e->next;
    int v = e->values[static_cast<size_t>(column)];
    // Values set aside are negative and land in bucket 0 with the don't cares, which is what takes
    // their column out of the comparison.
    if (v < 0 || v > top) v = 0;
    append(&(*buckets)[static_cast<size_t>(v)], e);
    e = next;
  }
  table->head = table->tail = nullptr;
}

// Joins the buckets from 0 up and so leaves the rows sorted by the split column. Splitting by the
// output thus makes rows of equal output neighbours, which wfp_remove_identical_entries relies on.
void wfp_regroup_table(wfp_list* table, std::vector<wfp_list>* buckets) {
  mdp_AdvanceClock();
  table->head = table->tail = nullptr;
  for (wfp_list& b : *buckets) {
    if (b.head == nullptr) continue;
    if (table->tail != nullptr) table->tail->next = b.head;
    else table->head = b.head;
    table->tail = b.tail;
  }
  if (table->tail != nullptr) table->tail->next = nullptr;
}

void wfp_unexpand_entries(wfp_list* table) {
  const size_t j = static_cast<size_t>(wfp_expanded_node_id);
  for (wfp_table_entry* e = table->head; e != nullptr; e = e->next) e->values[j] = std::abs(e->values[j]);
}

void report_conflict(const wfp_table_entry& a, const wfp_table_entry& b) {
  const wfp_table_entry& first = a.start_time < b.start_time ? a : b;
  const wfp_table_entry& second = &first == &a ? b : a;
  wfp_locate(wfp_node_being_processed, &first.start_time, &first.end_time);
  wfp_locate(wfp_node_being_processed, &second.start_time, &second.end_time);
  wfp_msg(kWfpEConflict, node_at(wfp_node_being_processed).name.c_str(), wfp_time_text(first.start_time).c_str(),
          wfp_time_text(second.start_time).c_str());
}

// Tells whether a row of a and a row of b agree in the columns from last down to 0, where 0 agrees
// with anything. In mode 1 it reports no clash but restores the set-aside values of the rows that
// would clash and goes on searching.
int wfp_tables_intersect(wfp_list* a, wfp_list* b, int last, int mode) {
  if (a->head == nullptr || b->head == nullptr) return 0;
  if (last < 0) {
    if (mode == 1) {
      wfp_unexpand_entries(a);
      wfp_unexpand_entries(b);
      return 0;
    }
    if (wfp_error_locate_conflicts != 0) report_conflict(*a->head, *b->head);
    return 1;
  }
  const int top = node_at(last).max_value;
  std::vector<wfp_list> ab, bb;
  wfp_split_table(a, &ab, last, top);
  wfp_split_table(b, &bb, last, top);
  int found = 0;
  for (int v = top; v >= 0 && found == 0; --v) {
    const size_t s = static_cast<size_t>(v);
    if (v != 0) {
      // Bucket 1 of one side meets buckets 0 and 1 of the other, but not 2, since two different
      // set values cannot agree.
      found = wfp_tables_intersect(&ab[s], &bb[0], last - 1, mode);
      if (found == 0) found = wfp_tables_intersect(&ab[0], &bb[s], last - 1, mode);
    }
    if (found == 0) found = wfp_tables_intersect(&ab[s], &bb[s], last - 1, mode);
  }
  wfp_regroup_table(a, &ab);
  wfp_regroup_table(b, &bb);
  return found;
}

// Counts neighbouring rows with the same output in which this column is set and differs. A high
// count hints that the output does not depend on the column, and such columns are tried first.
void wfp_compute_node_metric(int column) {
  for (int k = 0; k < wfp_number_of_nodes; ++k) {
    int metric = 0;
    const size_t j = static_cast<size_t>(k), c = static_cast<size_t>(column);
    for (const wfp_table_entry* e = wfp_node_truth_table.head; e != nullptr && e->next != nullptr; e = e->next) {
      const wfp_table_entry* f = e->next;
      if (e->values[c] == f->values[c] && e->values[j] != 0 && e->values[j] != f->values[j]) ++metric;
    }
    node_at(k).metric = metric;
  }
}

int wfp_choose_next_node_id(int previous) {
  if (previous == -1) {
    for (auto& n : wfp_node) n->chosen = 0;
  }
  int best = -1;
  for (int k = 0; k < wfp_number_of_nodes; ++k) {
    if (node_at(k).chosen != 0) continue;
    if (best == -1 || node_at(k).metric > node_at(best).metric) best = k;
  }
  if (best >= 0) node_at(best).chosen = 1;
  return best;
}

// Drops a row when the next one has the same output and agrees with it wherever the next has a
// value above 0: (1,2) followed by (1,0) goes, while in the other order both stay. The list comes
// out reversed.
void wfp_remove_identical_entries(int column) {
  const size_t c = static_cast<size_t>(column);
  wfp_table_entry* rebuilt = nullptr;
  wfp_table_entry* rebuilt_tail = nullptr;
  for (wfp_table_entry* e = wfp_node_truth_table.head; e != nullptr;) {
    wfp_table_entry* next = e->next;
    bool covered = false;
    if (next != nullptr && next->values[c] == e->values[c]) {
      covered = true;
      for (int k = 0; k < wfp_number_of_nodes && covered; ++k) {
        const size_t j = static_cast<size_t>(k);
        if (next->values[j] > 0 && next->values[j] != e->values[j]) covered = false;
      }
    }
    if (!covered) {
      e->next = rebuilt;
      rebuilt = e;
      if (rebuilt_tail == nullptr) rebuilt_tail = e;
    }
    e = next;
  }
  wfp_node_truth_table.head = rebuilt;
  wfp_node_truth_table.tail = rebuilt_tail;
}

}  // namespace

void wfp_extract_node_table(int node, int toggle) {
  wfp_node_rec& q = node_at(node);
  if (q.index < 0) {
    wfp_msg(kWfpINoColumn);
    return;
  }
  const bool t_flag = toggle != 0 && q.prim_type == WFP_REGISTERED;
  const size_t c = static_cast<size_t>(q.index), i = static_cast<size_t>(node);
  wfp_free_truth_table(&wfp_node_truth_table);
  std::vector<wfp_table_entry*> open;  // entries whose interval ends at the next one
  const wfp_table_entry* p = nullptr;
  for (const wfp_table_entry* e = wfp_main_truth_table.head; e != nullptr; p = e, e = e->next) {
    if (e->values[c] == 0) continue;
    wfp_table_entry* t = wfp_append_entry(&wfp_node_truth_table);
    t->values = e->values;
    // A clocked output's new value appears at the next row's time, a combinational one's at this
    // row's.
    t->start_time = q.prim_type == WFP_COMBINATIONAL || e->next == nullptr ? e->start_time : e->next->start_time;
    for (wfp_table_entry* o : open) o->end_time = t->start_time;
    open.assign(1, t);
    for (int k = 0; k < wfp_number_of_nodes; ++k) {
      if (node_at(k).prim_type != WFP_COMBINATIONAL) continue;
      const size_t j = static_cast<size_t>(k);
      if (p == nullptr) {
        t->values[j] = 0;
      } else if (q.prim_type == WFP_COMBINATIONAL && p->values[j] != e->values[j] && p->values[i] != e->values[i]) {
        // A combinational column that changes together with the output cannot be taken as its
        // cause and becomes a don't care; this includes the output's own column.
        t->values[j] = 0;
      }
    }
    if (!t_flag) {
      t->values[c] = e->values[c];
      continue;
    }
    if (e->values[i] == e->values[c]) {
      // In toggle form 1 means change and 2 means hold.
      t->values[c] = 2;
      continue;
    }
    t->values[c] = 1;
    if (t->values[i] != 0) continue;
    // The current value is unknown: toggle from the opposite value, or hold
    // at the next one.
    t->values[i] = e->values[c] == 1 ? 2 : 1;
    // With a next value of 1 this makes two rows: present 2 toggles, present 1 holds.
    wfp_table_entry* t2 = wfp_append_entry(&wfp_node_truth_table);
    t2->values = e->values;
    t2->values[c] = 2;
    t2->values[i] = e->values[c];
    t2->start_time = t->start_time;
    open.push_back(t2);
  }
  // No later row closes these, so they end where the channel itself ends.
  for (wfp_table_entry* o : open) o->end_time = q.next_change_time;
}

// Splits by output value and compares the groups in pairs: with max_value 2 these are 2-1, 2-0 and
// 1-0. It stops at the first clash, so at most one conflict is reported per call; mode 1 always
// returns 1.
int wfp_table_is_consistant(int node, int report, int mode) {
  wfp_error_locate_conflicts = report;
  wfp_node_being_processed = node;
  const wfp_node_rec& q = node_at(node);
  const int top = q.max_value;
  std::vector<wfp_list> buckets;
  wfp_split_table(&wfp_node_truth_table, &buckets, q.index, top);
  int consistent = 1;
  for (int g = top; g >= 1 && consistent != 0; --g) {
    for (int h = g - 1; h >= 0 && consistent != 0; --h) {
      if (wfp_tables_intersect(&buckets[static_cast<size_t>(g)], &buckets[static_cast<size_t>(h)],
                               wfp_number_of_nodes - 1, mode) != 0) {
        consistent = 0;
      }
    }
  }
  wfp_regroup_table(&wfp_node_truth_table, &buckets);
  wfp_error_locate_conflicts = 0;
  return consistent;
}

void wfp_find_redundant_nodes(int node) {
  wfp_node_being_processed = node;
  const int column = node_at(node).index;
  wfp_compute_node_metric(column);
  if (wfp_number_of_errors_reported != 0) return;
  // The first pass sets a whole column aside and restores it if rows then clash. The second tries
  // again but, through mode 1, restores values only in the rows that clash, so a column may count
  // in some rows and not in others.
  for (int pass = 0; pass < 2; ++pass) {
    for (int j = wfp_choose_next_node_id(-1); j != -1; j = wfp_choose_next_node_id(j)) {
      wfp_expanded_node_id = j;
      const size_t s = static_cast<size_t>(j);
      for (wfp_table_entry* e = wfp_node_truth_table.head; e != nullptr; e = e->next) {
        e->values[s] = -std::abs(e->values[s]);
      }
      const int consistent = wfp_table_is_consistant(node, 0, pass);
      if (pass == 0 && consistent == 0) {
        wfp_unexpand_entries(&wfp_node_truth_table);
      } else {
        wfp_remove_identical_entries(column);
      }
    }
  }
}

// Picks the output value with fewer rows, the side wfp_count_pterms counts: 5 high and 3 low give
// 2, and a tie gives 1.
int wfp_table_polarity(int node) {
  const size_t c = static_cast<size_t>(node_at(node).index);
  int high = 0, low = 0;
  for (const wfp_table_entry* e = wfp_node_truth_table.head; e != nullptr; e = e->next) {
    high += e->values[c] == 1;
    low += e->values[c] == 2;
  }
  return high > low ? 2 : 1;
}

int wfp_count_pterms(int node) {
  const size_t c = static_cast<size_t>(node_at(node).index);
  int high = 0, low = 0;
  for (const wfp_table_entry* e = wfp_node_truth_table.head; e != nullptr; e = e->next) {
    high += e->values[c] == 1;
    low += e->values[c] == 2;
  }
  return high < low ? high : low;
}
