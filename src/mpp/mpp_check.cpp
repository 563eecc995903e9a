// Feasibility tests of the partitioner.  The design-wide prechecks run once,
// before any cell is placed, and report the cells that no available part
// could hold.  The chip precheck decides whether a chip's members fit its
// part (macrocells, product terms, pins, global signals, restricted cells,
// dual-I/O pins, expanders) and only returns a verdict and the text of the
// failing test.  Restricted cells are marked here: cells that need a
// feature some parts lack, kept off the chips whose part lacks it.

#include <algorithm>
#include <cstdarg>
#include <string>
#include <vector>

#include "fitter/fit.h"
#include "genlib/ge_part.h"
#include "mpp/mpp_internal.h"

namespace {

constexpr const char* kUnit = "mppfit";

// The inputs of a logic cell in the user's words, in slot order.
constexpr const char* kInputWords[DB_MAXIMUM_RESOURCE_EQS] = {
    "a data input",       "an XOR input",        "a clock",           "a clear",
    "a preset",           "a clock enable",      "an asynchronous data input", "an asynchronous load",
    "a synchronous clear", "a synchronous load", "an output enable"};

// What an input whose allowed-form mask is `mask` takes, for a message:
// "they have none" when it takes its inactive constant alone.
std::string forms_text(unsigned mask) {
  if ((mask & ~0x6u) == 0) return "they have none";
  static constexpr std::pair<unsigned, const char*> kForms[] = {
      {0x4, "GND"}, {0x2, "VCC"}, {0x8, "the register's own output"}, {0x10, "its complement"},
      {0x20, "a dedicated input pin"}, {0x40, "the complement of a dedicated input pin"}};
  std::vector<const char*> taken;
  for (const auto& [bit, text] : kForms)
    if (mask & bit) taken.push_back(text);
  std::string t = "they take only ";
  for (std::size_t k = 0; k < taken.size(); ++k)
    t += std::string(k == 0 ? "" : k + 1 == taken.size() ? " or " : ", ") + taken[k];
  return t;
}

const char* family_name() {
  const char* name = ge_family_name_of_family(mpp_family_code());
  return name != nullptr ? name : "";
}


// Fails the check with a message's text when the caller wants it.
int mpp_check_failed(char** text, msg_id id, ...) {
  if (text == nullptr) return 0;
  va_list args;
  va_start(args, id);
  *text = mpp_get_vstring_v(id, args);
  va_end(args);
  return 0;
}

bool pterm_is_single_constant(std::int32_t term) {
  if (!mpp_is_type(term, DBRT_PTERM)) return false;
  const std::int32_t f = mpp_factors(term)[0];
  return db_rec<db_pterm>(term)->count == 2 && (f == DB_VCC_ID || f == DB_GND_ID);
}

// An enable equation that takes product terms: present and its first term
// not a single constant.
bool shared_enable(std::int32_t rdf, int slot) {
  const std::int32_t eq = mpp_rdf(rdf)->input_eqs[slot];
  if (!mpp_is_type(eq, DBRT_DB_EQUATION)) return false;
  return !pterm_is_single_constant(DB_ABS(mpp_eq_terms(eq)[0]));
}

// A clock from no global clock pin: its first term has factors and is not a
// single literal of a clock-pin cell.
bool array_clock(std::int32_t rdf) {
  const std::int32_t eq = mpp_rdf(rdf)->input_eqs[2];
  if (!mpp_is_type(eq, DBRT_DB_EQUATION)) return false;
  const std::int32_t term = DB_ABS(mpp_eq_terms(eq)[0]);
  if (!mpp_is_type(term, DBRT_PTERM) || db_rec<db_pterm>(term)->count < 2) return false;
  const std::int32_t f = DB_ABS(mpp_factors(term)[0]);
  if (db_rec<db_pterm>(term)->count == 2 && mpp_is_type(f, DBRT_RDF) && (mpp_rdf(f)->rdf_bits & RDFCLK)) return false;
  return true;
}

int usable_part_count() { return mpp_chips_avail.count; }

void mark_restricted(int cell, std::uint32_t feature) {
  mpp_cell[cell]->flags |= MPP_RESTRICTED;
  mpp_cell[cell]->needs |= feature;
  mpp_restricted_cells = 1;
}

// What a restricted cell needs, in the words of its message.
const char* feature_text(const mpp_cell_t* m) {
  if (m->needs & MPP_NEEDS_CLOCK_PIN_LOGIC) return "its dedicated clock input to feed logic as well as clocks";
  return "more shareable expanders in its LAB than the parts hold";
}

// Whether some part the project may use, or some chip, lacks none of what
// `needs` names.
bool some_part_may_hold(std::uint32_t needs) {
  for (int k = 1; k < usable_part_count(); ++k)
    if (mpp_chips_avail.items[k].allowed != 0 && mpp_part_may_hold(mpp_chips_avail.items[k].cap.restricted, needs))
      return true;
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip)
    if (mpp_part_may_hold(mpp_chip_of(chip)->cap.restricted, needs)) return true;
  return false;
}

}  // namespace

