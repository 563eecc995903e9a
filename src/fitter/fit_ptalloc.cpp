// Product-term allocation after a product-term placement, and the shared
// expanders: the allocator of the logic synthesizer assigns the product-term
// slots of every placed macrocell; what is left free serves as shared
// expanders, so the expanders the design uses are checked against that
// budget, the LAB and cell expander counts are corrected, and every shared
// expander used in a LAB is given a host macrocell there, of the speed
// (turbo) setting of the cells that use it.

#include <algorithm>
#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"
#include "ptaw/pta.h"

namespace {

constexpr int kLineSlot = 4;  // a product-term slot free to serve as a shared expander
constexpr std::uint32_t kGuard = 0x1;  // the PTERM work flag that stops cycles

// Any slot type other than kLineSlot counts as taken. The result depends on what the allocator
// last wrote to pterm_types, so it must be read after allocation.
int free_slots(const db_rdf* r) {
  int n = 0;
  for (std::int32_t t : r->pterm_types) n += t == kLineSlot;
  return n;
}

// A negative mc also passes this test, so callers must check the range before using mc as an
// index.
bool counts_as_macrocell(const db_rdf* r) {
  return r->mc != 0 && !(r->mode_bits & (DB_RDF_CARRY | DB_RDF_PACKED_LOCAL));
}

// The LAB of each macrocell number: that of the last virtual pin at it.
std::vector<int> labs_of_macrocells() {
  // The extra element lets macrocell numbers from 1 index the table directly. An entry left at 0
  // means no virtual pin sits at that macrocell.
  std::vector<int> lab(static_cast<std::size_t>(std::max<int>(fit_hdr().TotalMC, 0) + 1), 0);
  for (int v = 1; v <= fit_hdr().VPNum; ++v) {
    const ddf_vp& p = fit_vp(v);
    if (p.mc > 0 && p.mc <= fit_hdr().TotalMC) lab[static_cast<std::size_t>(p.mc)] = p.lab;
  }
  return lab;
}

// A share that never divides by zero: a device without macrocells shares nothing.
int per(int total, int parts) { return parts > 0 ? total / parts : 0; }

}  // namespace

// Adds to *mcells and *free_exps without clearing them, so the caller must zero both first. A lab
// of 0 counts the whole part and needs no LAB lookup.
void fit_num_macrocells_used(int lab, int* mcells, int* free_exps) {
  const std::vector<int> lab_of = lab != 0 ? labs_of_macrocells() : std::vector<int>{};
  std::vector<char> listed(static_cast<std::size_t>(std::max<int>(fit_hdr().TotalMC, 0) + 1), 0);
  for (std::int32_t d = db_find_next_rdf(0, fit_part_record_id); d != 0; d = db_find_next_rdf(d, fit_part_record_id)) {
    const db_rdf* r = fit_rdf(d);
    if (!counts_as_macrocell(r)) continue;
    const bool known = r->mc > 0 && r->mc <= fit_hdr().TotalMC;
    if (lab != 0) {
      const int at = known ? lab_of[static_cast<std::size_t>(r->mc)] : 0;
      // A macrocell without a known LAB is reported and left out of the LAB count. The whole-part
      // count still includes it.
      if (at == 0) {
        fit_internal(FIT_I_MCELL_COUNT, "mc_lab = 0");
        continue;
      }
      if (at != lab) continue;
    }
    if (known) {
      // A second record at the same macrocell is reported but still counted.
      if (listed[static_cast<std::size_t>(r->mc)]) fit_internal(FIT_I_MCELL_COUNT, "mc_listed");
      listed[static_cast<std::size_t>(r->mc)] = 1;
    }
    ++*mcells;
    *free_exps += free_slots(r);
  }
}

