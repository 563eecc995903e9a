// The message routine of logic synthesis, record names for messages and the
// shared heartbeat rule of its long loops.

#include <cstdio>
#include <cstring>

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

const char* ls_setup_name(std::int32_t id) {
  static char name[1025];
  name[0] = '\0';
  if (id > 24 && db_is_valid_record(id)) {
    std::int32_t named = id;
    int type = db_ptr(id)->type;
    const db_node* node = db_rec<db_node>(id);
    if ((type == DBRT_SOFT || type == DBRT_MCELL) && (node->h.flags & LS_FLAG_SYNTHESIZED) &&
        node->synthesized_from != 0)
      named = node->synthesized_from;
    else if (type == DBRT_PTERM)
      named = ls_get_pterm_source(id);
    if (db_is_valid_record(named)) db_get_hpath_of_primitive(name, named);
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
