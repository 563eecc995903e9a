// Report sections about signals and assignments across chips: signals
// promoted to automatic global signals, rings of pin records that carry one
// signal (pin connections after a fit, pin aliases after a failed one), the
// user's pin, logic-cell and chip assignments beside the places the nodes
// got, where each clique ended up, and the probe table.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "genlib/ge_devname.h"
#include "genlib/ge_part.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "mpp/mpp_internal.h"

namespace {

constexpr const char* kUnit = "mpprpt";
constexpr const char* kNoPlace = "---------";
constexpr std::uint32_t kReported = 0x1;

// --- Automatic global signals ---------------------------------------------------------------------------

using signal_field = int mpp_cell_t::*;

int write_auto_kind(std::FILE* file, int heading_done, signal_field field, const char* text, bool oe) {
  db_clear_all_flags(kReported);
  int wrote = 0;
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    const std::int32_t s = DB_ABS(mpp_cell[cell]->*field);
    if (s == 0 || !mpp_is_type(s, DBRT_RDF)) continue;
    std::int32_t p = mpp_rdf(s)->pin_id;
    if (p == 0 || !db_is_valid_record(p)) continue;
    const std::int32_t type = db_ptr(p)->type;
    if (oe && type != DBRT_BIDIR && type != DBRT_INPUT) continue;
    const std::int32_t global = db_rec<db_node>(p)->machine;
    if (global != 0 && !mpp_is_type(global, DBRT_GLOBAL)) {
      mpp_internal(MPP_I_NOT_GLOBAL, kUnit, p);
      continue;
    }
    if (global == 0 && !(mpp_rdf(s)->mode_bits & DB_RDF_AUTO_GLOBAL)) continue;
    if (db_ptr(p)->flags & kReported) continue;
    if (!heading_done && !wrote) {
      mpp_rpt_write_section(file, "** AUTO GLOBAL SIGNALS **", 0);
      std::fputs("\n\n", file);
    }
    char name[1025] = "";
    db_get_rdf_hpath(name, s, 1);
    mpp_rpt_write_line(file, "INFO: Signal '%s' chosen for auto global %s", name, text);
    db_ptr(p)->flags |= kReported;
    wrote = 1;
  }
  return wrote;
}

// --- Pin connections -------------------------------------------------------------------------------------

bool auto_pin_name(const char* name) {
  int number = 0;
  char rest = 0;
  return std::sscanf(name, "~PIN%d%c", &number, &rest) == 1;
}

std::string entry_of(std::int32_t rdf) {
  const std::int32_t part = mpp_rdf(rdf)->part;
  const ddf* device = mpp_rpt_get_ddf(rdf);
  std::string text = db_rec<db_part>(part)->pof;
  text += "@";
  text += mpp_rpt_get_text_of_pin(rdf, device);
  return text;
}

void write_alias_lines(std::FILE* file, const std::vector<std::int32_t>& ring, int success) {
  std::string first;
  for (std::int32_t m : ring) {
    char shortname[1025];
    mpp_short_rdf_name(shortname, m);
    if (!first.empty() && first == shortname) return;
    if (first.empty()) first = shortname;
    const char* format = success ? "For node name '%s' (Same as node '%s')" : "Node name '%s' (Same as node '%s')";
    if (auto_pin_name(shortname)) {
      char name[1025];
      mpp_rdf_name(name, m);
      if (std::strcmp(name, shortname) != 0) {
        mpp_rpt_write_line(file, format, name, shortname);
      } else {
        char pin[1025] = "";
        db_get_rdf_hpath(pin, m, 4);
        if (std::strcmp(pin, shortname) != 0) mpp_rpt_write_line(file, format, pin, shortname);
      }
    } else if (success) {
      mpp_rpt_write_line(file, "For node name '%s'", shortname);
    }
  }
}

void write_connect_lines(std::FILE* file, const std::vector<std::int32_t>& ring) {
  std::string head = entry_of(ring.front());
  std::string text = "Connect: {" + head;
  std::size_t last = head.size();
  for (std::size_t k = 1; k < ring.size(); ++k) {
    const std::int32_t r = ring[k];
    if (!mpp_is_type(mpp_rdf(r)->part, DBRT_PART)) continue;
    const std::string location = mpp_rpt_get_text_of_pin(r, mpp_rpt_get_ddf(r));
    const std::string entry = entry_of(r);
    if (text.size() + location.size() <= 64) {
      text += ",";
      if (last < 13) text.append(13 - last, ' ');
      text += entry;
    } else {
      text += ",";
      mpp_rpt_write_line(file, "%s", text.c_str());
      text = std::string(10, ' ') + entry;
    }
    last = entry.size();
  }
  text += "}";
  mpp_rpt_write_line(file, "%s", text.c_str());
}

