// Writing the network back into the compiler database: one logic-cell
// record (RDF) per module output, the equation of every cell input as
// DB_EQUATION and PTERM records, and the carry and cascade links.  A cell
// input names another cell's output by that cell's RDF id, negated for the
// complement.  Records are created through the database, which may move
// its table of records: every record is reached through its id again after
// another one was made.

#include <algorithm>
#include <cstring>
#include <vector>

#include "database/db.h"
#include "mls/mls_internal.h"

// Both ids are set at the start of mls_write_database, ahead of other equations. Constant inputs
// share these two records and get no equation of their own, so their src1 must not be set for a
// particular node.
std::int32_t mls_vcc_equation = 0, mls_gnd_equation = 0;

namespace {

constexpr std::uint32_t kRamCell = 0x8000;
constexpr std::uint32_t kPeripheralCell = 0x80000000u;
// The limit applies to the products left after absorption, once per sum multiplied in; the list
// before absorption may be longer for a moment.
constexpr std::size_t kMaxComplementProducts = 4096;

db_rdf* rdf(std::int32_t id) { return db_rec<db_rdf>(id); }

// Callers index the new record at once without testing the id, so they count on mls_msg not
// returning when the id is zero.
std::int32_t new_record(std::int32_t type, std::size_t size) {
  mls_charge(60);
  const std::int32_t id = db_malloc_record(type, static_cast<std::uint32_t>(size));
  if (id == 0) mls_msg(MLS_F_NO_MEMORY);
  return id;
}

// One slot more than the factors is reserved and counted: two factors give count 3. The callers
// fill slots 0 to factors - 1 and leave the last as db_malloc_record delivered it.
std::int32_t new_pterm(int factors) {
  const std::int32_t id =
      new_record(DBRT_PTERM, sizeof(db_pterm) + 4 * (static_cast<std::size_t>(factors) + 1));
  db_rec<db_pterm>(id)->count = factors + 1;
  return id;
}

std::int32_t* pterm_factors(std::int32_t id) { return db_tail<std::int32_t>(db_rec<db_pterm>(id)); }

// Sized like a product record, with one slot beyond the products: an equation of three products
// has count 4. The product ids are stored by the caller, after each product has been created.
std::int32_t new_equation(int pterms) {
  const std::int32_t id =
      new_record(DBRT_DB_EQUATION, sizeof(db_db_equation) + 4 * (static_cast<std::size_t>(pterms) + 1));
  db_rec<db_db_equation>(id)->count = pterms + 1;
  return id;
}

std::int32_t* equation_pterms(std::int32_t id) { return db_tail<std::int32_t>(db_rec<db_db_equation>(id)); }

bool is_carry_cell(const mls_node* n) { return (n->flags & (MLS_NF_CARRY | MLS_NF_CARRY_REDUCED)) != 0; }
// A carry output feeds only the next cell of its chain.
bool is_carry_output(const mls_node* n) { return (n->flags & MLS_NF_CARRY) != 0; }

// The TRI or OPNDRN through which a pin is driven, or none.
mls_node* driver_of(const mls_node* n) {
  if (!mls_is_output_pin(n) || n->term_count == 0) return nullptr;
  mls_node* d = n->terms[0].node;
  return d != nullptr && mls_is_tri_or_opndrn(d) ? d : nullptr;
}

// The sign of a literal naming the node is flipped on devices whose
// look-up-table inputs are complemented, except for I/O-cell registers,
// pins and carry-chain cells.
bool device_flips(const mls_node* n) {
  return (mls_ddf.hdr.flags & MLS_DDF_LUT_INPUTS_INVERTED) &&
         !(n->flags & (MLS_NF_PERIPHERAL | MLS_NF_PIN | MLS_NF_CARRY));
}

void check_carry(const mls_node* n, const mls_node* carry_in) {
  // A carry output may be named only by the equation that was handed this very node as its
  // carry-in. Any other use stops with an internal error, since the signal cannot reach ordinary
  // inputs.
  if (is_carry_output(n) && n != carry_in) mls_internal_error("mlsdb", __LINE__);
}

// The signed RDF id naming the node's cell output, complemented when invert.
std::int32_t literal_of(const mls_node* n, bool invert) {
  // The id must exist already, which is why records are created for the whole network before any
  // equation is written.
  std::int32_t id = n->rdf_id;
  if (id == 0) mls_internal_error("mlsdb", __LINE__);
  if ((rdf(id)->rdf_bits & RDFDUAL) && mls_is_tri_or_opndrn(n)) {
    id = rdf(id)->dualio_id;
    if (id == 0) mls_internal_error("mlsdb", __LINE__);
  }
  // The requested inversion and the device's flip cancel each other. With cell 12 on a flipping
  // device, the plain signal is written -12 and the complement 12; without the flip it is the
  // other way round.
  return invert != device_flips(n) ? -id : id;
}

// The factor that term t gives a product written with `invert`.
std::int32_t term_factor(const mls_term& t, bool invert, mls_node* carry_in) {
  // A constant has no node and is resolved here: a ground term under invert compares false with
  // true and becomes DB_VCC_ID.
  if (t.node == nullptr) return mls_is_vcc(t) != invert ? DB_VCC_ID : DB_GND_ID;
  mls_node* n = t.node;
  if (n->flags & MLS_NF_EXPANDER) {
    // The term's own inversion and the product's cancel when they are equal, so plain means that
    // the expander's value is wanted uncomplemented.
    const bool plain = invert == mls_is_inverted(t);
    if (n->db_type == DBRT_EXP) {
      if (plain) mls_internal_error("mlsdb", __LINE__);
      return -mls_write_pterm_equation_for_expander(n);
    }
    // The factor is always a negated product id, which fits just two cases. A complemented AND is
    // its product, negated. A plain OR is rewritten by De Morgan: a + b becomes the negation of
    // the product of !a and !b, hence the inverted product below. Since the operator settles the
    // polarity, one stored product serves every use made through this function.
    if ((!plain && n->op != MLS_OP_AND) || (plain && n->op != MLS_OP_OR))
      mls_internal_error("mlsdb", __LINE__);
    return -mls_write_pterm(n, nullptr, plain ? 1 : 0, nullptr);
  }
  check_carry(n, carry_in);
  return literal_of(n, mls_is_inverted(t) != invert);
}

// --- Complements of a node's function --------------------------------------------------------------------

// A factor of a product being expanded: the term and the polarity under
// which it is written.
struct Choice {
  const mls_term* term;
  bool invert;
  bool is_constant() const { return term->node == nullptr; }
  // Meaningful only when is_constant() holds; callers test that first.
  bool value() const { return mls_is_vcc(*term) != invert; }
  // Compares the polarity that results from both inversions, so an inverted term written plainly
  // equals a plain term written inverted.
  bool same_literal(const Choice& o) const {
    return term->node == o.term->node &&
           (mls_is_inverted(*term) != invert) == (mls_is_inverted(*o.term) != o.invert);
  }
  bool opposite_literal(const Choice& o) const { return term->node == o.term->node && !same_literal(o); }
};
using Product = std::vector<Choice>;

// True when big has every literal of small, in which case small absorbs big in a sum: a + ab is a.
// The empty product is contained in every product.
bool contains(const Product& big, const Product& small) {
  return std::all_of(small.begin(), small.end(), [&](const Choice& c) {
    return std::any_of(big.begin(), big.end(), [&](const Choice& b) { return b.same_literal(c); });
  });
}

// Multiplies the sums out into a sum of products, dropping contradictory
// and absorbed products.
std::vector<Product> multiply_out(const std::vector<std::vector<Choice>>& sums) {
  // The start value is one empty product, the constant one. An empty list means zero. Example: (a
  // + b)(a + c) gives a, b after the first sum, then a, ac, ba, bc, of which absorption leaves a
  // and bc.
  std::vector<Product> result{Product{}};
  for (const std::vector<Choice>& sum : sums) {
    // A sum holding a true constant is one and changes nothing in the product of sums, so it is
    // passed over.
    if (std::any_of(sum.begin(), sum.end(), [](const Choice& c) { return c.is_constant() && c.value(); }))
      continue;
    std::vector<Product> next;
    for (const Product& p : result) {
      for (const Choice& c : sum) {
        mls_charge(1);
        // A false constant adds nothing to its sum. If the sum has nothing else, no product
        // survives and the whole result becomes zero.
        if (c.is_constant()) continue;
        if (std::any_of(p.begin(), p.end(), [&](const Choice& x) { return x.opposite_literal(c); })) continue;
        Product q = p;
        if (!std::any_of(p.begin(), p.end(), [&](const Choice& x) { return x.same_literal(c); }))
          q.push_back(c);
        next.push_back(std::move(q));
      }
    }
    std::vector<Product> kept;
    for (std::size_t i = 0; i < next.size(); ++i) {
      bool absorbed = false;
      // A product is dropped when it contains a shorter one, or when an equal one stands before
      // it. The j < i test keeps the first of two equal products; without it they would remove
      // each other.
      for (std::size_t j = 0; j < next.size() && !absorbed; ++j)
        absorbed = j != i && contains(next[i], next[j]) && (next[i].size() > next[j].size() || j < i);
      if (!absorbed) kept.push_back(next[i]);
    }
    if (kept.size() > kMaxComplementProducts) mls_internal_error("mlsdb", __LINE__);
    result = std::move(kept);
    if (result.empty()) break;
  }
  return result;
}

std::int32_t write_products(const std::vector<Product>& products, const mls_node* node, mls_node* carry_in) {
  // No products means zero and an empty product means one. Both return the shared constant
  // equations, which therefore do not get this node as their src1.
  if (products.empty()) return mls_gnd_equation;
  for (const Product& p : products)
    if (p.empty()) return mls_vcc_equation;
  const std::int32_t eq = new_equation(static_cast<int>(products.size()));
  for (std::size_t i = 0; i < products.size(); ++i) {
    const Product& p = products[i];
    const std::int32_t pt = new_pterm(static_cast<int>(p.size()));
    for (std::size_t k = 0; k < p.size(); ++k) {
      // The factor is computed into a local first, because term_factor may write an expander's
      // product and so create records. A pointer into pt taken earlier could be stale by then.
      const std::int32_t factor = term_factor(*p[k].term, p[k].invert, carry_in);
      pterm_factors(pt)[k] = factor;
    }
    equation_pterms(eq)[i] = pt;
  }
  db_rec<db_db_equation>(eq)->src1 = node->src_id;
  return eq;
}

// The complement of the node's sum of products (or of its product).
std::int32_t write_complement(mls_node* node, mls_node* carry_in) {
  // By De Morgan the complement of a sum of products is a product of sums of complemented
  // literals, which multiply_out turns back into products. Example: ab + c gives (!a + !b)(!c),
  // then !a!c + !b!c. The walks stop at the term flagged MLS_TF_END, so the term arrays must carry
  // that mark.
  std::vector<std::vector<Choice>> sums;
  if (node->op == MLS_OP_OR) {
    for (const mls_term* t = node->terms; !(t->term_flags & MLS_TF_END); ++t) {
      std::vector<Choice> sum;
      if (t->node == nullptr) {
        sum.push_back({t, true});
      } else {
        // An inverted term of the OR stands for the product of its complemented factors, as
        // mls_write_node_equation writes it. Its complement is then the sum of the factors as they
        // are, so invert is false in that case.
        for (const mls_term* f = t->node->terms; !(f->term_flags & MLS_TF_END); ++f)
          sum.push_back({f, !mls_is_inverted(*t)});
      }
      sums.push_back(std::move(sum));
    }
  } else {
    std::vector<Choice> sum;
    // A single product complements into one sum, so each factor ends up as a product of its own:
    // !(ab) becomes !a + !b.
    for (const mls_term* t = node->terms; !(t->term_flags & MLS_TF_END); ++t) sum.push_back({t, true});
    sums.push_back(std::move(sum));
  }
  return write_products(multiply_out(sums), node, carry_in);
}

// --- RDF records
// ---------------------------------------------------------------------------------------------

std::int32_t create_ram_record(const mls_node* node, std::int32_t cell) {
  // The node's src_id must be a RAM slice record whose parent is a RAM record; both are checked
  // before anything is created, because the slice id and the RAM's bits are copied into the new
  // record.
  const std::int32_t segment = node->src_id;
  if (!db_is_valid_record(segment) || db_ptr(segment)->type != DBRT_RAM_SLICE)
    mls_internal_error("mlsdb", __LINE__);
  const std::int32_t ram = db_rec<db_ram_slice>(segment)->parent;
  if (!db_is_valid_record(ram) || db_ptr(ram)->type != DBRT_RAM) mls_internal_error("mlsdb", __LINE__);
  const std::int32_t rr = new_record(DBRT_RDF_RAM, sizeof(db_rdf));
  rdf(cell)->ram_rdf = rr;
  db_rec<db_rdf_ram>(rr)->ram_slice_id = segment;
  db_rec<db_rdf_ram>(rr)->ram_bits = db_rec<db_ram>(ram)->ram_bits;
  return rr;
}

std::int32_t cell_of(mls_node* node, mls_node* driver) {
  // An I/O pair and a pin with its driver share one cell. Whichever node mls_create_rdfs meets
  // first creates the record and passes the id on, and the others find it here. A RAM record is
  // added only along with a new cell.
  if (node->dual_io != nullptr && node->dual_io->rdf_id != 0) return node->dual_io->rdf_id;
  if (driver != nullptr && driver->rdf_id != 0) return driver->rdf_id;
  const std::int32_t cell = new_record(DBRT_RDF, sizeof(db_rdf));
  if (node->db_type == DBRT_RAM_SLICE) create_ram_record(node, cell);
  return cell;
}

void write_mode_bits(const mls_node* node, std::int32_t cell) {
  std::uint32_t mode = 0;
  if (node->flags & MLS_NF_CARRY_REDUCED) mode |= DB_RDF_SUM;
  if (node->flags & MLS_NF_CARRY) mode |= DB_RDF_CARRY;
  if (node->cascade_out != nullptr) mode |= DB_RDF_CASCADE;
  if (node->flags & MLS_NF_ABSORB) mode |= DB_RDF_COUNTER;
  if (node->flags & MLS_NF_REQ_RESULT) mode |= DB_RDF_SYNC_CLR;
  if (node->flags & MLS_NF_PERIPHERAL) {
    if (node->fit_flags & MLS_RES_PERIPH_OUT) mode |= DB_RDF_PERIPH_OUT;
    if (node->fit_flags & MLS_RES_PERIPH_INP) mode |= DB_RDF_PERIPH_INP;
    if (node->fit_flags & MLS_RES_PERIPH_FBK) mode |= DB_RDF_PERIPH_FBK;
  }
  // The bits are added, not assigned, because the other half of a shared cell may have stored its
  // own already.
  rdf(cell)->mode_bits |= mode;
}

// --- Equations of a cell
// ---------------------------------------------------------------------------------------

bool from_own_io_register(const mls_node* pin, const mls_node* data) {
  // True when the pin's data is the register packed into the same I/O cell. The two share one
  // record, and slot 0 belongs to the register's data, so the pin must not write its own equation
  // there.
  return data != nullptr && (data->flags & MLS_NF_PERIPHERAL) && pin->dual_io == data &&
         (data->fit_flags & MLS_RES_PERIPH_OUT);
}

void write_pin_equations(mls_node* node, std::int32_t cell) {
  // A pin without a TRI keeps the VCC enable and so drives all the time; an OPNDRN driver leaves
  // it that way too.
  std::int32_t oe = mls_vcc_equation;
  // A copy is taken, so that mls_invert below changes only what is written and not the network.
  // For a pin reading the complement of a TRI with data d, slot 0 gets !d.
  mls_term data = node->terms[0];
  if (mls_node* d = driver_of(node)) {
    // The pin's inversion belongs to the data, never to the output enable.
    if (d->db_type == DBRT_TRI) oe = mls_write_term_equation(&d->terms[2], 0, nullptr);
    const bool inverted = mls_is_inverted(data);
    data = d->terms[0];
    if (inverted) mls_invert(&data);
  }
  rdf(cell)->input_eqs[MLS_OE] = oe;
  if (!from_own_io_register(node, data.node)) {
    const std::int32_t eq = mls_write_term_equation(&data, 0, node->carry_in);
    rdf(cell)->input_eqs[0] = eq;
  }
}

bool ram_input_takes_gnd(int position) {
  // Positions count from 1, as term 0 of a slice is not a port input here, while the port table
  // counts from 0.
  return (mls_port_word(mls_ddf.ec_ports, mls_ddf.ec_port_count, position - 1, 5) & 0x60) != 0;
}

void write_ram_equations(mls_node* node, std::int32_t cell) {
  const std::int32_t rr = rdf(cell)->ram_rdf;
  // Term 0 is left out, so term i lands in source_eqs[i - 1], and 17 is the last position written.
  // A grounded input whose port does not take the constant reads the shared ground cell instead.
  for (int i = 1; i < node->term_count && i <= 17; ++i) {
    const mls_term& t = node->terms[i];
    const std::int32_t eq = mls_is_gnd(t) && !ram_input_takes_gnd(i)
                                ? mls_get_rdf_gnd_equation()
                                : mls_write_term_equation(&t, 0, nullptr);
    db_rec<db_rdf_ram>(rr)->source_eqs[i - 1] = eq;
  }
}

void write_primitive_equations(mls_node* node, std::int32_t cell) {
  const bool io_register = (node->flags & MLS_NF_PERIPHERAL) != 0;
  for (int i = 0; i < node->term_count && i < DB_MAXIMUM_RESOURCE_EQS; ++i) {
    mls_charge(2);
    // Two slots of an I/O register are left alone: the data slot when it uses the peripheral
    // input, and the output enable, which write_pin_equations fills for the pin sharing the cell.
    if ((i == 0 && (node->fit_flags & MLS_RES_PERIPH_INP)) || (i == MLS_OE && io_register)) continue;
    const mls_term& t = node->terms[i];
    if (i == MLS_ADATA && mls_is_gnd(t)) {
      // The call comes before mls_rdf_gnd_id is read, since the first call creates the ground cell
      // and sets that id. Grounded asynchronous data is recorded twice, as an equation and as a
      // look-up-table input.
      const std::int32_t eq = mls_get_rdf_gnd_equation();
      rdf(cell)->input_eqs[i] = eq;
      rdf(cell)->lut_inputs[2] = mls_rdf_gnd_id;
      continue;
    }
    // Only the data input is given the carry-in; a carry output on another input runs into
    // check_carry.
    const std::int32_t eq = mls_write_term_equation(&t, 0, i == 0 ? node->carry_in : nullptr);
    rdf(cell)->input_eqs[i] = eq;
  }
}

void write_cell_equations(mls_node* node) {
  const std::int32_t cell = node->rdf_id;
  // The marks tell mls_write_term_equation where to stop: a marked node is written as a literal,
  // an unmarked one is expanded into its function. They must be cleared after the cell, or the
  // next cell would stop at nodes outside its own support.
  mls_set_support_flags(&node->support, MLS_NF_MARK1);
  if (node->op != MLS_OP_NONE) {
    const std::int32_t eq = mls_write_node_equation(node, 0, node->carry_in);
    rdf(cell)->input_eqs[0] = eq;
  } else if (mls_is_output_pin(node)) {
    write_pin_equations(node, cell);
  } else if (node->db_type == DBRT_RAM_SLICE) {
    write_ram_equations(node, cell);
  } else {
    write_primitive_equations(node, cell);
  }
  rdf(cell)->input_eqs[1] = mls_gnd_equation;
  mls_clear_support_flags(&node->support, MLS_NF_MARK1);
  node->flags &= ~MLS_NF_MARK1;
}

// A TRI or OPNDRN gets no cell of its own; the pin it drives takes it into its record through
// driver_of.
bool writes_cell(const mls_node* n) { return mls_is_module(n) && !mls_is_tri_or_opndrn(n); }

}  // namespace

