// The device model built from the routing-architecture data: element
// types, one routing element per record, their connections, the main row
// lines of the macrocells, peripheral destination kinds, virtual pins and
// the per-LAB, per-row and per-column information.  The data's limits
// (rows, columns, macrocells per LAB, table sizes, path weights, cycles of
// the line walks) are checked before anything is built from it.

#include <cstring>
#include <strings.h>
#include <vector>

#include "cmpw/cmp.h"
#include "genlib/ge_part.h"
#include "mux/mux_internal.h"

// Turns the routing-architecture data of a part into the model the router works on, and keeps that
// model for the next design on the same device. Both entry points, one taking a part name and one
// taking data in memory, drop an earlier model, read the data, build from it and then finish with
// virtual pins, reach and old-format tables. The build runs in a fixed order: limits, element
// types, elements, connections, cycle check, and then what is derived from the connections. The
// results lie in the globals below, which the other units read directly.
char mux_loaded_device[33] = "";
maf_record mux_maf_info{};
int mux_number_of_rows = 0, mux_number_of_columns = 0, mux_number_of_labs = 0, mux_mcells_per_lab = 0;
MUX_ELEMENT_TYPE_LIST_CLASS* mux_element_type_list = nullptr;
MUXS_LAB_INFO* mux_lab_info = nullptr;
MUXS_ROW_INFO* mux_row_info = nullptr;
MUXS_COLUMN_INFO* mux_column_info = nullptr;
int mux_reduce_weave_secondary_loading = 0;
MUX_UNDO_STACK_BANK_CLASS* mux_undo_stack_bank = nullptr;
MUX_CELL_LIST_BANK_CLASS* mux_cell_list_bank = nullptr;
MUX_ROUTING_ELEMENT_QUEUE_BANK_CLASS* mux_routing_element_queue_bank = nullptr;
MUX_ROUTING_ELEMENT_LIST_BANK_CLASS* mux_routing_element_list_bank = nullptr;

