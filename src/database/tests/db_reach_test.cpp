// The walk from the pins over the logic cells they reach, and freeing a
// cell no one reads: a small netlist of every way one cell reads another.

#include <set>
#include <vector>

#include "db_test_support.h"

namespace {

class DbReach : public db_test::Store {
 protected:
  std::int32_t cell(std::uint32_t bits) {
    const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    db_rec<db_rdf>(id)->rdf_bits = bits;
    return id;
  }
  std::int32_t term(const std::vector<std::int32_t>& factors) {
    const std::int32_t id =
        db_malloc_record(DBRT_PTERM, static_cast<std::uint32_t>(sizeof(db_pterm) + 4 * (factors.size() + 1)));
    db_rec<db_pterm>(id)->count = static_cast<std::int32_t>(factors.size() + 1);
    for (std::size_t k = 0; k < factors.size(); ++k) db_tail<std::int32_t>(db_rec<db_pterm>(id))[k] = factors[k];
    return id;
  }
  std::int32_t eq(const std::vector<std::int32_t>& terms) {
    const std::int32_t id = db_malloc_record(DBRT_DB_EQUATION,
                                             static_cast<std::uint32_t>(sizeof(db_db_equation) + 4 * (terms.size() + 1)));
    db_rec<db_db_equation>(id)->count = static_cast<std::int32_t>(terms.size() + 1);
    for (std::size_t k = 0; k < terms.size(); ++k) db_tail<std::int32_t>(db_rec<db_db_equation>(id))[k] = terms[k];
    return id;
  }
  db_rdf* R(std::int32_t id) { return db_rec<db_rdf>(id); }
};

TEST_F(DbReach, ThePinsReachEveryCellTheyReadAndNoOther) {
  const std::int32_t a = cell(RDFPIN | RDFINP), unused = cell(RDFPIN | RDFINP);
  R(unused)->mode_bits |= DB_RDF_UNUSED_INPUT;
  const std::int32_t out = cell(RDFMC | RDFPIN | RDFOUT), partner = cell(RDFPIN | RDFINP);
  R(out)->dualio_id = partner;
  // Through a product term's expander (a term named as a factor).
  const std::int32_t buried = cell(RDFMC), through_expander = cell(RDFMC);
  R(buried)->input_eqs[0] = eq({term({-term({through_expander}), a})});
  // A memory slice reads through the equations of its RDF_RAM record,
  // whatever its own slots hold.
  const std::int32_t memory = cell(RDFMC), address = cell(RDFMC), stale = cell(RDFMC);
  const std::int32_t slice = db_malloc_record(DBRT_RDF_RAM, sizeof(db_rdf_ram));
  db_rec<db_rdf_ram>(slice)->source_eqs[5] = eq({term({-address})});
  R(memory)->ram_rdf = slice;
  R(memory)->input_eqs[0] = eq({term({stale})});
  // The cascade lender and the carry partner of a read cell.
  const std::int32_t lender = cell(RDFMC), carry = cell(RDFMC);
  R(buried)->lender = lender;
  R(buried)->dual_carry_id = carry;
  R(out)->input_eqs[0] = eq({term({buried, -memory}), term({a})});
  R(out)->input_eqs[10] = eq({term({DB_VCC_ID})});
  // Read by nothing the pins reach: a loop of two cells reading the pins.
  const std::int32_t dead = cell(RDFMC), dead_below = cell(RDFMC);
  R(dead)->input_eqs[0] = eq({term({dead_below, buried})});
  R(dead_below)->input_eqs[0] = eq({term({dead, a})});

  EXPECT_EQ(db_cells_reached_from_pins(),
            (std::set<std::int32_t>{a, unused, out, partner, buried, through_expander, memory, address, lender, carry}));
  const std::set<std::int32_t> with_dead = db_cells_reached_from_pins({dead});
  EXPECT_EQ(with_dead.count(dead) + with_dead.count(dead_below), 2u);
  EXPECT_EQ(with_dead.count(stale), 0u);
}

TEST_F(DbReach, AFreedCellsNodeNamesNoneAndOtherNodesKeepTheirs) {
  const std::int32_t gone = cell(RDFMC), kept = cell(RDFMC);
  const std::int32_t node = db_malloc_record(DBRT_DFF, sizeof(db_node));
  const std::int32_t other = db_malloc_record(DBRT_DFF, sizeof(db_node));
  db_rec<db_node>(node)->rdf_id = gone;
  db_rec<db_node>(other)->rdf_id = kept;
  R(gone)->reg_id = node;
  R(gone)->pin_id = other;  // a name of a node that names another cell
  db_free_cell(gone);
  EXPECT_FALSE(db_is_valid_record(gone));
  EXPECT_EQ(db_rec<db_node>(node)->rdf_id, 0);
  EXPECT_EQ(db_rec<db_node>(other)->rdf_id, kept);
  EXPECT_TRUE(db_is_valid_record(kept));
}

}  // namespace
