// Routing delay functions of the row/column families: the table indexed by
// the kinds of a routing element and of the element after it, which the
// interconnect tracer adds hop by hop along a fitted path, and its entries:
// fixed hop delays from the source part's timing model, the Loom row-line
// and fast-input load models and the Basalt skew-table models.  The Weave
// line models are the table's diagonal for Weave lines (sn_lines.cpp).

#include <cstdlib>

#include "genlib/ge_pinclass.h"
#include "simnet/sn_internal.h"

namespace {

using routing_function = std::int32_t (*)(sn_route_context* context);

// There is one table for the run, filled for a single device family. After
// sn_init_routing_delay_function_table no entry is null: a pair has a delay function, the
// zero-delay function or sn_illegal_routing_connection, so callers need no null test.
routing_function routing_delay_functions[SN_MUX_KINDS][SN_MUX_COLUMNS];

const sn_resource_entry& entry(int resource) { return sn_resource[static_cast<std::size_t>(resource)]; }

const db_mux_element* element(std::int32_t id) { return db_rec<db_mux_element>(id); }

// An id of 0 or below means no element and gives SN_MT_NONE, so callers can ask without testing
// the id first.
int kind_of(std::int32_t id) { return id > 0 ? element(id)->info_type : SN_MT_NONE; }

std::int32_t model_word(const sn_route_context* c, int word) { return sn_tm(c->source, word); }

// Sets the function of every listed (row, column) pair.
void set(std::initializer_list<std::pair<int, int>> pairs, routing_function f) {
  // A later call overwrites an earlier one for the same pair, which is how the family tables
  // replace the defaults on the diagonal.
  for (auto [row, column] : pairs) routing_delay_functions[row][column] = f;
}

// The line's own load delay sits on the GH to GH entry, apart from the fixed delays for getting on
// and off the line. A path from a macrocell over a row line to a PIA thus draws on three entries:
// TQGH, the load model and TGHLL.
void fill_loom() {
  set({{SN_MT_FINP, SN_MT_FINPGH}}, sn_add_routing_delay_bme_fast_input);
  set({{SN_MT_GH, SN_MT_GH}}, sn_add_routing_delay_bme_gh);
  set({{SN_MT_MCELL, SN_MT_GH}}, sn_add_routing_delay_mcell_to_gh);
  set({{SN_MT_MCELL, SN_MT_GV}}, sn_add_routing_delay_mcell_to_gv);
  set({{SN_MT_VIO, SN_MT_GV}}, sn_add_routing_delay_vio_to_gv);
  set({{SN_MT_HIO, SN_MT_GH}}, sn_add_routing_delay_hio_to_gh);
  set({{SN_MT_GV, SN_MT_GH}}, sn_add_routing_delay_gv_to_gh);
  set({{SN_MT_GH, SN_MT_PIA}, {SN_MT_FINPGH, SN_MT_PIA}}, sn_add_routing_delay_gh_to_pia);
  set({{SN_MT_GH, SN_MT_HIO}, {SN_MT_GV, SN_MT_VIO}, {SN_MT_GH, SN_MT_PCLK}, {SN_MT_GH, SN_MT_PCLR},
       {SN_MT_GH, SN_MT_POE}, {SN_MT_FINPGH, SN_MT_PCLK}, {SN_MT_FINPGH, SN_MT_PCLR}, {SN_MT_FINPGH, SN_MT_POE}},
      sn_add_routing_delay_no_delay);
}

// The GH diagonal keeps its zero delay here, because the functions for entering a row or column
// line already add the distance and fan-out part. Putting a line model on the diagonal as well
// would count the line twice.
void fill_basalt() {
  set({{SN_MT_MCELL, SN_MT_GH}}, sn_add_routing_delay_bmg_mcell_to_gh);
  set({{SN_MT_MCELL, SN_MT_GV}}, sn_add_routing_delay_bmg_mcell_to_gv);
  set({{SN_MT_VIO, SN_MT_GV}}, sn_add_routing_delay_bmg_vio_to_gv);
  set({{SN_MT_HIO, SN_MT_GH}}, sn_add_routing_delay_bmg_hio_to_gh);
  set({{SN_MT_GV, SN_MT_GH}}, sn_add_routing_delay_bmg_gv_to_gh);
  set({{SN_MT_FINP, SN_MT_GH}}, sn_add_routing_delay_bmg_gh);
  set({{SN_MT_GH, SN_MT_PIA}}, sn_add_routing_delay_gh_to_pia);
  set({{SN_MT_GH, SN_MT_HIO}, {SN_MT_GV, SN_MT_VIO}, {SN_MT_GH, SN_MT_PCLK}, {SN_MT_GH, SN_MT_PCLR},
       {SN_MT_GH, SN_MT_POE}, {SN_MT_FINP, SN_MT_PCLK}, {SN_MT_FINP, SN_MT_PCLR}, {SN_MT_FINP, SN_MT_POE}},
      sn_add_routing_delay_no_delay);
}

// The hop from MCELL to MCSWAP is free and the fixed delay is charged on the hop that leaves
// MCSWAP, while the other two families charge it on MCELL directly. The diagonal entries for lines
// replace the zero-delay default set just before this runs.
void fill_weave() {
  set({{SN_MT_MCSWAP, SN_MT_GH}, {SN_MT_RAMBIT, SN_MT_GH}}, sn_add_routing_delay_mcell_to_gh);
  set({{SN_MT_MCSWAP, SN_MT_HHL}, {SN_MT_MCSWAP, SN_MT_HHR}}, sn_add_routing_delay_mcell_to_hh);
  set({{SN_MT_MCSWAP, SN_MT_GV}, {SN_MT_RAMBIT, SN_MT_RAMGV}}, sn_add_routing_delay_mcell_to_gv);
  set({{SN_MT_HIO, SN_MT_GH}}, sn_add_routing_delay_hio_to_gh);
  set({{SN_MT_VIO, SN_MT_GV}}, sn_add_routing_delay_vio_to_gv);
  // Full and half row lines share the TGHLL delay for entering a PIA or a RAM PIA.
  for (int line : {SN_MT_GH, SN_MT_HHL, SN_MT_HHR})
    set({{line, SN_MT_PIA}, {line, SN_MT_RAMPIA}}, sn_add_routing_delay_gh_to_pia);
  set({{SN_MT_GV, SN_MT_GH}, {SN_MT_GV, SN_MT_HHL}, {SN_MT_GV, SN_MT_HHR}, {SN_MT_RAMGV, SN_MT_GH}},
      sn_add_routing_delay_gv_to_gh);
  set({{SN_MT_GH, SN_MT_GH}, {SN_MT_HHL, SN_MT_HHL}, {SN_MT_HHR, SN_MT_HHR}}, sn_ll_gh_or_hh);
  set({{SN_MT_GV, SN_MT_GV}, {SN_MT_RAMGV, SN_MT_RAMGV}}, sn_ll_gv_or_ram_gv);
  set({{SN_MT_FINPGH, SN_MT_FINPGH}, {SN_MT_DCLKGH, SN_MT_DCLKGH}}, sn_ll_fast_line);
  set({{SN_MT_PCLK, SN_MT_PCLK}, {SN_MT_PCLR, SN_MT_PCLR}, {SN_MT_POE, SN_MT_POE}, {SN_MT_PCE, SN_MT_PCE}},
      sn_ll_pbus);
  set({{SN_MT_MCELL, SN_MT_MCSWAP},
       {SN_MT_GH, SN_MT_HIO}, {SN_MT_GH, SN_MT_GV}, {SN_MT_GH, SN_MT_POE}, {SN_MT_GH, SN_MT_PCE},
       {SN_MT_GH, SN_MT_SPOE}, {SN_MT_GH, SN_MT_SPCE},
       {SN_MT_FINPGH, SN_MT_PIA}, {SN_MT_FINPGH, SN_MT_RAMPIA}, {SN_MT_FINPGH, SN_MT_POE}, {SN_MT_FINPGH, SN_MT_PCE},
       {SN_MT_DCLKGH, SN_MT_PIA}, {SN_MT_DCLKGH, SN_MT_RAMPIA},
       {SN_MT_HHL, SN_MT_HIO}, {SN_MT_HHR, SN_MT_HIO},
       {SN_MT_GV, SN_MT_VIO}, {SN_MT_GV, SN_MT_SPOE}, {SN_MT_GV, SN_MT_SPCE},
       {SN_MT_PCE, SN_MT_FINPBUF},
       {SN_MT_FINP, SN_MT_PCLK}, {SN_MT_FINP, SN_MT_DCLKGH}, {SN_MT_FINP, SN_MT_FINPBUF},
       {SN_MT_FINPBUF, SN_MT_FINPGH}},
      sn_add_routing_delay_no_delay);
}

// The Basalt distance of a hop: clamped at most to one past the table's end.
int skew_distance(int d, int most, const char* what) {
  // Tables hold entries 0 to most. With most = 10, distance 10 is used as it is, 11 becomes 10,
  // and 12 reports an internal error and gives -1. Callers must test for that before using the
  // result as an index.
  if (d - 1 > most) {
    sn_internal_error(SN_I_TEXT, what);
    return -1;
  }
  return d == most + 1 ? most : d;
}

std::int32_t skew_delay(const std::vector<std::int32_t*>& base, const std::vector<std::int32_t*>& gradient,
                        int part, int d, std::int32_t fanout, std::int32_t scale) {
  // Base plus gradient times fan-out, divided by the scale and rounded up. With base 250, gradient
  // 30, fan-out 3 and scale 100 this is (250 + 90 + 99) / 100 = 4, where plain division of 340
  // would give 3.
  const std::int32_t b = base[static_cast<std::size_t>(part)][d], g = gradient[static_cast<std::size_t>(part)][d];
  return (b + g * fanout + scale - 1) / scale;
}

// The fan-out of the hop's line: the entries of the element after E.
std::int32_t line_fanout(const sn_route_context* c) {
  // Without a current element the fan-out counts as 1, so the gradient is still applied once.
  return c->element == 0 ? 1 : element(c->previous_element)->count;
}

bool top_side(int resource) { return sn_pin_side(entry(resource).rdf_id, sn_ddf_of(resource)) == 1; }

}  // namespace