// --- The write-back
// ---------------------------------------------------------------------------------------------

void mls_write_database() {
  // Types come first, because mls_create_rdfs stores them as the cell's resource and
  // mls_set_rdf_bits chooses by them.
  mls_update_resource_types();
  mls_clear_all_node_flags(MLS_NF_MARK | MLS_NF_DONE | MLS_NF_MARK1);
  // Equation ids cached on the nodes or in the ground variables by an earlier write would name old
  // records, so they are reset before the first equation.
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->true_literal_eq = n->inv_literal_eq = 0;
  mls_rdf_gnd_equation_id = mls_rdf_gnd_id = 0;
  mls_vcc_equation = mls_literal_equation(DB_VCC_ID);
  mls_gnd_equation = mls_literal_equation(DB_GND_ID);
  if (mls_is_lut_device()) {
    // All cells exist before the first equation is written, since an equation may name a node
    // further down the list or the node itself.
    mls_create_rdfs();
    mls_write_equations();
    // The cells get their inputs and masks once the mapping is built.
    if (mls_lut_network_mapped()) mls_write_lut_info();
    mls_write_dual_info();
  } else {
    mls_epld_create_rdfs();
    mls_epld_write_equations();
  }
  mls_update_rdf_id_suffixes();
}

void mls_update_resource_types() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    // A type already present is kept. Only untyped nodes are named after their operator, and one
    // without an AND, OR or XOR operator becomes DBRT_SOFT.
    if (n->db_type != 0) continue;
    n->db_type = n->op == MLS_OP_AND   ? DBRT_AND2
                 : n->op == MLS_OP_OR  ? DBRT_OR2
                 : n->op == MLS_OP_XOR ? DBRT_XOR
                                       : DBRT_SOFT;
  }
}