namespace {

// Largest number of element slots of all element types together.
constexpr long kMaxSlots = 1L << 23;

// One pair for each column from 0: the first number becomes gh_loading_limit, the second
// hh_loading_limit. Column 8, for example, gets 3 and 8.
const int kLoadingLimits[36][2] = {{2, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {3, 4}, {3, 4}, {3, 4}, {3, 8},
                                   {3, 4}, {3, 4}, {4, 4}, {4, 4}, {4, 3}, {4, 3}, {4, 3}, {4, 3}, {4, 3},
                                   {4, 3}, {4, 3}, {4, 3}, {4, 3}, {4, 3}, {4, 4}, {4, 4}, {3, 4}, {3, 8},
                                   {3, 4}, {3, 4}, {3, 4}, {2, 4}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3}};

template <class T>
T* device_array(int count) {
  // A count of zero still gives one entry, and the size is rounded up to a multiple of 8: 20 bytes
  // become 24.
  const std::size_t bytes = (sizeof(T) * static_cast<std::size_t>(count > 0 ? count : 1) + 7) & ~std::size_t{7};
  return static_cast<T*>(mux_device_memory.alloc(bytes));
}

// The limits of the router and of the old-format tables, before any table.
void check_maf_limits(const maf_record& m) {
  const int rows = m.rows, columns = m.columns;
  MUX_CHECK(rows >= 1 && columns >= 1, "muxdev.C");
  MUX_CHECK(rows <= MUX_MAX_ROWS, "muxdev.C");
  MUX_CHECK(columns <= MUX_MAX_COLUMNS, "muxdev.C");
  long slots = 0;
  for (int i = 0; i < m.num_element_types; ++i) {
    const maf_element_type& t = m.element_types[i];
    // Both ranges include their ends, hence the + 1. An inverted range gives zero or less and adds
    // no slots below.
    const long groups = static_cast<long>(t.max_group) - t.min_group + 1;
    const long indexes = static_cast<long>(t.max_index) - t.min_index + 1;
    const int path_weight = t.hop_weight;
    MUX_CHECK(path_weight >= 0, "muxdev.C");
    if (t.type == DB_MT_MCELL) {
      const long mux_mcells_per_lab = indexes;  // the check of the element types, made before any table
      MUX_CHECK(mux_mcells_per_lab <= MUX_MAX_MCELLS_PER_LAB, "muxdev.C");
    }
    // Each group is charged one slot more than it has indexes: 10 groups with indexes 0 to 7 count
    // as 10 * 9 = 90. The sum is checked in each round, before the next type is added.
    if (groups > 0 && indexes > 0) slots += groups * (indexes + 1);
    MUX_CHECK(slots <= kMaxSlots, "muxdev.C");
    // The old-format tables hold every row, column or LAB up to the type's
    // highest index, whatever its group range: bound them too, so that a
    // damaged file cannot ask for gigabytes through an empty group range.
    if (t.max_index >= 0) MUX_CHECK((static_cast<long>(t.max_index) + 1) * rows * columns <= kMaxSlots, "muxdev.C");
  }
  long connections = 0;
  // Each source of an element is the end of some connection, so no element can have more sources
  // than there are connections in all. A larger number would only make its source list needlessly
  // big.
  for (int i = 0; i < m.num_elements; ++i) connections += m.elements[i]->num_dests;
  for (int i = 0; i < m.num_elements; ++i) {
    const long num_sources = m.elements[i]->num_sources;
    MUX_CHECK(num_sources <= connections, "muxdev.C");
  }
}

// A cycle through swap elements and lines would send the line walks
// (main row lines, same-row I/O, macrocell sources) round for ever.
bool is_line(const MUX_ROUTING_ELEMENT_CLASS* e) {
  // Must cover the types that the line walks pass through, such as those mux_feeds_same_row_io
  // recurses into. A type missing here could hide a cycle from the check.
  return e->is_type(DB_MT_MCELL_SWAP) || e->is_type(DB_MT_GH) || e->is_type(DB_MT_HHL) || e->is_type(DB_MT_HHR) ||
         e->is_type(DB_MT_GV);
}

// A depth-first walk with its own stack, so a long chain of lines doesn't deepen the call stack.
// It needs the finished connections and has to run before the first line walk.
void check_line_cycles() {
  std::vector<MUX_ROUTING_ELEMENT_CLASS*> elements;
  mux_for_each_element([&](MUX_ROUTING_ELEMENT_CLASS* e) {
    // Resets the field to new, and the list of elements lets the colours be wiped later without
    // another walk of the model.
    e->priority_queue_index = -1;
    elements.push_back(e);
  });
  // Colours in priority_queue_index during the walk: -1 new, -2 open, -3 done.
  std::vector<std::pair<MUX_ROUTING_ELEMENT_CLASS*, int>> stack;
  for (MUX_ROUTING_ELEMENT_CLASS* root : elements) {
    // A line already done was reached from an earlier root and needs no second walk.
    if (!is_line(root) || root->priority_queue_index != -1) continue;
    stack.push_back({root, 0});
    root->priority_queue_index = -2;
    while (!stack.empty()) {
      // Both names refer into the vector, so they are no longer valid after the push_back at the
      // end of the loop. That is why next is advanced before it.
      auto& [e, next] = stack.back();
      if (next == e->dests.size()) {
        e->priority_queue_index = -3;
        stack.pop_back();
        continue;
      }
      // A row line's destinations are mostly LAB-input multiplexers spread
      // over the model: each is asked for a few destinations ahead.
      if (next + 8 < e->dests.size()) __builtin_prefetch(e->dests.array[next + 8]);
      MUX_ROUTING_ELEMENT_CLASS* d = e->dests.array[next++];
      // A done line has been followed to its end without meeting a cycle, so it can be skipped.
      if (!is_line(d) || d->priority_queue_index == -3) continue;
      // An open line is still on the stack, so reaching it again closes a cycle. With A feeding B
      // and B feeding A, A is open when B's destination is looked at.
      const bool no_line_cycle = d->priority_queue_index != -2;
      if (!no_line_cycle) {
        // The colours are wiped before the check fails, so that no element is left with -2 or -3
        // in its queue index.
        for (MUX_ROUTING_ELEMENT_CLASS* x : elements) x->priority_queue_index = -1;
        MUX_CHECK(no_line_cycle, "muxdev.C");
      }
      d->priority_queue_index = -2;
      stack.push_back({d, 0});
    }
  }
  // The priority queue takes -1 as not queued. A leftover -3 would be used as a slot.
  for (MUX_ROUTING_ELEMENT_CLASS* e : elements) e->priority_queue_index = -1;
}

// Finds a record's element through its type and position. The result is compared with null by the
// callers.
MUX_ROUTING_ELEMENT_CLASS* element_of_record(int i) {
  const maf_element* r = mux_maf_info.elements[i];
  const int index = r->type_index;
  MUX_CHECK(index >= 0, "muxlist.h");
  MUX_CHECK(index < mux_element_type_list->list_size, "muxlist.h");
  return mux_element_type_list->array[index]->get_element(r->row, r->column, r->index);
}

void mux_process_maf_element_types() {
  // Types are appended in the order of the data, so a record's type_index is also the position in
  // this list.
  mux_element_type_list = new MUX_ELEMENT_TYPE_LIST_CLASS(1, mux_maf_info.num_element_types);
  for (int i = 0; i < mux_maf_info.num_element_types; ++i) {
    const maf_element_type& r = mux_maf_info.element_types[i];
    const auto code = static_cast<DBT_MUX_TYPE>(r.type);
    const int args[] = {r.router_value, r.hop_weight, r.min_group, r.max_group, r.min_index, r.max_index};
    MUX_ELEMENT_TYPE_CLASS* t = nullptr;
    // The location type decides which class is built, and with it how the type's elements are
    // arranged; the arguments are the same for all four.
    switch (r.location_type) {
      case 1: t = new MUX_ROW_ELEMENT_TYPE_CLASS(r.name, code, args[0], args[1], args[2], args[3], args[4], args[5]); break;
      case 2: t = new MUX_COLUMN_ELEMENT_TYPE_CLASS(r.name, code, args[0], args[1], args[2], args[3], args[4], args[5]); break;
      case 3: t = new MUX_LAB_ELEMENT_TYPE_CLASS(r.name, code, args[0], args[1], args[2], args[3], args[4], args[5]); break;
      case 4: t = new MUX_DEDICATED_ELEMENT_TYPE_CLASS(r.name, code, args[0], args[1], args[2], args[3], args[4], args[5]); break;
      default:
        mux_internal_error(MUX_I_VALUE, r.location_type, "mux_maf_info.element_types[i].location_type", __LINE__,
                           "muxdev.C");
    }
    mux_element_type_list->append(t);
    if (code == DB_MT_MCELL) {
      // Both ends count: indexes 0 to 7 make 8 macrocells. The arrays of cells per LAB are sized
      // from this later.
      mux_mcells_per_lab = r.max_index - r.min_index + 1;
      MUX_CHECK(mux_mcells_per_lab <= MUX_MAX_MCELLS_PER_LAB, "muxdev.C");
    }
  }
  mux_device_info.set_element_type_list(mux_element_type_list);
}

void mux_alloc_info_structures() {
  mux_lab_info = device_array<MUXS_LAB_INFO>(mux_number_of_labs);
  mux_row_info = device_array<MUXS_ROW_INFO>(mux_number_of_rows);
  mux_column_info = device_array<MUXS_COLUMN_INFO>(mux_number_of_columns);
}

// Creates the elements without connecting them. Connections come in a second pass because a record
// may name a destination that stands later in the data.
void mux_process_maf_routing_elements() {
  for (int i = 0; i < mux_maf_info.num_elements; ++i) {
    const maf_element* r = mux_maf_info.elements[i];
    const int index = r->type_index;
    MUX_CHECK(index >= 0, "muxlist.h");
    MUX_CHECK(index < mux_element_type_list->list_size, "muxlist.h");
    mux_element_type_list->array[index]->alloc_element(r->row, r->column, r->index, i, r->num_sources, r->num_dests);
  }
}

void mux_connect_routing_elements() {
  // The element of every record, looked up once: each record is the
  // destination of many connections.
  const int n = mux_maf_info.num_elements;
  std::vector<MUX_ROUTING_ELEMENT_CLASS*> element(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    MUX_CHECK(mux_maf_info.elements[i] != NULL, "muxdev.C");
    element[static_cast<std::size_t>(i)] = element_of_record(i);
  }
  // How many connections ahead the destination's source list is asked
  // for: the destinations lie spread over the model.
  constexpr int kAhead = 8;
  for (int i = 0; i < n; ++i) {
    MUX_ROUTING_ELEMENT_CLASS* source_routing_element = element[static_cast<std::size_t>(i)];
    MUX_CHECK(source_routing_element != NULL, "muxdev.C");
    const maf_element* r = mux_maf_info.elements[i];
    for (int k = 0; k < r->num_dests; ++k) {
      // The bound keeps the look-ahead inside the record's destinations. The prefetch is a hint
      // for speed and doesn't change the result.
      if (k + kAhead < r->num_dests)
        __builtin_prefetch(&element[static_cast<std::size_t>(r->dests[k + kAhead])]->sources);
      MUX_ROUTING_ELEMENT_CLASS* dest_routing_element = element[static_cast<std::size_t>(r->dests[k])];
      MUX_CHECK(dest_routing_element != NULL, "muxdev.C");
      source_routing_element->add_dest(dest_routing_element);
    }
  }
}

// Follows connections from each macrocell, so it runs after they are made and after
// check_line_cycles has ruled out endless walks.
void mux_determine_main_gh_and_hh() {
  mux_for_each_element_of_type(mux_device_info.get_mcell_element_type(), [](MUX_ROUTING_ELEMENT_CLASS* e) {
    e->main_gh = e->determine_main_gh();
    e->main_hh = e->determine_main_hh();
  });
}

void mux_process_maf_peripheral_signal_mappings() {
  for (int i = 0; i < mux_maf_info.num_peripheral_mappings; ++i) {
    maf_peripheral_mapping* m = mux_maf_info.peripheral_mappings[i];
    // A mapping without codes is passed over before its element is looked up.
    if (m->count < 1) continue;
    MUX_ROUTING_ELEMENT_CLASS* peripheral_signal = element_of_record(m->element);
    MUX_CHECK(peripheral_signal != NULL, "muxdev.C");
    // The kinds are added to those already set, so one element can serve several peripheral
    // signals.
    for (int k = 0; k < m->count; ++k)
      peripheral_signal->destination_type |= mux_get_destination_type_from_type(ge_maf_mapping_codes(m)[k]);
  }
}

// Finds the column that shares a line with this one. It starts at the column's swap element in row
// 0, takes a line of the wanted kind and looks for another swap element feeding that line. If the
// swaps of columns 4 and 7 feed the same GH line, column 4's partner is 7. With half set, the
// search uses HHL and HHR lines instead. Failing to find a partner is an error, so a caller never
// gets null.
MUXS_COLUMN_INFO* partner(MUXS_COLUMN_INFO* column_info, bool half) {
  MUX_CHECK(MUX_DEVICE_HAS_TWO_HALVES(), "muxdev.C");
  MUX_CHECK(column_info != NULL, "muxdev.C");
  MUXS_COLUMN_INFO* partner_column_info = nullptr;
  MUX_ROUTING_ELEMENT_CLASS* swap = mux_device_info.get_element(DB_MT_MCELL_SWAP, 0, column_info->column, 0);
  if (swap != nullptr)
    for (MUX_ROUTING_ELEMENT_CLASS* line : swap->dests) {
      const bool wanted = half ? (line->is_type(DB_MT_HHL) || line->is_type(DB_MT_HHR)) : line->is_type(DB_MT_GH);
      if (!wanted) continue;
      for (MUX_ROUTING_ELEMENT_CLASS* s : line->sources)
        if (s->is_type(DB_MT_MCELL_SWAP) && s != swap) {
          // The first match is taken; the break below then ends the outer search too.
          partner_column_info = &mux_column_info[s->column];
          break;
        }
      if (partner_column_info != nullptr) break;
    }
  MUX_CHECK(partner_column_info != NULL, "muxdev.C");
  MUX_CHECK(column_info != partner_column_info, "muxdev.C");
  return partner_column_info;
}

// For every LAB, the number of its macrocell elements that pass a test.
template <class Test>
void count_lab_mcells(std::int32_t MUXS_LAB_INFO::*field, Test test) {
  // The groups of the macrocell type are LABs. A LAB outside the type's range of groups gets 0,
  // and positions without an element are not counted.
  const MUX_ELEMENT_TYPE_CLASS* t = mux_device_info.get_mcell_element_type();
  for (int g = 0; g < mux_number_of_labs; ++g) {
    int n = 0;
    if (g >= t->min_group && g <= t->max_group)
      for (int i = t->min_index; i <= t->max_index; ++i)
        if (const MUX_ROUTING_ELEMENT_CLASS* e = t->get_element_in_group(g, i)) n += test(e) ? 1 : 0;
    mux_lab_info[g].*field = n;
  }
}

void mux_count_same_row_io_for_labs() {
  // Uses the macrocell's own row, so I/O reached in another row doesn't count.
  count_lab_mcells(&MUXS_LAB_INFO::same_row_io,
                   [](const MUX_ROUTING_ELEMENT_CLASS* e) { return mux_feeds_same_row_io(e, e->row) != 0; });
}

void mux_count_input_gh_for_labs() {
  count_lab_mcells(&MUXS_LAB_INFO::input_gh, [](const MUX_ROUTING_ELEMENT_CLASS* e) {
    // Depends on main_gh, so it must come after mux_determine_main_gh_and_hh. A macrocell without
    // a main line is not counted.
    return e->main_gh != nullptr && e->main_gh->is_fed_by_io() != 0;
  });
}

void number_fitter_labs() {
  const bool differ = MUX_DEVICE_LABS_AND_SOFTWARE_LABS_DIFFER();
  // The fitter numbers its LABs from 2. Where the two numberings agree, fitter LAB 2 is index 0
  // and the last one is mux_number_of_labs + 1; elsewhere the device description gives the index.
  for (int l = 2; l <= mux_number_of_labs + 1; ++l) {
    const int lab = differ ? mux_physical_lab_of_fitter_lab(l) : l - 2;
    MUX_CHECK(lab >= 0, "muxdev.C");
    MUX_CHECK(lab < mux_number_of_labs, "muxdev.C");
    mux_lab_info[lab].fitter_lab = l;
  }
}

MUXS_LAB_INFO* lab_of_fitter_lab(int fitter_lab) {
  // Plain subtraction holds only on devices where both numberings agree; link_chain_labs checks
  // that before it calls.
  const int lab = fitter_lab - 2;
  MUX_CHECK(lab >= 0, "muxdev.C");
  MUX_CHECK(lab < mux_number_of_labs, "muxdev.C");
  return &mux_lab_info[lab];
}

// Links LABs whose macrocells lend to or borrow from each other across a LAB border. If a cell in
// fitter LAB 5 has its lender in LAB 4, the entry at index 3 gets the entry at index 2 as its
// lender.
void link_chain_labs() {
  if (mux_ddf == nullptr) return;
  const int vpins = mux_ddf->hdr.VPNum;
  for (int v = 1; v <= vpins; ++v) {
    const ddf_vp& p = mux_ddf->vp[v];
    if (!(p.mask & GE_VP_LCELL)) continue;
    const int neighbours[2] = {p.lender_vpin, p.borrower_vpin};
    for (int k = 0; k < 2; ++k) {
      const int n = neighbours[k];
      // Numbers outside 1 to VPNum name no virtual pin, so they stand for no neighbour. A
      // neighbour in the same LAB needs no link.
      if (n < 1 || n > vpins || mux_ddf->vp[n].lab == p.lab) continue;
      MUX_CHECK(!MUX_DEVICE_LABS_AND_SOFTWARE_LABS_DIFFER(), "muxdev.C");
      MUXS_LAB_INFO* other = lab_of_fitter_lab(mux_ddf->vp[n].lab);
      (k == 0 ? lab_of_fitter_lab(p.lab)->lender : lab_of_fitter_lab(p.lab)->borrower) = other;
    }
  }
}

void mux_init_info_structures() {
  // Each LAB gets room for all its macrocells. The arrays for rows and columns below are sized by
  // the I/O elements per row and column, which mux_store_fixed_io_cells uses as its limits.
  for (int i = 0; i < mux_number_of_labs; ++i) {
    mux_lab_info[i].lab = i;
    mux_lab_info[i].cells = device_array<MUX_CELL_CLASS*>(mux_mcells_per_lab);
  }
  for (int r = 0; r < mux_number_of_rows; ++r) {
    mux_row_info[r].row = r;
    mux_row_info[r].fixed_io_cells = device_array<MUX_CELL_CLASS*>(mux_device_info.get_hio_per_row());
  }
  const bool halves = MUX_DEVICE_HAS_TWO_HALVES();
  for (int c = 0; c < mux_number_of_columns; ++c) {
    MUXS_COLUMN_INFO& info = mux_column_info[c];
    info.column = c;
    info.fixed_io_cells = device_array<MUX_CELL_CLASS*>(mux_device_info.get_vio_per_column());
  }
  // Partners exist only on devices with two halves; on others this loop doesn't run, because
  // partner would fail its first check.
  for (int c = 0; c < mux_number_of_columns && halves; ++c) {
    MUXS_COLUMN_INFO& info = mux_column_info[c];
    info.hh_partner = mux_get_column_info_hh_partner(&info);
    info.gh_partner = mux_get_column_info_gh_partner(&info);
    // c ^ 1 pairs columns 0 and 1, 2 and 3, and so on. With an odd number of columns the last one
    // has no neighbour: of 5 columns, column 4 would pair with 5 and gets null.
    info.neighbor = (c ^ 1) < mux_number_of_columns ? &mux_column_info[c ^ 1] : nullptr;
  }
  mux_reduce_weave_secondary_loading = mux_cfg_variable_is_on("REDUCE_SECONDARY_LOADING_WEAVE", "OFF");
  if (mux_reduce_weave_secondary_loading && halves)
    for (int c = 0; c < mux_number_of_columns && c < 36; ++c) {
      mux_column_info[c].gh_loading_limit = kLoadingLimits[c][0];
      mux_column_info[c].hh_loading_limit = kLoadingLimits[c][1];
    }
  number_fitter_labs();
  mux_count_same_row_io_for_labs();
  mux_count_input_gh_for_labs();
  link_chain_labs();
}

}  // namespace