void fit_update_lab_expnum() {
  const ddf_hdr& h = fit_hdr();
  for (int n = h.LABNum; n >= 2; --n) {
    int used_mcells = 0, free = 0;
    fit_num_macrocells_used(n, &used_mcells, &free);
    // A LAB's used expanders are the full share of its occupied macrocells less their free slots.
    // With MaxExp 32, MaxMC 16, 10 macrocells and 14 free slots, that is 10 * 2 - 14 = 6.
    const int used = used_mcells * per(h.MaxExp, h.MaxMC) - free;
    fit_vdebug("Number of macrocell used in LAB %d = %d\n", n, used_mcells);
    fit_vdebug("Number of expanders free in LAB %d = %d\n", n, free);
    fit_vdebug("Number of expanders used in LAB %d = %d\n", n, used);
    // The correction is added to exp_count, so a second run would count the same slots again.
    if (h.PTAllocNum == 0 && LABInfo != nullptr) LABInfo[n].exp_count += used;
  }
}

// Charges each cell for the slots its own product terms took from its even share. With a share of
// 2 and 1 free slot, both counts rise by 1; with 3 free slots they fall by 1. Their difference
// stays the same.
void fit_adjust_cell_exp_counts() {
  const int share = per(fit_hdr().TotalExpNum, fit_hdr().TotalMC);
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    mdp_AdvanceClock();
    const int delta = share - free_slots(fit_rdf((*p)->rdf_id));
    (*p)->exp_count += delta;
    (*p)->exp_base += delta;
  }
}

namespace {

fit_pterm_alloc_hook allocator_hook = nullptr;

}  // namespace

// Returns the hook it replaces so that the caller can restore it. A null hook selects
// pta_pterm_alloc_part.
fit_pterm_alloc_hook fit_set_pterm_alloc_hook(fit_pterm_alloc_hook hook) {
  const fit_pterm_alloc_hook previous = allocator_hook;
  allocator_hook = hook;
  return previous;
}

// Returns 1 if the design needs more expanders than allocation left free, otherwise 0. The later
// count adjustments run in both cases.
int fit_call_pterm_alloc() {
  const ddf_hdr& h = fit_hdr();
  const int in_design = fit_num_expanders_in_database();
  fit_vdebug("Exps in design = %d\n", in_design);
  if (allocator_hook != nullptr) {
    allocator_hook(fit_part_record_id);
  } else {
    pta_pterm_alloc_part(fit_part_record_id);
  }
  int used = 0, free = 0;
  fit_num_macrocells_used(0, &used, &free);
  fit_vdebug("Number of macrocell used = %d\n", used);
  fit_vdebug("Number of expanders free = %d\n", free);
  // Unused macrocells offer their full share. With 64 expanders, 32 macrocells, 20 used and 30
  // slots free among them, the total is 30 + 12 * 2 = 54.
  const int total = free + (h.TotalMC - used) * per(h.TotalExpNum, h.TotalMC);
  if (total > h.TotalExpNum) fit_internal(FIT_I_EXPANDER_TOTAL, total, static_cast<int>(h.TotalExpNum));
  fit_vdebug("Total expanders in device = %d\n", total);
  if (total < h.TotalExpNum) fit_update_lab_expnum();
  int result = 0;
  if (total < in_design) {
    result = 1;
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      if ((*p)->exp_count > 0) fit_locate((*p)->rdf_id);
    // The slots the placed macrocells' own product terms took count as
    // logic beside the expanders the design's logic uses; inputs are
    // counted by the precheck alone.
    const int for_logic = in_design + (h.TotalExpNum - total);
    // Continuing that example, a design with 58 expanders reports 58 + 10 = 68 against 64, so the
    // excess of 4 equals the real shortage 58 - 54.
    fit_msg(FIT_E_EXPANDERS, for_logic, for_logic, 0, static_cast<int>(h.TotalExpNum));
  }
  if (fit_mask_any(0x4000)) fit_adjust_cell_exp_counts();
  // Type 2 is not kLineSlot, so slot 0 of these cells no longer counts as free in later calls. The
  // total above was taken before this change.
  if (h.LUTInputs == 0 && fit_mask_any(0x80000))
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      if ((*p)->rdfbits & (RDFOUT | FIT_RDF_IOREG)) fit_rdf((*p)->rdf_id)->pterm_types[0] = 2;
  return result;
}

// --- Expander placement ------------------------------------------------------------------------