// --- Assignments --------------------------------------------------------------------------------------------

bool text_exists(const mpp_assign_list& list, int i) {
  return list.texts != nullptr && i <= list.capacity && list.texts[i] != nullptr;
}

std::string node_name_of_list(const mpp_assign_list& list, std::int32_t r, int i) {
  const std::int32_t r0 = list.rdf_ids[0];
  char name[1025] = "";
  if ((mpp_family_flags() & 0x42000000u) && r != 0 && mpp_rdf(r)->dualio_id != 0 &&
      (mpp_rdf(r0)->rdf_bits & 0x80000000u) && list.values[i] == 2) {
    db_get_rdf_hpath(name, r0, 3);
  } else {
    mpp_rdf_name(name, r0);
  }
  return name;
}

bool heading_written = false;

void user_assign_heading(std::FILE* file) {
  if (heading_written) return;
  heading_written = true;
  mpp_rpt_write_section(file, "** PIN/LC/CHIP ASSIGNMENTS **", 0);
  mpp_rpt_write_line(file, "%s", "                  Actual                  ");
  mpp_rpt_write_line(file, "%s", "    User       Assignments                ");
  mpp_rpt_write_line(file, "%s", "Assignments   (if different)     Node Name");
  mpp_rpt_write_line(file, "%s", "");
  mpp_rpt_begin_sort_section();
}

bool cell_has_texts(const mpp_cell_t* c) {
  for (const mpp_assign_list* list : {&c->assign, &c->input_assign, &c->output_assign})
    if (text_exists(*list, 0) && list->texts[0][0] != '\0') return true;
  return false;
}

void write_unreferenced(std::FILE* file, int success) {
  for (std::int32_t a = db_find_next_record(0, DBRT_ASSIGN); a != 0; a = db_find_next_record(a, DBRT_ASSIGN)) {
    if (db_rec<db_assign>(a)->flag_word & DB_ASSIGN_REFERENCED) continue;
    char node[1025];
    mpp_assign_node_name(a, node);
    if (!auto_pin_name(node) && strncasecmp(node, "~db", 3) != 0) {
      const int entries = db_rec<db_assign>(a)->cnt;
      for (int k = 0; k < entries; ++k) {
        char text[1025];
        if (mpp_get_assign_text(a, k, text) != 1) continue;
        if (std::strchr(text, '@') == nullptr && !success) continue;
        user_assign_heading(file);
        mpp_rpt_write_line(file, "%-17s%-17s%s", text, kNoPlace, node);
      }
    }
    mdp_AdvanceClock();
  }
}

// --- Cliques ---------------------------------------------------------------------------------------------------

const mpp_cell_list& placed_members(const mpp_clique* q) {
  return q->fitter_members.count > 0 ? q->fitter_members : q->members;
}

}  // namespace

void mpp_rpt_write_auto_signals(std::FILE* file) {
  int done = mpp_rpt_write_auto_clock(file, 0);
  done = mpp_rpt_write_auto_clear(file, done) || done;
  done = mpp_rpt_write_auto_preset(file, done) || done;
  mpp_rpt_write_auto_oe(file, done);
}

int mpp_rpt_write_auto_clock(std::FILE* file, int heading_done) {
  return write_auto_kind(file, heading_done, &mpp_cell_t::clk, "Clock", false);
}
int mpp_rpt_write_auto_clear(std::FILE* file, int heading_done) {
  return write_auto_kind(file, heading_done, &mpp_cell_t::clr, "Clear", false);
}
int mpp_rpt_write_auto_preset(std::FILE* file, int heading_done) {
  return write_auto_kind(file, heading_done, &mpp_cell_t::pre, "Preset", false);
}
int mpp_rpt_write_auto_oe(std::FILE* file, int heading_done) {
  return write_auto_kind(file, heading_done, &mpp_cell_t::oe, "Output Enable", true);
}

char* mpp_short_rdf_name(char* buffer, std::int32_t rdf) {
  buffer[0] = '\0';
  const std::uint32_t bits = mpp_rdf(rdf)->rdf_bits;
  if (bits & RDFPIN) {
    db_get_rdf_hpath(buffer, rdf, 1);
  } else if (bits & 0x80000010u) {
    db_get_rdf_hpath(buffer, rdf, 3);
  }
  return buffer;
}