sn_routing_delay_hook sn_routing_delay_for_tests = nullptr;

// The order of the three steps matters. All pairs start as illegal, then same-kind pairs and the
// END column become free, and the family's own entries go on top. Run later, the second step would
// wipe out line models on the diagonal.
void sn_init_routing_delay_function_table() {
  for (auto& row : routing_delay_functions)
    for (auto& f : row) f = sn_illegal_routing_connection;
  for (int k = 0; k < SN_MUX_KINDS; ++k)
    routing_delay_functions[k][k] = routing_delay_functions[k][SN_MT_END] = sn_add_routing_delay_no_delay;
  // Without a device description the table keeps just these defaults, and a hop between two
  // different kinds is reported as illegal.
  if (sn_ddf.empty() || sn_ddf[0] == nullptr) return;
  // The first part's flags choose the family for the whole run, so its description must have been
  // read before; sn_begin calls sn_open_ddf first for this reason.
  const std::uint32_t mask = sn_ddf[0]->hdr.flags;
  if (mask & DDFPM_LOOM)
    fill_loom();
  else if (mask & DDFPM_BASALT)
    fill_basalt();
  else if (mask & DDFPM_WEAVE)
    fill_weave();
}

// The test hook takes over before any range check. Otherwise a kind outside the table, or the
// column SN_MUX_KINDS, is treated like an illegal pair: an error and a delay of 0. The second
// index is the same one that sn_routing_connection_is_legal calls next_type.
std::int32_t sn_routing_delay_function(int type, int previous_type, sn_route_context* context) {
  if (sn_routing_delay_for_tests != nullptr) return sn_routing_delay_for_tests(type, previous_type, context);
  if (type < 0 || type >= SN_MUX_KINDS || previous_type < 0 || previous_type >= SN_MUX_COLUMNS ||
      previous_type == SN_MUX_KINDS)
    return sn_illegal_routing_connection(context);
  return routing_delay_functions[type][previous_type](context);
}

