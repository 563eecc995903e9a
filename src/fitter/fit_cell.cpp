// The fitter's cell model: one fit_cell per logic-cell (RDF) record of the
// chip, built from the record, linked to its partners (dual I/O, packed
// register, carry pair, lender/borrower chain) and named; and the global
// lists that hold the cells and the placement units.

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_huge.h"

fit_cell** Single_Cell_List = nullptr;
fit_cell** Cell_List = nullptr;
fit_cell** Clique_Cell_List = nullptr;
fit_cell** Sort_Cell_List = nullptr;
int fit_single_cell_list_size = 0;

namespace {

constexpr std::size_t kNameSize = 1025;
const char kEmptyName[] = "";

int list_count() { return Single_Cell_List != nullptr ? fit_list_length(Single_Cell_List) : 0; }

// The user's location of an RDF as the cell takes it.
void take_location(fit_cell* c, const db_rdf* r) {
  if (r->mode_bits & (1u << 8)) {
    c->userpin = 0;
    c->user_location = r->userpin;
    c->userlab = 0;
    return;
  }
  c->userpin = c->user_location = r->userpin;
  if (c->userpin > 0 && c->userpin <= fit_hdr().VPNum) {
    c->userlab = fit_vp(c->userpin).lab;
  } else if (c->rdfbits & (RDFMC | RDFCOM | 0x8000u)) {
    c->userlab = r->userlab;
  } else {
    c->userlab = 0;
  }
}

// A partner takes over the user pin and LAB of a cell that has them.
void hand_over_location(const fit_cell* c, fit_cell* partner) {
  if (c->userpin != 0 && partner->userpin == 0) {
    partner->userpin = c->userpin;
    partner->user_location = c->userpin;
  }
  if (c->userlab != 0 && partner->userlab == 0) partner->userlab = c->userlab;
}

}  // namespace

int fit_list_length(fit_cell* const* list) {
  int n = 0;
  if (list != nullptr)
    while (list[n] != nullptr) ++n;
  return n;
}

bool fit_cells_in_one_block = true;
bool fit_partners_in_one_walk = true;