std::string mpp_design_name(int cell) {
  auto strip = [](std::string n) {
    // The copies and parts synthesis makes of a signal carry "~k" suffixes.
    for (std::size_t at; (at = n.rfind('~')) != std::string::npos && at > 0 &&
                         n.find_first_not_of("0123456789", at + 1) == std::string::npos && at + 1 < n.size();)
      n.erase(at);
    return n;
  };
  auto named = [](const std::string& n) { return !n.empty() && n.find('~') == std::string::npos; };
  // A cell synthesis made on its own is named by the design signal it
  // feeds (the nearest one), else by one that feeds it.
  std::vector<int> seen{cell}, next{cell};
  for (int depth = 0; depth < 8 && !next.empty() && seen.size() < 256; ++depth) {
    std::vector<int> around;
    for (int c : next) {
      const std::string n = strip(mpp_cell_name(c));
      if (named(n)) return n;
      for (const mpp_cell_list* l : {&mpp_cell[c]->outputs, &mpp_cell[c]->inputs})
        for (int k = 0; k < l->count; ++k)
          if (const int o = l->items[k]; o > 0 && o <= mpp_cell_count && std::find(seen.begin(), seen.end(), o) == seen.end()) {
            seen.push_back(o);
            around.push_back(o);
          }
    }
    next = std::move(around);
  }
  return mpp_cell_name(cell);
}

unsigned mpp_eq_form_mask(const ddf* device, int kind) {
  if (device == nullptr || kind < 0 || kind >= device->lc_port_count) return 0;
  const ddf_port& p = device->lc_ports[kind];
  return static_cast<unsigned>(static_cast<std::uint16_t>(p.w[4]) | static_cast<std::uint16_t>(p.w[5]));
}

namespace {

// The logic cells the chip's part must hold: its members and the relays
// the fitter adds for them (counted for the fit, not in the partition's
// own cells; the status adds the fitter's cells itself).
int logic_cells_needed(int chip) {
  return mpp_chip_of(chip)->mcells_used + mpp_extra_mcell_count(chip) + mpp_basalt_enable_relays(chip) +
         mpp_basalt_readback_relays(chip);
}

bool synthesized_name(const std::string& n) {
  return n.empty() || n[0] == ':' || n[0] == '~' || n[0] == '_' || n.find('~') != std::string::npos;
}

}  // namespace

std::string mpp_largest_signals(int chip) {
  const mpp_chip* c = mpp_chip_of(chip);
  if (logic_cells_needed(chip) <= c->cap.mcells) return "";
  std::vector<fit_signal_share> shares;
  int unnamed = 0;
  for (int k = 0; k < c->cells.count; ++k) {
    const int cell = c->cells.items[k];
    if (mpp_cell[cell]->mcells <= 0) continue;
    const std::string name = mpp_design_name(cell);
    if (synthesized_name(name)) {
      ++unnamed;
      continue;
    }
    fit_add_signal_share(shares, name, mpp_cell[cell]->mcells);
  }
  if (shares.empty()) return "";
  return fit_largest_shares_text(shares, unnamed);
}

