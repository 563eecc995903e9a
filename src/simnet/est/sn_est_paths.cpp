// Path matrices: for a fitted logic cell (or its embedded array block), which
// input ports reach which output ports, read from the cell's compiler
// database record, and the configuration word that selects its delay
// template.  A register packed into the cell adds its paths to the same
// matrix.

#include <algorithm>
#include <vector>

#include "database/db.h"
#include "simnet/est/sn_est_internal.h"

namespace {

// Follows database records from a cell to its equations, their product terms and the factors in
// them, and turns what it finds into port masks. Each per-port member only ORs bits into the
// matrix, so the members may run in any order and several records can share one matrix, provided
// it was zeroed first. visit_ports runs the members for one record, and sn_get_rdf_path_matrix
// repeats that along the packed links. The EAB matrix is built separately, straight from the flag
// word of the RAM record.
constexpr int kFirstRealId = 24;  // record ids below are reserved for constants
constexpr std::uint32_t kRdfSyncClock = RDFSYN, kRdfComb = RDFCOM, kRdfPeriph = 0x80000000u;
constexpr std::int32_t kOut[] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20};  // output bits by port

const db_rdf* cell(std::int32_t id) { return db_rec<db_rdf>(DB_ABS(id)); }

// Null stands for a slot without a real equation; both public predicates turn it into 0.
const db_db_equation* slot_equation(std::int32_t rdf_id, int slot) {
  const std::int32_t eq = DB_ABS(cell(rdf_id)->input_eqs[slot]);
  return eq < kFirstRealId ? nullptr : db_rec<db_db_equation>(eq);
}

bool io_cell(const db_rdf* c) { return (c->rdf_bits & (RDFPIN | kRdfPeriph)) != 0; }

bool mode(const db_rdf* c, std::uint32_t bit) { return (c->mode_bits & bit) != 0; }

// The data bit of a cell: combinational output for a combinational cell,
// else the register's set-up point.
std::int32_t data_bit(const db_rdf* c) { return (c->rdf_bits & kRdfComb) != 0 ? kOut[SN_OP_COMB] : kOut[SN_OP_SU]; }

// True when the cell's own output is a factor of its in1 equation.
bool feeds_back(std::int32_t id) { return sn_is_factor_valid(id, 0, id) != 0; }

// Whether record `carry`'s in1 equation has `id` as a factor (no carry
// record: false).
bool carry_uses(std::int32_t carry, std::int32_t id) { return carry != 0 && sn_is_factor_valid(carry, 0, id) != 0; }

// An I/O cell leaves before the look-up-table ports: its port A is handled by the periph_out
// member, which sets different output bits from the core one.
void visit_ports(std::int32_t id, sn_path_matrix* m) {
  for (int port : {SN_IP_CLK, SN_IP_CLR, SN_IP_PRE, SN_IP_ALD}) sn_rdf_control_iport_matrix_creation(id, port, m);
  sn_rdf_enable_iport_matrix_creation(id, m);
  sn_rdf_oe_iport_matrix_creation(id, m);
  sn_rdf_carry_iport_matrix_creation(id, m);
  sn_rdf_cascade_iport_matrix_creation(id, m);
  const bool io = io_cell(cell(id));
  if (io) {
    sn_rdf_periph_in_iport_matrix_creation(id, m);
    sn_rdf_periph_out_iport_matrix_creation(id, m);
    return;
  }
  for (int port = SN_IP_A; port <= SN_IP_D; ++port) sn_rdf_core_lut_iport_matrix_creation(id, port, m);
}

}  // namespace

// Only the first term is examined. The counts are one more than the number of entries, so a term
// count above 2 means at least two factors and is accepted at once. A lone factor must have an id
// of at least 25: a count of 2 with factor 24 gives 0, with factor 25 gives 1.
int sn_is_equation_valid(std::int32_t rdf_id, int slot) {
  const db_db_equation* e = slot_equation(rdf_id, slot);
  if (e == nullptr || e->count < 2) return 0;
  const std::int32_t term = DB_ABS(db_tail<std::int32_t>(e)[0]);
  if (term == 0) return 0;
  const db_pterm* t = db_rec<db_pterm>(term);
  if (t->count > 2) return 1;
  return t->count == 2 && DB_ABS(db_tail<std::int32_t>(t)[0]) >= kFirstRealId + 1 ? 1 : 0;
}

