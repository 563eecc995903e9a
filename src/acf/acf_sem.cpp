// Semantic checks of assignments, the defaults put into a store after a
// read, and the reports of the reader and of refused adds.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "acf/acf.h"
#include "acf/acf_messages.h"
#include "genlib/ge_part.h"
#include "msgw/msg.h"

namespace {

// A null pointer and an empty string count as the same thing here: the text was not given.
bool empty_text(const char* s) { return s == nullptr || *s == '\0'; }

// Walks the '/'-separated entries of the list and compares whole entries, ignoring case. With the
// list "ON/OFF", "off" matches the second entry, while "OF" fails: it has the length of "ON" but
// other letters, and "OFF" is longer. The list must not be null; an empty value matches nothing.
bool in_allowed_list(const char* value, const char* list) {
  if (empty_text(value)) return false;
  const std::size_t n = std::strlen(value);
  for (const char* p = list; *p != '\0';) {
    const char* end = std::strchr(p, '/');
    const std::size_t len = end != nullptr ? static_cast<std::size_t>(end - p) : std::strlen(p);
    // The lengths must be equal before the letters count, otherwise a value that is the beginning
    // of an entry would pass.
    if (len == n && strncasecmp(p, value, n) == 0) return true;
    if (end == nullptr) break;
    p = end + 1;
  }
  return false;
}

// Accepts exactly these six spellings, ignoring case, so "True" passes and "yes" does not. A null
// value is refused.
bool is_boolean_text(const char* value) {
  static const char* const texts[] = {"ON", "OFF", "TRUE", "FALSE", "0", "1"};
  for (const char* t : texts)
    if (value != nullptr && strcasecmp(t, value) == 0) return true;
  return false;
}

// Step 2 of the check: the section identifier.
int check_identifier(const acf_section_row& section, const char* id) {
  if (section.has_identifier && empty_text(id)) return ACF_NO_SECTION_ID;
  if (!section.has_identifier && !empty_text(id)) return ACF_SECTION_ID_NOT_ALLOWED;
  // An identifier of section 20 needs a dot: "a.b" passes, while "ab" gets the same status as an
  // identifier given to a section that takes none.
  if (section.id == 20 && std::strchr(id, '.') == nullptr) return ACF_SECTION_ID_NOT_ALLOWED;
  return ACF_OK;
}

// Node kinds 1 and 3 demand a node name and kind 0 forbids one. Kind 2 depends on the section of
// the assignment: section 10 demands the name, section 20 forbids it, and another section accepts
// both forms.
int check_node_rule(const acf_variable_row& row, int section, bool has_node) {
  if ((row.node_kind == 1 || row.node_kind == 3) && !has_node) return ACF_NODE_MISSING;
  if (row.node_kind == 0 && has_node) return ACF_NODE_NOT_ALLOWED;
  if (row.node_kind == 2 && section == 10 && !has_node) return ACF_NODE_MISSING;
  if (row.node_kind == 2 && section == 20 && has_node) return ACF_NODE_NOT_ALLOWED;
  return ACF_OK;
}

// Creates the handle on first use and hands out the same one afterwards. The reset made here
// belongs to the creation; a later call leaves the messages of the current run alone.
msg_handle reader_handle() {
  static msg_handle handle = 0;
  acf_register_string_table();
  if (handle == 0) {
    msg_init(nullptr, 96, "Quellis -- ACF Reader", &handle);
    msg_reset(handle);
  }
  return handle;
}

// Holds the latest report, from the reader or from a refused add. The next one overwrites it,
// while the count goes on rising.
acf_report last_report;
int report_count = 0;

// Copies the texts, so the stored report does not depend on the caller's buffers. A null file is
// kept as an empty string.
void remember(std::uint32_t id, const char* file, int line, const std::string& text) {
  last_report.id = id;
  last_report.file = file != nullptr ? file : "";
  last_report.line = line;
  last_report.text = text;
  ++report_count;
}

// The source text travels in the node_path field, with the kind MSG_SRC_TEXT telling how to read
// it. Texts too long for their fields are cut by snprintf and stay terminated. The location is
// static, so its address outlives the call, but the next call overwrites the contents.
void attach_location(msg_handle handle, const char* file, int line, const char* text) {
  static msg_location location;
  msg_clear_location(&location);
  location.kind = MSG_SRC_TEXT;
  std::snprintf(location.file, sizeof location.file, "%s", file != nullptr ? file : "");
  location.line = line;
  location.column = 0;
  std::snprintf(location.node_path, sizeof location.node_path, "%s", text != nullptr ? text : "");
  msg_add_location(handle, &location);
}

// Turns an absent text into "", so that the message arguments are real strings.
const char* or_empty(const char* s) { return s != nullptr ? s : ""; }

// Issues the reader message of a check result; returns the formatted text.
std::string issue_reader_message(msg_handle h, const acf_assignment_info& d, const char* file, int line,
                                 const char* text) {
  char buffer[MSG_TEXT_SIZE] = {};
  const char* f = or_empty(file);
  const char* t = or_empty(text);
  const char* section = or_empty(acf_sem_get_section_string(static_cast<int>(d.section_type)));
  const char* value = or_empty(d.value);
  const bool node = !empty_text(d.node_name);
  std::uint32_t id = 0;
  // Each status formats its message twice with the same arguments: into the buffer for the stored
  // report, and through msg_msg for the user. The argument lists differ between message ids, so a
  // change to one call must be made in its twin as well.
  switch (d.status) {
    case ACF_NO_SECTION_ID: id = kAcfNoSectionId; msg_get_text_msg(h, buffer, sizeof buffer, kAcfNoSectionId, f, line, t); msg_msg(h, kAcfNoSectionId, f, line, t); break;
    case ACF_SECTION_ID_NOT_ALLOWED: id = kAcfSectionIdNotAllowed; msg_get_text_msg(h, buffer, sizeof buffer, kAcfSectionIdNotAllowed, f, line, or_empty(d.section_id), t); msg_msg(h, kAcfSectionIdNotAllowed, f, line, or_empty(d.section_id), t); break;
    case ACF_NODE_MISSING: id = kAcfNodeMissing; msg_get_text_msg(h, buffer, sizeof buffer, kAcfNodeMissing, f, line, t); msg_msg(h, kAcfNodeMissing, f, line, t); break;
    case ACF_NODE_NOT_ALLOWED: id = kAcfNodeNotAllowed; msg_get_text_msg(h, buffer, sizeof buffer, kAcfNodeNotAllowed, f, line, t); msg_msg(h, kAcfNodeNotAllowed, f, line, t); break;
    case ACF_BAD_VALUE: id = kAcfBadValue; msg_get_text_msg(h, buffer, sizeof buffer, kAcfBadValue, f, line, value, t); msg_msg(h, kAcfBadValue, f, line, value, t); break;
    case ACF_VARIABLE_NOT_IN_SECTION: id = kAcfNotInSection; msg_get_text_msg(h, buffer, sizeof buffer, kAcfNotInSection, f, line, t, section); msg_msg(h, kAcfNotInSection, f, line, t, section); break;
    case ACF_UNKNOWN_SECTION: id = kAcfUnknownSection; msg_get_text_msg(h, buffer, sizeof buffer, kAcfUnknownSection, f, line, t); msg_msg(h, kAcfUnknownSection, f, line, t); break;
    case ACF_SAME_EXISTS:
    case ACF_OTHER_VALUE_EXISTS: {
      // Two questions choose among four messages: whether the stored value is the same or another,
      // and whether the assignment names a node. The node forms take the node name as an extra
      // argument ahead of the text.
      const bool same = d.status == ACF_SAME_EXISTS;
      if (node) {
        id = same ? kAcfSameNodeExists : kAcfOtherNodeValue;
        if (same) {
          msg_get_text_msg(h, buffer, sizeof buffer, kAcfSameNodeExists, f, line, d.node_name, t, value);
          msg_msg(h, kAcfSameNodeExists, f, line, d.node_name, t, value);
        } else {
          msg_get_text_msg(h, buffer, sizeof buffer, kAcfOtherNodeValue, f, line, d.node_name, t, value);
          msg_msg(h, kAcfOtherNodeValue, f, line, d.node_name, t, value);
        }
      } else {
        id = same ? kAcfSameExists : kAcfOtherValue;
        if (same) {
          msg_get_text_msg(h, buffer, sizeof buffer, kAcfSameExists, f, line, t, value);
          msg_msg(h, kAcfSameExists, f, line, t, value);
        } else {
          msg_get_text_msg(h, buffer, sizeof buffer, kAcfOtherValue, f, line, t, value);
          msg_msg(h, kAcfOtherValue, f, line, t, value);
        }
      }
      break;
    }
    // A status without a message issues nothing, but it is still remembered below, with id 0 and
    // an empty text, and counted.
    default: break;
  }
  remember(id, file, line, buffer);
  return buffer;
}

}  // namespace