namespace {

// The records of the cells Fit_Init_Cells makes lie side by side in one
// block of the heap, each zeroed as it is made, without a search of the
// heap and a guarded block for every cell.  Their per-LAB arrays lie apart,
// in a zero-filled mapping of their own: only the product-term placers
// write them (the row/column engine never touches them), the system
// zero-fills a page when it is first touched, and the walks over the cell
// records read only the records.  Cells made later (and the units) have
// blocks of their own, their arrays after the record.
char* cell_block = nullptr;
std::size_t cell_block_bytes = 0;
std::size_t cell_block_made = 0;  // the records handed out, from the first
char* cell_tails = nullptr;
std::size_t cell_tails_bytes = 0;

std::size_t lab_slots() { return static_cast<std::size_t>(fit_hdr().LABNum > 0 ? fit_hdr().LABNum : 0) + 2; }

// Bytes of the per-LAB arrays of a record: fan-out counts and swap marks.
std::size_t cell_tail_bytes() { return lab_slots() * (sizeof(std::int32_t) + 1); }

// Bytes of a record of its own: the cell and its per-LAB arrays.
std::size_t cell_record_bytes() { return sizeof(fit_cell) + cell_tail_bytes(); }

// Rounded as the heap rounds a block, so that records and arrays stay aligned.
std::size_t aligned(std::size_t bytes) {
  constexpr std::size_t align = alignof(fit_cell) > GE_ALIGN ? alignof(fit_cell) : GE_ALIGN;
  return (bytes + align - 1) / align * align;
}

// Points the per-LAB arrays of a zeroed record into the zeroed bytes at `tail`.
fit_cell* lay_out_cell_record(void* record, void* tail) {
  auto* c = static_cast<fit_cell*>(record);
  c->lab_fanout_count = static_cast<std::int32_t*>(tail);
  c->swap_lab_mask = reinterpret_cast<std::uint8_t*>(c->lab_fanout_count + lab_slots());
  return c;
}

// A record of its own, its arrays in its own tail.
fit_cell* lay_out_cell_record(void* record) { return lay_out_cell_record(record, static_cast<fit_cell*>(record) + 1); }

bool in_cell_block(const fit_cell* c) {
  const auto at = reinterpret_cast<std::uintptr_t>(c), first = reinterpret_cast<std::uintptr_t>(cell_block);
  return cell_block != nullptr && at >= first && at - first < cell_block_bytes;
}

// The block for `cells` records and the mapping for their arrays; false
// (neither held) when the system gives no mapping.
bool take_cell_block(std::size_t cells) {
  cell_tails_bytes = cells * aligned(cell_tail_bytes());
  cell_tails = static_cast<char*>(ge_map_huge(cell_tails_bytes));
  if (cell_tails == nullptr) {
    cell_tails_bytes = 0;
    return false;
  }
  cell_block = static_cast<char*>(fit_alloc_uncleared(cells * aligned(sizeof(fit_cell))));
  if (cell_block == nullptr) {
    ge_unmap_huge(cell_tails, cell_tails_bytes);
    cell_tails = nullptr;
    cell_tails_bytes = 0;
    return false;
  }
  cell_block_bytes = cells * aligned(sizeof(fit_cell));
  return true;
}

// Record k of the block, zeroed and laid out.  The block is not cleared
// when taken: each record is cleared here, just before it is filled, so
// that its lines are written once while they are at hand.
fit_cell* block_cell(std::size_t k) {
  char* record = cell_block + k * aligned(sizeof(fit_cell));
  fit_zero_record(record, aligned(sizeof(fit_cell)));
  return lay_out_cell_record(record, cell_tails + k * aligned(cell_tail_bytes()));
}

// The records a fill reads and writes a few cells ahead are asked for
// early: the logic records lie apart in the database, and the block's
// records are written whole.
constexpr std::size_t kFillAhead = 4;

void fetch_ahead(std::int32_t rdf_id, std::size_t block_index) {
  fit_fetch_lines(fit_rdf(rdf_id), sizeof(db_rdf));
  if (cell_block == nullptr || block_index >= cell_block_bytes / aligned(sizeof(fit_cell))) return;
  fit_fetch_lines<1>(cell_block + block_index * aligned(sizeof(fit_cell)), sizeof(fit_cell));
}

// Fills a zeroed record from its RDF.
void init_cell(fit_cell* c, int index, std::int32_t rdf_id) {
  db_rdf* r = fit_rdf(rdf_id);
  c->name = nullptr;
  c->clique_id = r->clique;
  c->rdf_id = rdf_id;
  c->pin_id = r->pin_id;
  c->tri_id = r->tri_id;
  c->reg_id = r->reg_id;
  if (c->tri_id == 0) c->tri_id = c->pin_id;
  if (c->reg_id == 0) c->reg_id = c->pin_id;
  if (c->pin_id == 0) c->pin_id = c->reg_id;
  c->ram_rdf = r->ram_rdf;
  c->resource = r->resource;
  c->report_mark = 0;
  c->rdfbits = r->rdf_bits;
  const std::uint32_t m = r->mode_bits;
  if (m & DB_RDF_SUM) c->cell_flags |= FIT_CELL_SUM;
  if (m & DB_RDF_CARRY) c->cell_flags |= FIT_CELL_CARRY;
  if (m & DB_RDF_CASCADE) c->cell_flags |= FIT_CELL_CASCADE;
  if (m & DB_RDF_IS_EMPTY) c->cell_flags |= FIT_CELL_IS_EMPTY;
  if (m & DB_RDF_OE_SOURCE) c->cell_flags |= FIT_CELL_OE_SOURCE;
  if (m & DB_RDF_USE_OE) c->cell_flags |= FIT_CELL_USE_OE;
  if ((m & DB_RDF_CARRY) || (r->packed_dual != 0 && (m & DB_RDF_PACKED_LOCAL))) c->cell_flags |= FIT_CELL_PACKED;
  c->pins_needed = (c->rdfbits & FIT_RDF_PIN_CELL) ? 1 : 0;
  c->mcells_needed = (c->rdfbits & RDFMC) ? 1 : 0;
  c->inputs_needed = (c->rdfbits & RDFINP) ? 1 : 0;
  fit_set_min_max_opin(c);
  if (r->dualio_id != 0) c->pins_needed = (c->rdfbits & RDFINP) ? 0 : 1;
  take_location(c, r);
  c->pin = 0;
  r->index = index;
  r->unnamed[2] = index;
  std::memcpy(c->input_eqs, r->input_eqs, sizeof c->input_eqs);
  c->secondary_index = index;
  c->clique = c;
  c->hw_clique = nullptr;
}

}  // namespace

fit_cell* fit_new_cell_record() { return lay_out_cell_record(fit_alloc(cell_record_bytes())); }

