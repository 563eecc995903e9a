// The message routine of logic synthesis, record names for messages and the
// shared heartbeat rule of its long loops.

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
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

// The records the source `s` of a primitive reads: the record it names, or,
// for an equation synthesis stored, every record its product terms name.
template <typename Visit>
void for_each_read(std::int32_t s, Visit&& visit) {
  s = DB_ABS(s);
  visit(s);
  if (s < DB_FIRST_ID || !db_is_valid_record(s) || ls_record_type(s) != DBRT_DB_EQUATION) return;
  for (const std::int32_t* t = ls_dbeq_pterms(s); *t != 0; ++t) {
    const std::int32_t p = DB_ABS(*t);
    if (!db_is_valid_record(p) || ls_record_type(p) != DBRT_PTERM) continue;
    for (const std::int32_t* f = ls_dbpt_factors(p); *f != 0; ++f) visit(DB_ABS(*f));
  }
}

// Every record's readers: the primitives that read it as one of their
// inputs, each once, in the netlist's order.  Built by one pass over the
// netlist, only for a message that is shown.
std::unordered_map<std::int32_t, std::vector<std::int32_t>> readers_index() {
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> readers;
  for (std::int32_t r = 0; (r = db_next_record(r)) != 0;) {
    const int type = ls_record_type(r);
    if (type == DBRT_PTERM || type == DBRT_DB_EQUATION) continue;
    for (int k = 0, n = ls_max_sources(type); k < n; ++k)
      for_each_read(ls_source(r, k), [&](std::int32_t id) {
        std::vector<std::int32_t>& list = readers[id];
        if (list.empty() || list.back() != r) list.push_back(r);
      });
  }
  return readers;
}

// The first named primitive written at the line of `id`, in the same
// instance of the same design: the signal an operator's inner node was
// made for, when no named record reads the node (a branch of the
// operator's expansion that nothing reads yet).  `id` itself when none is.
std::int32_t written_at_same_line(std::int32_t id) {
  const db_node* node = db_rec<db_node>(id);
  if (node->line <= 0) return id;
  for (std::int32_t r = 0; (r = db_next_record(r)) != 0;) {
    if (r == id || ls_max_sources(ls_record_type(r)) == 0) continue;
    const db_node* other = db_rec<db_node>(r);
    if (other->line == node->line && other->hpath_of_primitive == node->hpath_of_primitive && has_own_name(r))
      return r;
  }
  return id;
}

// The design's signal a message names for the record `named`: the record
// itself when it has a name; for a node the design left unnamed (an
// operator's inner node or a buffer written in an equation, shown as
// ':77', which means nothing to the user), the primitive whose logic is
// being built when it has a name, else the nearest named record that reads
// that primitive (or the node), through any number of unnamed readers (an
// operator such as a wide comparison is a long chain of them), else the
// named signal written at the node's line; `named` itself when none is.
std::int32_t design_signal(std::int32_t named) {
  if (has_own_name(named)) return named;
  std::int32_t from = named;
  if (const std::int32_t prim = ls_prim_id_being_calculated; prim > 24 && db_is_valid_record(prim)) {
    const std::int32_t built = named_record(prim);
    if (db_is_valid_record(built) && has_own_name(built)) return built;
    from = prim;
  }
  const auto readers = readers_index();
  std::vector<std::int32_t> seen{from};
  std::unordered_set<std::int32_t> met{from};
  for (std::size_t at = 0; at < seen.size(); ++at) {
    const auto found = readers.find(seen[at]);
    if (found == readers.end()) continue;
    for (const std::int32_t r : found->second) {
      const std::int32_t reader = named_record(r);
      if (db_is_valid_record(reader) && has_own_name(reader)) return reader;
      if (met.insert(r).second) seen.push_back(r);
    }
  }
  return written_at_same_line(named);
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