// Asks the table without calling the entry, so an illegal pair gives false and no error message.
// The range test must match the one in sn_routing_delay_function, or the two would disagree about
// the same pair.
bool sn_routing_connection_is_legal(int type, int next_type) {
  if (type < 0 || type >= SN_MUX_KINDS || next_type < 0 || next_type >= SN_MUX_COLUMNS || next_type == SN_MUX_KINDS)
    return false;
  return routing_delay_functions[type][next_type] != sn_illegal_routing_connection;
}

// --- Fixed hop delays ---------------------------------------------------------------------------

std::int32_t sn_illegal_routing_connection(sn_route_context* context) {
  // The error is the only sign of trouble, since the 0 returned looks the same as the delay of a
  // free hop.
  sn_internal_error(SN_I_NO_PATH, sn_call_string("Illegal routing structure detected with mux %d\n", context->element));
  return 0;
}

std::int32_t sn_add_routing_delay_no_delay(sn_route_context*) { return 0; }
std::int32_t sn_add_routing_delay_mcell_to_gh(sn_route_context* c) { return model_word(c, SN_W(TQGH)); }
std::int32_t sn_add_routing_delay_mcell_to_hh(sn_route_context* c) { return model_word(c, SN_W(TQHH)); }
std::int32_t sn_add_routing_delay_mcell_to_gv(sn_route_context* c) { return model_word(c, SN_W(TQGV)); }
std::int32_t sn_add_routing_delay_vio_to_gv(sn_route_context* c) { return model_word(c, SN_W(TIOGV)); }
std::int32_t sn_add_routing_delay_hio_to_gh(sn_route_context* c) { return model_word(c, SN_W(TIOGH)); }
std::int32_t sn_add_routing_delay_gv_to_gh(sn_route_context* c) { return model_word(c, SN_W(TGVGH)); }
std::int32_t sn_add_routing_delay_gh_to_pia(sn_route_context* c) { return model_word(c, SN_W(TGHLL)); }
std::int32_t sn_add_routing_delay_gv_to_pia(sn_route_context* c) { return model_word(c, SN_W(TGVLL)); }

