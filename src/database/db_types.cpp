// The record-type table and the lookups over its names and port lists.

#include <algorithm>
#include <array>
#include <cstring>

#include "database/db.h"

namespace {

// Property bits as the top byte of the flags word.
constexpr std::uint32_t F(std::uint32_t top_byte) { return top_byte << 24; }

// The macro adds the closing null at which stub_count and db_stub_index stop, so a list needs no
// separate length. Entry 0 is the output port and entry k + 1 names source slot k.
#define STUBS(name, ...) const char* const name[] = {__VA_ARGS__, nullptr}
STUBS(kNone, nullptr);
STUBS(kW12, "OUT", "IN1", "IN2", "IN3", "IN4", "IN5", "IN6", "IN7", "IN8", "IN9", "IN10", "IN11", "IN12");
STUBS(kW2, "OUT", "IN1", "IN2");
STUBS(kW3, "OUT", "IN1", "IN2", "IN3");
STUBS(kW4, "OUT", "IN1", "IN2", "IN3", "IN4");
STUBS(kW6, "OUT", "IN1", "IN2", "IN3", "IN4", "IN5", "IN6");
STUBS(kW8, "OUT", "IN1", "IN2", "IN3", "IN4", "IN5", "IN6", "IN7", "IN8");
STUBS(kOutIn, "OUT", "IN");
STUBS(kOut, "OUT");
// An empty string holds the place of a slot without a name, so the ports after it keep their slot
// numbers: CLK is slot 2 here and also in the JK and SR lists, where slot 1 is K or R.
STUBS(kDffe, "Q", "D", "", "CLK", "CLRN", "PRN", "ENA");
STUBS(kDff, "Q", "D", "", "CLK", "CLRN", "PRN");
STUBS(kJkffe, "Q", "J", "K", "CLK", "CLRN", "PRN", "ENA");
STUBS(kJkff, "Q", "J", "K", "CLK", "CLRN", "PRN");
STUBS(kSrffe, "Q", "S", "R", "CLK", "CLRN", "PRN", "ENA");
STUBS(kSrff, "Q", "S", "R", "CLK", "CLRN", "PRN");
STUBS(kTffe, "Q", "T", "", "CLK", "CLRN", "PRN", "ENA");
STUBS(kTff, "Q", "T", "", "CLK", "CLRN", "PRN");
STUBS(kLatch, "Q", "D", "", "ENA", "", "");
// The leading '!' marks an active-low port and is not part of its name: db_stub_name strips it and
// db_stub_is_active_low reports it. CLK, RESET and ENA take slots 2, 3 and 5, as CLK, CLRN and ENA
// do in kDffe.
STUBS(kMachine, "", "", "", "CLK", "!RESET", "", "ENA");
STUBS(kTri, "OUT", "IN", "", "OE");
STUBS(kOpndrn, "OUT", "IN", "", "");
STUBS(kRam, "Q", "D", "CLKI", "CLKO", "WE", "BE", "OE", "A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8",
      "A9", "A10", "A11");
#undef STUBS

// Parallel to kWidths and to the columns of kGateNames. Width 12 comes first because the codes of
// a family start with its 12-input gate, so all three must change together.
constexpr const char* const* kWidthStubs[] = {kW12, kW2, kW3, kW4, kW6, kW8};
constexpr int kWidths[] = {12, 2, 3, 4, 6, 8};

// A gate family takes six consecutive codes from `first`, one per width. The logic class and the
// property bits are the same for all six.
struct Family {
  int first;
  const char* prefix;
  int logic_class;
  std::uint32_t top;
};
// Class and inversion bit together give the function: NAND has AND's class 2 plus the 0x08 bit
// (DB_INVERTED_OUTPUT), and BAND has the same pair as NOR.
constexpr Family kFamilies[] = {
    {1, "AND", 2, 0x61},   {7, "BAND", 3, 0x69},  {13, "BNAND", 3, 0x61}, {19, "BNOR", 2, 0x61},
    {25, "BOR", 2, 0x69},  {48, "NAND", 2, 0x69}, {56, "NOR", 3, 0x69},   {65, "OR", 3, 0x61},
    {75, "PRIMITIVE_", 0, 0x41},
};
// Rows must stay in the order of kFamilies, since build_table uses one index for both.
constexpr const char* kGateNames[9][6] = {
    {"AND12", "AND2", "AND3", "AND4", "AND6", "AND8"},
    {"BAND12", "BAND2", "BAND3", "BAND4", "BAND6", "BAND8"},
    {"BNAND12", "BNAND2", "BNAND3", "BNAND4", "BNAND6", "BNAND8"},
    {"BNOR12", "BNOR2", "BNOR3", "BNOR4", "BNOR6", "BNOR8"},
    {"BOR12", "BOR2", "BOR3", "BOR4", "BOR6", "BOR8"},
    {"NAND12", "NAND2", "NAND3", "NAND4", "NAND6", "NAND8"},
    {"NOR12", "NOR2", "NOR3", "NOR4", "NOR6", "NOR8"},
    {"OR12", "OR2", "OR3", "OR4", "OR6", "OR8"},
    {"PRIMITIVE_12", "PRIMITIVE_2", "PRIMITIVE_3", "PRIMITIVE_4", "PRIMITIVE_6", "PRIMITIVE_8"},
};

// A type outside the gate families, with its values spelled out instead of computed from a width.
struct Other {
  int code;
  const char* name;
  int size, inputs, logic_class;
  std::uint32_t top;
  const char* const* stubs;
};
// These rows and the six codes of each family together cover 0..128 without gap or overlap. A code
// left out would keep a null name, which compare_names would then read through.
constexpr Other kOthers[] = {
    {0, "NO_TYPE", 0, 0, 0, 0x00, kNone},
    {31, "CARRY", 80, 1, 0, 0x55, kOutIn},
    {32, "CASCADE", 80, 1, 0, 0x55, kOutIn},
    {33, "DFFE", 96, 6, 0, 0x57, kDffe},
    {34, "DB_EQUATION", 48, 0, 0, 0x80, kNone},
    {35, "EXP", 80, 1, 0, 0x51, kOutIn},
    {36, "GND", 0, 0, 0, 0x00, kOut},
    {37, "GROUP", 36, 0, 0, 0x80, kNone},
    {38, "MCELL", 80, 2, 0, 0x55, kOutIn},
    {39, "TITLE", 56, 0, 0, 0x80, kNone},
    {40, "BIDIR", 92, 1, 0, 0x11, kNone},
    {41, "IOPORT", 92, 1, 0, 0x10, kNone},
    {42, "INPUT", 92, 0, 0, 0x11, kNone},
    {43, "IPORT", 92, 1, 0, 0x10, kNone},
    {44, "JKFFE", 96, 6, 0, 0x55, kJkffe},
    {45, "LATCH", 96, 3, 0, 0x57, kLatch},
    {46, "MACHINE", 104, 6, 0, 0x11, kMachine},
    {47, "MACHINE_BITS", 36, 0, 0, 0x80, kNone},
    {54, "NETLIST", 292, 0, 0, 0x00, kNone},
    {55, "NET_DESC", 312, 0, 0, 0x00, kNone},
    {62, "NOT", 80, 1, 10, 0x69, kOutIn},
    {63, "OUTPUT", 92, 1, 0, 0x11, kNone},
    {64, "OPORT", 92, 1, 0, 0x10, kNone},
    {71, "PART", 356, 0, 0, 0x00, kNone},
    {72, "PIN", 92, 1, 0, 0x01, kNone},
    {73, "PORT", 92, 1, 0, 0x00, kNone},
    {74, "PRIMITIVE_1", 80, 2, 0, 0x41, kOutIn},
    {81, "PTERM", 44, 0, 0, 0x80, kNone},
    {82, "RDF", 372, 0, 0, 0x00, kNone},
    {83, "SCLK", 80, 2, 0, 0x51, kOutIn},
    {84, "SOFT", 80, 2, 0, 0x55, kOutIn},
    {85, "EQUATION", 76, 0, 0, 0x81, kNone},
    {86, "SRFFE", 96, 6, 0, 0x55, kSrffe},
    {87, "STATE", 88, 1, 0, 0x11, kNone},
    {88, "STATE_BIT", 96, 0, 0, 0x11, kNone},
    {89, "STATE_VALUE", 36, 0, 0, 0x80, kNone},
    {90, "SUB_NET", 316, 0, 0, 0x00, kNone},
    {91, "SYMBOLS", 16, 0, 0, 0x80, kNone},
    {92, "TFFE", 96, 6, 0, 0x57, kTffe},
    {93, "TRI", 96, 3, 0, 0x53, kTri},
    {94, "VCC", 0, 0, 0, 0x00, kOut},
    {95, "XNOR", 80, 2, 4, 0x69, kW2},
    {96, "XOR", 80, 2, 4, 0x61, kW2},
    {97, "WIRE", 80, 1, 10, 0x61, kOutIn},
    {98, "MISC", 16, 0, 0, 0x80, kNone},
    {99, "MDL_TREE", 16, 0, 0, 0x80, kNone},
    {100, "ASSIGN", 36, 0, 0, 0x80, kNone},
    {101, "STATE_REF", 76, 0, 0, 0x00, kNone},
    {102, "DFF", 96, 5, 0, 0x57, kDff},
    {103, "JKFF", 96, 5, 0, 0x55, kJkff},
    {104, "SRFF", 96, 5, 0, 0x55, kSrff},
    {105, "TFF", 96, 5, 0, 0x57, kTff},
    {106, "GLOBAL", 80, 2, 0, 0x51, kOutIn},
    {107, "MACHINE_INPUT", 92, 0, 0, 0x11, kNone},
    {108, "MACHINE_OUTPUT", 92, 1, 0, 0x11, kNone},
    {109, "MACHINE_REF", 80, 1, 10, 0x61, kOutIn},
    {110, "MACHINE_OPORT", 92, 1, 0, 0x10, kNone},
    {111, "MACHINE_IPORT", 92, 1, 0, 0x10, kNone},
    {112, "CLIQUE", 32, 0, 0, 0x80, kNone},
    {113, "MUX_ELEMENT", 48, 0, 0, 0x80, kNone},
    {114, "PROPERTY", 32, 0, 0, 0x00, kNone},
    {115, "CONNECTED_PINS", 16, 0, 0, 0x80, kNone},
    {116, "EXP_PLACEMENT", 16, 0, 0, 0x80, kNone},
    {117, "INPUTC", 92, 0, 0, 0x11, kNone},
    {118, "OUTPUTC", 92, 1, 0, 0x11, kNone},
    {119, "BIDIRC", 92, 1, 0, 0x11, kNone},
    {120, "LCELL", 80, 2, 0, 0x55, kOutIn},
    {121, "MODULE_PROPERTY", 36, 0, 0, 0x00, kNone},
    {122, "RAM", 108, 0, 0, 0x80, kNone},
    {123, "RAM_SEGMENT", 160, 17, 0, 0x45, kRam},
    {124, "RAM_CONTENT", 16, 0, 0, 0x80, kNone},
    {125, "RDF_RAM", 88, 0, 0, 0x00, kNone},
    {126, "OPNDRN", 96, 3, 0, 0x53, kOpndrn},
    {127, "TRI_BUS", 88, 0, 0, 0x80, kNone},
    {128, "BIT_ADDRESS", 16, 0, 0, 0x80, kNone},
};

constexpr std::array<db_record_info_t, DB_NUMBER_OF_TYPES> build_table() {
  std::array<db_record_info_t, DB_NUMBER_OF_TYPES> t{};
  for (int f = 0; f < 9; ++f) {
    for (int w = 0; w < 6; ++w) {
      // For example f = 5, w = 2 gives code 48 + 2 = 50, NAND3, with 3 inputs and a size of 72 + 4
      // * 3 = 84 bytes.
      int code = kFamilies[f].first + w;
      t[code] = {kGateNames[f][w], 72 + 4 * kWidths[w], kWidths[w], kFamilies[f].logic_class,
                 F(kFamilies[f].top), code, kWidthStubs[w]};
    }
  }
  // Rows are placed by their own code, so their order in kOthers does not matter. As this runs at
  // compile time, a code outside the table stops the build.
  for (const Other& o : kOthers) t[o.code] = {o.name, o.size, o.inputs, o.logic_class, F(o.top), o.code, o.stubs};
  return t;
}

}  // namespace

