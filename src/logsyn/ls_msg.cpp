// The message routine of logic synthesis, record names for messages and the
// shared heartbeat rule of its long loops.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "errhand/eh.h"
#include "genlib/ge_debug.h"
#include "logsyn/ls_internal.h"
#include "msgw/msg.h"

namespace {

ls_report_observer report_observer = nullptr;

bool is_debug_kind(char kind) { return kind == 'A' || kind == 'D'; }

// Writes the text of an A or D message to the debug output.
void write_debug_text(msg_id id, va_list args) {
  char text[1024] = "";
  char stripped[1024] = "";
  msg_vget_text_msg(0, text, sizeof text, id, args);
  msg_strip_msg_names(stripped, text);
  ge_debug_output(msg_id_kind(id) == 'D' ? "\n%s" : "%s", stripped);
}

}  // namespace

void ls_set_report_observer(ls_report_observer observer) { report_observer = observer; }

msg_id ls_internal_error(msg_id id) { return id; }

msg_id ls_msg(msg_id id, ...) {
  char kind = msg_id_kind(id);
  if (kind == 'I') ls_internal_error(id);
  bool issued = ls_report_errors != 0 || kind == 'I' || is_debug_kind(kind);
  if (report_observer != nullptr) report_observer(id, issued);
  if (!issued) return id;
  va_list args;
  va_start(args, id);
  if (is_debug_kind(kind)) {
    write_debug_text(id, args);
    va_end(args);
    // The names of the text located their records (ls_setup_name): those
    // locations go with no message, not with the next one shown.
    eh_drop_locations();
    return id;
  }
  bool count = eh_report_vmsg(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);  // may jump back to the compile's catch point
  return id;
}

namespace {

// The record whose name a message shows for `id`: a node logic synthesis
// made names the node it was made from, a product term the record it feeds.
std::int32_t named_record(std::int32_t id) {
  const int type = db_ptr(id)->type;
  const db_node* node = db_rec<db_node>(id);
  if ((type == DBRT_SOFT || type == DBRT_MCELL) && (node->h.flags & LS_FLAG_SYNTHESIZED) &&
      node->synthesized_from != 0)
    return node->synthesized_from;
  if (type == DBRT_PTERM) return ls_get_pterm_source(id);
  return id;
}

bool has_own_name(std::int32_t id) {
  char name[1025];
  name[0] = '\0';
  db_get_name_and_netid_l_c(id, name, nullptr, nullptr);
  return name[0] != '\0';
}

// Whether the source `s` of a primitive reads `id`: names it, or is an
// equation synthesis stored whose product terms name it.
bool source_reads(std::int32_t s, std::int32_t id) {
  s = DB_ABS(s);
  if (s == id) return true;
  if (s < DB_FIRST_ID || !db_is_valid_record(s) || ls_record_type(s) != DBRT_DB_EQUATION) return false;
  for (const std::int32_t* t = ls_dbeq_pterms(s); *t != 0; ++t) {
    const std::int32_t p = DB_ABS(*t);
    if (!db_is_valid_record(p) || ls_record_type(p) != DBRT_PTERM) continue;
    for (const std::int32_t* f = ls_dbpt_factors(p); *f != 0; ++f)
      if (DB_ABS(*f) == id) return true;
  }
  return false;
}

// The primitives that read `id` as one of their inputs.
std::vector<std::int32_t> readers_of(std::int32_t id) {
  std::vector<std::int32_t> readers;
  for (std::int32_t r = 0; (r = db_next_record(r)) != 0;) {
    const int type = ls_record_type(r);
    if (type == DBRT_PTERM || type == DBRT_DB_EQUATION) continue;
    for (int k = 0, n = ls_max_sources(type); k < n; ++k)
      if (source_reads(ls_source(r, k), id)) {
        readers.push_back(r);
        break;
      }
  }
  return readers;
}

// The design's signal a message names for the record `named`: the record
// itself when it has a name; for a node the design left unnamed (an
// operator's inner node or a buffer written in an equation, shown as
// ':77', which means nothing to the user), the primitive whose logic is
// being built when it has a name, else the nearest named record that reads
// that primitive (or the node), through a few unnamed readers.  `named`
// itself when none is found.
std::int32_t design_signal(std::int32_t named) {
  constexpr std::size_t kMostVisited = 64;
  if (has_own_name(named)) return named;
  std::int32_t from = named;
  if (const std::int32_t prim = ls_prim_id_being_calculated; prim > 24 && db_is_valid_record(prim)) {
    const std::int32_t built = named_record(prim);
    if (db_is_valid_record(built) && has_own_name(built)) return built;
    from = prim;
  }
  std::vector<std::int32_t> seen{from};
  for (std::size_t at = 0; at < seen.size() && seen.size() < kMostVisited; ++at) {
    for (const std::int32_t r : readers_of(seen[at])) {
      const std::int32_t reader = named_record(r);
      if (db_is_valid_record(reader) && has_own_name(reader)) return reader;
      if (std::find(seen.begin(), seen.end(), r) == seen.end()) seen.push_back(r);
    }
  }
  return named;
}

}  // namespace

const char* ls_setup_name(std::int32_t id) {
  static char name[1025];
  name[0] = '\0';
  if (id > 24 && db_is_valid_record(id)) {
    std::int32_t named = named_record(id);
    // The search for the design's signal scans the netlist: only for a
    // message that is shown (trials without messages name records too).
    if (db_is_valid_record(named))
      db_get_hpath_of_primitive(name, ls_report_errors != 0 ? design_signal(named) : named);
  }
  if (name[0] == '\0') {
    std::snprintf(name, sizeof name, "%s", id == 0 ? "beginning logic synthesis" : "-Unknown-");
  } else if (ls_report_errors == 1) {
    db_locate(id);
  }
  return name;
}

void ls_advance_clock() {
  if (++ls_adv_clock_counter > 10) {
    ls_adv_clock_counter = 0;
    mdp_AdvanceClock();
  }
}