// The fixed delay for entering the line plus the line's distance and fan-out part. If the second
// part reports an error it returns 0, and the fixed delay still counts.
std::int32_t sn_add_routing_delay_bmg_mcell_to_gh(sn_route_context* c) {
  return model_word(c, SN_W(TQGH)) + sn_add_routing_delay_bmg_gh(c);
}
std::int32_t sn_add_routing_delay_bmg_hio_to_gh(sn_route_context* c) {
  return model_word(c, SN_W(TIOGH)) + sn_add_routing_delay_bmg_gh(c);
}
std::int32_t sn_add_routing_delay_bmg_gv_to_gh(sn_route_context* c) {
  return model_word(c, SN_W(TGVGH)) + sn_add_routing_delay_bmg_gh(c);
}
std::int32_t sn_add_routing_delay_bmg_mcell_to_gv(sn_route_context* c) {
  return model_word(c, SN_W(TQGV)) + sn_add_routing_delay_bmg_gv(c);
}
std::int32_t sn_add_routing_delay_bmg_vio_to_gv(sn_route_context* c) {
  return model_word(c, SN_W(TIOGV)) + sn_add_routing_delay_bmg_gv(c);
}

// --- Loom ---------------------------------------------------------------------------------------------

// The row line's own delay: each column's segment by the loads the LABs of
// the row record for the signal, weighted fully between the source and the
// destination columns and by TSCALE outside (the other way round for the
// far sum, which a control target may take when it is smaller).
std::int32_t sn_add_routing_delay_bme_gh(sn_route_context* c) {
  const int part = entry(c->source).part_index;
  const std::int32_t s = entry(c->source).rdf_id;
  const int n = sn_ddf_of(c->source)->aux_hdr.columns, r = element(c->element)->info_row;
  // For a control target the destination column is -1, so the range tested below becomes column 0
  // up to the source column. The near sum then weights that side of the line fully and the far sum
  // the other side.
  const int c_src = sn_get_column(c->source), c_dst = c->target != 0 ? -1 : sn_get_column(c->destination);
  const auto cu = static_cast<std::uint32_t>(model_word(c, SN_W(TCU))), con = static_cast<std::uint32_t>(model_word(c, SN_W(TCON)));
  const auto off = static_cast<std::uint32_t>(model_word(c, SN_W(TCOFF))), scale = static_cast<std::uint32_t>(model_word(c, SN_W(TSCALE)));
  // Without LAB records each column counts as unloaded and gets TCOFF.
  const sn_bme_lab* labs = sn_bme_labs.empty() ? nullptr : sn_bme_labs[static_cast<std::size_t>(part)];
  std::uint32_t near = 0, far = 0;
  for (int col = 0; col < n; ++col) {
    std::uint32_t load = 0;
    if (labs != nullptr) {
      const sn_bme_lab& lab = labs[r * n + col];
      const int in = sn_bme_lab_input_index(&lab, s);
      // The index alone is not taken as a match: the slot must also hold this signal. Its second
      // word is the number of loads, so 2 loads with TCU 500 give 1000.
      if (in >= 0 && lab.input[in][0] == s) load = static_cast<std::uint32_t>(lab.input[in][1]) * cu;
      // A control use of the signal adds one TCU for the LAB, however many control entries match,
      // because the search ends at the first.
      for (const auto& control : lab.control)
        if (control[0] == s && control[1] == 0) {
          load += cu;
          break;
        }
    }
    load = load == 0 ? off : load + con;
    // Two tests are needed because the destination can lie on either side of the source; both end
    // columns count as inside.
    const bool inside = (col >= c_src && col <= c_dst) || (col >= c_dst && col <= c_src);
    // Four columns, source 1, destination 2, TSCALE 50: with a load of 1200 in column 2 and 100 in
    // the others, near is 100 * (100 + 1200) + 50 * (100 + 100) = 140000, which gives a delay of
    // 14 after the division by 10000. The far sum swaps the weights and comes to 85000.
    near += (inside ? 100u : scale) * load;
    far += (inside ? scale : 100u) * load;
  }
  if (c->target != 0 && far < near) near = far;
  // From a dedicated input the row line adds nothing, whatever the sums above came to. The
  // division drops the remainder, unlike the Basalt functions, which round up.
  return c->from_dedicated_input ? 0 : static_cast<std::int32_t>(near / 10000u);
}