void fit_free_cell_record(fit_cell** cell) {
  if (cell == nullptr || *cell == nullptr) return;
  if ((*cell)->bme != nullptr) fit_free_bme_record(&(*cell)->bme);
  if (in_cell_block(*cell)) {
    *cell = nullptr;  // the block goes with fit_free_cell_block
    return;
  }
  fit_free(cell);
}

bool fit_cells_in_block_order(const void** first, const void** end) {
  if (Single_Cell_List == nullptr || cell_block == nullptr) return false;
  const fit_cell* last = nullptr;
  std::size_t k = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p, ++k) {
    const fit_cell* c = *p;
    if (!in_cell_block(c) || c <= last || c->secondary_index != static_cast<int>(k)) return false;
    last = c;
  }
  if (k != cell_block_made) return false;
  *first = cell_block;
  *end = cell_block + cell_block_bytes;
  return true;
}

void fit_free_cell_block() {
  fit_free(&cell_block);
  cell_block_bytes = cell_block_made = 0;
  ge_unmap_huge(cell_tails, cell_tails_bytes);
  cell_tails = nullptr;
  cell_tails_bytes = 0;
}

fit_cell* fit_malloc_and_init_cell(int index, std::int32_t rdf_id) {
  fit_cell* c = fit_new_cell_record();
  init_cell(c, index, rdf_id);
  return c;
}

void fit_set_min_max_opin(fit_cell* c) {
  const bool oe_output = fit_mask_any(0x42000000) && (c->cell_flags & FIT_CELL_OE_SOURCE) &&
                         !(c->rdfbits & RDFGLOE_SOURCE);
  c->min_opin = c->max_opin = ((c->rdfbits & RDFOUT) || oe_output) ? 1 : 0;
}

namespace {

// Appends a cell to the list of n cells.
int append_at(fit_cell* cell, int n) {
  if (n + 1 >= fit_single_cell_list_size) {
    const int size = (n + 2) * 2;
    auto* grown = static_cast<fit_cell**>(fit_alloc(static_cast<std::size_t>(size) * sizeof(fit_cell*)));
    if (Single_Cell_List != nullptr) std::memcpy(grown, Single_Cell_List, static_cast<std::size_t>(n) * sizeof(fit_cell*));
    fit_free(&Single_Cell_List);
    Single_Cell_List = grown;
    fit_single_cell_list_size = size;
  }
  Single_Cell_List[n] = cell;
  Single_Cell_List[n + 1] = nullptr;
  return n;
}

}  // namespace

int fit_append_cell(fit_cell* cell) { return append_at(cell, list_count()); }

std::vector<std::int32_t> fit_part_rdfs() {
  std::vector<std::int32_t> rdfs;
  for (std::int32_t rdf = db_find_next_rdf(0, fit_part_record_id); rdf != 0; rdf = db_find_next_rdf(rdf, fit_part_record_id))
    rdfs.push_back(rdf);
  return rdfs;
}

namespace {

// How many ids ahead the walk over the records asks for a record.
constexpr std::int32_t kWalkAhead = 12;

}  // namespace

std::vector<std::int32_t> fit_part_rdfs_clearing_terms() {
  std::vector<std::int32_t> rdfs;
  if (db_record_type == nullptr) {
    fit_clear_every_term_marks();
    return fit_part_rdfs();
  }
  // The ids of either kind lie within the two kinds' ranges: one walk over
  // their union reads each record's type once.
  const db_type_index& r = db_record_type[DBRT_RDF];
  const db_type_index& t = db_record_type[DBRT_PTERM];
  std::int32_t first = db_next_record_id, last = 0;
  for (const db_type_index* e : {&r, &t})
    if (e->count > 0) {
      first = std::min(first, e->first);
      last = std::max(last, e->last);
    }
  // The records lie apart in the heap: each is asked for a few ids ahead,
  // its first two lines (a logic record's part lies on its second).
  const std::int32_t end = std::min(last + 1, db_next_record_id);
  for (std::int32_t n = std::max(first, std::int32_t{DB_FIRST_ID}); n < end; ++n) {
    if (n + kWalkAhead < end)
      if (const char* ahead = reinterpret_cast<const char*>(db_record_ptr[n + kWalkAhead]); ahead != nullptr) {
        __builtin_prefetch(ahead, 1);
        __builtin_prefetch(ahead + 64, 1);
      }
    db_record* record = db_record_ptr[n];
    if (record == nullptr) continue;
    if (record->type == DBRT_RDF) {
      if (db_rec<db_rdf>(n)->part == fit_part_record_id) rdfs.push_back(n);
    } else if (record->type == DBRT_PTERM) {
      fit_clear_term_marks(db_rec<db_pterm>(n));
    }
  }
  return rdfs;
}