void mls_create_rdfs() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!writes_cell(n)) continue;
    mls_charge(8);
    mls_node* driver = driver_of(n);
    const std::int32_t cell = cell_of(n, driver);
    n->rdf_id = cell;
    // The id is handed to the other half and to the driver straight away, so that their cell_of
    // finds this record and does not make a second one.
    if (n->dual_io != nullptr) n->dual_io->rdf_id = cell;
    if (driver != nullptr) driver->rdf_id = cell;
    if (n->src_id != 0 && (n->flags & MLS_NF_FROM_DB) && db_is_valid_record(n->src_id))
      db_rec<db_node>(n->src_id)->rdf_id = cell;
    // The register's type wins in a shared cell. For an OUTPUT paired with a DFFE the pin leaves
    // resource alone and the register sets it, in whichever order the two are visited.
    if (n->dual_io == nullptr || n->dual_io->db_type != DBRT_DFFE) rdf(cell)->resource = n->db_type;
    mls_set_pin_tri_reg_id(n, cell);
    mls_set_rdf_bits(n, cell);
  }
}

void mls_set_pin_tri_reg_id(mls_node* node, std::int32_t cell) {
  if (mls_is_output_pin(node)) {
    rdf(cell)->pin_id = node->src_id;
    if (mls_node* d = driver_of(node)) {
      rdf(cell)->tri_id = d->src_id;
      d->rdf_id = cell;
      // The pin accounts for one use of the driver; more fan-out means that the driven signal is
      // read elsewhere as well.
      if (d->fanout > 1) rdf(cell)->rdf_bits |= RDFIO;
      rdf(cell)->rdf_bits |= d->rdf_flags;
      if (d->db_type == DBRT_OPNDRN) rdf(cell)->more_bits |= DB_RDF_OPEN_DRAIN;
    }
  } else if (node->db_type == DBRT_INPUT) {
    rdf(cell)->pin_id = node->src_id;
  } else {
    rdf(cell)->reg_id = node->src_id;
  }
}