// Without device data the mask is 0, and the tests below then all answer false.
std::uint32_t mux_part_mask() { return mux_ddf != nullptr ? mux_ddf->hdr.flags : 0; }
bool MUX_DEVICE_HAS_TWO_HALVES() { return (mux_part_mask() & 0x04000000u) != 0; }
bool MUX_DEVICE_LABS_AND_SOFTWARE_LABS_DIFFER() { return (mux_part_mask() & 0x52000000u) != 0; }
bool mux_device_ignores_2x2_muxes() {
  // The mask test has to stay first: a bit can only be set when mux_ddf exists, so it guards the
  // access to hdr.
  return (mux_part_mask() & 0x42000000u) != 0 && mux_ddf->hdr.TotalMC >= 128 && mux_ignore_2x2_muxes;
}

MUXS_COLUMN_INFO* mux_get_column_info_hh_partner(MUXS_COLUMN_INFO* column_info) { return partner(column_info, true); }
MUXS_COLUMN_INFO* mux_get_column_info_gh_partner(MUXS_COLUMN_INFO* column_info) { return partner(column_info, false); }

// Searches depth first through swap elements and row lines for a row I/O element in the given row.
// One in another row is skipped and the search goes on. The recursion ends because
// check_line_cycles has shown that these lines form no cycle.
int mux_feeds_same_row_io(const MUX_ROUTING_ELEMENT_CLASS* element, int row) {
  for (MUX_ROUTING_ELEMENT_CLASS* d : element->dests) {
    if (d->is_type(DB_MT_HIO)) {
      if (d->row == row) return 1;
    } else if (d->is_type(DB_MT_MCELL_SWAP) || d->is_type(DB_MT_GH) || d->is_type(DB_MT_HHL) ||
               d->is_type(DB_MT_HHR)) {
      if (mux_feeds_same_row_io(d, row)) return 1;
    }
  }
  return 0;
}