namespace {

// Both pointers lead into the record table and go stale once another record is allocated. An entry
// first holds a speed mark, 1 for turbo or -1 for not, and later the id of the host record.
struct db_exp_placement_view {
  db_bit_address* record = nullptr;
  std::int32_t* entries = nullptr;  // one per logic LAB, entry i for LAB i + 2
};

// Creates the placement record on first use and reuses it afterwards. If allocation fails the view
// holds null pointers, so callers must test record.
db_exp_placement_view placement_of(std::int32_t pterm) {
  db_pterm* p = db_rec<db_pterm>(pterm);
  if (p->exp_id == 0 || !fit_is_record(p->exp_id, DBRT_EXP_PLACEMENT)) {
    const int labs = std::max<int>(fit_hdr().LABNum - 1, 0);
    const auto size = static_cast<std::uint32_t>(sizeof(db_bit_address) + 4u * static_cast<std::uint32_t>(labs));
    const std::int32_t id = db_malloc_record(DBRT_EXP_PLACEMENT, size);
    if (id == 0) return {};
    p = db_rec<db_pterm>(pterm);  // the record table may have moved
    p->exp_id = id;
    db_rec<db_bit_address>(id)->count = labs;
  }
  db_bit_address* record = db_rec<db_bit_address>(p->exp_id);
  return {record, db_tail<std::int32_t>(record)};
}

bool is_expander_factor(std::int32_t f) { return f < 0 && -f > 23 && fit_is_record(-f, DBRT_PTERM); }

}  // namespace

// Marks a product term as used in the LAB of cell c, then does the same for the expanders feeding
// it. The guard is cleared on the way out, so it blocks only terms on the current path; a term
// reached by two separate paths is visited twice.
void fit_init_expander_turboness(std::int32_t pterm, const fit_cell* c) {
  if (db_ptr(pterm)->flags & kGuard) return;
  db_ptr(pterm)->flags |= kGuard;
  db_rec<db_pterm>(pterm)->temp_id = 1;
  const db_exp_placement_view use = placement_of(pterm);
  const int lab = fit_vp(c->pin).lab;
  if (use.record != nullptr && lab >= 2 && lab - 2 < use.record->count) {
    std::int32_t& entry = use.entries[lab - 2];
    // Turbo wins whatever the order of the cells: a turbo user turns -1 into 1, while a slower
    // user only fills an entry still at 0.
    if (fit_rdf(c->rdf_id)->mode_bits & DB_RDF_TURBO_BIT) {
      entry = 1;
    } else if (entry == 0) {
      entry = -1;
    }
  }
  const std::int32_t* factors = nullptr;
  const int n = fit_pterm_factors(pterm, &factors);
  // The ids are copied first because the recursion may allocate placement records and move the
  // table that factors points into.
  std::vector<std::int32_t> feeding;
  for (int k = 0; k < n; ++k)
    if (is_expander_factor(factors[k])) feeding.push_back(-factors[k]);
  for (std::int32_t e : feeding) fit_init_expander_turboness(e, c);
  db_ptr(pterm)->flags &= ~kGuard;
}

// Clears the used marks and guards, then walks from each macrocell cell's equations to the
// expanders they name. Only expanders reached this way get temp_id 1, which
// fit_place_each_expander looks for.
void fit_init_expander_records() {
  for (std::int32_t pt = db_find_next_record(0, DBRT_PTERM); pt != 0; pt = db_find_next_record(pt, DBRT_PTERM))
    db_rec<db_pterm>(pt)->temp_id = 0;
  db_clear_all_flags(kGuard);
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (!(c->rdfbits & RDFMC)) continue;
    for (int slot = 0; slot < FIT_SLOTS; ++slot) {
      const std::int32_t* terms = nullptr;
      const int nt = fit_eq_terms(fit_rdf(c->rdf_id)->input_eqs[slot], &terms);
      std::vector<std::int32_t> expanders;
      for (int t = 0; t < nt; ++t) {
        const std::int32_t* factors = nullptr;
        const int nf = fit_pterm_factors(DB_ABS(terms[t]), &factors);
        for (int k = 0; k < nf; ++k)
          if (is_expander_factor(factors[k])) expanders.push_back(-factors[k]);
      }
      for (std::int32_t e : expanders) fit_init_expander_turboness(e, c);
    }
  }
}

