// Utilities of the ODF compiler: the message layer, the symbol table, node
// names and their drivers, generated names, and the record slots.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_string.h"
#include "odftonet/an_internal.h"

namespace {

// Size of every buffer a located message passes through. an_prepend_line_and_location writes up to
// this bound into its caller's buffer without being told its size, so a caller must supply at
// least this much.
constexpr int kLocatedSize = 257;
constexpr int kOdfSourceType = 1;

// The cast matters because std::isalnum is undefined for a negative char. A '.' passes here and is
// turned into '_' by an_check_spelling; '~' passes because generated names contain it.
bool legal_node_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '~';
}

}  // namespace

// --- Messages ----------------------------------------------------------------------------------

void an_prepend_line_and_location(char* buffer, long line, msg_id message, const char* text) {
  char finding[kLocatedSize];
  finding[0] = '\0';
  // A null text becomes an empty string, so a %s in the message has something to print.
  msg_get_text_msg(0, finding, sizeof finding, message, text != nullptr ? text : "", an_design_path);
  char stripped[kLocatedSize];
  // The finding is about to be embedded in message 47 or 48, which bears a name of its own, so the
  // inner one is taken out first.
  msg_strip_msg_names(stripped, finding);
  char number[24];
  std::snprintf(number, sizeof number, "%ld", line);
  // The size passed in this chain is that of the whole buffer, not the room left. std::strncat
  // expects the room left and could not be swapped in with these arguments.
  ge_strncpy(buffer, "Line ", kLocatedSize);
  ge_strncat(buffer, number, kLocatedSize);
  ge_strncat(buffer, ", File ", kLocatedSize);
  ge_strncat(buffer, an_design_path, kLocatedSize);
  ge_strncat(buffer, ":\n", kLocatedSize);
  ge_strncat(buffer, stripped, kLocatedSize);
}

// Reports a finding and returns, so the compile goes on and can report more. Kind 'W' leaves
// an_Error alone; any other kind sets it.
void an_handle_error(msg_id code, long line, const char* text) {
  eh_write_error_locations(kOdfSourceType, "", static_cast<int>(line), 0, an_design_path);
  char buffer[kLocatedSize];
  an_prepend_line_and_location(buffer, line, code, text);
  if (msg_id_kind(code) == 'W') {
    eh_msg(kAnWLocated, buffer);
  } else {
    an_Error = 1;
    eh_msg(kAnELocated, buffer);
  }
}

// Does not return: it throws an_stopped after showing the message and setting an_Error. Callers
// rely on this and use their slot or block afterwards without a further check.
void an_fatal(msg_id id, const char* text) {
  if (text != nullptr) {
    eh_msg(id, text);
  } else {
    eh_msg(id);
  }
  an_Error = 1;
  throw an_stopped();
}

// The result is not null, since a failed allocation leaves through an_fatal.
void* an_alloc(std::size_t size) {
  void* block = ge_alloc(size);
  if (block == nullptr) an_fatal(kAnFMemory, nullptr);
  return block;
}

void an_mdp_clock() { mdp_AdvanceClock(); }

// --- Symbol table ---------------------------------------------------------------------------------

std::int32_t an_get_symtable_offset(const char* name) {
  // The table is a run of NUL-terminated names, searched from the front without regard to case.
  // With length 1, "a" is stored at 1 and length becomes 3; "bc" then goes to 3 and length becomes
  // 6. A later "A" gives 1 and keeps the first spelling. Offset 0 is not given to a name, so it
  // can mean refusal.
  const std::int32_t length = an_SymtableRecPtr->length;
  for (std::int32_t offset = 1; offset < length;) {
    const char* stored = an_SymtablePtr + offset;
    if (strcasecmp(stored, name) == 0) return offset;
    offset += static_cast<std::int32_t>(std::strlen(stored)) + 1;
  }
  const auto n = static_cast<std::int32_t>(std::strlen(name));
  // The 1 counts the terminator. A name that brings the length exactly to the limit still fits.
  if (length + n + 1 > AN_SYMBOL_LIMIT) {
    // A design with more names than a netlist's symbol table holds is an
    // error of the design, reported once.
    if (an_SymtableRecPtr->length <= AN_SYMBOL_LIMIT) eh_msg(kAnETooManyNames, AN_SYMBOL_LIMIT);
    an_SymtableRecPtr->length = AN_SYMBOL_LIMIT + 1;  // full: later names are refused quietly
    an_Error = 1;
    return 0;
  }
  std::memcpy(an_SymtablePtr + length, name, static_cast<std::size_t>(n) + 1);
  an_SymtableRecPtr->length = length + n + 1;
  return length;
}

// An absent table or an offset past its end gives an empty string. Otherwise the result points
// into the table itself and is not a copy.
const char* an_symbol_text(std::uint32_t offset) {
  if (an_SymtableRecPtr == nullptr || offset >= static_cast<std::uint32_t>(an_SymtableRecPtr->length)) return "";
  return an_SymtablePtr + offset;
}

// --- Node names -------------------------------------------------------------------------------------