void mls_set_rdf_bits(mls_node* node, std::int32_t cell) {
  std::uint32_t bits = node->rdf_flags;
  switch (node->db_type) {
    case DBRT_INPUT:
      bits |= RDFPIN | RDFINP;
      break;
    case DBRT_BIDIR:
      bits |= RDFPIN | RDFOUT | (node->fanout > 0 ? RDFIO : 0);
      break;
    case DBRT_OUTPUT:
      bits |= RDFPIN | RDFOUT;
      break;
    case DBRT_DFFE:
    case DBRT_JKFFE:
    case DBRT_SRFFE:
    case DBRT_TFFE:
      if (!(node->flags & MLS_NF_PERIPHERAL)) bits |= RDFMC;
      // The cell's stored bits are tested along with the node's, since the other half or a driver
      // may have put RDFSYN there.
      if (!((bits | rdf(cell)->rdf_bits) & RDFSYN)) bits |= RDFASY;
      break;
    case DBRT_RAM_SLICE:
      bits |= kRamCell;
      break;
    default:
      // Plain logic cannot sit in an I/O cell or be a pin, so such a combination here is an
      // internal error.
      if (node->flags & (MLS_NF_PERIPHERAL | MLS_NF_PIN)) mls_internal_error("mlsdb", __LINE__);
      bits |= RDFMC | RDFCOM;
  }
  write_mode_bits(node, cell);
  if (node->flags & MLS_NF_PERIPHERAL) bits |= kPeripheralCell;
  if (node->flags & MLS_NF_ACTIVE_LOW) bits |= RDFWLINV;
  rdf(cell)->rdf_bits |= bits;
}