// Replaces the speed mark at index with a host's record id and takes one slot from that host's
// temp_id. It tries existing hosts of the wanted speed, then empty macrocells, then hosts of
// either speed. On failure it returns 0 and the mark stays.
int fit_try_to_place_expander(std::int32_t record, int index, int turbo, std::vector<std::int32_t>& hosts) {
  const int lab = index + 2;
  const std::uint32_t want = turbo ? DB_RDF_TURBO_BIT : 0;
  auto host = [&](int v) -> std::int32_t& { return hosts[static_cast<std::size_t>(fit_vp(v).mc)]; };
  auto in_lab = [&](int v) {
    const ddf_vp& p = fit_vp(v);
    return p.lab == lab && (p.mask & 0x10u) && p.mc > 0 && p.mc <= fit_hdr().TotalMC;
  };
  auto fits = [&](std::int32_t id, bool same_speed) {
    if (id == 0) return false;
    const db_rdf* r = fit_rdf(id);
    return r->temp_id > 0 && (!same_speed || (r->mode_bits & DB_RDF_TURBO_BIT) == want);
  };
  auto take = [&](std::int32_t id) {
    db_tail<std::int32_t>(db_rec<db_bit_address>(record))[index] = id;
    --fit_rdf(id)->temp_id;
    return 1;
  };
  for (int v = 1; v <= fit_hdr().VPNum; ++v)
    if (in_lab(v) && fits(host(v), true)) return take(host(v));
  // An unoccupied macrocell gets an empty record of the wanted speed with a full share of slots,
  // and joins hosts so that later expanders can use it too.
  for (int v = 1; v <= fit_hdr().VPNum; ++v) {
    if (!in_lab(v)) continue;
    if (host(v) == 0) {
      const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
      if (id == 0) return 0;
      db_rdf* r = fit_rdf(id);
      r->mode_bits |= DB_RDF_IS_EMPTY | want;
      r->part = fit_part_record_id;
      r->mc = fit_vp(v).mc;
      r->temp_id = per(fit_hdr().MaxExp, fit_hdr().MaxMC);
      host(v) = id;
    }
    if (fits(host(v), true)) return take(host(v));
  }
  for (int v = 1; v <= fit_hdr().VPNum; ++v)
    if (in_lab(v) && fits(host(v), false)) return take(host(v));
  fit_internal(FIT_I_NO_EXPANDER_HOST, lab);
  return 0;
}

// Here temp_id of a macrocell record is its remaining free slots, while temp_id of a product term
// is the used mark.
void fit_place_each_expander() {
  std::vector<std::int32_t> hosts(static_cast<std::size_t>(std::max<int>(fit_hdr().TotalMC, 0) + 1), 0);
  for (std::int32_t d = db_find_next_rdf(0, fit_part_record_id); d != 0; d = db_find_next_rdf(d, fit_part_record_id)) {
    db_rdf* r = fit_rdf(d);
    if (r->mc == 0) continue;
    r->temp_id = free_slots(r);
    if (r->mc > 0 && r->mc <= fit_hdr().TotalMC) hosts[static_cast<std::size_t>(r->mc)] = d;
  }
  for (std::int32_t pt = db_find_next_record(0, DBRT_PTERM); pt != 0; pt = db_find_next_record(pt, DBRT_PTERM)) {
    const db_pterm* p = db_rec<db_pterm>(pt);
    if (p->temp_id != 1 || p->exp_id == 0 || !fit_is_record(p->exp_id, DBRT_EXP_PLACEMENT)) continue;
    // The id and count are kept by value, and each entry is read afresh, because placing an
    // expander may allocate a record and leave p stale.
    const std::int32_t record_id = p->exp_id;
    const int count = db_rec<db_bit_address>(record_id)->count;
    for (int i = 0; i < count; ++i) {
      const std::int32_t entry = db_tail<std::int32_t>(db_rec<db_bit_address>(record_id))[i];
      if (entry == 1 || entry == -1) fit_try_to_place_expander(record_id, i, entry == 1, hosts);
    }
  }
}

void fit_place_expanders() {
  if (fit_hdr().ExpPlacement <= 0) return;
  fit_init_expander_records();
  fit_place_each_expander();
}