// Returns 1 when the value fits the row's value kind. A null row or a kind outside 0 to 4 gives 0.
int acf_sem_value_of_value_type(const char* value, const acf_variable_row* row) {
  if (row == nullptr) return 0;
  switch (row->value_kind) {
    case 0:
      // An allowed list decides alone, and it refuses an empty value.
      if (row->allowed != nullptr) return in_allowed_list(value, row->allowed) ? 1 : 0;
      // Without a list, an empty value passes just for assignment type 0 with node kind 0. Those
      // are the single-valued variables, for which add_checked takes an empty value as a removal
      // of the setting.
      if (row->assignment_type == 0 && row->node_kind == 0) return 1;
      return empty_text(value) ? 0 : 1;
    case 1: return is_boolean_text(value) ? 1 : 0;
    case 2: return 1;
    case 3: {
      // Without the part table the family cannot be checked: the name is taken as given.
      if (empty_text(value) || ge_get_number_of_families() == 0) return 1;
      // Family codes 1 to 16 are accepted; a name that maps to 0 or to 17 is refused.
      const int code = ge_mode_family_of_family_name(10, value);
      return code >= 1 && code <= 16 ? 1 : 0;
    }
    case 4: return 1;
    default: return 0;
  }
}

// Runs the checks in a fixed order: section, identifier, membership of the variable, node name,
// value. The first failure decides the status. Both flags are cleared at the start and filled at
// the end, so after a failure they are false.
int acf_sem_check_assignment(const acf_assignment_info* d, bool* multi_valued, bool* single_valued) {
  *multi_valued = false;
  *single_valued = false;
  const int section = static_cast<int>(d->section_type);
  const acf_section_row* sect = acf_sem_section_row(section);
  if (sect == nullptr) return ACF_UNKNOWN_SECTION;
  if (const int r = check_identifier(*sect, d->section_id); r != ACF_OK) return r;
  const acf_variable_row* row = acf_sem_variable_row(static_cast<int>(d->variable));
  const bool has_node = !empty_text(d->node_name);
  // Section 20 also takes the variables that belong to section 10. The reverse does not hold: a
  // variable of section 20 is not accepted in section 10.
  const bool in_section = row != nullptr && (row->section == section || (section == 20 && row->section == 10));
  if (in_section) {
    if (const int r = check_node_rule(*row, section, has_node); r != ACF_OK) return r;
  } else {
    if (!sect->free_variables || empty_text(d->variable_name)) return ACF_VARIABLE_NOT_IN_SECTION;
    // A free variable has no rules of its own. Dropping the row skips the value check and leaves
    // both flags false, even if the number belongs to a variable of another section.
    row = nullptr;
  }
  if (row != nullptr && row->value_kind != 4 && !acf_sem_value_of_value_type(d->value, row)) return ACF_BAD_VALUE;
  if (row != nullptr) {
    *multi_valued = row->multi_valued;
    *single_valued = row->assignment_type == 0 && row->node_kind == 0;
  }
  return ACF_OK;
}

