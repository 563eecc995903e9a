// The expander balancer's run: the device description, the settings, the
// marking of the product terms in use (which cell reaches them, how many
// cells use them as expanders), then the conversion (ba_convert.cpp).

#include <cstdarg>
#include <cstdio>
#include <set>
#include <vector>

#include "balancer/ba_internal.h"
#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "logsyn/ls.h"

ddf ba_ddf{};
int ba_ddf_open = 0;
int ba_pterms_1st_xor = 0, ba_eliminate_expanders = 0, ba_max_expanders_per_mcell = 0,
    ba_min_expanders_per_mcell = 0, ba_max_expanders_per_lab = 0;
long ba_ratio[2] = {0, 1};

namespace {

constexpr int kFitterPercentSetting = 261;

ba_report_observer report_observer = nullptr;
ba_device_hook device_hook = nullptr;

// The module's copies of the database's record-pointer and record-type
// tables, kept current by the database when the tables grow.
db_record** ba_db_record_ptr = nullptr;
const db_record_info_t* ba_db_record_info = nullptr;

void read_number(const char* key, int* value) {
  if (const char* text = ba_get_cfg(key)) std::sscanf(text, "%d", value);
}

// "3/4", "3 4" and "3" (which means 3 : 1).
void read_ratio(const char* key) {
  const char* text = ba_get_cfg(key);
  if (text == nullptr) return;
  long a = 0, b = 1;
  int n = std::sscanf(text, "%ld%*[ /]%ld", &a, &b);
  if (n < 1) return;
  ba_ratio[0] = a;
  ba_ratio[1] = n >= 2 ? b : 1;
}

// The device the compile synthesizes for; the family's generic part when
// the project has no device.
bool open_device() {
  const char* name = ls_device_name_or_family(cmp_get_synthesis_device(0));
  if (name == nullptr) return false;
  ge_open_ddf(&ba_ddf, name);
  ba_ddf_open = 1;
  if (device_hook != nullptr) device_hook(&ba_ddf);
  return true;
}

// The owner of an equation's product terms: the record it was built from,
// else the cell's register or pin.
std::int32_t owner_of(std::int32_t cell, std::int32_t eq) {
  const db_db_equation* e = db_rec<db_db_equation>(eq);
  for (std::int32_t v : {e->src1, e->src2, e->output, ba_rdf(cell)->reg_id})
    if (v >= DB_FIRST_ID) return v;
  return ba_rdf(cell)->pin_id;
}

}  // namespace

void ba_free_cells_left_unread(const std::set<std::int32_t>& before, const std::set<std::int32_t>& existing) {
  // Cells no pin reached from the start are left alone, and so are the
  // cells they read.
  std::set<std::int32_t> unreached_before;
  for (const std::int32_t r : existing)
    if (before.count(r) == 0 && ba_is_type(r, DBRT_RDF)) unreached_before.insert(r);
  const std::set<std::int32_t> after = db_cells_reached_from_pins(unreached_before);
  std::vector<std::int32_t> unread;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
    if (after.count(r) == 0) unread.push_back(r);
  for (const std::int32_t r : unread) {
    const db_rdf* c = ba_rdf(r);
    // A pin's cell, a bidirectional or paired cell and an expander's stay
    // whatever reads them; an input pin no cell reads any more stays an
    // input, as one no cell read from the start.
    if ((c->rdf_bits & (RDFOUT | RDFIO | RDFDUAL)) || c->dualio_id != 0 || c->dual_carry_id != 0 ||
        (c->more_bits & DB_RDF_EXP))
      continue;
    if (c->rdf_bits & RDFPIN) {
      ba_rdf(r)->mode_bits |= DB_RDF_UNUSED_INPUT;
      continue;
    }
    db_free_cell(r);
  }
}

bool ba_is_type(std::int32_t id, int type) {
  id = DB_ABS(id);
  return id >= DB_FIRST_ID && db_is_valid_record(id) && db_ptr(id)->type == type;
}

void ba_set_device_hook(ba_device_hook hook) { device_hook = hook; }

int Balancer(int value) {
  if (!open_device()) {
    ba_msg(BA_E_NO_DEVICE);
    return value;
  }
  ba_read_cfg();
  db_clear_all_flags(BA_IN_USE);
  // Simplifying can leave a cell no pin reads any more (a buried cell read
  // only in a product term that also reads its factor's complement, which
  // becomes GND), and a macrocell made of expanders only such a cell read
  // is read by no pin either: they are freed, so that no later stage
  // meets a cell outside the design's logic (the partitioner placed no
  // such cell and stopped on it).
  const std::set<std::int32_t> reached = db_cells_reached_from_pins();
  std::set<std::int32_t> existing;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) existing.insert(r);
  ba_Convert_Macrocells();
  ba_Convert_Expanders();
  ba_free_cells_left_unread(reached, existing);
  ge_close_ddf(&ba_ddf);
  ba_ddf_open = 0;
  mdp_AdvanceMeter(100);
  return ba_clean_up(value);
}

int ba_clean_up(int value) {
  ba_iso_group.clear();
  ba_iso_group.shrink_to_fit();
  ge_close_ddf(&ba_ddf);
  ba_ddf_open = 0;
  return value;
}

