// The guide's timing netlist: one cell per logic-cell record with typed
// ports, the connections resolved through the database, the timing
// requirements of pins and registers, each part's delay templates and path
// masks from the delay services, and the routing delay of every connection
// estimated from the placement reached so far.

#include <algorithm>
#include <cstring>

#include "cmpw/cmp_options.h"
#include "database/db.h"
#include "errhand/eh.h"
#include "genlib/ge_ddf.h"
#include "tpr/tpr_internal.h"

namespace {

constexpr std::int32_t kReserved = 24;  // ids below are constants and reserved records
constexpr std::uint32_t kCarryIn = 1u << 23, kDrivesCascade = 1u << 21, kBidirInput = 1u << 2, kExcluded = 1u << 25;

// Does no checking: the id must already be known to name an RDF, as after is_rdf or link.
const db_rdf* rdf_rec(std::int32_t id) { return db_rec<db_rdf>(id); }
// The tests run in this order because db_ptr is only asked about an id that has passed the
// validity check.
bool is_rdf(std::int32_t id) {
  return id >= kReserved && db_is_valid_record(id) && db_ptr(id)->type == DBRT_RDF;
}

// The first literal of an equation: its first product term's first factor.
std::int32_t first_literal(std::int32_t eq) {
  // Equation and term ids may carry a sign, which is dropped before the lookup. The literal itself
  // is returned with its sign, so callers strip it. A zero, reserved or wrongly typed id gives 0
  // at each stage.
  eq = DB_ABS(eq);
  if (eq < kReserved || !db_is_valid_record(eq) || db_ptr(eq)->type != DBRT_DB_EQUATION) return 0;
  const auto* e = db_rec<db_db_equation>(eq);
  if (e->count < 2) return 0;
  const std::int32_t pt = DB_ABS(db_tail<std::int32_t>(e)[0]);
  if (pt < kReserved || !db_is_valid_record(pt) || db_ptr(pt)->type != DBRT_PTERM) return 0;
  const auto* p = db_rec<db_pterm>(pt);
  return p->count >= 2 ? db_tail<std::int32_t>(p)[0] : 0;
}

// The RDF driving an equation, or 0.
std::int32_t driver_of(std::int32_t eq) {
  // Only the first literal is looked at, so an equation led by something other than an RDF counts
  // as having no driver.
  const std::int32_t s = DB_ABS(first_literal(eq));
  return is_rdf(s) ? s : 0;
}

// Drops the sign and turns anything that is not an RDF into 0, so that chain walks have one end
// value to test.
std::int32_t link(std::int32_t id) {
  id = DB_ABS(id);
  return is_rdf(id) ? id : 0;
}

// For a cell with the bidirectional-input mode and the input-pin bits 0x1 and 0x4, walks the
// pin_next chain to the first RDF with the output-pin bits 0x1 and 0x2. The walk ends at 0 or on
// coming back to its start; both give 0.
std::int32_t src_pin_rdf(std::int32_t rdf) {
  const db_rdf* r = rdf_rec(rdf);
  if (!((r->mode_bits & kBidirInput) && (r->rdf_bits & 0x1u) && (r->rdf_bits & 0x4u))) return 0;
  for (std::int32_t x = link(r->pin_next); x != 0 && x != rdf; x = link(rdf_rec(x)->pin_next))
    if ((rdf_rec(x)->rdf_bits & 0x1u) && (rdf_rec(x)->rdf_bits & 0x2u)) return x;
  return 0;
}

// Finds the RDF that drives one input port, or 0 when there is none. This is where port numbers
// meet record fields; tpr_build_netlist then maps the result to a cell.
std::int32_t rdf_iport(const tpr_cell* c, int iport) {
  const db_rdf* r = rdf_rec(c->rdf);
  if (tpr_is_ram(c)) {
    // Checked before source_eqs is indexed with the port number.
    if (iport >= TPR_RAM_IPORTS) {
      tpr_internal("tprinit", 592);
      return 0;
    }
    if (!db_is_valid_record(r->ram_rdf) || db_ptr(r->ram_rdf)->type != DBRT_RDF_RAM) return 0;
    return driver_of(db_rec<db_rdf_ram>(r->ram_rdf)->source_eqs[iport]);
  }
  // Indexed by port number from TPR_CLK to TPR_OE, so its order must follow the enum: TPR_ALD (4)
  // reads slot 7 and TPR_OE (5) reads slot 10.
  static const int kSlot[] = {2, 3, 4, 5, 7, 10};
  if (iport <= TPR_OE) return driver_of(r->input_eqs[kSlot[iport]]);
  // Carry and cascade come from the previous cell of the chain, the lender;
  // dual_carry_id names the cell's companion in its own pair, not its source.
  if (iport == TPR_CIN) return (r->mode_bits & kCarryIn) ? link(r->lender) : 0;
  // Carry is decided by this cell's own mode bit, but cascade by a bit of the lender.
  if (iport == TPR_CASC) {
    const std::int32_t l = link(r->lender);
    return l != 0 && (rdf_rec(l)->mode_bits & kDrivesCascade) ? l : 0;
  }
  if (iport == TPR_PIN) return src_pin_rdf(c->rdf);
  const std::int32_t l = link(r->lut_inputs[iport - TPR_A]);
  // A cell that names itself on input A is not connected to itself when one of these flag bits is
  // set. Without them the self-loop is kept.
  if (iport == TPR_A && l == c->rdf && (c->flags & (0x1u | 0x80000000u))) return 0;
  return l;
}

// Leaves src_cell, src_oport and global alone, so a reset does not undo the connections.
// allotted_slack becomes TPR_INF, which stays infinite under addition and which tpr_assign_cost
// prices at MIN_COST until a finite value is stored.
void clear_iport(tpr_iport& p) {
  p.visited = 0;
  p.est_RD = p.real_RD = 0;
  p.est_time = TPR_NEG_INF;
  p.req_time = p.clk_cycle_time = p.clk_short_time = TPR_INF;
  p.conn_weight = p.path_weight = p.path_weight_src = p.path_weight_dst = p.max_path_weight = 0;
  p.conn_slack = p.min_conn_slack = p.allotted_slack = TPR_INF;
  p.quota = p.cost = 0;
}

// Stores the defaults first, then lets the node's first assignment entry override them field by
// field; an empty text keeps its default. A missing node or assignment leaves the defaults
// standing.
void fill_spec(tpr_cell* c, int index, std::int32_t node, std::int32_t tpd, std::int32_t tsu, std::int32_t tco,
               std::int32_t tcycle) {
  tpr_spec& s = c->spec[index];
  // The struct's order is tpd, tco, tsu, while the parameters run tpd, tsu, tco. Keep the swap
  // when editing either.
  s = {tpd, tco, tsu, tcycle, 0};
  if (node == 0 || !db_is_valid_record(DB_ABS(node))) return;
  const std::int32_t a = db_rec<db_node>(DB_ABS(node))->Assign;
  if (a == 0 || !db_is_valid_record(a) || db_ptr(a)->type != DBRT_ASSIGN || db_rec<db_assign>(a)->cnt < 1) return;
  const auto* e = db_tail<db_assign_entry>(db_rec<db_assign>(a));
  s.tpd = tpr_string_to_time(e->Tpd, s.tpd);
  s.tco = tpr_string_to_time(e->Tco, s.tco);
  s.tsu = tpr_string_to_time(e->Tsu, s.tsu);
  // A frequency ends up as a cycle time: 50MHz is a period of 20 ns, stored as 200.
  s.tcycle = tpr_string_to_time(e->Fmax, s.tcycle);
  if (e->Cut) s.cut = 1;
}

const char* part_name(std::int32_t part) { return db_rec<db_part>(part)->part_name; }

}  // namespace