// Gives each virtual pin's number to the element it stands for. The three kinds are tested
// separately, so a record with several bits set marks an element of each kind.
void mux_map_virtual_pins() {
  if (mux_ddf == nullptr) return;
  for (int v = 1; v <= mux_ddf->hdr.VPNum; ++v) {
    const std::uint32_t mask = mux_ddf->vp[v].mask;
    if (mask & GE_VP_LCELL) mux_find_mcell(v)->set_vpin(v);
    if (mask & GE_VP_INPUT) mux_find_io(v)->set_vpin(v);
    if (mask & GE_VP_ECELL) mux_find_ram_bit(v)->set_vpin(v);
  }
}

// Macrocells, RAM bits and I/O elements hold virtual pins.  Which elements
// those are is their type's, so the walk goes through those types' tables
// only and passes over the wires.
void mux_clear_virtual_pins() {
  MUX_CHECK(mux_element_type_list != NULL, "muxlist.h");
  for (int t = 0; t < mux_element_type_list->size(); ++t) {
    const MUX_ELEMENT_TYPE_CLASS* type = mux_element_type_list->array[t];
    if (type->type != DB_MT_MCELL && type->type != DB_MT_RAM_BIT && !type->is_io()) continue;
    mux_for_each_element_of_type(type, [](MUX_ROUTING_ELEMENT_CLASS* e) { e->vpin = MUX_NULL_VPIN; });
  }
}