// Tries every variable id below the limit; ids without a row are passed over. The adds go through
// the normal path, so a default has to pass the same checks as a value that was read.
int acf_sem_add_defaults(hrw_hnode_id node, int file_types) {
  for (int id = 0; id < ACF_VARIABLE_LIMIT; ++id) {
    const acf_variable_row* row = acf_sem_variable_row(id);
    // Defaults are added just for variables that take no node name and are marked for it, because
    // there is no node here to attach them to.
    if (row == nullptr || row->default_value == nullptr || row->node_kind != 0 || !row->default_on_read) continue;
    const acf_section_row* sect = acf_sem_section_row(row->section);
    // A section with an identifier is left out, since no identifier is at hand and
    // check_identifier would refuse the add.
    if (sect == nullptr || sect->has_identifier) continue;
    acf_assignment_info d{};
    d.file_types = file_types;
    d.section_type = row->section;
    d.variable = id;
    d.value = row->default_value;
    d.quiet = 1;
    // Keeps add_checked from replacing a value already in the store. The clash then ends as a
    // refusal, which the quiet flag keeps from being reported.
    d.keep_existing = 1;
    acf_add_assignment(node, &d);
  }
  if ((file_types & ACF_FILE_ACF) != 0) acf_project().init_styles(node);
  return 1;
}