bool an_check_spelling(char* name, long line) {
  // Works on the caller's buffer: the name is cut and each '.' becomes '_' in place, so callers
  // must look it up after this call. An overlong name is an error but still passes in its cut
  // form; false means an illegal character was met.
  if (std::strlen(name) > AN_NAME_MAX) {
    // Reported before the cut, so that the message shows the name as written.
    an_handle_error(kAnELongNodeName, line, name);
    name[AN_NAME_MAX] = '\0';
  }
  for (char* c = name; *c != '\0'; ++c) {
    if (!legal_node_char(*c)) return false;
    if (*c != '.') continue;
    *c = '_';
    // The note about '.' is shown for the first one met while the flag is set, not for each name.
    if (an_conversion_firsttime) eh_msg(kAnMDot);
    an_conversion_firsttime = 0;
  }
  return true;
}

std::int32_t an_find_existing_node(const char* name) {
  // Node entries fill an_NetRecords from the top down, from an_NI to an_MaxIndex, while records
  // fill it from 0 upwards to an_RI. Slot 0 cannot be a node, which leaves 0 free to mean not
  // found.
  for (std::int32_t slot = an_NI; slot <= an_MaxIndex && slot > 0; ++slot)
    if (strcasecmp(an_node(slot)->name, name) == 0) return slot;
  return 0;
}

namespace {

std::int32_t new_node_entry(const char* name, long line, std::int32_t source) {
  const std::int32_t slot = an_NI - 1;
  // The two ends may not meet. With an_RI at 5, an an_NI of 7 gives slot 6, but an an_NI of 6
  // gives slot 5, which a record holds.
  if (slot <= an_RI) an_fatal(kAnIArrayFull, nullptr);
  auto* entry = static_cast<an_node_entry*>(an_alloc(sizeof(an_node_entry)));
  ge_strncpy(entry->name, name, sizeof entry->name);
  entry->source = source;
  entry->line = static_cast<std::int32_t>(line);
  an_NetRecords[slot] = entry;
  // Moved last, so that a failed check or allocation leaves the node range as it was, with every
  // slot in it filled.
  an_NI = slot;
  return slot;
}

}  // namespace

// Gives the reference of a node that is being read, making the node if this is its first mention.
// A new node has source 0, meaning no driver yet, and keeps this line for later findings. An
// illegal name is reported and gives 0.
std::int32_t an_find_node_ID(char* name, long line) {
  if (!an_check_spelling(name, line)) {
    an_handle_error(kAnEBadNodeName, line, name);
    return 0;
  }
  const std::int32_t existing = an_find_existing_node(name);
  if (existing != 0) return an_ref(existing);
  return an_ref(new_node_entry(name, line, 0));
}

// Notes the record in slot as the driver of the named node. The driver may come before or after
// the first reader, so the node is made here if it does not exist.
void an_fill_node_source_field(std::int32_t slot, char* name, long line) {
  if (!an_check_spelling(name, line)) {
    an_handle_error(kAnEBadNodeName, line, name);
    return;
  }
  const std::int32_t existing = an_find_existing_node(name);
  if (existing == 0) {
    new_node_entry(name, line, an_ref(slot));
    return;
  }
  an_node_entry* entry = an_node(existing);
  if (entry->source != 0) {
    // The line shown is the one where the node was first mentioned, not that of the second driver.
    // The first driver stays in place.
    an_handle_error(kAnESecondDriver, entry->line, entry->name);
  } else {
    entry->source = an_ref(slot);
  }
}

// The buffer must hold AN_SLOT_NAME_SIZE characters. With the counter at 7 the name is "~7~" and
// the next one "~8~".
void an_generate_variable_name(char* buffer) { std::snprintf(buffer, AN_SLOT_NAME_SIZE, "~%d~", an_variable++); }

bool an_vcc(const pg_tree* element) { return element->text != nullptr && strcasecmp(element->text, "VCC") == 0; }
bool an_gnd(const pg_tree* element) { return element->text != nullptr && strcasecmp(element->text, "GND") == 0; }

const char* an_text(const pg_tree* element) { return element != nullptr && element->text != nullptr ? element->text : ""; }

void an_skip_statement() {
  // Stops on the next statement, equation or end of file, or at the end of the list. If an_Treeptr
  // already stands on one of these it does not move, so a caller must first step off the statement
  // it gives up.
  while (an_Treeptr != nullptr && an_Treeptr->symbol != AN_STATEMENT && an_Treeptr->symbol != AN_EQUATION &&
         an_Treeptr->symbol != AN_END_OF_FILE) {
    an_mdp_clock();
    an_Treeptr = an_Treeptr->next;
  }
}

std::int32_t an_new_record(std::int32_t type, std::size_t size) {
  // An empty slot 0 marks the first record, whatever an_RI holds; later records go just above
  // an_RI.
  const std::int32_t slot = an_NetRecords[0] == nullptr ? 0 : an_RI + 1;
  if (slot >= an_NI) an_fatal(kAnIArrayFull, nullptr);
  // Size 0 asks for the fixed size of the type. Records with a tail of varying length pass their
  // full size.
  if (size == 0) size = static_cast<std::size_t>(db_record_info_array[type].size);
  auto* rec = static_cast<db_record*>(an_alloc(size));
  rec->type = type;
  an_NetRecords[slot] = rec;
  an_RI = slot;
  return slot;
}