void mls_write_equations() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!writes_cell(n)) continue;
    mls_charge(8);
    write_cell_equations(n);
  }
}

void mls_write_dual_info() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!is_carry_cell(n) || n->rdf_id == 0) continue;
    std::int32_t partner = n->carry_dual != nullptr ? n->carry_dual->rdf_id : 0;
    // A carry cell always gets a partner. Without a dual that has a cell, an empty record is made
    // in the opposite role: CARRY for a node flagged MLS_NF_CARRY_REDUCED, SUM otherwise. It
    // repeats the mask and inputs, which must therefore be final by now.
    if (partner == 0) {
      partner = new_record(DBRT_RDF, sizeof(db_rdf));
      rdf(partner)->mode_bits |=
          ((n->flags & MLS_NF_CARRY_REDUCED) ? DB_RDF_CARRY : DB_RDF_SUM) | DB_RDF_IS_EMPTY;
      rdf(partner)->lut_mask = static_cast<std::int32_t>(n->lut_mask);
      std::memcpy(rdf(partner)->lut_inputs, rdf(n->rdf_id)->lut_inputs, sizeof rdf(partner)->lut_inputs);
    }
    rdf(n->rdf_id)->dual_carry_id = partner;
    rdf(partner)->dual_carry_id = n->rdf_id;
  }
  // A cell has one chain input and one chain output.  The links are
  // gathered and checked before any is written: a second lender or a second
  // borrower for one cell means synthesis left a cell reading two chains
  // (or feeding two), and writing it would overwrite the first link and
  // leave a chain whose two ends disagree.
  struct chain_link {
    std::int32_t borrower, lender;
  };
  std::vector<chain_link> links;
  auto link = [&links](std::int32_t borrower, std::int32_t lender) {
    if (borrower != 0 && lender != 0) links.push_back({borrower, lender});
  };
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!is_carry_cell(n) || n->carry_in == nullptr || n->rdf_id == 0) continue;
    // The first loop has to be complete, because the partners on both sides are read here. Carry
    // half links to c and sum half to d. Example: carry cell 20 with partner 21, fed by cell 10
    // with partner 11, gives 20 from 10 and 21 from 11. The node of cell 21 yields the same two
    // links, and such repeats are accepted below.
    const std::int32_t own = n->rdf_id, other = rdf(own)->dual_carry_id;
    const std::int32_t a = (n->flags & MLS_NF_CARRY) ? own : other;
    const std::int32_t b = (n->flags & MLS_NF_CARRY) ? other : own;
    const std::int32_t c = n->carry_in->rdf_id;
    const std::int32_t d = c != 0 ? rdf(c)->dual_carry_id : 0;
    link(a, c);
    link(b, d);
  }
  // Cascades use the same lender and borrower fields as carries, so a cell with a carry link and a
  // different cascade link in the same direction is caught as a conflict.
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n->cascade_in != nullptr && n->rdf_id != 0) link(n->rdf_id, n->cascade_in->rdf_id);
  for (const chain_link& l : links) {
    // Each link is compared with the fields as the earlier links left them. Zero or the same
    // partner passes; a different one is an internal error.
    const std::int32_t had_lender = rdf(l.borrower)->lender, had_borrower = rdf(l.lender)->borrower;
    if ((had_lender != 0 && had_lender != l.lender) || (had_borrower != 0 && had_borrower != l.borrower))
      mls_internal_error("mlsdb", __LINE__);
    rdf(l.borrower)->lender = l.lender;
    rdf(l.lender)->borrower = l.borrower;
  }
}