// Makes an empty cell for each RDF record and drops any earlier netlist. make_unique zeroes the
// cell, so its model is null and its kind is not RAM until later steps fill them in.
int tpr_new_struct() {
  tpr_rdf_cell.clear();
  tpr_cell_list.clear();
  tpr_models.clear();
  for (std::int32_t id = db_find_next_record(0, DBRT_RDF); id != 0; id = db_find_next_record(id, DBRT_RDF)) {
    auto c = std::make_unique<tpr_cell>();
    // cell_id is the cell's index in tpr_cell_list. Lookups throughout the guide rely on this, so
    // the list must not be reordered or have cells removed.
    c->cell_id = static_cast<std::int32_t>(tpr_cell_list.size());
    c->rdf = id;
    for (tpr_iport& p : c->iport) p.src_cell = p.src_oport = -1;
    tpr_rdf_cell[id] = c->cell_id;
    tpr_cell_list.push_back(std::move(c));
  }
  tpr_cell_count = static_cast<int>(tpr_cell_list.size());
  tpr_touch_forget();
  return 1;
}

// Rereads each cell's record and resets its analysis fields. It can run again on a live netlist,
// keeping models, names and connections. The port totals are counted anew.
int tpr_init(int x) {
  tpr_iport_total = tpr_oport_total = 0;
  for (auto& cp : tpr_cell_list) {
    tpr_cell* c = cp.get();
    tpr_charge(4);
    const db_rdf* r = rdf_rec(c->rdf);
    // Must be read before kind is overwritten below, or the change would go unnoticed.
    const bool was_ram = tpr_is_ram(c);
    c->part = r->part;
    c->flags = r->rdf_bits;
    c->pin_node = r->pin_id;
    c->kind = ((r->mode_bits & kExcluded) ? TPR_KIND_EXCLUDED : 0u) | (r->ram_rdf != 0 ? TPR_KIND_RAM : 0u) |
              ((r->mode_bits & kBidirInput) ? TPR_KIND_FEEDBACK : 0u);
    // On the first run the model is still null and tpr_compute_logic_delay fills the paths later.
    // On later runs a cell that changed between RAM and logic needs its masks and delay table
    // rebuilt.
    if (c->model != nullptr && tpr_is_ram(c) != was_ram) tpr_fill_paths(c);  // its paths and delays follow its kind
    if (c->name.empty()) tpr_get_cell_name(c);
    c->on_path = 0;
    c->clk_cycle_time = c->clk_short_time = TPR_INF;
    c->iport_count = tpr_is_ram(c) ? TPR_RAM_IPORTS : TPR_LE_IPORTS;
    c->oport_count = tpr_is_ram(c) ? TPR_RAM_OPORTS : TPR_LE_OPORTS;
    tpr_iport_total += c->iport_count;
    tpr_oport_total += c->oport_count;
    for (int i = 0; i < c->iport_count; ++i) clear_iport(c->iport[i]);
    for (int o = 0; o < c->oport_count; ++o) {
      tpr_oport& p = c->oport[o];
      p.path_weight_src = p.path_weight_dst = 0;
      p.est_time = TPR_NEG_INF;
      p.req_time = p.clk_cycle_time = p.clk_short_time = TPR_INF;
    }
  }
  return x;
}

