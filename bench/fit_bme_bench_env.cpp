// The row/column engine's benchmark helpers (see fit_bme_bench_env.h).

#include "fit_bme_bench_env.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "database/db.h"
#include "fitter/fit.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "mux/mux.h"
#include "synthesis_bench_env.h"

namespace fit_bme_bench {

// Both names are cut to fit their fields: 32 characters for the part name, 256 for the project.
std::int32_t new_part(const char* name) {
  const std::int32_t part = db_malloc_record(DBRT_PART, sizeof(db_part));
  std::snprintf(db_rec<db_part>(part)->part_name, 33, "%s", name);
  std::snprintf(db_rec<db_part>(part)->pof, 257, "top");
  return part;
}

// A new record's pin_next holds its own id, and lut_inputs and input_eqs are left to the caller.
std::int32_t rdf(std::int32_t part, std::uint32_t bits, int n) {
  const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  db_rdf* r = db_rec<db_rdf>(id);
  r->part = part;
  r->pin_next = id;
  r->rdf_bits = bits;
  std::snprintf(r->auto_pin_name, sizeof r->auto_pin_name, "n%d", n);
  return id;
}

std::int32_t equation_of(const std::vector<std::int32_t>& factors) {
  return synthesis_bench::make_db_equation({factors});
}

// The driver goes in twice, as LUT input 0 and as the one factor of equation 0. Each equation is
// made before the record is looked up again, so no record pointer is held across an allocation.
std::int32_t output_pin(std::int32_t part, std::int32_t driver, int n, std::int32_t gnd, std::int32_t vcc) {
  const std::int32_t id = rdf(part, RDFPIN | RDFOUT, n);
  db_rec<db_rdf>(id)->lut_inputs[0] = driver;
  const std::int32_t data = equation_of({driver});
  db_rec<db_rdf>(id)->input_eqs[0] = data;
  db_rec<db_rdf>(id)->input_eqs[1] = gnd;
  db_rec<db_rdf>(id)->input_eqs[10] = vcc;
  return id;
}

// The order matters: the device file is opened by the name just stored, and the router's set-up
// takes the opened file.
void open_chip(std::int32_t part, const char* name) {
  fit_part_record_id = part;
  std::snprintf(fit_part_name, sizeof fit_part_name, "%s", name);
  ge_open_ddf(&fit_ddf, fit_part_name);
  fit_get_cfg_values();
  fit_get_settings();
  mux_init_device_info(part, &fit_ddf, 0);
}

void close_chip() {
  Fit_Clean_Up();
  ge_close_ddf(&fit_ddf);
}

// The fixed seed makes equal arguments give an equal design; one random draw added or moved
// changes the cells after it. Sources come from inputs and earlier cells only, so there are no
// loops. inputs must be above zero, and so must cells_wanted when outputs are asked for.
std::int32_t build_blocks_design(const char* part_name, int cells_wanted, int inputs, int outputs) {
  const std::int32_t part = new_part(part_name);
  std::mt19937 random(71);
  int n = 0;
  std::vector<std::int32_t> in, cells;
  for (int k = 0; k < inputs; ++k) in.push_back(rdf(part, RDFPIN | RDFINP, n++));
  const std::int32_t clk = rdf(part, RDFPIN | RDFINP, n++);
  const std::int32_t gnd = equation_of({DB_GND_ID}), vcc = equation_of({DB_VCC_ID});
  for (int i = 0; i < cells_wanted; ++i) {
    const bool reg = i % 4 == 3;
    const std::int32_t id = rdf(part, RDFMC | (reg ? RDFASY : RDFCOM), n++);
    const int block = i / 8, first = block * 8;
    std::vector<std::int32_t> local{in[static_cast<std::size_t>(block % inputs)],
                                    in[static_cast<std::size_t>((block + 1) % inputs)]};
    // Cell 13 (block 1, first 8) may read cells 9 to 12; cell 9 only cell 8; cell 8 none, just the
    // inputs.
    for (int k = std::max(first, i - 4); k < i; ++k) local.push_back(cells[static_cast<std::size_t>(k)]);
    // The cell before a block has index 7 modulo 8 and is a register, so combinational paths end
    // within their block.
    if (first > 0 && random() % 6 == 0) local.push_back(cells[static_cast<std::size_t>(first - 1)]);
    std::vector<std::int32_t> sources;
    const int fanin = 2 + static_cast<int>(random() % 3);
    // A repeated draw is dropped, so a cell can end with a single source.
    for (int k = 0; k < fanin; ++k) {
      const std::int32_t s = local[random() % local.size()];
      if (std::find(sources.begin(), sources.end(), s) == sources.end()) sources.push_back(s);
    }
    db_rdf* r = db_rec<db_rdf>(id);
    for (std::size_t k = 0; k < sources.size() && k < 4; ++k) r->lut_inputs[k] = sources[k];
    const std::int32_t data = equation_of(sources);
    db_rec<db_rdf>(id)->input_eqs[0] = data;
    db_rec<db_rdf>(id)->input_eqs[1] = gnd;
    if (reg) db_rec<db_rdf>(id)->input_eqs[2] = equation_of({clk});
    cells.push_back(id);
  }
  // Drivers step back by five, wrapping round: with 51 cells, outputs 0, 1 and 7 take cells 50, 45
  // and 15.
  for (int k = 0; k < outputs; ++k)
    output_pin(part, cells[cells.size() - 1 - static_cast<std::size_t>(k) * 5 % cells.size()], n++, gnd, vcc);
  return part;
}

bool is_core(const fit_cell* c) {
  return c->bme != nullptr && !fit_bme_is_periphery_cell(c) && !fit_bme_is_paired(c) && !fit_bme_is_ram_cell(c);
}

// Cells are moved one at a time, so those not yet visited still fill their old LABs, and the
// result depends on the starting placement as well as the seed.
void place_randomly(unsigned seed) {
  std::mt19937 random(seed);
  const int rows = fit_bme_rows(), cols = fit_bme_columns(), room = fit_bme_max_mc();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (!is_core(c)) continue;
    if (c->bme->row > 0) fit_bme_unplace_cell(c, 1);
    int row = 0, col = 0;
    // Full LABs are drawn again; the loop ends only if some LAB has room.
    do {
      row = static_cast<int>(random() % static_cast<unsigned>(rows)) + 1;
      col = static_cast<int>(random() % static_cast<unsigned>(cols)) + 1;
    } while (fit_bme_col_rec(row, col)->mcell_count >= room);
    fit_bme_place_cell(c, row, col);
  }
}

// Wider than is_core: placed paired and RAM cells are taken out too.
void unplace_all() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->bme != nullptr && (*p)->bme->row > 0 && !fit_bme_is_periphery_cell(*p)) fit_bme_unplace_cell(*p, 1);
}

}  // namespace fit_bme_bench