// --- Equations --------------------------------------------------------------------------------------------

std::int32_t mls_write_term_equation(const mls_term* term, int invert, mls_node* carry_in) {
  if (term->node == nullptr) return mls_is_vcc(*term) != (invert != 0) ? mls_vcc_equation : mls_gnd_equation;
  const bool inv = (invert != 0) != mls_is_inverted(*term);
  mls_node* n = term->node;
  // Two things make a literal: the term being flagged as a look-up-table input, or the node being
  // marked as support of the cell now written. Otherwise the node is absorbed and its function is
  // written in place.
  if (!(term->term_flags & MLS_TF_LUT_INPUT) && !(n->flags & MLS_NF_MARK1))
    return mls_write_node_equation(n, inv, carry_in);
  check_carry(n, carry_in);
  // The reference points into the node, not into a database record, so it stays valid while the
  // equation is created. Each polarity has its own cache, as the sign is part of the product.
  std::int32_t& cached = inv ? n->inv_literal_eq : n->true_literal_eq;
  if (cached != 0) return cached;
  const std::int32_t eq = mls_literal_equation(literal_of(n, inv));
  db_rec<db_db_equation>(eq)->src1 = n->src_id;
  cached = eq;
  return eq;
}

// The node's function, complemented when invert is set.
std::int32_t mls_write_node_equation(mls_node* node, int invert, mls_node* carry_in) {
  bool inv = invert != 0;
  // MLS_NF_NOT_PUSHED means an inversion still pending on the node; it cancels a requested
  // complement.
  if (node->flags & MLS_NF_NOT_PUSHED) inv = !inv;
  // A constant in the first position stands for the whole node, and further terms are not looked
  // at.
  if (node->term_count > 0 && node->terms[0].node == nullptr) {
    const mls_term t = node->terms[0];
    return mls_write_term_equation(&t, inv ? 1 : 0, carry_in);
  }
  if (inv) return write_complement(node, carry_in);
  const int n = node->op == MLS_OP_OR ? node->term_count : 1;
  const std::int32_t eq = new_equation(n);
  if (node->op == MLS_OP_OR) {
    for (int i = 0; i < n; ++i) {
      const mls_term& t = node->terms[i];
      const std::int32_t pt = mls_write_pterm(t.node, carry_in, mls_is_inverted(t) ? 1 : 0, nullptr);
      equation_pterms(eq)[i] = pt;
    }
  } else {
    const std::int32_t pt = mls_write_pterm(node, carry_in, 0, nullptr);
    equation_pterms(eq)[0] = pt;
    if (!mls_is_lut_device()) node->lut_inputs[0] = {0, node};
  }
  db_rec<db_db_equation>(eq)->src1 = node->src_id;
  return eq;
}