// Stored factors lose their sign before the comparison but id does not, so callers pass a positive
// record id; a negative one matches nothing.
int sn_is_factor_valid(std::int32_t rdf_id, int slot, std::int32_t id) {
  const db_db_equation* e = slot_equation(rdf_id, slot);
  if (e == nullptr || id == 0) return 0;
  for (int k = 0; k < e->count - 1; ++k) {
    const std::int32_t term = db_tail<std::int32_t>(e)[k];
    // An empty term slot is skipped and the search goes on with the next term.
    if (term == 0) continue;
    const db_pterm* t = db_rec<db_pterm>(DB_ABS(term));
    for (int f = 0; f < t->count - 1; ++f)
      if (DB_ABS(db_tail<std::int32_t>(t)[f]) == id) return 1;
  }
  return 0;
}

// --- The members, one per input-port kind --------------------------------------------------------

void sn_rdf_control_iport_matrix_creation(std::int32_t id, int port, sn_path_matrix* m) {
  struct control {
    int slot;
    std::uint32_t direct_bit;
    std::int32_t config_bit;
  };
  // Indexed by port number. The empty fourth entry keeps the asynchronous load at index 4, and the
  // check below rejects the clock enable before it could be read.
  static constexpr control kControls[] = {{2, kRdfSyncClock, SN_CFG_CLK_DIRECT},
                                          {3, RDFGLCLR_CELL, SN_CFG_CLR_DIRECT},
                                          {4, RDFGLPRE_CELL, SN_CFG_PRE_DIRECT},
                                          {},
                                          {7, RDFGLALOAD_CELL, SN_CFG_ALD_DIRECT}};
  if (port < SN_IP_CLK || port > SN_IP_ALD || port == SN_IP_ENA) {
    sn_est_report(SN_EST_I_TEXT, "sn_rdf_control_iport_matrix_creation: not a control port (sn_est_paths.cpp)");
    return;
  }
  const db_rdf* c = cell(id);
  const control& k = kControls[port];
  // A control without a real signal adds neither paths nor a configuration bit, even when its
  // direct flag is set.
  if (!sn_is_equation_valid(id, k.slot)) return;
  if ((c->rdf_bits & k.direct_bit) != 0) m->template_index |= k.config_bit;
  std::int32_t& mask = m->mask[port];
  if ((c->rdf_bits & kRdfPeriph) == 0 || mode(c, DB_RDF_PERIPH_FBK)) mask |= kOut[SN_OP_REG];
  if ((c->rdf_bits & RDFOUT) != 0 || c->dualio_id != 0) mask |= kOut[SN_OP_PIN];
  // The paths below exist only in counter mode, where the register's output can run on through the
  // cell's own logic into the cascade, the carry or, for the clock, the set-up point.
  if (!mode(c, DB_RDF_COUNTER)) return;
  const bool loops = feeds_back(id);
  if (mode(c, DB_RDF_CASCADE) && loops) mask |= kOut[SN_OP_CASC];
  if (carry_uses(c->dual_carry_id, id)) mask |= kOut[SN_OP_COUT];
  if (port == SN_IP_CLK && loops) mask |= kOut[SN_OP_SU];
}

void sn_rdf_enable_iport_matrix_creation(std::int32_t id, sn_path_matrix* m) {
  if (sn_is_equation_valid(id, 5)) m->mask[SN_IP_ENA] |= kOut[SN_OP_SU];
}

void sn_rdf_oe_iport_matrix_creation(std::int32_t id, sn_path_matrix* m) {
  if (sn_is_equation_valid(id, 10)) m->mask[SN_IP_OE] |= kOut[SN_OP_PIN];
}