int mpp_fit_precheck(int chip, char** text) {
  if (chip < 1 || chip > mpp_chips_used.count || mpp_chip_of(chip)->avail_index < 1 ||
      mpp_chip_of(chip)->avail_index >= mpp_chips_avail.count) {
    mpp_internal(MPP_I_CHIP_RANGE, kUnit, chip,
                 chip >= 0 && chip <= mpp_chips_used.count ? mpp_chip_of(chip)->avail_index : 0);
    return 0;
  }
  const mpp_chip* c = mpp_chip_of(chip);
  const mpp_capacity& cap = c->cap;
  const char* name = c->pof_name;
  const int extra = logic_cells_needed(chip) - c->mcells_used;
  if (c->mcells_used + extra > cap.mcells) return mpp_check_failed(text, MPP_E_MCELLS, name, c->mcells_used + extra, cap.mcells);
  if (c->pterms_used + extra * mpp_pterms_per_cell > cap.pterms)
    return mpp_check_failed(text, MPP_E_PTERMS, name, c->pterms_used + extra * mpp_pterms_per_cell, cap.pterms);
  int inputs = 0, outputs = 0, bidirs = 0;
  mpp_pin_counts(chip, &inputs, &outputs, &bidirs);
  const std::uint32_t flags = c->device != nullptr ? c->device->hdr.flags : 0;
  if (flags & 0x1)
    for (int k = 0; k < MPP_GLOBAL_VALUES && c->globals[k].signal[MPP_SIG_CLK].value != 0; ++k) --inputs;
  const int pins = cap.usable_io_pins + cap.usable_dedicated_inputs;
  if (outputs > cap.usable_io_pins) return mpp_check_failed(text, MPP_E_OUTPUTS, name, outputs, cap.usable_io_pins);
  if (inputs + outputs - bidirs > pins) return mpp_check_failed(text, MPP_E_PINS, name, inputs + outputs, pins);
  if (flags & 0x80000) {
    const int p = mpp_count_prog_pins(c->part_rdf_id, c->device);
    if (inputs + outputs - bidirs + p > cap.io_pins + cap.usable_dedicated_inputs)
      return mpp_check_failed(text, MPP_E_PROG_PINS, name, inputs + outputs + p, p, pins);
  } else if ((flags & 0x10) && inputs - cap.dedicated_inputs + c->mcells_used + extra > c->device->hdr.TotalMC) {
    return mpp_check_failed(text, MPP_E_PINS, name, inputs + outputs, pins);
  }
  if (!mpp_check_globals(c->globals, &cap, name, text)) return 0;
  if (!mpp_check_restricted(chip, text)) return 0;
  if (!mpp_check_bidirs(chip, text)) return 0;
  return mpp_check_expanders(chip, text);
}

int mpp_check_restricted(int chip, char** text) {
  const mpp_chip* c = mpp_chip_of(chip);
  if (!mpp_restricted_cells || !c->cap.restricted) return 1;
  for (int k = 0; k < c->cells.count; ++k) {
    const int cell = c->cells.items[k];
    const mpp_cell_t* m = mpp_cell[cell];
    if (!(m->flags & MPP_RESTRICTED) || mpp_part_may_hold(c->cap.restricted, m->needs)) continue;
    const std::string name = mpp_design_name(cell);
    if (m->needs & c->cap.restricted & MPP_NEEDS_DUAL_IO) return mpp_check_failed(text, MPP_E_RESTRICTED_DUAL, name.c_str());
    const int per_lab = c->device != nullptr ? c->device->hdr.MaxExp : 0;
    if (m->exp_inputs.count > per_lab)
      return mpp_check_failed(text, MPP_E_RESTRICTED_EXP, name.c_str(), m->exp_inputs.count, per_lab);
    return mpp_check_failed(text, MPP_E_RESTRICTED, name.c_str(), feature_text(m));
  }
  return 1;
}

int mpp_check_bidirs(int chip, char** text) {
  const mpp_chip* c = mpp_chip_of(chip);
  if (c->cap.io_pins == c->cap.dualio_pins) return 1;
  int n = 0;
  for (int k = 0; k < c->cells.count; ++k) n += mpp_cell[c->cells.items[k]]->dualio_cell != 0;
  if (n > c->cap.dualio_pins) return mpp_check_failed(text, MPP_E_BIDIRS, c->pof_name, n, c->cap.dualio_pins);
  return 1;
}