std::int32_t mls_write_pterm(mls_node* node, mls_node* carry_in, int invert, std::int32_t* owner) {
  mls_charge(60);
  const bool expander = (node->flags & MLS_NF_EXPANDER) != 0;
  // For an expander rdf_id holds the id of its product, not of a cell. A second use returns the
  // stored record, whatever invert asks for. When an owner is given, the new id goes there and is
  // not kept on the node.
  if (expander && node->rdf_id != 0) return node->rdf_id;
  const std::int32_t pt = new_pterm(node->term_count);
  if (owner != nullptr)
    *owner = pt;
  else if (expander)
    node->rdf_id = pt;
  for (int i = 0; i < node->term_count; ++i) {
    const std::int32_t factor = term_factor(node->terms[i], invert != 0, carry_in);
    pterm_factors(pt)[i] = factor;
  }
  return pt;
}

std::int32_t mls_literal_equation(std::int32_t literal) {
  const std::int32_t pt = new_pterm(1);
  pterm_factors(pt)[0] = literal;
  const std::int32_t eq = new_equation(1);
  equation_pterms(eq)[0] = pt;
  return eq;
}

std::int32_t mls_get_rdf_gnd_equation() {
  // The ground cell is made on first need and then shared, so a network that never asks for it
  // gets none.
  if (mls_rdf_gnd_id != 0) return mls_rdf_gnd_equation_id;
  const std::int32_t cell = new_record(DBRT_RDF, sizeof(db_rdf));
  rdf(cell)->resource = DBRT_GND;
  rdf(cell)->rdf_bits = RDFMC | RDFCOM | RDFAUTO;
  rdf(cell)->input_eqs[0] = rdf(cell)->input_eqs[1] = mls_gnd_equation;
  rdf(cell)->lut_mask = 0;
  std::strcpy(rdf(cell)->auto_pin_name, "~GND~");
  mls_rdf_gnd_id = cell;
  mls_rdf_gnd_equation_id = mls_literal_equation(cell);
  db_find_matching_assignment(cell);
  return mls_rdf_gnd_equation_id;
}

void mls_update_rdf_id_suffixes() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    const std::int32_t cell = n->rdf_id;
    if (cell == 0 || (n->flags & (MLS_NF_REPORTED | MLS_NF_FROM_DB))) continue;
    // The type test matters because rdf_id of an expander names a product record, which has none
    // of the fields written below.
    if (!db_is_valid_record(cell) || db_ptr(cell)->type != DBRT_RDF) continue;
    mls_charge(4);
    rdf(cell)->rdf_bits |= RDFAUTO;
    const std::int32_t reg = rdf(cell)->reg_id;
    // The size is checked before the record is treated as a db_node. The counter lives in the
    // source node, so several cells made from it get different suffixes: from 0, the first gets 1
    // and the next 2.
    if (reg != 0 && db_is_valid_record(reg) && db_record_size(reg) >= sizeof(db_node)) {
      const std::int32_t suffix = ++db_rec<db_node>(reg)->previous_synthesis_suffix;
      rdf(cell)->reg_sfx = suffix;
    }
    db_find_matching_assignment(cell);
  }
}