// The incoming carry is the lender's dual_carry_id. It reaches the carry output when this cell's
// own carry record uses it, and the data output when the in1 equation does. If the lender has no
// carry record the id is 0, which matches no factor, so only the cascade bit can be set.
void sn_rdf_carry_iport_matrix_creation(std::int32_t id, sn_path_matrix* m) {
  const db_rdf* c = cell(id);
  if (c->lender == 0 || !mode(c, DB_RDF_SUM)) return;
  const std::int32_t l = cell(c->lender)->dual_carry_id;
  std::int32_t& mask = m->mask[SN_IP_CIN];
  if (mode(c, DB_RDF_CASCADE)) mask |= kOut[SN_OP_CASC];
  if (carry_uses(c->dual_carry_id, l)) mask |= kOut[SN_OP_COUT];
  if (sn_is_factor_valid(id, 0, l)) mask |= data_bit(c);
}

// The lender's cascade mode decides whether a cascade arrives; the cell's own mode decides whether
// it is passed on.
void sn_rdf_cascade_iport_matrix_creation(std::int32_t id, sn_path_matrix* m) {
  const db_rdf* c = cell(id);
  if (c->lender == 0 || !mode(cell(c->lender), DB_RDF_CASCADE)) return;
  std::int32_t& mask = m->mask[SN_IP_CASC];
  if (mode(c, DB_RDF_CASCADE)) mask |= kOut[SN_OP_CASC];
  mask |= data_bit(c);
}

void sn_rdf_periph_in_iport_matrix_creation(std::int32_t id, sn_path_matrix* m) {
  const db_rdf* c = cell(id);
  std::int32_t& mask = m->mask[SN_IP_PIN];
  // The two tests are independent, so a peripheral record can have both the set-up and the
  // combinational path.
  if ((c->rdf_bits & kRdfPeriph) != 0) {
    if (mode(c, DB_RDF_PERIPH_INP)) mask |= kOut[SN_OP_SU];
    if (!mode(c, DB_RDF_PERIPH_FBK)) mask |= kOut[SN_OP_COMB];
  } else if ((c->rdf_bits & (RDFPIN | RDFIO)) != 0) {
    mask |= kOut[SN_OP_COMB];
  }
}

void sn_rdf_periph_out_iport_matrix_creation(std::int32_t id, sn_path_matrix* m) {
  const db_rdf* c = cell(id);
  const std::int32_t a = c->lut_inputs[0];
  // A cell fed by itself has no outside source to time.
  if (a == 0 || DB_ABS(a) == DB_ABS(id)) return;
  std::int32_t& mask = m->mask[SN_IP_A];
  if (!mode(c, DB_RDF_PERIPH_OUT)) mask |= kOut[SN_OP_PIN];
  if ((c->rdf_bits & kRdfPeriph) != 0 && !mode(c, DB_RDF_PERIPH_INP)) mask |= kOut[SN_OP_SU];
}

void sn_rdf_core_lut_iport_matrix_creation(std::int32_t id, int port, sn_path_matrix* m) {
  if (port < SN_IP_A || port > SN_IP_D) {
    sn_est_report(SN_EST_I_TEXT, "sn_rdf_core_lut_iport_matrix_creation: not a look-up-table port (sn_est_paths.cpp)");
    return;
  }
  const db_rdf* c = cell(id);
  const std::int32_t source = c->lut_inputs[port - SN_IP_A];
  if (source == 0) return;
  std::int32_t& mask = m->mask[port];
  mask |= data_bit(c);
  if (mode(c, DB_RDF_CASCADE)) mask |= kOut[SN_OP_CASC];
  // Only inputs A and B can lead to the carry output, and only if the carry record's equation uses
  // that source.
  if (port <= SN_IP_B && carry_uses(c->dual_carry_id, DB_ABS(source))) mask |= kOut[SN_OP_COUT];
}

// --- The matrices ----------------------------------------------------------------------------------