// Passes on whether the path ends at a control target as a plain flag; the model itself is in
// sn_bme_fast_input_delay.
std::int32_t sn_add_routing_delay_bme_fast_input(sn_route_context* c) {
  return sn_bme_fast_input_delay(c->source, c->destination, c->previous_element, c->target != 0);
}

// --- Basalt ----------------------------------------------------------------------------------------

std::int32_t sn_add_routing_delay_bmg_gh(sn_route_context* c) {
  const int part = entry(c->source).part_index;
  const ddf* d = sn_ddf_of(c->source);
  const int n = d->aux_hdr.columns;
  const std::int32_t scale = model_word(c, SN_W(TSCALE));
  const int c_src = sn_get_column(c->source);
  int c_dst = sn_get_column(c->destination);
  const std::int32_t dst_mux = sn_cell_element(entry(c->destination).rdf_id);
  if (dst_mux == 0) {
    sn_internal_error(SN_I_TEXT, sn_call_string("No mux for DBT ID:%d", entry(c->destination).rdf_id));
    return 0;
  }
  const int dst_kind = kind_of(dst_mux);
  // For an I/O destination, a line that feeds a peripheral control signal is measured to the edge
  // of the device and not to the pin's column. With 10 columns, column 7 becomes 10 and column 3
  // becomes -1; for the middle column 5 the mux index decides the side.
  if ((dst_kind == SN_MT_HIO || dst_kind == SN_MT_VIO) && c_dst >= 0 && c_dst < n) {
    const db_mux_element* line = element(c->previous_element);
    for (std::int32_t k = 0; k < line->count; ++k) {
      const int fed = kind_of(db_tail<std::int32_t>(line)[k]);
      if (fed != SN_MT_PCLK && fed != SN_MT_PCE && fed != SN_MT_PCLR && fed != SN_MT_POE) continue;
      if (c_dst != n / 2)
        c_dst = c_dst > n / 2 ? n : -1;
      else
        c_dst = element(sn_rdf(c->destination)->mux)->info_index >= 10 ? n : -1;
      // One control among the line's entries is enough to settle the column.
      break;
    }
  }
  // A source in column 0 to n - 1 is at most n away from either edge, which is the last entry of
  // the table.
  const int d_cols = skew_distance(std::abs(c_dst - c_src), n, "GH Distance exceeds max by more than 1");
  if (d_cols < 0) return 0;
  const int kind = kind_of(c->element);
  // A signal that comes from a column line uses the same tables as one that comes straight from a
  // macrocell.
  if (kind == SN_MT_MCELL || kind == SN_MT_GV)
    return skew_delay(sn_skew_gh_from_lc_base, sn_skew_gh_from_lc_gradient, part, d_cols, line_fanout(c), scale);
  if (kind == SN_MT_HIO || kind == SN_MT_FINP)
    return skew_delay(sn_skew_gh_from_io_base, sn_skew_gh_from_io_gradient, part, d_cols, line_fanout(c), scale);
  // The rounding formula with an empty sum, which is 0 for a positive scale: other kinds have no
  // skew table and add nothing here.
  return (scale - 1) / scale;
}