std::int32_t mpp_get_next_pin_group(std::int32_t after) {
  for (std::int32_t r = db_find_next_record(after, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    const db_rdf* x = mpp_rdf(r);
    if ((x->h.flags & kReported) || x->pin_next == r || !(x->rdf_bits & 0x7)) continue;
    if (!db_is_valid_record(x->part)) continue;
    std::vector<std::int32_t> ring;
    mpp_ring_members(r, &ring);
    std::int32_t other_part = 0;
    for (std::int32_t m : ring) {
      db_ptr(m)->flags |= kReported;
      if (m != r && other_part == 0) other_part = mpp_rdf(m)->part;
    }
    if (other_part != 0) return r;
  }
  return 0;
}

const ddf* mpp_rpt_get_ddf(std::int32_t rdf) {
  const std::int32_t part = mpp_rdf(rdf)->part;
  const int chip = mpp_is_type(part, DBRT_PART) ? db_rec<db_part>(part)->chip_number : 0;
  if (chip < 1 || chip > mpp_chips_used.count || mpp_chip_of(chip)->part_rdf_id != part) {
    mpp_internal(MPP_I_CHIP_OF_PART, kUnit, part);
    return nullptr;
  }
  return mpp_chip_of(chip)->device;
}

const char* mpp_rpt_get_text_of_pin(std::int32_t rdf, const ddf* device) {
  static char text[64];
  text[0] = '\0';
  if (device == nullptr) return text;
  const int vpin = mpp_rdf_to_vpin(rdf, device);
  const std::uint32_t bits = mpp_rdf(rdf)->rdf_bits;
  if ((bits & RDFMC) && !(bits & (RDFOUT | RDFINP))) {
    std::snprintf(text, sizeof text, "%s", ge_lc_assign_string_of_vpin(device, vpin));
  } else if (bits & 0x8000u) {
    std::snprintf(text, sizeof text, "%s", ge_ec_assign_string_of_vpin(device, vpin));
  } else {
    const int package = ge_package_type(db_rec<db_part>(mpp_rdf(rdf)->part)->part_name);
    std::snprintf(text, sizeof text, "%s", mpp_get_pin_name(vpin, device, package));
  }
  return text;
}

void mpp_rpt_write_interconnect(std::FILE* file, int success) {
  db_clear_all_flags(kReported);
  std::int32_t head = mpp_get_next_pin_group(0);
  if (head == 0) return;
  if (success == 1) {
    mpp_rpt_write_section(file, "** MULTIPLE PIN CONNECTIONS **", 0);
  } else {
    mpp_rpt_write_section(file, "** PIN ALIASES **", 0);
    mpp_rpt_begin_sort_section();
  }
  std::vector<std::int32_t> ring;
  for (; head != 0; head = mpp_get_next_pin_group(head)) {
    mpp_ring_members(head, &ring);
    if (success == 1) mpp_rpt_write_line(file, "%s", "");
    write_alias_lines(file, ring, success);
    if (success == 1) write_connect_lines(file, ring);
  }
  if (success != 1) mpp_rpt_sort_section(file);
}

void mpp_get_actual_lab_row_col(std::int32_t rdf, const ddf* device, int* lab, int* row, int* col) {
  *lab = *row = *col = 0;
  const int vpin = mpp_rdf_to_vpin(rdf, device);
  if (vpin != 0) mpp_get_vpin_lab_row_col(vpin, device, lab, row, col);
}

int mpp_is_equivalent_assign(const char* actual, const char* user, int vpin, int type, const ddf* device,
                             std::int32_t rdf) {
  const char* at = std::strchr(user, '@');
  if (at == nullptr) return strncasecmp(actual, user, std::strlen(user)) == 0 ? 1 : 0;
  if (strcasecmp(actual, user) == 0) return 1;
  if (type & MPP_ASG_MCELL_TEXT) {
    if (std::strlen(at) < 3) return 0;
    const char* name = at + 3;
    const int v = (type & MPP_ASG_EMBEDDED) ? ge_vpin_of_ec_assign_string(device, name)
                                           : ge_vpin_of_lc_assign_string(device, name);
    return v == vpin ? 1 : 0;
  }
  if (rdf == 0) return 0;
  const std::int32_t part = mpp_rdf(rdf)->part;
  if (type & MPP_ASG_PIN_TEXT) {
    const int package = mpp_is_type(part, DBRT_PART) ? ge_package_type(db_rec<db_part>(part)->part_name) : 0;
    return mpp_get_vpin_of_pin_pkg(at + 1, package, device, part) == vpin ? 1 : 0;
  }
  int lab = 0, row = 0, col = 0;
  mpp_get_actual_lab_row_col(rdf, device, &lab, &row, &col);
  if (lab != 0 && (type & MPP_ASG_LAB)) {
    if (type & MPP_ASG_EMBEDDED)
      return std::strlen(at) > 5 && ge_ec_eab_of_eab_name(at[5]) == lab ? 1 : 0;
    return std::strlen(at) > 5 && ge_lab_of_lab_name(at + 5, device) == lab ? 1 : 0;
  }
  if (row != 0 && (type & MPP_ASG_ROW)) {
    short r = 0;
    if (std::strlen(at) > 5) ge_lc_row_of_row_name(at[5], &r);
    return r == row ? 1 : 0;
  }
  if (col != 0 && (type & MPP_ASG_COLUMN)) return std::strlen(at) > 5 && std::atoi(at + 5) == col ? 1 : 0;
  return 0;
}

void mpp_rpt_write_user_assign_line(std::FILE* file, const mpp_assign_list& list, int i, int success) {
  std::string actual = kNoPlace;
  std::int32_t r = 0, part = 0;
  if (i < list.capacity && mpp_is_type(list.rdf_ids[i], DBRT_RDF)) {
    r = list.rdf_ids[i];
    part = mpp_rdf(r)->part;
  }
  const ddf* device = nullptr;
  int vpin = 0;
  if (mpp_is_type(part, DBRT_PART) && success == 1) {
    device = mpp_rpt_get_ddf(r);
    vpin = device != nullptr ? mpp_rdf_to_vpin(r, device) : 0;
    actual = std::string(db_rec<db_part>(part)->pof) + "@" + mpp_rpt_get_text_of_pin(r, device);
  }
  const bool has_text = text_exists(list, i);
  const std::string text = has_text ? list.texts[i] : "";
  if (has_text && i <= list.count && success == 1 && device != nullptr &&
      mpp_is_equivalent_assign(actual.c_str(), text.c_str(), vpin, list.types[i], device, r))
    actual.clear();
  if (r != 0 && mpp_rdf(r)->dualio_id != 0 && (mpp_rdf(r)->rdf_bits & RDFINP) &&
      mpp_rdf(mpp_rdf(r)->dualio_id)->part == part)
    return;
  if (list.rdf_ids[0] == 0 || !text_exists(list, 0) || list.texts[0][0] == '\0') return;
  if (actual.empty() && text.empty()) return;
  if (!has_text && success != 1) return;
  const std::string node = node_name_of_list(list, r, i);
  user_assign_heading(file);
  mpp_rpt_write_line(file, "%-17s%-17s%s", text.c_str(), actual.c_str(), node.c_str());
}

void mpp_rpt_write_user_assign(std::FILE* file, int success) {
  heading_written = false;
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    const mpp_cell_t* c = mpp_cell[cell];
    if (!cell_has_texts(c)) continue;
    for (const mpp_assign_list* list : {&c->input_assign, &c->assign, &c->output_assign})
      for (int i = 0; text_exists(*list, i) || i < list->count; ++i)
        mpp_rpt_write_user_assign_line(file, *list, i, success);
  }
  write_unreferenced(file, success);
  if (heading_written) mpp_rpt_sort_section(file);
  heading_written = false;
}