// Creates only what isn't there yet, so it can be called at the start of each device load.
void mux_init_banks() {
  if (mux_undo_stack == nullptr) mux_undo_stack = new MUX_UNDO_STACK_CLASS(3000);
  if (mux_undo_stack_bank == nullptr) mux_undo_stack_bank = new MUX_UNDO_STACK_BANK_CLASS();
  if (mux_cell_list_bank == nullptr) mux_cell_list_bank = new MUX_CELL_LIST_BANK_CLASS();
  if (mux_routing_element_queue_bank == nullptr) mux_routing_element_queue_bank = new MUX_ROUTING_ELEMENT_QUEUE_BANK_CLASS();
  if (mux_routing_element_list_bank == nullptr) mux_routing_element_list_bank = new MUX_ROUTING_ELEMENT_LIST_BANK_CLASS();
}

// Resets each pointer as well, which lets mux_init_banks make the banks anew.
void mux_delete_banks() {
  delete mux_undo_stack;
  mux_undo_stack = nullptr;
  delete mux_undo_stack_bank;
  mux_undo_stack_bank = nullptr;
  delete mux_cell_list_bank;
  mux_cell_list_bank = nullptr;
  delete mux_routing_element_queue_bank;
  mux_routing_element_queue_bank = nullptr;
  delete mux_routing_element_list_bank;
  mux_routing_element_list_bank = nullptr;
}