int mpp_expanders_of_inputs(int chip, int io_members) {
  const mpp_chip* c = mpp_chip_of(chip);
  const int cost = c->device != nullptr ? c->device->hdr.ExpPerInput : 0;
  if (cost <= 0) return 0;
  const int excess = mpp_input_count(chip) - mpp_bidir_count(chip) - c->cap.dedicated_inputs;
  return cost * (std::max(0, excess) + io_members);
}

int mpp_check_expanders(int chip, char** text) {
  const mpp_chip* c = mpp_chip_of(chip);
  db_clear_all_flags(0x1);
  int io_members = 0;
  for (int k = 0; k < c->cells.count; ++k) {
    mdp_AdvanceClock();
    const mpp_cell_t* m = mpp_cell[c->cells.items[k]];
    for (int i = 0; i < m->exp_inputs.count; ++i) db_ptr(m->exp_inputs.items[i])->flags |= 0x1;
    io_members += (m->rdf_bits & RDFIO) != 0;
  }
  int used = 0;
  for (std::int32_t p = db_find_next_record(0, DBRT_PTERM); p != 0; p = db_find_next_record(p, DBRT_PTERM))
    used += (db_ptr(p)->flags & 0x1) != 0;
  used += mpp_expanders_of_inputs(chip, io_members);
  if (used > c->cap.exps) return mpp_check_failed(text, MPP_E_EXPANDERS, c->pof_name, used, c->cap.exps);
  const int per_lab = c->device != nullptr ? c->device->hdr.MaxExp : 0;
  int result = 1;
  for (int k = 0; k < c->cells.count; ++k) {
    const int cell = c->cells.items[k];
    const int n = mpp_cell[cell]->exp_inputs.count;
    if (n > per_lab)
      result = mpp_check_failed(text, MPP_E_CELL_LAB_EXPANDERS, mpp_design_name(cell).c_str(), c->pof_name, n, per_lab);
  }
  return result;
}

int mpp_count_prog_pins(std::int32_t part, const ddf* device) {
  if (!mpp_is_type(part, DBRT_PART) || device == nullptr || device->vp == nullptr) return 0;
  const std::uint32_t mask = db_rec<db_part>(part)->lattix_devopt_res_ppins;
  int n = 0;
  for (int v = 1; v <= device->hdr.VPNum; ++v) {
    const ddf_vp& p = device->vp[v];
    n += (p.aux_mask & mask) != 0 && !(p.mask & 0x10000000u);
  }
  return n;
}

int mpp_partition_precheck() {
  const int eqs = mpp_partition_check_eqs();
  const int exp = mpp_partition_check_exp();
  const int pia = mpp_partition_check_pia();
  const int share = mpp_partition_check_pterm_share();
  int ok = eqs && exp && pia && share;
  if (exp && !mpp_partition_check_restricted()) ok = 0;
  if (!ok) mpp_cannot_partition();
  return ok;
}

int mpp_partition_check_eqs() {
  int ok = 1;
  for (int kind = 0; kind < DB_MAXIMUM_RESOURCE_EQS; ++kind) {
    mdp_AdvanceClock();
    const unsigned mask = mpp_eq_form_mask(mpp_auto_ddf, kind);
    if (mask & 0x1) continue;
    for (int cell = 1; cell <= mpp_cell_count; ++cell) {
      if (db_does_eq_match_mask(mpp_auto_ddf, mpp_cell[cell]->rdf_id, kind, mask)) continue;
      mpp_locate_rdf(mpp_cell[cell]->rdf_id);
      mpp_error(MPP_E_EQ_FORM, mpp_design_name(cell).c_str(), kInputWords[kind], family_name(), forms_text(mask).c_str());
      ok = 0;
      break;
    }
  }
  return ok;
}