int mpp_user_clique_present() {
  for (const mpp_clique* q = mpp_first_clique; q != nullptr; q = q->next)
    if (q->fitter_members.count > 0) return 1;
  return 0;
}

char* mpp_clique_get_placement(char* buffer, const mpp_clique* q) {
  const mpp_cell_list& list = placed_members(q);
  bool one_chip = true, one_lab = true, one_row = true;
  int lab = 0, row = 0, col = 0;
  std::int32_t part = 0;
  const ddf* device = nullptr;
  for (int k = 0; k < list.count && one_chip; ++k) {
    const std::int32_t r = mpp_cell[list.items[k]]->rdf_id;
    const db_rdf* x = mpp_rdf(r);
    if (k == 0) {
      part = x->part;
      device = mpp_is_type(part, DBRT_PART) ? mpp_rpt_get_ddf(r) : nullptr;
    } else if (x->part != part) {
      one_chip = one_lab = one_row = false;
      break;
    }
    const bool placed = x->pin != 0 || x->mc != 0;
    const int vpin = device != nullptr && placed ? mpp_rdf_to_vpin(r, device) : 0;
    const ddf_vp* p = vpin != 0 && device->vp != nullptr ? &device->vp[vpin] : nullptr;
    if (p == nullptr) {
      one_lab = false;
    } else if (lab == 0) {
      lab = p->lab;
    } else if (lab != p->lab) {
      one_lab = false;
    }
    if (device == nullptr || device->aux_hdr.rows <= 1 || device->aux_hdr.columns <= 1 || !one_row ||
        !(x->rdf_bits & RDFMC))
      continue;
    if (p == nullptr) {
      one_row = false;
    } else if (row == 0) {
      row = p->cell_row + 1;
      col = p->cell_col + 1;
    } else if (row != p->cell_row + 1) {
      one_row = false;
    }
  }
  const char* chip = mpp_is_type(part, DBRT_PART) ? db_rec<db_part>(part)->pof : "";
  const bool grid = device != nullptr && device->aux_hdr.rows > 1 && device->aux_hdr.columns > 1;
  const int labs = device != nullptr ? device->hdr.LABNum : 0;
  const int family = mpp_is_type(part, DBRT_PART)
                         ? ge_family_of_family_name(ge_generic_part_name(db_rec<db_part>(part)->part_name))
                         : 0;
  if (one_chip && one_lab && labs > 2 && family != 3) {
    char name[16];
    if (grid) {
      std::snprintf(name, sizeof name, "%c%d", static_cast<char>('A' + row - 1), col);
    } else {
      std::snprintf(name, sizeof name, "%c", static_cast<char>(lab + 63));
    }
    std::snprintf(buffer, 1025, " placed in chip \"%s\", LAB %s", chip, name);
  } else if (one_chip && (labs <= 2 || family == 3)) {
    std::snprintf(buffer, 1025, " placed in chip \"%s\"", chip);
  } else if (one_chip && grid && one_row && row > 0) {
    std::snprintf(buffer, 1025, " placed in chip \"%s\", row %c, multiple LABS", chip, static_cast<char>('A' + row - 1));
  } else if (one_chip) {
    std::snprintf(buffer, 1025, " placed in chip \"%s\", multiple LABS", chip);
  } else {
    std::snprintf(buffer, 1025, " placed in multiple chips");
  }
  return buffer;
}