void mux_build_model_from_maf() {
  // Comes first, since the counts and tables below are sized from this data.
  check_maf_limits(mux_maf_info);
  mux_number_of_rows = mux_maf_info.rows;
  mux_number_of_columns = mux_maf_info.columns;
  // LABs fill the grid row by row, which is why a LAB number splits into row and column by
  // division.
  mux_number_of_labs = mux_number_of_rows * mux_number_of_columns;
  mux_process_maf_element_types();
  mux_alloc_info_structures();
  for (int c = 0; c < mux_number_of_columns; ++c) {
    // The sections are stored twice, once for the router's own columns and once for the old-format
    // tables. mux_alloc_info_structures must have run by now.
    mux_column_info[c].section = mux_maf_info.column_sections[c];
    mux_old_device_data.column_sections[c] = mux_maf_info.column_sections[c];
  }
  mux_process_maf_routing_elements();
  mux_connect_routing_elements();
  // Stands between making the connections and the first code that follows lines; moved later, a
  // cycle in the data could hang the build.
  check_line_cycles();
  mux_determine_main_gh_and_hh();
  mux_process_maf_peripheral_signal_mappings();
  // Runs last among the build steps because its counts per LAB use the connections and the main
  // lines.
  mux_init_info_structures();
  mdp_AdvanceClock();
}