// Uses the flags, kind and pin_node that tpr_init sets, so it must run after it. The project-wide
// defaults go to input specs only; output and register specs start at -1 and take values from
// assignments alone.
int tpr_get_spec(int x) {
  const cmp_options* o = cmp_get_options();
  tpr_cut_clear_preset = o->cut_clear_preset_timing;
  const std::int32_t tpd = tpr_string_to_time(o->default_tpd, -1), tco = tpr_string_to_time(o->default_tco, -1),
                     tsu = tpr_string_to_time(o->default_tsu, -1), fmax = tpr_string_to_time(o->default_fmax, -1);
  for (auto& cp : tpr_cell_list) {
    tpr_cell* c = cp.get();
    for (tpr_spec& s : c->spec) s = {-1, -1, -1, -1, 0};
    const db_rdf* r = rdf_rec(c->rdf);
    const bool bidir = (c->flags & 0x1u) && c->pin_node != 0 && db_is_valid_record(DB_ABS(c->pin_node)) &&
                       db_ptr(c->pin_node)->type == DBRT_BIDIR && tpr_plain(c);
    // A bidirectional pin gets both an input and an output spec, the latter from its tri_id when
    // it has one. It is tested first because the branches below set only one of the two.
    if (bidir) {
      fill_spec(c, TPR_SPEC_INPUT, c->pin_node, tpd, tsu, tco, fmax);
      fill_spec(c, TPR_SPEC_OUTPUT, r->tri_id != 0 ? r->tri_id : r->pin_id, -1, -1, -1, -1);
    } else if (tpr_is_input_pin(c)) {
      fill_spec(c, TPR_SPEC_INPUT, c->pin_node, tpd, tsu, tco, fmax);
    } else if (tpr_is_output_pin(c)) {
      fill_spec(c, TPR_SPEC_OUTPUT, c->pin_node, -1, -1, -1, -1);
    }
    // Not part of the chain above: a pin cell that is also a register gets this spec too.
    if (tpr_is_register(c)) fill_spec(c, TPR_SPEC_REGISTER, r->reg_id, -1, -1, -1, -1);
  }
  return x;
}