int mpp_partition_check_pia() {
  const ddf* d = mpp_auto_ddf;
  if (d == nullptr) return 1;
  // The parts of a family differ in their LAB inputs (BW0948 takes 24, the
  // family's first part 20) and in how their LABs feed themselves: a cell
  // is refused only when no part the project may use takes its inputs.
  // Where every chip's part is assigned, those parts are the ones it may
  // use, and the figures are theirs.
  std::vector<const ddf*> parts;
  bool assigned = mpp_chips_used.items != nullptr && mpp_chips_used.count > 0;
  for (int chip = 1; assigned && chip <= mpp_chips_used.count; ++chip)
    assigned = !mpp_chip_of(chip)->is_auto && mpp_chip_of(chip)->device != nullptr;
  if (assigned) {
    for (int chip = 1; chip <= mpp_chips_used.count; ++chip) parts.push_back(mpp_chip_of(chip)->device);
  } else {
    parts.push_back(d);
    for (int k = 1; k < usable_part_count(); ++k)
      if (mpp_chips_avail.items[k].allowed != 0 && mpp_chips_avail.items[k].device != nullptr)
        parts.push_back(mpp_chips_avail.items[k].device);
  }
  int lab_inputs = 0;
  for (const ddf* p : parts) lab_inputs = std::max(lab_inputs, static_cast<int>(p->hdr.MaxLABIn));
  if ((d->hdr.flags & 0x80) != 0 && mpp_family_code() != 1) return 1;
  int ok = 1;
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    const mpp_cell_t* c = mpp_cell[cell];
    // Inputs from macrocells; inputs that are no global signal, and of
    // those the input pins that may sit on a dedicated input.
    int macrocells = 0, wide = 0, pins = 0;
    for (int i = 0; i < c->inputs.count; ++i) {
      const std::uint32_t bits = mpp_cell[c->inputs.items[i]]->rdf_bits;
      macrocells += (bits & RDFMC) != 0;
      wide += (bits & 0x4E000808u) == 0;
      pins += (bits & 0x4E000808u) == 0 && (bits & RDFINP) && !(bits & (RDFMC | RDFIO));
    }
    // Where every LAB feeds itself locally (bit 0x80), a cell's macrocell
    // inputs in its LAB, as many as a LAB holds, and its inputs on
    // dedicated inputs take no interconnect input; so do the macrocell
    // inputs where the LAB's array takes each of its own macrocells on a
    // line of its own (bit 0x8000, BW0948), and the dedicated inputs where
    // they reach every LAB as they are (bit 0x100).  On a part of that bit
    // alone (the small Barrow parts; not the row-and-column parts) the
    // macrocell inputs take one each, and the input pins that the
    // dedicated inputs may take none.  Elsewhere each input but a global
    // signal takes one.
    auto takes = [&](const ddf* p) {
      const std::uint32_t flags = p->hdr.flags;
      if ((flags & 0x80) != 0 || (flags & 0x8000) != 0) {
        const int local = std::min(macrocells, static_cast<int>(p->hdr.MaxMC));
        const int dedicated = (flags & 0x80) != 0 || (flags & 0x100) != 0 ? p->hdr.TotalDINum : 0;
        return local + p->hdr.MaxLABIn + dedicated >= c->inputs.count;
      }
      const bool row_col = p->aux_hdr.rows > 1 && p->aux_hdr.columns > 1;
      if ((flags & 0x100) != 0 && !row_col)
        return wide - std::min(pins, static_cast<int>(p->hdr.TotalDINum)) <= p->hdr.MaxLABIn;
      return wide <= p->hdr.MaxLABIn;
    };
    if (std::any_of(parts.begin(), parts.end(), takes)) continue;
    const int k = (d->hdr.flags & 0x80) != 0 ? c->inputs.count : wide;
    mpp_locate_rdf(c->rdf_id);
    mpp_error(MPP_E_CELL_PIA, mpp_design_name(cell).c_str(), k, lab_inputs);
    ok = 0;
  }
  return ok;
}

int mpp_expanders_eaten(std::int32_t rdf) {
  const ddf* d = mpp_auto_ddf;
  if (d == nullptr || d->hdr.PTAllocNum < 1 || d->hdr.TotalMC <= 0) return 0;
  const int e = d->hdr.TotalExpNum / d->hdr.TotalMC;
  const db_rdf* r = mpp_rdf(rdf);
  const int p = r->pterms_required, k = d->hdr.PTPerMC;
  int eaten = e;
  for (std::int32_t type : r->pterm_types) eaten -= type == 4;
  if (k > 0 && p - k >= 1) eaten += e * ((p - k) / k);
  return eaten;
}