void mux_read_maf(const char* part_name) {
  MUX_TIME_ELAPSED_CLASS time;
  time.begin();
  const int read = ge_open_maf(&mux_maf_info, part_name, 1, 0);
  // Recorded before the result is looked at, so memory taken by a failed read is counted as well.
  mux_mem_info.record_alloc(mux_maf_info.pool.alloc_bytes, mux_maf_info.pool.alloc_calls);
  if (!read) {
    // The message names the data's own part name if there is one, else the name the caller gave.
    const char* maf = ge_maf_part_name(part_name);
    mux_fatal_error(MUX_F_MAF, maf != nullptr ? maf : part_name);
  }
  time.end();
  mux_debug_message("MAF:  %d rows, %d columns, %d types, %d elements -- %s", mux_maf_info.rows,
                    mux_maf_info.columns, mux_maf_info.num_element_types, mux_maf_info.num_elements,
                    time.get_time_string());
  mdp_AdvanceClock();
  mux_build_model_from_maf();
}

namespace {

// The steps after the data is read: virtual pins, reach, old-format tables.
void finish_device(const MUX_MEMORY_INFO_CLASS& before) {
  // Both ways of loading end here. The snapshot passed in was taken before the read, so the report
  // covers the memory of this device.
  mux_map_virtual_pins();
  MUX_ROUTING_ELEMENT_CLASS::determine_potential_destinations();
  mux_report_memory("new device info", before);
  mux_create_old_device_info();
  mux_update_old_device_info();
}

void start_device(const char* maf_name) {
  // Any one of the three shows that something is loaded. The pool is asked too, because a read
  // that stopped early may have left memory without having built an element type.
  if (mux_loaded_device[0] != '\0' || mux_element_type_list != nullptr || mux_maf_info.pool.alloc_calls > 0)
    mux_free_device_info();
  // Remembered for the comparison in mux_create_device. A name longer than 32 characters is cut to
  // fit.
  std::snprintf(mux_loaded_device, sizeof mux_loaded_device, "%s", maf_name);
  mux_init_banks();
}

}  // namespace