// The records whose ports are visited: the cell (or, when its packed
// register is combinational-only, that record first), then along the
// packed-dual links until a record with rdf_bits 0x40 or one already
// visited (two records linking each other without that bit would
// otherwise be visited for ever).
int sn_get_rdf_path_matrix(std::int32_t rdf_id, sn_path_matrix* matrix) {
  *matrix = sn_path_matrix{};
  const db_rdf* first = cell(rdf_id);
  // The I/O bit comes from the requested cell alone, while the other configuration bits gather
  // from each visited record. An I/O cell with direct clock and direct load reaches 0x31 = 49 and
  // is brought back to 0x21 = 33 after the loop.
  if (io_cell(first)) matrix->template_index |= SN_CFG_IO_CELL;
  std::int32_t id = DB_ABS(rdf_id);
  // A combinational cell ends the walk as soon as it is visited, so its packed partner has to go
  // first. If cell 40 is combinational and linked both ways with register 41, the order is 41,
  // then 40.
  if (first->packed_dual != 0 && (first->rdf_bits & kRdfComb) != 0) id = DB_ABS(first->packed_dual);
  std::vector<std::int32_t> visited;
  for (;;) {
    visited.push_back(id);
    visit_ports(id, matrix);
    const db_rdf* c = cell(id);
    if (c->packed_dual == 0 || (c->rdf_bits & kRdfComb) != 0) break;
    id = DB_ABS(c->packed_dual);
    if (std::find(visited.begin(), visited.end(), id) != visited.end()) break;
  }
  // An I/O cell with a direct asynchronous load would need a 49th template;
  // it is estimated as one without.
  if (matrix->template_index >= SN_RDF_TEMPLATES) matrix->template_index &= ~SN_CFG_ALD_DIRECT;
  return 1;
}

int sn_get_eab_path_matrix(std::int32_t rdf_id, sn_path_matrix* matrix) {
  const db_rdf* c = cell(rdf_id);
  if (c->ram_rdf < 1) return 0;
  const std::uint32_t b = db_rec<db_rdf_ram>(c->ram_rdf)->ram_bits;
  *matrix = sn_path_matrix{};
  constexpr std::int32_t isu = 0x1, osu = 0x2, data = 0x4;
  std::int32_t* mask = matrix->mask;
  // These three flags form the template index with weights 2, 1 and 4, so it stays within 0 to 7.
  // A flag word of 0x50 sets the data and input registers and gives index 3.
  const bool data_reg = (b & 0x10) != 0, in_reg = (b & 0x40) != 0, out_reg = (b & 0x80) != 0;
  auto address_lines = [mask](std::int32_t bit) {
    for (int a = 0; a < SN_EAB_ADDRESS_LINES; ++a) mask[SN_EIP_A0 + a] |= bit;
  };
  if (data_reg) {
    matrix->template_index |= 0x2;
    mask[SN_EIP_DATA] |= isu;
  }
  if (in_reg) {
    matrix->template_index |= 0x1;
    for (int p : {SN_EIP_CLKI, SN_EIP_WE, SN_EIP_BE}) mask[p] |= isu;
    address_lines(isu);
  }
  if (out_reg) {
    matrix->template_index |= 0x4;
    mask[SN_EIP_CLKO] |= osu | data;
  }
  // At most one branch applies, and with both data and output registers none does. For flag word
  // 0x50 the second adds the data output to the input clock, whose mask becomes 0x1 | 0x4 = 0x5.
  // For 0x80 the first makes write enable, BE and the address lines end at the output register's
  // set-up.
  if (out_reg && !data_reg) {
    for (int p : {SN_EIP_WE, SN_EIP_BE}) mask[p] |= osu;
    address_lines(osu);
  } else if (data_reg && !out_reg) {
    mask[SN_EIP_CLKI] |= data;
  } else if (!data_reg && !out_reg) {
    mask[SN_EIP_WE] |= data;
    address_lines(data);
  }
  return 1;
}