// The column-line counterpart of the function above, with distances in rows. The end of the hop
// comes from the parent element and not from the destination's row, because the signal may leave
// the column line in another row.
std::int32_t sn_add_routing_delay_bmg_gv(sn_route_context* c) {
  const int part = entry(c->source).part_index;
  const int rows = sn_ddf_of(c->source)->aux_hdr.rows;
  const std::int32_t scale = model_word(c, SN_W(TSCALE));
  int r_src = sn_get_row(c->source);
  // A source without a row is placed just outside the array, at -1 for the top side and at the row
  // count for any other side.
  if (r_src == -1) r_src = top_side(c->source) ? -1 : rows;
  const int r_dst = kind_of(c->parent) == SN_MT_VIO ? (top_side(c->destination) ? -1 : rows)
                                                     : element(c->parent)->info_row;
  // With 8 rows, a path from a top pin at -1 to a bottom pin at 8 has distance 9, one more than
  // the table holds; skew_distance takes the entry for 8 in this case.
  const int d_rows = skew_distance(std::abs(r_dst - r_src), rows, "GV Distance exceeds max by more than 1");
  if (d_rows < 0) return 0;
  const int kind = kind_of(c->element);
  if (kind == SN_MT_MCELL)
    return skew_delay(sn_skew_gv_from_lc_base, sn_skew_gv_from_lc_gradient, part, d_rows, line_fanout(c), scale);
  if (kind == SN_MT_VIO)
    return skew_delay(sn_skew_gv_from_io_base, sn_skew_gv_from_io_gradient, part, d_rows, line_fanout(c), scale);
  return (scale - 1) / scale;
}