void mux_create_device(const char* part_name, int force) {
  MUX_CHECK(part_name != NULL && part_name[0] != '\0', "muxdev.C");
  const char* maf_name = ge_maf_part_name(part_name);
  MUX_CHECK(maf_name != NULL, "muxdev.C");
  // If the same device is already loaded, ignoring case, the model is kept and only the virtual
  // pins are renewed. They are cleared first, so that no element keeps a number from before. A
  // non-zero force rebuilds everything.
  if (!force && strcasecmp(maf_name, mux_loaded_device) == 0) {
    mux_clear_virtual_pins();
    mux_map_virtual_pins();
    return;
  }
  start_device(maf_name);
  // Taken after start_device has freed the earlier model, so the difference shows the new device
  // alone.
  const MUX_MEMORY_INFO_CLASS before = mux_mem_info;
  mux_read_maf(part_name);
  finish_device(before);
}

// Builds the device from data already in memory. Unlike mux_create_device it doesn't compare
// names, so a call with the same name still rebuilds.
void mux_create_device_from_data(const char* maf_name, const std::uint8_t* data, std::size_t size) {
  start_device(maf_name);
  const MUX_MEMORY_INFO_CLASS before = mux_mem_info;
  const std::uint32_t failure = ge_parse_maf(&mux_maf_info, data, size, 1, 0);
  mux_mem_info.record_alloc(mux_maf_info.pool.alloc_bytes, mux_maf_info.pool.alloc_calls);
  // Here a non-zero value means failure, while ge_open_maf in mux_read_maf returns zero for it.
  if (failure != 0) mux_fatal_error(MUX_F_MAF, maf_name);
  mux_build_model_from_maf();
  finish_device(before);
}