// For each part, loads its delay data, copies the templates into a model, fills the path masks of
// the part's cells and unloads the data. The sn_ calls for a part therefore have to stay between
// the load and the free. Returns 0 if a part or a cell's paths cannot be obtained.
int tpr_compute_logic_delay() {
  int parts = 0, cells = 0;
  bool failed = false;
  for (std::int32_t part = db_find_next_record(0, DBRT_PART); part != 0 && !failed;
       part = db_find_next_record(part, DBRT_PART)) {
    if (!sn_load_part_info(part_name(part))) {
      failed = true;
      break;
    }
    auto m = std::make_unique<tpr_part_model>();
    m->part = part;
    sn_rdf_delay_type(m->le_type);
    sn_fill_rdf_templates(m->le_value);
    sn_fill_eab_templates(m->eab_value, m->eab_type);
    m->column_delay = sn_routing_delay(0);
    // At least two entries, because entry 1 is written and read below even when the part reports
    // fewer columns.
    const int columns = std::max<int>(sn_get_ddf()->aux_hdr.columns, 2);
    std::vector<std::int32_t> loads(static_cast<std::size_t>(columns), 0), delays(static_cast<std::size_t>(columns), 0);
    // A probe with a single load: it sits in entry 1, and the delay found in that entry becomes
    // min_gh_delay.
    loads[1] = 1;
    sn_gh_delay(0, loads.data(), delays.data());
    m->min_gh_delay = delays[1];
    ++parts;
    for (auto& cp : tpr_cell_list) {
      tpr_cell* c = cp.get();
      if (c->part != part) continue;
      sn_path_matrix pm{};
      const int ok = tpr_is_ram(c) ? sn_get_eab_path_matrix(c->rdf, &pm) : sn_get_rdf_path_matrix(c->rdf, &pm);
      if (!ok) {
        // Leaves only the cell loop. The model is still stored below, since earlier cells already
        // point to it, and the part data is still freed; the outer loop then stops on `failed`.
        failed = true;
        break;
      }
      std::copy(std::begin(pm.mask), std::end(pm.mask), c->path);
      c->template_index = pm.template_index;
      // Stays valid after the unique_ptr is moved into tpr_models, because the model object itself
      // does not move.
      c->model = m.get();
      // Has to follow the path, template_index and model assignments, all of which it reads.
      tpr_fill_paths(c);
      ++cells;
    }
    tpr_models.push_back(std::move(m));
    sn_free_part_info();
  }
  char text[80];
  std::snprintf(text, sizeof text, "#parts = %d; #tpr_cells set = %d", parts, cells);
  eh_msg(TPR_D_DELAYS, text);
  if (failed) {
    tpr_internal("tprinit", 435);
    return 0;
  }
  return 1;
}

