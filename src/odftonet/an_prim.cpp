// The network pass of the ODF compiler: every statement becomes compiler
// database records.  A gate statement makes one gate record; a pin or
// register statement makes the records, internal nodes and pin connections
// its table row lists.  Sources are written as node references; the last
// passes replace them by the references of the driving records.

#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "errhand/eh.h"
#include "genlib/ge_string.h"
#include "odftonet/an_internal.h"

namespace {

// --- Gate table ---------------------------------------------------------------------------------------

struct LogicRow {
  // Compared without regard to case.
  const char* name;
  std::int32_t types[13];  // by count of named arguments 1..12; 0 none
};

// Rounds the argument count up to the next width that exists: 5 gives the 6-input type, 7 the
// 8-input type and 9 to 12 the 12-input type. an_put_in_logic_info then fills the spare inputs. A
// count of 1 gives 0, which is reported as an argument error.
constexpr LogicRow width_row(const char* name, std::int32_t t2, std::int32_t t3, std::int32_t t4, std::int32_t t6,
                             std::int32_t t8, std::int32_t t12) {
  return {name, {0, 0, t2, t3, t4, t6, t6, t8, t8, t12, t12, t12, t12}};
}
// For gates that accept exactly one argument count; the other entries stay 0 and are refused.
constexpr LogicRow one_row(const char* name, std::int32_t count, std::int32_t type) {
  LogicRow r{name, {}};
  r.types[count] = type;
  return r;
}

const LogicRow an_LogicTable[] = {
    width_row("AND", DBRT_AND2, DBRT_AND3, DBRT_AND4, DBRT_AND6, DBRT_AND8, DBRT_AND12),
    width_row("OR", DBRT_OR2, DBRT_OR3, DBRT_OR4, DBRT_OR6, DBRT_OR8, DBRT_OR12),
    width_row("NAND", DBRT_NAND2, DBRT_NAND3, DBRT_NAND4, DBRT_NAND6, DBRT_NAND8, DBRT_NAND12),
    width_row("NOR", DBRT_NOR2, DBRT_NOR3, DBRT_NOR4, DBRT_NOR6, DBRT_NOR8, DBRT_NOR12),
    width_row("BAND", DBRT_BAND2, DBRT_BAND3, DBRT_BAND4, DBRT_BAND6, DBRT_BAND8, DBRT_BAND12),
    width_row("BOR", DBRT_BOR2, DBRT_BOR3, DBRT_BOR4, DBRT_BOR6, DBRT_BOR8, DBRT_BOR12),
    width_row("BNAND", DBRT_BNAND2, DBRT_BNAND3, DBRT_BNAND4, DBRT_BNAND6, DBRT_BNAND8, DBRT_BNAND12),
    width_row("BNOR", DBRT_BNOR2, DBRT_BNOR3, DBRT_BNOR4, DBRT_BNOR6, DBRT_BNOR8, DBRT_BNOR12),
    one_row("XOR", 2, DBRT_XOR),
    one_row("XNOR", 2, DBRT_XNOR),
    one_row("TRI", 2, DBRT_TRI),
    one_row("NOT", 1, DBRT_NOT),
    one_row("BBUF", 1, DBRT_NOT),
    one_row("CLKB", 1, DBRT_SOFT),
    one_row("EXP", 1, DBRT_EXP),
    one_row("HARD", 1, DBRT_MCELL),
    one_row("SCLK", 1, DBRT_SCLK),
    one_row("GLOBAL", 1, DBRT_SCLK),
};

// --- Pin and register table ----------------------------------------------------------------------------

constexpr int kRead = -1;       // the node of the output slot is read from the pin of the input slot
// Connections are negative so that they can share the kind field with record types; make_record
// must not be reached with one.
constexpr int kDrive = -2;      // the pin of the output slot is driven by the node of the input slot
constexpr int kReadBack = -3;   // as kDrive, and the pin is read back
// Internal slots -1 to -4 are stored at 9 to 12, so a row can use at most eight named and four
// internal slots. A ninth name would collide with -1, and a slot -5 would lie outside the array.
constexpr int kNameSlots = 13;  // 1..12 used; slots 9..12 internal

// One step of a row. Positive slots count the arguments first and then the outputs, negative slots
// are internal nodes, and 0 ends the inputs. For a record the inputs are listed in the order of
// its sources.
struct BuildEntry {
  int kind;  // a record type or a connection
  int output;
  int inputs[5];
};

struct XoxfRow {
  const char* name;
  // Both counts must match the statement exactly, which keeps the slot numbers in the row valid.
  int outputs;
  int arguments;
  // With 0, make_record gives the record the name of its output node; otherwise the record's
  // symbol is left unset.
  int pin;
  // A kind of 0 ends the list early. Rows such as ROCF and ROLF use all six places, so a longer
  // one needs a larger array.
  BuildEntry build[6];
};

// Rows of the registered families: slots by the row's argument order.
constexpr XoxfRow reg_row(const char* name, std::int32_t ff, int fb) {
  // fb: 0 no feedback (RONF), 1 pin feedback (ROIF), 2 registered feedback (RORF).
  if (fb == 0)
    return {name, 1, 5, 1,
            {{ff, -1, {1, 2, -3, -4}}, {DBRT_TRI, -2, {-1, 5}}, {kDrive, 6, {-2}}, {DBRT_NOT, -3, {3}},
             {DBRT_NOT, -4, {4}}}};
  // Slot 6 is the pin and slot 7 the feedback node. Here the tri-state buffer drives slot 7 and
  // the pin is read back through it, with the register output on internal slot -1. In the
  // registered form below, the register itself drives slot 7 and the buffer output is internal.
  if (fb == 1)
    return {name, 2, 5, 1,
            {{ff, -1, {1, 2, -2, -3}}, {DBRT_TRI, 7, {-1, 5}}, {kReadBack, 6, {7}}, {DBRT_NOT, -2, {3}},
             {DBRT_NOT, -3, {4}}}};
  return {name, 2, 5, 1,
          {{ff, 7, {1, 2, -2, -3}}, {DBRT_TRI, -1, {7, 5}}, {kDrive, 6, {-1}}, {DBRT_NOT, -2, {3}},
           {DBRT_NOT, -3, {4}}}};
}

// The JK and SR families: three data arguments (j, clk, k).
constexpr XoxfRow jk_row(const char* name, std::int32_t ff, int fb) {
  // Same three forms as reg_row, shifted by one because of the third data argument: slots 4 and 5
  // go through the inverters, 6 is the enable, 7 the pin and 8 the feedback.
  if (fb == 0)
    return {name, 1, 6, 1,
            {{ff, -1, {1, 2, 3, -3, -4}}, {DBRT_TRI, -2, {-1, 6}}, {kDrive, 7, {-2}}, {DBRT_NOT, -3, {4}},
             {DBRT_NOT, -4, {5}}}};
  if (fb == 1)
    return {name, 2, 6, 1,
            {{ff, -1, {1, 2, 3, -2, -3}}, {DBRT_TRI, 8, {-1, 6}}, {kReadBack, 7, {8}}, {DBRT_NOT, -2, {4}},
             {DBRT_NOT, -3, {5}}}};
  return {name, 2, 6, 1,
          {{ff, 8, {1, 2, 3, -2, -3}}, {DBRT_TRI, -1, {8, 6}}, {kDrive, 7, {-1}}, {DBRT_NOT, -2, {4}},
           {DBRT_NOT, -3, {5}}}};
}

// Without a pin there is neither a buffer nor an enable, and the register drives the statement's
// output directly: slot 5 after four arguments, or slot 6 after five.
constexpr XoxfRow buried_row(const char* name, std::int32_t ff, bool jk) {
  if (jk) return {name, 1, 5, 0, {{ff, 6, {1, 2, 3, -1, -2}}, {DBRT_NOT, -1, {4}}, {DBRT_NOT, -2, {5}}}};
  return {name, 1, 4, 0, {{ff, 5, {1, 2, -1, -2}}, {DBRT_NOT, -1, {3}}, {DBRT_NOT, -2, {4}}}};
}

// In COCF, for example, slots 1 and 2 are the arguments and 3 and 4 the outputs. The macrocell
// drives feedback node 4 from 1, the buffer drives -1 from 4 with enable 2, and pin 3 is driven by
// -1. A row with kReadBack that also has a buffer must list the buffer first, because make_record
// sets oe_always_on, which the pin step reads.
const XoxfRow an_XoxfTable[] = {
    {"INP", 1, 1, 0, {{kRead, 2, {1}}}},
    {"OUT", 1, 1, 1, {{kDrive, 2, {1}}}},
    {"BIDIR", 1, 1, 1, {{kReadBack, 2, {1}}}},
    {"COCF", 2, 2, 1, {{DBRT_MCELL, 4, {1}}, {DBRT_TRI, -1, {4, 2}}, {kDrive, 3, {-1}}}},
    {"COIF", 2, 2, 1, {{DBRT_MCELL, -1, {1}}, {DBRT_TRI, 4, {-1, 2}}, {kReadBack, 3, {4}}}},
    {"COLF", 2, 3, 1, {{DBRT_TRI, -1, {1, 2}}, {DBRT_LATCH, 5, {-1, 3}}, {kReadBack, 4, {-1}}}},
    {"CONF", 1, 2, 1, {{DBRT_MCELL, -2, {1}}, {DBRT_TRI, -1, {-2, 2}}, {kDrive, 3, {-1}}}},
    {"CORF", 2, 5, 1,
     {{DBRT_DFFE, 7, {1, 2, -2, -3}}, {DBRT_TRI, -1, {1, 5}}, {kDrive, 6, {-1}}, {DBRT_NOT, -2, {3}},
      {DBRT_NOT, -3, {4}}}},
    {"ROCF", 2, 5, 1,
     {{DBRT_DFFE, -1, {7, 2, -3, -4}}, {DBRT_TRI, -2, {-1, 5}}, {kDrive, 6, {-2}}, {DBRT_NOT, -3, {3}},
      {DBRT_NOT, -4, {4}}, {DBRT_SOFT, 7, {1}}}},
    reg_row("ROIF", DBRT_DFFE, 1),
    {"ROLF", 2, 6, 1,
     {{DBRT_DFFE, -1, {1, 2, -3, -4}}, {DBRT_TRI, -2, {-1, 5}}, {DBRT_LATCH, 8, {-2, 6}}, {DBRT_NOT, -3, {3}},
      {DBRT_NOT, -4, {4}}, {kReadBack, 7, {-2}}}},
    reg_row("RONF", DBRT_DFFE, 0),
    reg_row("RORF", DBRT_DFFE, 2),
    reg_row("TOIF", DBRT_TFFE, 1),
    reg_row("TONF", DBRT_TFFE, 0),
    reg_row("TOTF", DBRT_TFFE, 2),
    jk_row("JOIF", DBRT_JKFFE, 1),
    jk_row("JONF", DBRT_JKFFE, 0),
    jk_row("JOJF", DBRT_JKFFE, 2),
    jk_row("SONF", DBRT_SRFFE, 0),
    jk_row("SOSF", DBRT_SRFFE, 2),
    {"NOCF", 1, 1, 0, {{DBRT_MCELL, 2, {1}}}},
    buried_row("NORF", DBRT_DFFE, false),
    buried_row("NOTF", DBRT_TFFE, false),
    buried_row("NOJF", DBRT_JKFFE, true),
    buried_row("NOSF", DBRT_SRFFE, true),
    {"LATCH", 1, 2, 0, {{DBRT_LATCH, 3, {1, 2}}}},
};

// --- Cursor -----------------------------------------------------------------------------------------------

void advance() {
  an_mdp_clock();
  if (an_Treeptr != nullptr) an_Treeptr = an_Treeptr->next;
}

bool at(int symbol) { return an_Treeptr != nullptr && an_Treeptr->symbol == symbol; }

// The end of the list counts as the end of a statement, so a list that stops early is handled too.
bool statement_end(const pg_tree* e) {
  return e == nullptr || e->symbol == AN_STATEMENT || e->symbol == AN_EQUATION || e->symbol == AN_END_OF_FILE;
}

// The elements of one statement.
struct Statement {
  // The pointers refer to elements of the parse list, which must outlive the statement.
  std::vector<const pg_tree*> outputs;
  const pg_tree* name = nullptr;
  std::vector<const pg_tree*> arguments;
  long line() const { return name != nullptr ? name->line : 0; }
};

// Expects the cursor just behind the AN_STATEMENT element. Nodes before the name are outputs and
// those after it arguments. Empty arguments are kept as elements without text, so later ones keep
// their position.
Statement read_statement() {
  Statement s;
  while (at(AN_NODE)) {
    s.outputs.push_back(an_Treeptr);
    advance();
  }
  // No name follows; the cursor stays on the element that ends the statement and the caller sees a
  // null name.
  if (statement_end(an_Treeptr)) return s;
  s.name = an_Treeptr;
  advance();
  while (at(AN_NODE)) {
    s.arguments.push_back(an_Treeptr);
    advance();
  }
  return s;
}

// Cuts to 30 characters and gives a private copy, which matters because the node functions may
// change the name they receive.
std::string bounded(const char* text) {
  std::string s = text;
  if (s.size() > AN_SLOT_NAME_SIZE - 1) s.resize(AN_SLOT_NAME_SIZE - 1);
  return s;
}

// E 53/5 and E 53/6 for each VCC or GND output; true when any was found.
bool power_outputs(const Statement& s) {
  bool found = false;
  // Goes on after the first hit so that each such output gets its own message.
  for (const pg_tree* o : s.outputs) {
    if (an_vcc(o)) an_handle_error(kAnEVccOutput, o->line, nullptr);
    if (an_gnd(o)) an_handle_error(kAnEGndOutput, o->line, nullptr);
    found = found || an_vcc(o) || an_gnd(o);
  }
  return found;
}

// The two supplies are tested first, since they have fixed references and must not become node
// entries.
std::int32_t source_of(const char* text, long line) {
  if (strcasecmp(text, "VCC") == 0) return DB_VCC_ID;
  if (strcasecmp(text, "GND") == 0) return DB_GND_ID;
  std::string name = bounded(text);
  return an_find_node_ID(name.data(), line);
}

std::int32_t new_primitive(std::int32_t type, long line) {
  const std::int32_t slot = an_new_record(type);
  db_node* n = reinterpret_cast<db_node*>(an_record(slot));
  // Holds the plain slot number, not the reference that an_ref would make of it.
  n->net_id = slot;
  n->line = static_cast<std::int32_t>(line);
  return slot;
}

// --- Gates ----------------------------------------------------------------------------------------------

bool repeats_last_source(std::int32_t type) {
  switch (type) {
    case DBRT_EXP: case DBRT_MCELL: case DBRT_NOT: case DBRT_SCLK: case DBRT_SOFT: case DBRT_TRI: case DBRT_XNOR:
    case DBRT_XOR:
      return false;
    default:
      return true;
  }
}

std::int32_t gate_type(const char* name, int count) {
  // Keeps the count within the 13 entries of types before it is used as an index.
  if (count < 1 || count > 12) return 0;
  for (const LogicRow& r : an_LogicTable)
    if (strcasecmp(r.name, name) == 0) return r.types[count];
  return 0;
}

void an_put_in_logic_info(const Statement& s, std::int32_t type) {
  const std::int32_t slot = new_primitive(type, s.line());
  std::string out = bounded(an_text(s.outputs[0]));
  an_fill_node_source_field(slot, out.data(), s.outputs[0]->line);
  db_node* n = reinterpret_cast<db_node*>(an_record(slot));
  // Taken after the call above, which may have changed the spelling, so that the symbol and the
  // node entry carry the same name.
  n->symbol = static_cast<std::uint32_t>(an_get_symtable_offset(out.c_str()));
  int k = 0;
  for (const pg_tree* a : s.arguments) {
    // Empty arguments leave no gap: with A, nothing and C, the sources 0 and 1 are A and C.
    if (a->text == nullptr) continue;
    *db_source(n, k++) = source_of(a->text, a->line);
  }
  if (!repeats_last_source(type) || k == 0) return;
  const std::int32_t last = *db_source(n, k - 1);
  // A five-argument AND has type DBRT_AND6, so source 5 becomes a copy of source 4.
  for (; k < db_record_info_array[type].inputs; ++k) *db_source(n, k) = last;
}

// Works by the number of arguments that have text, unlike an_do_xoxf_prim, which counts empty ones
// as well. A statement with an error adds no record, but the pass continues with the next one.
void an_do_logic_primitive(const Statement& s) {
  int named = 0;
  for (const pg_tree* a : s.arguments) named += a->text != nullptr ? 1 : 0;
  if (named > 12) {
    an_handle_error(kAnETooManyArguments, s.line(), nullptr);
    return;
  }
  if (power_outputs(s)) return;
  if (s.outputs.size() != 1 || s.outputs[0]->text == nullptr) {
    an_handle_error(kAnEOutputs, s.line(), nullptr);
    return;
  }
  const std::int32_t type = gate_type(an_text(s.name), named);
  if (type == 0) {
    an_handle_error(kAnEArguments, s.line(), nullptr);
    return;
  }
  an_put_in_logic_info(s, type);
}

// --- Pin and register statements ------------------------------------------------------------------------

struct Slots {
  std::string name[kNameSlots];
  // Set by make_record when a buffer's enable is VCC or empty, and read by later pin steps of the
  // same statement.
  bool oe_always_on = false;
};

// The OE argument of the primitives with pin feedback, 1-based; 0 none.
int oe_argument(const std::string& name) {
  // These comparisons are case-sensitive and rely on the caller having put the name in upper case.
  if (name == "COIF") return 2;
  if (name == "ROIF" || name == "TOIF") return 5;
  if (name == "JOIF") return 6;
  return 0;
}

// With its output always enabled, a primitive with pin feedback reads its
// own output: COIF, ROIF, TOIF, JOIF compile as COCF, RORF, TOTF, JOJF.
void an_change_xoif_primitive(const Statement& s, std::string* name) {
  for (char& c : *name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const int oe = oe_argument(*name);
  // The argument count is tested before the element is fetched. A statement with too few arguments
  // keeps its name and is reported later by the count check.
  if (oe == 0 || static_cast<int>(s.arguments.size()) < oe || !an_vcc(s.arguments[static_cast<std::size_t>(oe - 1)]))
    return;
  eh_write_error_locations(MSG_SRC_ODF, "", static_cast<int>(s.line()), 0, an_design_path);
  eh_msg(kAnMOeAlwaysOn, static_cast<int>(s.line()), an_design_path, name->c_str());
  (*name)[2] = (*name)[0];
  // The third letter has now been replaced by the first, so COIF reads COCF and ROIF reads RORF.
  // The new row has the same numbers of outputs and arguments, which lets the statement be used
  // unchanged.
  eh_msg(kAnAOeAlwaysOn, name->c_str());
}

const XoxfRow* find_row(const std::string& name) {
  for (const XoxfRow& r : an_XoxfTable)
    if (strcasecmp(r.name, name.c_str()) == 0) return &r;
  return nullptr;
}

// The name of a slot; an internal slot gets a generated name on first use.
std::string& an_get_node_name(Slots* slots, int slot) {
  // Maps -1 to 9 and -4 to 12, above the eight named slots.
  const int index = slot > 0 ? slot : 8 - slot;
  std::string& name = slots->name[index];
  // The generated name is stored, so all steps of the row that use the same internal slot meet at
  // one node. An empty named slot stays empty, which is how make_record recognises an omitted
  // argument.
  if (slot < 0 && name.empty()) {
    char generated[AN_SLOT_NAME_SIZE];
    an_generate_variable_name(generated);
    name = generated;
  }
  return name;
}

// Not a pure test: reading back an output pin turns it into a bidirectional one, unless its output
// is always enabled. Call it only for a pin that is to be used if it fits.
bool fits(db_pin* pin, int kind, bool oe_always_on) {
  switch (pin->n.h.type) {
    case DBRT_INPUT: return kind == kRead;
    case DBRT_OUTPUT:
      if (kind == kDrive) return true;
      if (kind != kReadBack) return false;
      if (!oe_always_on) {
        pin->n.h.type = DBRT_BIDIR;
        // Keeps the fact that the pin was declared as an output, which the type no longer shows.
        pin->n.h.flags |= AN_PIN_TURNED_BIDIR;
      }
      return true;
    default: return true;
  }
}

// Returns 0 when nothing fits, which cannot be mistaken for a pin, as pins start at slot 3.
std::int32_t an_get_pin_index(const char* name, int kind, bool oe_always_on) {
  const auto symbol = static_cast<std::uint32_t>(an_get_symtable_offset(name));
  for (std::int32_t slot = 3; slot <= an_RI; ++slot) {
    const std::int32_t type = an_record(slot)->type;
    // Pin records lie together, so the first other record ends the search.
    if (type != DBRT_INPUT && type != DBRT_OUTPUT && type != DBRT_BIDIR) break;
    db_pin* pin = an_rec<db_pin>(slot);
    // The symbol is compared first so that fits cannot change the type of an unrelated pin. A pin
    // with the right name but the wrong direction is passed over, and a later record with that
    // name may still match.
    if (pin->n.symbol == symbol && fits(pin, kind, oe_always_on)) return slot;
  }
  return 0;
}

void read_pin(Slots* slots, const BuildEntry& e, long line) {
  // Kept as written in the statement for the message, while the search uses the translated name.
  const std::string written = an_get_node_name(slots, e.inputs[0]);
  char pin_name[AN_SLOT_NAME_SIZE];
  an_translate(written.c_str(), line, pin_name);
  const std::int32_t pin = an_get_pin_index(pin_name, kRead, slots->oe_always_on);
  if (pin == 0) {
    an_handle_error(kAnEUnknownPin, line, written.c_str());
    return;
  }
  std::string& node = an_get_node_name(slots, e.output);
  // The pin becomes the driver of the node. For INP, slot 1 names the pin and slot 2 the node.
  an_fill_node_source_field(pin, node.data(), line);
  an_get_symtable_offset(node.c_str());
  db_pin* p = an_rec<db_pin>(pin);
  // The first read sets the flag, and a second one of the same pin is an error.
  if (p->n.h.flags & AN_PIN_READ) {
    an_handle_error(kAnETwoReaders, line, pin_name);
  } else {
    p->n.h.flags |= AN_PIN_READ;
  }
}

void drive_pin(Slots* slots, const BuildEntry& e, long line) {
  // The roles are the reverse of read_pin: the output slot names the pin and the input slot the
  // node that drives it.
  const std::string written = an_get_node_name(slots, e.output);
  char pin_name[AN_SLOT_NAME_SIZE];
  an_translate(written.c_str(), line, pin_name);
  const std::int32_t pin = an_get_pin_index(pin_name, e.kind, slots->oe_always_on);
  if (pin == 0) {
    an_handle_error(kAnEUnknownPin, line, written.c_str());
    return;
  }
  db_pin* p = an_rec<db_pin>(pin);
  // A source other than 0 means the pin is already driven; the first driver is kept and the second
  // reported.
  if (p->source[0] != 0) {
    an_handle_error(kAnETwoDrivers, line, pin_name);
    return;
  }
  std::string& node = an_get_node_name(slots, e.inputs[0]);
  // This is still a node reference; an_adjust_source_IDs runs later, once all records exist.
  p->source[0] = an_find_node_ID(node.data(), line);
}

void make_record(Slots* slots, const BuildEntry& e, const XoxfRow& row, long line) {
  const std::int32_t slot = new_primitive(e.kind, line);
  // The reference stays valid while further slots are named, because the slots are a fixed array.
  // A change of spelling made by the next call therefore reaches the later steps of the row.
  std::string& out = an_get_node_name(slots, e.output);
  an_fill_node_source_field(slot, out.data(), line);
  db_node* n = reinterpret_cast<db_node*>(an_record(slot));
  if (row.pin == 0) n->symbol = static_cast<std::uint32_t>(an_get_symtable_offset(out.c_str()));
  for (int k = 0; k < 5 && e.inputs[k] != 0; ++k) {
    std::string& in = an_get_node_name(slots, e.inputs[k]);
    std::int32_t source = 0;
    // Input 1 of a buffer is its enable. An omitted enable is treated like VCC, so the output is
    // permanently on.
    if (e.kind == DBRT_TRI && k == 1 && (in.empty() || strcasecmp(in.c_str(), "VCC") == 0)) {
      source = DB_VCC_ID;
      slots->oe_always_on = true;
    } else if (e.kind == DBRT_NOT && in.empty()) {
      // The inverter turns this GND into a high level at the register.
      source = DB_GND_ID;  // an unused clear or preset stays inactive
    } else if (!in.empty()) {
      // Any other empty input keeps source 0, meaning that no driver is recorded.
      source = source_of(in.c_str(), line);
    }
    *db_source(n, k) = source;
  }
}

// Carries out the row's steps in table order, with the slots passing node names and the enable
// flag from one step to the next.
void an_put_in_xoxf_info(long line, Slots* slots, const XoxfRow& row) {
  for (const BuildEntry& e : row.build) {
    if (e.kind == 0) break;
    switch (e.kind) {
      case kRead: read_pin(slots, e, line); break;
      case kDrive: case kReadBack: drive_pin(slots, e, line); break;
      default: make_record(slots, e, row, line); break;
    }
  }
}

void an_do_xoxf_prim(const Statement& s) {
  Slots slots;
  std::string name = an_text(s.name);
  // Must come before the row is looked up, since it may exchange the name for that of another row.
  an_change_xoif_primitive(s, &name);
  const XoxfRow* row = find_row(name);
  // An unknown name is reported in the same way as a wrong number of outputs; the null test has to
  // come first.
  if (row == nullptr || static_cast<int>(s.outputs.size()) != row->outputs) {
    an_handle_error(kAnEOutputs, s.line(), nullptr);
    return;
  }
  if (static_cast<int>(s.arguments.size()) != row->arguments) {
    an_handle_error(kAnEArguments, s.line(), nullptr);
    return;
  }
  if (power_outputs(s)) return;
  const int n = row->arguments;
  // Arguments fill slots 1 to n and outputs the slots from n + 1. For COCF with n = 2, the pin
  // lands in slot 3 and the feedback node in slot 4, as its row expects.
  for (int k = 0; k < n; ++k) slots.name[k + 1] = bounded(an_text(s.arguments[static_cast<std::size_t>(k)]));
  for (int k = 0; k < row->outputs; ++k) slots.name[n + 1 + k] = bounded(an_text(s.outputs[static_cast<std::size_t>(k)]));
  an_put_in_xoxf_info(s.line(), &slots, *row);
}

}  // namespace

// Leaves the cursor on the first equation or the end of the file, where an_fill_equation_records
// takes over.
void an_fill_primitive_records() {
  while (an_Treeptr != nullptr && !at(AN_EQUATION) && !at(AN_END_OF_FILE)) {
    if (!at(AN_STATEMENT)) {
      advance();
      continue;
    }
    advance();
    const Statement s = read_statement();
    // Nothing needs skipping here, as read_statement has already stopped at the element that ends
    // the statement.
    if (s.name == nullptr) continue;
    if (s.name->symbol == AN_GATE) {
      // Too many outputs are caught here, and a missing one in an_do_logic_primitive.
      if (s.outputs.size() > 1) {
        an_handle_error(kAnEOutputs, s.line(), nullptr);
      } else {
        an_do_logic_primitive(s);
      }
    } else {
      an_do_xoxf_prim(s);
    }
    // Done after failed statements as well, so one bad statement does not keep the following ones
    // from being checked.
    an_skip_statement();
  }
}