// Serves as the initialiser of the public array below. The lookups hand out pointers into
// db_record_info_array, not into this copy.
constexpr std::array<db_record_info_t, DB_NUMBER_OF_TYPES> kTable = build_table();
// Constant-initialised, so the tables other modules build from it at start-up
// (before main, in any order of their translation units) read it filled in.
constinit const db_record_info_t db_record_info_array[DB_NUMBER_OF_TYPES] = {
#define E(i) kTable[i]
#define E10(i) E(i), E(i + 1), E(i + 2), E(i + 3), E(i + 4), E(i + 5), E(i + 6), E(i + 7), E(i + 8), E(i + 9)
    E10(0), E10(10), E10(20), E10(30), E10(40), E10(50), E10(60), E10(70), E10(80), E10(90), E10(100),
    E10(110), E(120), E(121), E(122), E(123), E(124), E(125), E(126), E(127), E(128),
#undef E10
#undef E
};

// --- Name lookup ----------------------------------------------------------------------------

namespace {

// Pointers to the table entries in name order. A null first element means that the order has not
// been built yet.
const db_record_info_t* db_resource_table[DB_NUMBER_OF_TYPES];

// Orders names without regard to case, for ASCII letters and independent of the locale. The sort
// and the search must both use it, or the binary search would miss entries.
int compare_names(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    // Folding to lower case puts '_' before the letters. A name that is a prefix of another sorts
    // first, because its closing zero is the smaller value: "DFF" comes before "dffe".
    if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
    if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

// Binary search over the sorted pointers, which builds them on first use, so callers need no
// set-up call. A null, empty or unknown name gives nullptr.
const db_record_info_t* find_entry(const char* name) {
  if (name == nullptr) return nullptr;
  db_init_resource_table();
  // The range is half open: `high` is never probed, hence high = middle but low = middle + 1. For
  // 129 entries this takes at most 8 comparisons.
  int low = 0, high = DB_NUMBER_OF_TYPES;
  while (low < high) {
    int middle = (low + high) / 2;
    int c = compare_names(name, db_resource_table[middle]->name);
    if (c == 0) return db_resource_table[middle];
    if (c > 0) low = middle + 1; else high = middle;
  }
  return nullptr;
}

// Turns a type code into its entry and rejects codes outside 0..128, so the stub functions accept
// any integer as type.
const db_record_info_t* entry_of(std::int32_t type) {
  return type >= 0 && type < DB_NUMBER_OF_TYPES ? &db_record_info_array[type] : nullptr;
}

// Counts the output port too: 6 for a DFF with its five slots, and 0 for a type that uses kNone.
int stub_count(const db_record_info_t* e) {
  int n = 0;
  while (e->stubs[n] != nullptr) ++n;
  return n;
}

}  // namespace

int db_compare_resource(const db_record_info_t* a, const db_record_info_t* b) { return compare_names(a->name, b->name); }

// Repeated calls return at once. The sort works on a local array, so the first element of the
// shared table stays null until the order is final.
void db_init_resource_table() {
  if (db_resource_table[0] != nullptr) return;
  const db_record_info_t* sorted[DB_NUMBER_OF_TYPES];
  for (int i = 0; i < DB_NUMBER_OF_TYPES; ++i) sorted[i] = &db_record_info_array[i];
  std::sort(std::begin(sorted), std::end(sorted),
            [](const db_record_info_t* a, const db_record_info_t* b) { return db_compare_resource(a, b) < 0; });
  std::copy(std::begin(sorted), std::end(sorted), db_resource_table);
}

// An unknown name gives 0, which is also the code of "NO_TYPE", so the two cannot be told apart by
// the result.
std::int32_t db_symbol_type(const char* name) {
  const db_record_info_t* e = find_entry(name);
  return e ? e->type : 0;
}

// The result is the flag bit itself, 0x40000000, and not 1, so test it against zero.
int db_symbol_is_primitive(const char* name) {
  const db_record_info_t* e = find_entry(name);
  return e ? static_cast<int>(e->flags & DB_PRIMITIVE) : 0;
}

// Returns -1 for the output port, the slot number for an input and -2 for no match. "clrn" on a
// DFFE matches entry 4 and gives slot 3; "RESET" on a MACHINE matches "!RESET", also slot 3.
int db_stub_index(std::int32_t type, const char* port_name) {
  const db_record_info_t* e = entry_of(type);
  if (e == nullptr || port_name == nullptr) return -2;
  for (int k = 0; e->stubs[k] != nullptr; ++k) {
    const char* s = e->stubs[k];
    if (*s == '!') ++s;
    if (compare_names(s, port_name) == 0) return k - 1;
  }
  return -2;
}

// Inverse of db_stub_index: -1 is the output port. The stub list sets the upper limit, not
// `inputs`. A slot without a name gives an empty string, while an index out of range gives
// nullptr.
const char* db_stub_name(std::int32_t type, int index) {
  const db_record_info_t* e = entry_of(type);
  if (e == nullptr || index < -1 || index + 1 >= stub_count(e)) return nullptr;
  const char* s = e->stubs[index + 1];
  return *s == '!' ? s + 1 : s;
}

// Goes by the '!' marker alone. In the present lists that is slot 3 of MACHINE; an invalid type or
// index also gives 0.
int db_stub_is_active_low(std::int32_t type, int index) {
  const db_record_info_t* e = entry_of(type);
  if (e == nullptr || index < -1 || index + 1 >= stub_count(e)) return 0;
  return e->stubs[index + 1][0] == '!' ? 1 : 0;
}

int db_check_database() { return 0; }