// Turns path[] and the delay kinds into bit masks, so that a search can list the ports of one kind
// without testing every pair. Must run again whenever the path, model, template or kind changes.
void tpr_fill_paths(tpr_cell* c) {
  c->delays = tpr_template_delays(c);
  c->delay_oports = tpr_is_ram(c) ? TPR_RAM_OPORTS : TPR_LE_OPORTS;
  std::fill(&c->paths_to[0][0], &c->paths_to[0][0] + sizeof c->paths_to / sizeof c->paths_to[0][0], 0u);
  std::fill(&c->paths_from[0][0], &c->paths_from[0][0] + sizeof c->paths_from, std::uint8_t{0});
  const int iports = tpr_is_ram(c) ? TPR_RAM_IPORTS : TPR_LE_IPORTS, oports = tpr_is_ram(c) ? TPR_RAM_OPORTS : TPR_LE_OPORTS;
  for (int i = 0; i < iports; ++i)
    for (int o = 0; o < oports; ++o) {
      if (!(c->path[i] & (1 << o))) continue;
      const int k = tpr_delay_type(c, i, o);  // tpr_has_path(c, i, o, k) for this k alone
      // A kind outside 0 to 3, such as the -1 given without a model, has no mask column and is
      // left out.
      if (k < 0 || k >= 4) continue;
      // A path of kind 1 from input 9 to output 2 sets bit 9 (512) in paths_to[2][1] and bit 2 (4)
      // in paths_from[9][1].
      c->paths_to[o][k] |= 1u << i;
      c->paths_from[i][k] |= static_cast<std::uint8_t>(1u << o);
    }
}

// Works in three passes: find each input's source and count the fanouts, size the fanout lists,
// then fill them. An output feeding three inputs counts to 3, gets lists of length 3 and ends with
// fill_index 3. Destinations come out in cell and port order.
int tpr_build_netlist() {
  for (auto& cp : tpr_cell_list)
    for (tpr_oport& o : cp->oport) {
      o.fanout_count = o.fill_index = 0;
      o.dst_cell.clear();
      o.dst_iport.clear();
    }
  for (auto& cp : tpr_cell_list) {
    tpr_cell* c = cp.get();
    const int iports = std::min<int>(c->iport_count, TPR_RAM_IPORTS);  // the array's bound, for the optimiser
    for (int k = 0; k < iports; ++k) {
      tpr_iport& p = c->iport[k];
      const std::int32_t src = rdf_iport(c, k);
      p.global = 0;
      // Covers 0, no driver, as well as reserved ids. The fields are set to -1 so that a rebuild
      // does not keep an old connection.
      if (src < kReserved) {
        p.src_cell = p.src_oport = -1;
        continue;
      }
      p.src_cell = tpr_cell_of_rdf(src);
      if (p.src_cell < 0) {
        p.src_cell = p.src_oport = -1;
        continue;
      }
      const tpr_cell* s = tpr_cell_list[static_cast<std::size_t>(p.src_cell)].get();
      // The source's output depends on both ends: a RAM source has one data output, carry and
      // cascade inputs take the matching chain outputs, and otherwise a register cell drives from
      // its register output.
      if (tpr_is_ram(s)) p.src_oport = TPR_RAM_DATA_OUT;
      else if (!tpr_is_ram(c) && k == TPR_CIN) p.src_oport = TPR_CARRY_OUT;
      else if (!tpr_is_ram(c) && k == TPR_CASC) p.src_oport = TPR_CASC_OUT;
      else p.src_oport = tpr_is_register(s) ? TPR_REG_OUT : TPR_COMB_OUT;
      if (!tpr_is_ram(c)) {
        const std::uint32_t f = c->flags;
        if (k == TPR_CLK) p.global = (f & 0x100u) != 0;
        if (k == TPR_CLR) p.global = (f & 0x800000u) != 0;
        if (k == TPR_PRE) p.global = (f & 0x1000000u) != 0;
        if (k == TPR_ALD) p.global = (f & 0x20000000u) != 0;
      }
      ++tpr_cell_list[static_cast<std::size_t>(p.src_cell)]->oport[p.src_oport].fanout_count;
    }
  }
  for (auto& cp : tpr_cell_list)
    for (tpr_oport& o : cp->oport) {
      o.dst_cell.assign(static_cast<std::size_t>(o.fanout_count), 0);
      o.dst_iport.assign(static_cast<std::size_t>(o.fanout_count), 0);
    }
  for (auto& cp : tpr_cell_list) {
    tpr_cell* c = cp.get();
    for (int k = 0; k < c->iport_count; ++k) {
      const tpr_iport& p = c->iport[k];
      if (p.src_cell < 0) continue;
      tpr_oport& o = tpr_cell_list[static_cast<std::size_t>(p.src_cell)]->oport[p.src_oport];
      // Keeps the writes below inside lists sized from the first pass's count.
      if (o.fill_index >= o.fanout_count) {
        tpr_internal("tprinit", 811);
        continue;
      }
      o.dst_cell[static_cast<std::size_t>(o.fill_index)] = c->cell_id;
      o.dst_iport[static_cast<std::size_t>(o.fill_index)] = k;
      ++o.fill_index;
    }
  }
  return 1;
}