// A null descriptor means that the line could not be parsed, and gives the syntax message;
// otherwise the descriptor's status picks the message.
void acf_sem_error(const acf_assignment_info* d, const char* file, int line, const char* text) {
  // The kind is compared as a whole, so a descriptor that combines the .acf kind with another one
  // is passed over too.
  if (d != nullptr && d->file_types != ACF_FILE_ACF) return;
  const msg_handle h = reader_handle();
  attach_location(h, file, line, text);
  if (d == nullptr) {
    char buffer[MSG_TEXT_SIZE] = {};
    msg_get_text_msg(h, buffer, sizeof buffer, kAcfSyntaxError, or_empty(file), line, or_empty(text));
    msg_msg(h, kAcfSyntaxError, or_empty(file), line, or_empty(text));
    remember(kAcfSyntaxError, file, line, buffer);
  } else {
    issue_reader_message(h, *d, file, line, text);
  }
  msg_activate(h);
}

void acf_sem_refusal_text(const acf_assignment_info* d, char* buffer, int size) {
  acf_register_string_table();
  const msg_handle h = 0;
  const char* unit = "acfroot";
  const int line = 0;
  const char* section = or_empty(acf_sem_get_section_string(static_cast<int>(d->section_type)));
  std::string keyword = or_empty(acf_sem_get_variable_string(static_cast<int>(d->variable)));
  // The keyword falls back to the given variable name, and then to the number: a variable 57 with
  // neither keyword nor name is shown as "57".
  if (d->variable == ACF_FREE_VARIABLE || keyword.empty())
    keyword = !empty_text(d->variable_name) ? d->variable_name : std::to_string(d->variable);
  const char* value = or_empty(d->value);
  switch (d->status) {
    case ACF_NO_SECTION_ID: msg_get_text_msg(h, buffer, size, kAcfNoSectionId, unit, line, section); break;
    case ACF_SECTION_ID_NOT_ALLOWED: msg_get_text_msg(h, buffer, size, kAcfSectionIdNotAllowed, unit, line, or_empty(d->section_id), section); break;
    case ACF_NODE_MISSING: msg_get_text_msg(h, buffer, size, kAcfNodeMissing, unit, line, keyword.c_str()); break;
    case ACF_NODE_NOT_ALLOWED: msg_get_text_msg(h, buffer, size, kAcfNodeNotAllowed, unit, line, or_empty(d->node_name)); break;
    case ACF_BAD_VALUE: msg_get_text_msg(h, buffer, size, kAcfBadValue, unit, line, value, keyword.c_str()); break;
    case ACF_VARIABLE_NOT_IN_SECTION: msg_get_text_msg(h, buffer, size, kAcfNotInSection, unit, line, keyword.c_str(), section); break;
    // The temporary string lives until the end of the full expression, so its pointer stays valid
    // during the call.
    case ACF_UNKNOWN_SECTION: msg_get_text_msg(h, buffer, size, kAcfUnknownSection, unit, line, std::to_string(d->section_type).c_str()); break;
    case ACF_SAME_EXISTS: msg_get_text_msg(h, buffer, size, kAcfSameExists, unit, line, keyword.c_str(), value); break;
    case ACF_OTHER_VALUE_EXISTS: msg_get_text_msg(h, buffer, size, kAcfOtherValue, unit, line, keyword.c_str(), value); break;
    default: std::snprintf(buffer, static_cast<std::size_t>(size), "Unknown Semantic Warning"); break;
  }
}

// A refused add made through the API is the user's input being turned down
// (a duplicate clique member, a value the check rejects): it is reported as
// an error message and the program goes on.
void acf_sem_report_refusal(const acf_assignment_info* d, const char* operation) {
  acf_register_string_table();
  char text[ACF_TEXT_SIZE] = {};
  acf_sem_refusal_text(d, text, sizeof text);
  msg_msg(msg_get_msg_handle(96), kAcfRefused, operation, text);
  remember(kAcfRefused, "", 0, text);
}

// The reader's message handle starts a new run with each .acf read.
void acf_sem_reader_reset() { msg_reset(reader_handle()); }

// Going through reader_handle means that the handle is created here if nothing has used it yet.
void acf_sem_reader_done() { msg_done(reader_handle()); }

// Returns a reference to the live record, so a caller that needs the report after further adds or
// reads must copy it.
const acf_report& acf_sem_last_report() { return last_report; }

// Counts reader errors and refused adds together. Comparing the count before and after an
// operation tells whether it reported something.
int acf_sem_report_count() { return report_count; }