int mpp_partition_check_exp() {
  int limit = 0;
  for (int k = 1; k < usable_part_count(); ++k)
    if (mpp_chips_avail.items[k].allowed != 0 && mpp_chips_avail.items[k].device != nullptr)
      limit = std::max(limit, static_cast<int>(mpp_chips_avail.items[k].device->hdr.MaxExp));
  int ok = 1;
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    const mpp_cell_t* c = mpp_cell[cell];
    const int sum = c->exp_inputs.count + mpp_expanders_eaten(c->rdf_id);
    if (sum <= limit) continue;
    mpp_locate_rdf(c->rdf_id);
    mpp_error(MPP_E_CELL_EXPANDERS, mpp_design_name(cell).c_str(), sum, limit);
    ok = 0;
  }
  return ok;
}

int mpp_partition_check_pterm_share() {
  const std::uint32_t flags = mpp_family_flags();
  if (!(flags & (0x800 | 0x1000))) return 1;
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    const std::int32_t rdf = mpp_cell[cell]->rdf_id;
    const bool oe = (flags & 0x800) && shared_enable(rdf, 10);
    const bool ce = (flags & 0x1000) && shared_enable(rdf, 5);
    if (mpp_rdf(rdf)->input_eqs[2] == 0 || (!oe && !ce) || !array_clock(rdf)) continue;
    int ok = 1;
    if (oe) {
      mpp_locate_rdf(rdf);
      mpp_error(MPP_E_PT_OE_CLOCK, family_name());
      ok = 0;
    }
    // A product-term clock enable with an array clock is the user's design,
    // not the program's fault: an error at the cell, not an internal one.
    if (ce && !((flags & 0x1000000) && (mpp_rdf(rdf)->rdf_bits & 0x80000000u))) {
      mpp_locate_rdf(rdf);
      mpp_error(MPP_E_PT_CE_CLOCK, kUnit, family_name());
      ok = 0;
    }
    return ok;
  }
  return 1;
}

int mpp_partition_check_restricted() {
  if (!mpp_restricted_cells) return 1;
  // Each restricted cell needs a part that offers every feature it needs:
  // a part that lacks one feature may well hold the cells that need
  // another.  The first cell no part can hold is named, with what it needs.
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    const mpp_cell_t* m = mpp_cell[cell];
    if (!(m->flags & MPP_RESTRICTED) || some_part_may_hold(m->needs)) continue;
    mpp_locate_rdf(m->rdf_id);
    const std::string name = mpp_design_name(cell);
    if (m->needs & MPP_NEEDS_DUAL_IO)
      mpp_error(MPP_E_RESTRICTED_DUAL, name.c_str());
    else
      mpp_error(MPP_E_RESTRICTED, name.c_str(), feature_text(m));
    return 0;
  }
  return 1;
}

void mpp_set_restricted_cells() {
  int x = 0;
  bool flag1 = false, flag10 = false;
  for (int k = 1; k < mpp_chips_avail.count; ++k) {
    const ddf* d = mpp_chips_avail.items[k].device;
    if (d == nullptr) continue;
    x = std::max(x, static_cast<int>(d->hdr.MaxExp));
    flag1 = flag1 || (d->hdr.flags & 0x1);
    flag10 = flag10 || (d->hdr.flags & 0x10);
  }
  // Each part and chip is restricted for the features it lacks, each
  // feature apart, so that a cell is kept only off the parts that lack
  // what it needs.
  auto restrict_where = [](auto test, std::uint32_t feature) {
    bool any = false;
    for (int k = 1; k < mpp_chips_avail.count; ++k)
      if (mpp_chips_avail.items[k].device != nullptr && test(mpp_chips_avail.items[k].device)) {
        mpp_chips_avail.items[k].cap.restricted |= static_cast<int>(feature);
        any = true;
      }
    for (int chip = 1; chip <= mpp_chips_used.count; ++chip)
      if (mpp_chip_of(chip)->device != nullptr && test(mpp_chip_of(chip)->device)) {
        mpp_chip_of(chip)->cap.restricted |= static_cast<int>(feature);
        any = true;
      }
    return any;
  };
  if (flag10) restrict_where([](const ddf* d) { return (d->hdr.flags & 0x10) != 0; }, MPP_NEEDS_DUAL_IO);
  if (flag1) restrict_where([](const ddf* d) { return (d->hdr.flags & 0x1) != 0; }, MPP_NEEDS_CLOCK_PIN_LOGIC);
  bool by_expanders = false;
  int smallest = 0;
  if (x >= 1) {
    by_expanders = restrict_where([x](const ddf* d) { return d->hdr.MaxExp < x; }, MPP_NEEDS_EXPANDERS);
    smallest = x;
    auto consider = [&](const mpp_capacity& cap, const ddf* d) {
      if (d != nullptr && (cap.restricted & MPP_NEEDS_EXPANDERS) && d->hdr.MaxExp < x)
        smallest = std::min(smallest, static_cast<int>(d->hdr.MaxExp));
    };
    for (int k = 1; k < mpp_chips_avail.count; ++k) consider(mpp_chips_avail.items[k].cap, mpp_chips_avail.items[k].device);
    for (int chip = 1; chip <= mpp_chips_used.count; ++chip) consider(mpp_chip_of(chip)->cap, mpp_chip_of(chip)->device);
  }
  if (flag10) mpp_mark_restricted_dual();
  if (flag1) mpp_mark_restricted_clkio();
  if (by_expanders) mpp_mark_restricted_exp(smallest);
}

