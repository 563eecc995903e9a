// Reads arbitrary bytes as the node names of a chip's assignments, one a
// line, and lets the fitter recreate the logic cells those names ask for
// ("<node>~fit~<slot>") on a small RG1032J44 chip; then takes every
// inserted cell out again.  Nothing may crash, every cell made must carry a
// back-annotation name, and no cell may be left with an inserted cell in
// front of it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"
#include "logsyn/ls.h"
#include "support/qls_scratch.h"

namespace {

void set_up_once() {
  static const bool done = [] {
    setenv("QUELLIS_INI", qls_scratch::scratch_dir().c_str(), 1);
    ge_set_command_line_mode(1);
    ge_set_exe_path(QLS_FUZZ_BIN_DIR "/quellis");
    hrw_stub_set_project(hrw_stub_create_project((qls_scratch::scratch_dir() + "/top.tdf").c_str()));
    cmp_get_options()->family = 1;
    return true;
  }();
  (void)done;
}

std::vector<std::string> lines_of(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start < text.size() && lines.size() < 32) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    line.erase(std::find(line.begin(), line.end(), '\0'), line.end());
    if (line.size() < 1000) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::int32_t one_literal_equation(std::int32_t literal) {
  const std::int32_t term = db_malloc_record(DBRT_PTERM, sizeof(db_pterm) + 8);
  db_rec<db_pterm>(term)->count = 2;
  db_tail<std::int32_t>(db_rec<db_pterm>(term))[0] = literal;
  const std::int32_t eq = db_malloc_record(DBRT_DB_EQUATION, sizeof(db_db_equation) + 8);
  db_rec<db_db_equation>(eq)->count = 2;
  db_tail<std::int32_t>(db_rec<db_db_equation>(eq))[0] = term;
  return eq;
}

// An input pin "a" and registers "b" and "c" whose every slot is a buffer
// of one literal, so that any slot can take an input-equation cell.
void make_chip() {
  one_literal_equation(1);
  one_literal_equation(-1);
  ls_setup_vcc_gnd_equ_pt(0);
  fit_part_record_id = db_malloc_record(DBRT_PART, sizeof(db_part));
  std::snprintf(db_rec<db_part>(fit_part_record_id)->part_name, 33, "RG1032J44");
  std::snprintf(db_rec<db_part>(fit_part_record_id)->pof, 257, "top");
  std::int32_t previous = 0;
  for (const char* name : {"a", "b", "c"}) {
    const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    db_rdf* r = db_rec<db_rdf>(id);
    r->part = fit_part_record_id;
    r->rdf_bits = previous == 0 ? (RDFPIN | RDFINP) : (RDFMC | RDFCOM | RDFPIN | RDFOUT);
    r->pin_id = db_malloc_record(DBRT_INPUT, sizeof(db_node));
    std::snprintf(db_rec<db_rdf>(id)->auto_pin_name, sizeof r->auto_pin_name, "%s", name);
    if (previous != 0)
      for (int slot = 0; slot < FIT_SLOTS; ++slot) db_rec<db_rdf>(id)->input_eqs[slot] = one_literal_equation(previous);
    previous = id;
  }
}

void add_assignments(const std::vector<std::string>& names) {
  std::string text(1, '\0');
  std::vector<std::uint32_t> offsets;
  for (const std::string& n : names) {
    offsets.push_back(static_cast<std::uint32_t>(text.size()));
    text += n + std::string(1, '\0');
  }
  const std::int32_t symbols = db_malloc_record(DBRT_SYMBOLS, static_cast<std::uint32_t>(sizeof(db_symbols) + text.size()));
  db_rec<db_symbols>(symbols)->length = static_cast<std::int32_t>(text.size());
  std::memcpy(db_tail<char>(db_rec<db_symbols>(symbols)), text.data(), text.size());
  for (std::uint32_t offset : offsets) {
    const std::int32_t a = db_malloc_record(DBRT_ASSIGN, sizeof(db_assign));
    db_rec<db_assign>(a)->h.symbol_table = symbols;
    db_rec<db_assign>(a)->hierarchy = offset;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  set_up_once();
  if (db_begin() != 1) return 0;
  db_partinfo_family = 1;  // a Ridge compile: the logic options' defaults are the family's
  db_forget_synthesis_defaults();
  make_chip();
  add_assignments(lines_of(data, size));
  ge_open_ddf(&fit_ddf, "RG1032J44");
  Fit_Init();
  fit_init_routing_lcells();
  fit_restore_fitter_inserted_lcell();
  for (std::int32_t r = db_find_next_rdf(0, fit_part_record_id); r != 0; r = db_find_next_rdf(r, fit_part_record_id)) {
    const db_rdf* rec = db_rec<db_rdf>(r);
    if ((rec->mode_bits & DB_RDF_ROUTING_CELL) && std::strncmp(rec->auto_pin_name, "~fit~", 5) != 0) std::abort();
  }
  fit_qls_remove_all_inserted_lcells();
  fit_delete_all_input_eq_lcells();
  for (std::int32_t r = db_find_next_rdf(0, fit_part_record_id); r != 0; r = db_find_next_rdf(r, fit_part_record_id))
    if (db_rec<db_rdf>(r)->mode_bits & DB_RDF_WAS_BEFORE) std::abort();
  Fit_Clean_Up();
  ge_close_ddf(&fit_ddf);
  db_end();
  return 0;
}