// Sets each connection's routing delay from the positions known so far. It stays 0 outside levels
// 2 to 4, and when either end is in another part or has no position.
int tpr_compute_routing_delay(int level) {
  const tpr_part_model* model = nullptr;
  for (const auto& m : tpr_models)
    if (m->part == tpr_part_id) model = m.get();
  auto position = [](const tpr_cell* c, int* row, int* col) {
    *row = *col = 0;
    return tpr_position != nullptr && tpr_position(c->rdf, row, col);
  };
  for (auto& cp : tpr_cell_list) {
    tpr_cell* c = cp.get();
    tpr_charge(2);
    int row = 0, col = 0;
    const bool here = c->part == tpr_part_id && position(c, &row, &col);
    for (int k = 0; k < c->iport_count; ++k) {
      tpr_iport& p = c->iport[k];
      p.real_RD = 0;
      if (here && model != nullptr && (level >= 2 && level <= 4) && p.src_cell >= 0) {
        const tpr_cell* s = tpr_cell_list[static_cast<std::size_t>(p.src_cell)].get();
        int srow = 0, scol = 0;
        if (s->part == tpr_part_id && position(s, &srow, &scol)) {
          // With the source at row 2, column 5, a destination in row 3 gets column_delay at levels
          // 2 to 4. One at row 2, column 9 gets 0 at levels 2 and 3 and min_gh_delay only at level
          // 4.
          if (srow != row) p.real_RD = model->column_delay;
          else if (level == 4 && scol != col) p.real_RD = model->min_gh_delay;
        }
      }
      // Starts the estimate again without any allotted slack; tpr_allocate_slack adds that on top
      // of real_RD.
      p.est_RD = p.real_RD;
    }
  }
  return level;
}

int tpr_free_all() {
  tpr_rdf_cell.clear();
  tpr_cell_list.clear();
  tpr_models.clear();
  tpr_cell_count = 0;
  tpr_touch_forget();
  // An imbalance in the allocation counters is only reported; the function still returns 1.
  if (tpr_memory_usage.allocs != tpr_memory_usage.frees) tpr_internal("tprinit", 164);
  return 1;
}