void mpp_mark_restricted_dual() {
  for (int cell = 1; cell <= mpp_cell_count; ++cell)
    if (mpp_cell[cell]->dualio_cell != 0) mark_restricted(cell, MPP_NEEDS_DUAL_IO);
}

void mpp_mark_restricted_clkio() {
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    const mpp_cell_t* c = mpp_cell[cell];
    if (!(c->rdf_bits & RDFCLK) || !mpp_pin_drives_array(cell)) continue;
    for (int k = 0; k < c->outputs.count; ++k)
      if (c->outputs.items[k] != 0) mark_restricted(c->outputs.items[k], MPP_NEEDS_CLOCK_PIN_LOGIC);
  }
}

void mpp_mark_restricted_exp(int limit) {
  for (int cell = 1; cell <= mpp_cell_count; ++cell)
    if (mpp_cell[cell]->exp_inputs.count > limit) mark_restricted(cell, MPP_NEEDS_EXPANDERS);
}

int mpp_pin_drives_array(int cell) {
  const mpp_cell_t* pin = mpp_cell[cell];
  for (int k = 0; k < pin->outputs.count; ++k) {
    const int o = pin->outputs.items[k];
    if (o == 0) continue;
    const std::int32_t rdf = mpp_cell[o]->rdf_id;
    for (int slot = 0; slot < DB_MAXIMUM_RESOURCE_EQS; ++slot) {
      const std::int32_t eq = mpp_rdf(rdf)->input_eqs[slot];
      if (!mpp_is_type(eq, DBRT_DB_EQUATION)) continue;
      for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0; ++t) {
        if (!mpp_rdf_in_pterm(pin->rdf_id, DB_ABS(*t))) continue;
        if (slot != 2 || !(mpp_rdf(rdf)->rdf_bits & RDFSYN)) return 1;
      }
    }
  }
  return 0;
}

int mpp_rdf_in_pterm(std::int32_t rdf, std::int32_t pterm) {
  if (!mpp_is_type(pterm, DBRT_PTERM)) return 0;
  for (const std::int32_t* f = mpp_factors(pterm); *f != 0; ++f)
    if (DB_ABS(*f) == rdf) return 1;
  return 0;
}

int mpp_cell_can_absorb_inversion(int cell) { return (mpp_cell[cell]->flags & MPP_NO_INVERSION) ? 0 : 1; }

std::int32_t mpp_rdf_feeds_periph_output(std::int32_t rdf) {
  const int cell = mpp_rdf(rdf)->index;
  if (cell <= 0 || cell > mpp_cell_count) return 0;
  const mpp_cell_t* c = mpp_cell[cell];
  for (int k = 0; k < c->outputs.count; ++k) {
    const int o = c->outputs.items[k];
    if (o != 0 && (mpp_cell[o]->rdf_bits & RDFOUT)) return mpp_cell[o]->rdf_id;
  }
  return 0;
}