void Fit_Init_Cells() { fit_init_cells_of(fit_part_rdfs()); }

bool fit_names_in_the_fill = true;

namespace {

void find_partners_of(fit_cell* c, const db_rdf* r);

// Whether the record links its cell to another: a dual, a packed partner,
// a carry partner, a lender or a borrower.  A cell without a link gains
// nothing from its own partner steps (they leave its partner fields as
// cleared), though the steps of another cell may link to it.
bool has_partner_link(const db_rdf* r) {
  return (r->dualio_id | r->packed_dual | r->dual_carry_id | r->lender | r->borrower) != 0;
}

// The first step of Fit_Cache_Cell_Names for one cell: the name its
// record gives, when it gives one; `buffer` holds kNameSize bytes.
void name_from_record(fit_cell* c, char* buffer) {
  fit_cell_name(buffer, c);
  if (buffer[0] != '\0') c->name = fit_pool_text(buffer);
}

// The second step for one cell its record gave no name: its carry
// partner's name, else the empty name.
void name_from_partner(fit_cell* c) {
  if (c->carry_partner != nullptr && c->carry_partner->name != nullptr) {
    c->name = fit_pool_text(c->carry_partner->name);
  } else {
    c->name = kEmptyName;
  }
}

}  // namespace

void fit_init_cells_of(const std::vector<std::int32_t>& part_rdfs, bool name_them) {
  // The count is kept here: counting the list at each append made this quadratic.
  int n = list_count();
  const bool fresh = n == 0;
  // One block for the records, unless one from an earlier set-up is still
  // held (its cells are freed through it).  It has room for every record
  // of the part; the expanders among them, which make no cell, are passed
  // over in the fill, which reads their records anyway.
  const bool block =
      fit_cells_in_one_block && cell_block == nullptr && part_rdfs.size() > 1 && take_cell_block(part_rdfs.size());
  // A list made from empty is named as it is made, each cell while its
  // logic record is at hand, and only the cells a record links to another
  // are walked for partners (in list order, as the walk over every cell
  // takes them) and for the names of partners.
  const bool in_fill = fresh && fit_names_in_the_fill, name_in_fill = name_them && in_fill;
  std::vector<fit_cell*> linked, unnamed;
  char name[kNameSize];
  std::size_t made = 0;
  for (std::size_t k = 0; k < part_rdfs.size(); ++k) {
    if (k + kFillAhead < part_rdfs.size()) fetch_ahead(part_rdfs[k + kFillAhead], block ? made + kFillAhead : part_rdfs.size());
    const std::int32_t rdf = part_rdfs[k];
    const db_rdf* r = fit_rdf(rdf);
    if (r->more_bits & DB_RDF_EXP) continue;
    fit_heartbeat(n);
    fit_cell* c = block ? block_cell(made) : fit_new_cell_record();
    ++made;
    if (block) cell_block_made = made;
    init_cell(c, n, rdf);
    append_at(c, n);
    ++n;
    if (has_partner_link(r)) linked.push_back(c);
    if (!name_in_fill) continue;
    name_from_record(c, name);
    if (c->name == nullptr) unnamed.push_back(c);
  }
  if (fit_partners_in_one_walk && in_fill) {
    for (fit_cell* c : linked) find_partners_of(c, fit_rdf(c->rdf_id));
  } else if (fit_partners_in_one_walk) {
    fit_find_partners();
  } else {
    fit_find_duals();
    fit_find_carrys();
    fit_find_hw_chains();
  }
  if (name_in_fill) {
    for (fit_cell* c : unnamed) name_from_partner(c);
  } else if (name_them) {
    Fit_Cache_Cell_Names();
  }
}

fit_cell* fit_get_cell(int index) {
  if (Single_Cell_List == nullptr || index < 0 || index >= fit_single_cell_list_size) return nullptr;
  return Single_Cell_List[index];
}

fit_cell* fit_cell_of_rdf(std::int32_t rdf_id) {
  rdf_id = DB_ABS(rdf_id);
  if (!fit_is_rdf(rdf_id)) return nullptr;
  fit_cell* c = fit_get_cell(fit_rdf(rdf_id)->index);
  if (c != nullptr && c->rdf_id == rdf_id) return c;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p)
    if ((*p)->rdf_id == rdf_id) return *p;
  return nullptr;
}

