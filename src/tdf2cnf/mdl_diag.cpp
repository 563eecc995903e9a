// Diagnostics about the state of a name: a name defined again (with a phrase
// saying what it already is), a port an instance's function does not have
// (once, with the ports it does have), and defined names nothing uses.

#include <cstdio>
#include <string>
#include <strings.h>

#include "database/db_types.h"
#include "dbb/dbb.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_sem.h"
#include "tdf2cnf/mdl_standin.h"

namespace {

constexpr msg_id kDefinedAs = 0x451F002B;
constexpr msg_id kDefinedAsType = 0x451F002C;
constexpr msg_id kBadPort = 0x451F001B;
constexpr msg_id kUnusedInput = 0x571F0089;
constexpr msg_id kUnusedNode = 0x571F008A;
constexpr msg_id kUnusedInstance = 0x571F008C;

constexpr std::size_t kPortListLength = 80;

// A null result means the type has no phrase of its own. defined_phrase turns it into an empty
// string, which makes mdl_double_def_msg use its other message.
const char* type_phrase(int type) {
  switch (type) {
    case DBRT_BIDIR:
    case DBRT_OUTPUT:
      return "as an output pin";
    case DBRT_INPUT:
      return "as an input pin";
    case DBRT_IPORT:
    case DBRT_MACHINE_IPORT:
      return "as an input port";
    case DBRT_OPORT:
    case DBRT_MACHINE_OPORT:
      return "as an output port";
    case DBRT_MACHINE:
    case DBRT_MACHINE_REF:
      return "as a state machine";
    case DBRT_STATE:
    case DBRT_STATE_REF:
      return "as a state identifier";
    case DBRT_STATE_BIT:
      return "as a state bit";
    case DBRT_MACHINE_INPUT:
      return "as a machine input";
    case DBRT_MACHINE_OUTPUT:
      return "as a machine output";
    default:
      return nullptr;
  }
}

// What an existing name is, as the phrase of the double-definition
// message; empty when it has none.
std::string defined_phrase(const mdl_symbol* s) {
  // The order of the tests decides the wording when several apply. Flags come before the type, so
  // an array of input pins is called an array and not an input pin.
  if (s->flags.prototype) return "as a function prototype";
  if (mdl_is_special_macro(s->string.text)) return "as a macro";
  if (s->flags2.is_array) return "as an array";
  if (s->flags.parameter) return "as a parameter";
  if (s->flags.constant_id) {
    return strcasecmp(s->string.text, "x") == 0 ? "as a reserved identifier" : "as a constant";
  }
  if (s->db_type == DBRT_SUB_NET) {
    return std::string("as a macrofunction \"") + (s->value != nullptr ? s->value->string.text : "") + "\"";
  }
  const char* phrase = type_phrase(s->db_type);
  return phrase != nullptr ? phrase : "";
}

// Port names joined with ", ", cut with ", ..." where they would pass 80
// characters.
std::string port_list(const mdl_symbol* instance, bool inputs) {
  std::string list;
  std::size_t length = 0;
  bool first = true;
  for (const mdl_symbol* p = instance->next_sub_symbol; p != nullptr && length < kPortListLength;
       p = p->next_sub_symbol) {
    const int t = p->db_type;
    const bool wanted = inputs ? (t == DBRT_IPORT || t == DBRT_MACHINE_IPORT)
                               : (t == DBRT_IOPORT || t == DBRT_OPORT || t == DBRT_STATE_BIT ||
                                  t == DBRT_MACHINE_OPORT);
    if (!wanted) continue;
    // The separator belongs to the piece, so it counts towards the length. With ten-character
    // names the pieces measure 10, 12, 12 and so on: six names reach 70, the seventh would make 82
    // and is replaced by ", ...".
    const std::string piece = (first ? "" : ", ") + std::string(p->string.text);
    first = false;
    length += piece.size();
    // The length has grown by the dropped piece as well, which ends the loop, so the mark for a
    // cut list is appended at most once.
    list += length < kPortListLength ? piece : ", ...";
  }
  return list;
}

// The branches exclude each other, so a symbol draws at most one warning, placed where the name
// was defined.
void warn_unused(const mdl_symbol* s) {
  if (s->db_type == DBRT_INPUT && !s->flags2.is_array) {
    if (dbb_is_this_port_used(s->string.text)) mdl_locate_msg(s->def_location, kUnusedInput, s->string.text);
  } else if (s->db_type == DBRT_WIRE) {
    mdl_locate_msg(s->def_location, kUnusedNode, s->string.text);
  } else if (s->flags.instance) {
    mdl_locate_msg(s->def_location, kUnusedInstance, s->string.text);
  }
}

}  // namespace

void mdl_double_def_msg(mdl_location location, mdl_symbol* symbol) {
  const std::string phrase = defined_phrase(symbol);
  if (!phrase.empty()) {
    mdl_locate_msg(location, kDefinedAs, symbol->string.text, phrase.c_str());
  } else {
    // The name of the symbol's value stands in for the phrase here, or an empty text when it has
    // no value.
    mdl_locate_msg(location, kDefinedAsType, symbol->string.text,
                   symbol->value != nullptr ? symbol->value->string.text : "");
  }
}

void mdl_bad_port_msg(mdl_location location, mdl_symbol* port) {
  if (port->flags.bad_port_reported) return;
  // The flag is set on the port before anything can fail, so later uses of the same port stay
  // silent wherever they are written.
  port->flags.bad_port_reported = 1;
  const mdl_symbol* instance = port->parent;
  if (instance == nullptr) {
    mdl_internal_error();
    return;
  }
  // The two lists are temporaries that live until the end of this statement, so their character
  // pointers are valid during the call but must not be kept after it.
  mdl_locate_msg(location, kBadPort, port->string.text, instance->string.text, port_list(instance, true).c_str(),
                 port_list(instance, false).c_str());
}

void mdl_report_unreferenced_nodes() {
  // The referenced flags must be final before this runs; a name whose use is recorded later would
  // be taken for unused.
  for (mdl_symbol* s = mdl_find_next_symbol(nullptr); s != nullptr; s = mdl_find_next_symbol(s)) {
    if (!s->flags.defined || s->flags.referenced || s->flags.declared_node || s->flags.prototype) continue;
    warn_unused(s);
  }
}