void ba_read_cfg() {
  const ddf& d = ba_ddf;
  ba_pterms_1st_xor = d.lc_port_count > 0 && d.lc_ports != nullptr ? d.lc_ports[0].w[0] : 0;
  ba_eliminate_expanders = d.hdr.MaxExp == 0 ? 1 : 0;
  ba_max_expanders_per_mcell = d.hdr.MaxExp;
  ba_min_expanders_per_mcell = 0;
  ba_max_expanders_per_lab = d.hdr.MaxExp;
  long p = cmp_get_fitter_setting_percent(kFitterPercentSetting, 0);
  if (d.hdr.flags & GE_DDF_BASALT) {
    ba_ratio[0] = 2 * p;
    ba_ratio[1] = 4 * 100;
  } else {
    ba_ratio[0] = d.hdr.MaxExp * p;
    ba_ratio[1] = static_cast<long>(d.hdr.MaxMC) * 100;
  }
  read_number("LOGSYN_NUMB_PTERMS_1ST_XOR", &ba_pterms_1st_xor);
  read_number("LOGSYN_ELIMINATE_EXPANDERS", &ba_eliminate_expanders);
  read_number("LOGSYN_MAX_EXPANDERS_PER_MCELL", &ba_max_expanders_per_mcell);
  read_number("LOGSYN_MIN_EXPANDERS_PER_MCELL", &ba_min_expanders_per_mcell);
  read_number("LOGSYN_MAX_EXP_PER_LAB", &ba_max_expanders_per_lab);
  read_ratio("LOGSYN_EXP_MCELL_RATIO");
}

const char* ba_get_cfg(const char* key) {
  if (const char* value = ge_get_prj_cfg(key)) {
    const char* design = ge_get_design_name();
    ba_msg(BA_M_PROJECT_SETTING, design != nullptr ? design : "", key, value);
    return value;
  }
  if (const char* value = ge_get_cfg(key)) {
    ba_msg(BA_M_INI_SETTING, key, value);
    return value;
  }
  return nullptr;
}

void ba_Convert_Macrocells() { ba_Count_Outputs(); }

void ba_Count_Outputs() {
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) ba_rdf(r)->temp_id = ba_rdf(r)->index = 0;
  for (std::int32_t p = 0; (p = db_find_next_record(p, DBRT_PTERM)) != 0;) {
    db_pterm* t = ba_pterm(p);
    t->temp_id = t->dest_as_exp = t->unnamed = 0;
  }
  for (std::int32_t c = 0; (c = db_find_next_record(c, DBRT_RDF)) != 0;) {
    mdp_AdvanceClock();
    for (std::int32_t eq : ba_rdf(c)->input_eqs)
      if (ba_is_type(eq, DBRT_DB_EQUATION)) ba_do_sources(c, DB_ABS(eq));
  }
}

void ba_do_sources(std::int32_t cell, std::int32_t eq) {
  std::int32_t owner = owner_of(cell, eq);
  const std::int32_t* terms = db_tail<std::int32_t>(db_rec<db_db_equation>(eq));
  for (int k = 0; k < db_rec<db_db_equation>(eq)->count - 1; ++k) {
    std::int32_t p = DB_ABS(terms[k]);
    if (!ba_is_type(p, DBRT_PTERM) || ba_pterm(p)->temp_id == cell) continue;
    db_ptr(p)->flags |= BA_IN_USE;
    ba_pterm(p)->temp_id = cell;
    ba_pterm(p)->unnamed = owner;
    ba_recurse(p, cell, owner);
  }
}

void ba_recurse(std::int32_t pterm, std::int32_t cell, std::int32_t owner) {
  for (const std::int32_t* f = ba_factors(pterm); *f != 0; ++f) {
    std::int32_t g = ba_rdf_to_pterm_id(*f);
    std::int32_t m = DB_ABS(g);
    if (m == 1) continue;
    if (ba_is_type(m, DBRT_PTERM)) {
      // A term met first as a plain factor of this cell and then as its
      // expander still takes the cell's owner: a macrocell made from it is
      // named after that owner.
      if (g < 0 && ba_pterm(m)->unnamed == 0) ba_pterm(m)->unnamed = owner;
      if (ba_pterm(m)->temp_id == cell) continue;
      ba_pterm(m)->temp_id = cell;
      db_ptr(m)->flags |= BA_IN_USE;
      if (g < 0) {
        ++ba_pterm(m)->dest_as_exp;
        ba_pterm(m)->unnamed = owner;
      }
      ba_recurse(m, cell, owner);
    } else if (ba_is_type(m, DBRT_RDF) && ba_rdf(m)->temp_id != cell) {
      ba_rdf(m)->temp_id = cell;
      ++ba_rdf(m)->index;
    }
  }
}

std::int32_t ba_rdf_to_pterm_id(std::int32_t factor) {
  std::int32_t m = DB_ABS(factor);
  if (!ba_is_type(m, DBRT_RDF) || ba_rdf(m)->expander == 0) return factor;
  return factor < 0 ? -ba_rdf(m)->expander : ba_rdf(m)->expander;
}

// --- Module entry and messages --------------------------------------------------------------

int ba_DllEntry() { return 1; }

int ba_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 44, 32768, 32768, "ba");
  return 1;
}

int ba_qls_init(HWND, HWND, HINSTANCE) {
  ba_register_string_table();
  db_register_ptr_db_record_ptr(&ba_db_record_ptr);
  db_register_ptr_db_record_info(&ba_db_record_info);
  return 1;
}

void ba_set_report_observer(ba_report_observer observer) { report_observer = observer; }

void ba_msg(msg_id id, ...) {
  if (report_observer != nullptr) report_observer(id);
  va_list args;
  va_start(args, id);
  bool count = eh_report_vmsg(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);  // may jump back to the compile's catch point
}