namespace {

// The partner steps of one cell.  Each reads and writes fields of its own
// (the dual pair and the user location, the carry pair and its macrocell
// count, the lender chain), so that taking the three for each cell in turn
// gives what taking each for every cell in turn gives.
void find_duals_of(fit_cell* c, const db_rdf* r) {
  c->dual = r->dualio_id != 0 ? fit_cell_of_rdf(r->dualio_id) : nullptr;
  if (c->dual != nullptr) hand_over_location(c, c->dual);
  c->packed_dual = r->packed_dual != 0 ? fit_cell_of_rdf(r->packed_dual) : nullptr;
  if (c->packed_dual != nullptr) hand_over_location(c, c->packed_dual);
}

void find_carry_of(fit_cell* c, const db_rdf* r) {
  const std::int32_t k = r->dual_carry_id;
  fit_cell* partner = k != 0 ? fit_cell_of_rdf(k) : nullptr;
  if (partner == nullptr) return;
  c->carry_partner = partner;
  partner->carry_partner = c;
  const int m = c->mcells_needed > partner->mcells_needed ? c->mcells_needed : partner->mcells_needed;
  c->mcells_needed = partner->mcells_needed = m;
}

void find_hw_chain_of(fit_cell* c, const db_rdf* r) {
  if (fit_cell* l = r->lender != 0 ? fit_cell_of_rdf(r->lender) : nullptr; l != nullptr) {
    c->lender = l;
    l->borrower = c;
  }
  if (fit_cell* b = r->borrower != 0 ? fit_cell_of_rdf(r->borrower) : nullptr; b != nullptr) {
    c->borrower = b;
    b->lender = c;
  }
}

}  // namespace

void fit_find_duals() {
  fit_cell_lookahead ahead(Single_Cell_List);
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    ahead.step();
    find_duals_of(*p, fit_rdf((*p)->rdf_id));
  }
}

void fit_find_carrys() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) find_carry_of(*p, fit_rdf((*p)->rdf_id));
}

void fit_find_hw_chains() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) find_hw_chain_of(*p, fit_rdf((*p)->rdf_id));
}

namespace {

void find_partners_of(fit_cell* c, const db_rdf* r) {
  find_duals_of(c, r);
  find_carry_of(c, r);
  find_hw_chain_of(c, r);
}

}  // namespace

void fit_find_partners() {
  fit_cell_lookahead ahead(Single_Cell_List);
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    ahead.step();
    find_partners_of(*p, fit_rdf((*p)->rdf_id));
  }
}

char* fit_cell_name(char* buffer, const fit_cell* cell) {
  buffer[0] = '\0';
  if (fit_is_empty(cell)) return buffer;
  db_get_rdf_hpath(buffer, cell->rdf_id, (cell->rdfbits & RDFPIN) ? 5 : 6);
  return buffer;
}

const char* fit_pool_text(const char* text) {
  const std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(fit_mem_alloc(n));
  std::memcpy(copy, text, n);
  return copy;
}

void Fit_Cache_Cell_Names() {
  char buffer[kNameSize];
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) name_from_record(*p, buffer);
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->name == nullptr) name_from_partner(*p);
}

void fit_init_cell_list() {
  const int n = list_count();
  fit_free(&Cell_List);
  Cell_List = static_cast<fit_cell**>(fit_alloc(static_cast<std::size_t>(n + 1) * sizeof(fit_cell*)));
  int k = 0;
  for (fit_cell** q = Clique_Cell_List; q != nullptr && *q != nullptr; ++q) (*q)->cell_list_index = -1;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    fit_cell* unit = c->clique;
    if (unit == c) {
      c->cell_list_index = k;
      Cell_List[k++] = c;
      continue;
    }
    if (unit->cell_list_index >= 0) continue;  // listed at its first member
    unit->cell_list_index = k;
    Cell_List[k++] = unit;
  }
  Cell_List[k] = nullptr;
}

int fit_init_output_pattern(int use_pattern) {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (!use_pattern || c->borrower != nullptr || (c->rdfbits & RDFINP) || fit_hdr().PTAllocNum == 0) {
      c->output_pattern = -1;
    } else if (c->lender == nullptr) {
      c->output_pattern = (c->rdfbits & RDFOUT) ? 0 : -1;
    }
  }
  return use_pattern;
}

int fit_init_exp_eaten_by_pterms(std::int32_t rdf_id) {
  if (fit_hdr().PTAllocNum < 1) return 0;
  int n = fit_expanders_per_mcell;
  for (std::int32_t type : fit_rdf(rdf_id)->pterm_types)
    if (type == 4) --n;
  return n;
}