void mpp_rpt_write_cliques(std::FILE* file) {
  if (mpp_first_clique == nullptr || !mpp_user_clique_present()) return;
  mpp_rpt_write_section(file, "** CLIQUE ASSIGNMENTS **", 0);
  for (const mpp_clique* q = mpp_first_clique; q != nullptr; q = q->next) {
    if (q->members.count == 0 || q->name == nullptr) continue;
    if (q != mpp_first_clique) std::fputc('\n', file);
    char placement[1025];
    std::fprintf(file, "CLIQUE \"%s\" %s\n", q->name, mpp_clique_get_placement(placement, q));
    const mpp_cell_list& list = placed_members(q);
    for (int k = 0; k < list.count; ++k) std::fprintf(file, "    %s\n", mpp_cell_name(list.items[k]));
  }
}

void mpp_rpt_write_probes(std::FILE* file) {
  const hrw_hnode_id node = hrw_b_ied_get_inode_id(hrw_get_compiler_tree_id());
  const void* cursor = nullptr;
  bool first = true;
  while (true) {
    char primitive[33] = "", probe[33] = "";
    int source = 0;
    cursor = hrw_asg_get_next_probe(cursor, node, 1, 0, first ? nullptr : "", first ? nullptr : "", &source,
                                    primitive, sizeof primitive, probe, sizeof probe);
    if (cursor == nullptr) break;
    if (first) {
      mpp_rpt_write_section(file, "** PROBE ASSIGNMENTS **", 0);
      std::fputs("\n\n", file);
      std::fprintf(file, "%-32s %-s\n\n", "Probe Name", "Primitive/Macrofunction");
      mpp_rpt_begin_sort_section();
      first = false;
    }
    mpp_rpt_write_line(file, "%-32s %-s", probe, primitive);
  }
  if (!first) mpp_rpt_sort_section(file);
}
