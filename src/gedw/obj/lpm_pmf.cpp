// The Edit Ports/Parameters dialog's result record and its accessors.

#include "gedw/obj/lpm_pmf.h"

namespace {

// Builds a heap-allocated record of a symbol's properties and ports and hands it back through
// search and walk functions. lpm_pmf_begin makes the record and the add functions push entries
// onto its two singly linked lists, so reading yields the newest entry first. The changed-port
// walk keeps its position in the record's cursor, which lpm_pmf_get_changed_port then reads.
// Strings handed out point into the record's nodes and end with lpm_pmf_destroy.
lpm_pmf* current_pmf_module = nullptr;

std::string text_of(const char* s) {
  if (s == nullptr) return std::string();
  std::string t(s);
  if (t.size() > LPM_PMF_TEXT_MAX) t.resize(LPM_PMF_TEXT_MAX);
  return t;
}

// The port the walk stops on: the bare digits of its mask.
lpm_pmf_port* visit(lpm_pmf* record, lpm_pmf_port* port) {
  record->cursor = port;
  // The mask is cut once per port, because a second cut would eat digits: H"1234" gives 1234, and
  // cutting that again would leave 3. A mask under three characters becomes empty.
  if (port != nullptr && !port->visited) {
    port->visited = true;
    port->mask = port->mask.size() < 3 ? std::string() : port->mask.substr(2, port->mask.size() - 3);
  }
  return port;
}

lpm_pmf_port* changed_from(lpm_pmf_port* port) {
  while (port != nullptr && port->status == 3) port = port->next;
  return port;
}

}  // namespace

lpm_pmf* lpm_pmf_begin(const char* name) {
  lpm_pmf* record = new lpm_pmf;
  record->module_name = text_of(name);
  // Only the current pointer moves here; a record begun earlier is not freed and still needs its
  // own lpm_pmf_destroy.
  current_pmf_module = record;
  return record;
}

lpm_pmf* lpm_pmf_current() { return current_pmf_module; }

lpm_pmf* lpm_pmf_add_property(lpm_pmf* record, const char* name, const char* value, int has_value, int origin) {
  lpm_pmf_prop* prop = new lpm_pmf_prop;
  prop->name = text_of(name);
  prop->value = has_value != 0 ? text_of(value) : std::string();
  prop->has_value = has_value;
  prop->origin = origin;
  prop->next = record->props;
  record->props = prop;
  return record;
}

lpm_pmf* lpm_pmf_add_port(lpm_pmf* record, const char* name, std::uint16_t stub_id, int mask_kind, const char* mask,
                          int used, int flags) {
  lpm_pmf_port* port = new lpm_pmf_port;
  port->name = text_of(name);
  if (mask != nullptr) {
    const std::string m = text_of(mask);
    // A mask of 12 is stored as H"12", while one that already starts with H is kept as given, so
    // visit can cut both the same way.
    port->mask = !m.empty() && m[0] == 'H' ? m : text_of(("H\"" + m + "\"").c_str());
  }
  port->mask_kind = mask_kind;
  port->used = used;
  port->flags = flags;
  port->stub_id = stub_id;
  port->next = record->ports;
  record->ports = port;
  return record;
}

lpm_pmf_prop* lpm_pmf_search_next_prop_with_type(lpm_pmf* record, lpm_pmf_prop* after, int origin) {
  for (lpm_pmf_prop* p = after != nullptr ? after->next : record->props; p != nullptr; p = p->next)
    if (p->origin == origin) return p;
  return nullptr;
}

lpm_pmf_prop* lpm_pmf_get_next_property(lpm_pmf* record, lpm_pmf_prop* after, const char** name,
                                        const char** value, int* has_value, int origin) {
  lpm_pmf_prop* p = lpm_pmf_search_next_prop_with_type(record, after, origin);
  if (p == nullptr) return nullptr;
  if (name != nullptr) *name = p->name.c_str();
  if (value != nullptr) *value = p->value.c_str();
  if (has_value != nullptr) *has_value = p->has_value;
  return p;
}

lpm_pmf_port* lpm_pmf_get_first_changed_port(lpm_pmf* record) { return visit(record, changed_from(record->ports)); }

lpm_pmf_port* lpm_pmf_get_next_changed_port(lpm_pmf* record, lpm_pmf_port*) {
  // The walk resumes from the record's cursor, not from the port passed in. Once it has run out it
  // stays at null until lpm_pmf_get_first_changed_port starts it again.
  if (record->cursor == nullptr) return nullptr;
  return visit(record, changed_from(record->cursor->next));
}

int lpm_pmf_get_changed_port(lpm_pmf* record, lpm_pmf_port*, lpm_pmf_port** port_out, std::uint16_t* stub_id,
                             int* mask_kind, const char** mask, int* used) {
  lpm_pmf_port* port = record->cursor;
  // The outputs are left untouched in this case.
  if (port == nullptr) return 4;
  if (port_out != nullptr) *port_out = port;
  if (stub_id != nullptr) *stub_id = port->stub_id;
  if (mask_kind != nullptr) *mask_kind = port->mask_kind;
  if (mask != nullptr) *mask = port->mask.c_str();
  if (used != nullptr) *used = port->used;
  return port->status;
}

void lpm_pmf_destroy(lpm_pmf* record) {
  if (record == nullptr) return;
  for (lpm_pmf_prop* p = record->props; p != nullptr;) {
    // The link is read before the node holding it is deleted.
    lpm_pmf_prop* next = p->next;
    delete p;
    p = next;
  }
  for (lpm_pmf_port* p = record->ports; p != nullptr;) {
    lpm_pmf_port* next = p->next;
    delete p;
    p = next;
  }
  // Destroying an older record leaves a newer current one in place.
  if (current_pmf_module == record) current_pmf_module = nullptr;
  delete record;
}
