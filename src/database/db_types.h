// Record types of the compiler database and their exact layouts.
//
// Records are written to compiler netlist files and database files as their
// in-memory images, so every layout here is a file format: offsets and
// sizes are binding (checked below), integers are in the host byte order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "genlib/ge_style.h"

// --- Record ids ----------------------------------------------------------------------

inline constexpr std::int32_t DB_NO_ID = 0;
// The two constants are each other's negation, so changing the sign of an id turns one into the
// other, and DB_ABS maps both to 1.
inline constexpr std::int32_t DB_VCC_ID = 1;
inline constexpr std::int32_t DB_GND_ID = -1;
inline constexpr std::int32_t DB_FIRST_ID = 24;
// Sets the highest id together with DB_MAX_BLOCKS: 33 blocks of 16000 ids cover 0..527,999, so the
// last id is the final slot of block 32.
inline constexpr std::int32_t DB_RECORD_BLOCK = 16000;  // ids per block of the id table
inline constexpr std::int32_t DB_MAX_BLOCKS = 33;
inline constexpr std::int32_t DB_MAX_ID = DB_RECORD_BLOCK * DB_MAX_BLOCKS - 1;  // 527,999
// The most negative 32-bit value has no positive counterpart and must not be passed. Ids within
// DB_MAX_ID stay far from it.
inline constexpr std::int32_t DB_ABS(std::int32_t id) { return id < 0 ? -id : id; }

// --- Record-type codes ---------------------------------------------------------------

enum : std::int32_t {
  // The codes are stored in the records, so an existing value must not be renumbered. They also
  // index db_record_info_array and therefore run without gaps.
  DBRT_NO_TYPE = 0,
  // Within a gate family the 12-input type comes first, then 2, 3, 4, 6 and 8 inputs. build_table
  // relies on this order: AND3 is 1 + 2 = 3.
  DBRT_AND12 = 1, DBRT_AND2, DBRT_AND3, DBRT_AND4, DBRT_AND6, DBRT_AND8,
  DBRT_BAND12 = 7, DBRT_BAND2, DBRT_BAND3, DBRT_BAND4, DBRT_BAND6, DBRT_BAND8,
  DBRT_BNAND12 = 13, DBRT_BNAND2, DBRT_BNAND3, DBRT_BNAND4, DBRT_BNAND6, DBRT_BNAND8,
  DBRT_BNOR12 = 19, DBRT_BNOR2, DBRT_BNOR3, DBRT_BNOR4, DBRT_BNOR6, DBRT_BNOR8,
  DBRT_BOR12 = 25, DBRT_BOR2, DBRT_BOR3, DBRT_BOR4, DBRT_BOR6, DBRT_BOR8,
  DBRT_CARRY = 31, DBRT_CASCADE = 32, DBRT_DFFE = 33, DBRT_DB_EQUATION = 34, DBRT_EXP = 35,
  DBRT_GND = 36, DBRT_GROUP = 37, DBRT_MCELL = 38, DBRT_TITLE = 39, DBRT_BIDIR = 40,
  DBRT_IOPORT = 41, DBRT_INPUT = 42, DBRT_IPORT = 43, DBRT_JKFFE = 44, DBRT_LATCH = 45,
  DBRT_MACHINE = 46, DBRT_MACHINE_BITS = 47,
  DBRT_NAND12 = 48, DBRT_NAND2, DBRT_NAND3, DBRT_NAND4, DBRT_NAND6, DBRT_NAND8,
  DBRT_NETLIST = 54, DBRT_NET_DESC = 55,
  DBRT_NOR12 = 56, DBRT_NOR2, DBRT_NOR3, DBRT_NOR4, DBRT_NOR6, DBRT_NOR8,
  DBRT_NOT = 62, DBRT_OUTPUT = 63, DBRT_OPORT = 64,
  DBRT_OR12 = 65, DBRT_OR2, DBRT_OR3, DBRT_OR4, DBRT_OR6, DBRT_OR8,
  DBRT_PART = 71, DBRT_PIN = 72, DBRT_PORT = 73, DBRT_PRIMITIVE_1 = 74,
  DBRT_PRIMITIVE_12 = 75, DBRT_PRIMITIVE_2, DBRT_PRIMITIVE_3, DBRT_PRIMITIVE_4, DBRT_PRIMITIVE_6,
  DBRT_PRIMITIVE_8,
  DBRT_PTERM = 81, DBRT_RDF = 82, DBRT_SCLK = 83, DBRT_SOFT = 84, DBRT_EQUATION = 85,
  DBRT_SRFFE = 86, DBRT_STATE = 87, DBRT_STATE_BIT = 88, DBRT_STATE_VALUE = 89, DBRT_SUB_NET = 90,
  DBRT_SYMBOLS = 91, DBRT_TFFE = 92, DBRT_TRI = 93, DBRT_VCC = 94, DBRT_XNOR = 95, DBRT_XOR = 96,
  DBRT_WIRE = 97, DBRT_MISC = 98, DBRT_MDL_TREE = 99, DBRT_ASSIGN = 100, DBRT_STATE_REF = 101,
  DBRT_DFF = 102, DBRT_JKFF = 103, DBRT_SRFF = 104, DBRT_TFF = 105, DBRT_GLOBAL = 106,
  DBRT_MACHINE_INPUT = 107, DBRT_MACHINE_OUTPUT = 108, DBRT_MACHINE_REF = 109,
  DBRT_MACHINE_OPORT = 110, DBRT_MACHINE_IPORT = 111, DBRT_CLIQUE = 112, DBRT_MUX_ELEMENT = 113,
  DBRT_PROPERTY = 114, DBRT_CONNECTED_PINS = 115, DBRT_EXP_PLACEMENT = 116, DBRT_INPUTC = 117,
  DBRT_OUTPUTC = 118, DBRT_BIDIRC = 119, DBRT_LCELL = 120, DBRT_MODULE_PROPERTY = 121,
  // The name table calls code 123 "RAM_SEGMENT", so that is the string db_symbol_type accepts for
  // DBRT_RAM_SLICE.
  DBRT_RAM = 122, DBRT_RAM_SLICE = 123, DBRT_RAM_CONTENT = 124, DBRT_RDF_RAM = 125,
  DBRT_OPNDRN = 126, DBRT_TRI_BUS = 127, DBRT_BIT_ADDRESS = 128,
};
// A new type needs a higher count, a row in kOthers and one more entry in the initialiser of
// db_record_info_array. Without the last, its name stays null and the name sort reads through it.
inline constexpr int DB_NUMBER_OF_TYPES = 129;  // codes 0..128

// --- Record-type table ---------------------------------------------------------------

// Property bits of a type (flags of db_record_info).
inline constexpr std::uint32_t DB_VARIABLE_LENGTH = 0x80000000u;
// db_symbol_is_primitive returns this bit unchanged. It lies below the sign bit, so the result
// stays positive as an int.
inline constexpr std::uint32_t DB_PRIMITIVE = 0x40000000u;
// Set in the table for exactly those types whose logic_class is not zero. The PRIMITIVE_n types
// are primitives without it.
inline constexpr std::uint32_t DB_LOGIC_GATE = 0x20000000u;
inline constexpr std::uint32_t DB_STRUCTURAL = 0x10000000u;
// Separates types that share a logic class: NOT and WIRE are both class 10, XNOR and XOR both
// class 4, and the first of each pair has this bit.
inline constexpr std::uint32_t DB_INVERTED_OUTPUT = 0x08000000u;
inline constexpr std::uint32_t DB_LOGIC_BOUNDARY = 0x04000000u;
// Set where slot 1 has no name between named or reserved slots, as in the D and T flip-flops,
// LATCH, TRI and OPNDRN. The JK and SR types lack it, since their slot 1 is K or R.
inline constexpr std::uint32_t DB_SKIPS_SECOND_INPUT = 0x02000000u;
inline constexpr std::uint32_t DB_NAMED_NODE = 0x01000000u;

// One row per type code. `size` covers the fixed part of a record; for types with
// DB_VARIABLE_LENGTH a tail comes on top. NO_TYPE, GND and VCC have size 0.
struct db_record_info {
  const char* name;     // upper case
  std::int32_t size;    // base size in bytes
  std::int32_t inputs;  // source slots from offset 72
  std::int32_t logic_class;
  std::uint32_t flags;
  std::int32_t type;          // equal to the entry's index
  // An empty string stands for a slot without a name, and a leading '!' marks an active-low port.
  // Use db_stub_name and db_stub_index, which handle both, instead of comparing entries directly.
  const char* const* stubs;   // null-terminated: output port, then one per slot
};
using db_record_info_t = db_record_info;  // the type, where the table pointer hides its name
// Valid indexes are 0..128. The functions in db_types.cpp check a type code first; code that
// indexes the array directly has to do so itself.
extern const db_record_info db_record_info_array[DB_NUMBER_OF_TYPES];

// --- Common header and node header -----------------------------------------------------

struct db_record {
  // Decides how the bytes after the 12-byte header are to be read, so look at it before casting to
  // a specific record.
  std::int32_t type;
  // Holds the DBRF_ bits of this one record. The DB_ property bits belong to the type and are
  // found in its table row.
  std::uint32_t flags;
  std::int32_t symbol_table;
};
static_assert(sizeof(db_record) == 12);

// Has the same value as DB_LOGIC_BOUNDARY but applies to db_record::flags. Testing it against a
// table row's flags would give an unrelated answer.
inline constexpr std::uint32_t DBRF_IO_CELL_REGISTER = 0x04000000u;
// A primitive that must not be implemented inverted (NOT-gate push-back):
// set by whoever makes it, read by primitive synthesis.
inline constexpr std::uint32_t DBRF_NOT_INVERTIBLE = 0x400u;

// Common start of the node records, always as their first member, so a pointer to such a record
// can be used as a db_node pointer once the type is known. It contains no pointers, which keeps
// the image the same size on 32-bit and 64-bit hosts.
struct db_node {
  db_record h;
  std::int32_t net_id;
  std::int32_t line;
  std::int16_t col;
  // Fills the gap after the 16-bit column by name. Unnamed padding would reach the file with
  // unspecified contents.
  std::int16_t pad;
  std::uint32_t symbol;
  std::uint32_t orig_symbol;
  std::uint32_t instance_name;
  std::int32_t Assign;
  std::int32_t rdf_id;
  std::int32_t machine;
  std::int32_t scratch;
  std::int32_t hpath_synonym_symbol_table;
  std::uint32_t hpath_of_primitive;
  std::int32_t previous_synthesis_suffix;
  std::int32_t synthesis_suffix;
  std::int32_t synthesized_from;
};
// The source slots start right behind the header, so this size and DB_SOURCE_OFFSET must stay
// equal. A new member here would shift the slots of all node records.
static_assert(sizeof(db_node) == 72);
static_assert(offsetof(db_node, net_id) == 12 && offsetof(db_node, line) == 16);
static_assert(offsetof(db_node, col) == 20 && offsetof(db_node, symbol) == 24);
static_assert(offsetof(db_node, orig_symbol) == 28 && offsetof(db_node, instance_name) == 32);
static_assert(offsetof(db_node, Assign) == 36 && offsetof(db_node, rdf_id) == 40);
static_assert(offsetof(db_node, machine) == 44 && offsetof(db_node, scratch) == 48);
static_assert(offsetof(db_node, hpath_synonym_symbol_table) == 52);
static_assert(offsetof(db_node, hpath_of_primitive) == 56);
static_assert(offsetof(db_node, previous_synthesis_suffix) == 60);
static_assert(offsetof(db_node, synthesis_suffix) == 64 && offsetof(db_node, synthesized_from) == 68);

// Source slot k of a primitive (gates, flip-flops, buffers, pins, ports, machines).
inline constexpr std::size_t DB_SOURCE_OFFSET = 72;

// --- Primitives, pins and ports ----------------------------------------------------------

struct db_gate {  // gates, flip-flops, latch, buffers: base size 72 + 4 x inputs (+ spare)
  db_node n;
  // One element is declared, but the type's `inputs` value gives the real number. sizeof(db_gate)
  // is therefore not a record size: take it from the table, which has 80 for AND2 and 120 for
  // AND12.
  std::int32_t source[1];  // `inputs` slots (read through db_source)
};
static_assert(offsetof(db_gate, source) == 72);

// By the TRI port list, source[0] is IN and source[2] is OE, while source[1] has no name. OPNDRN
// names just source[0].
struct db_tri {  // TRI, OPNDRN
  db_node n;
  std::int32_t source[3];
  std::int32_t equivalent_id;
  std::int32_t feeds;
  // A whole word with a documented bit instead of a bit-field, because compilers may place
  // bit-fields differently and the position is part of the file format.
  std::uint32_t open_drain_word;  // bit 31 open_drain
};
static_assert(sizeof(db_tri) == 96 && offsetof(db_tri, equivalent_id) == 84);
static_assert(offsetof(db_tri, feeds) == 88 && offsetof(db_tri, open_drain_word) == 92);

// Both source words are present even for types with fewer inputs: INPUT has none, OUTPUT has one.
// Pins have no port list, so db_stub_index gives -2 for them.
struct db_pin {  // INPUT, OUTPUT, BIDIR, MACHINE_INPUT/OUTPUT, the C variants, PIN
  db_node n;
  std::int32_t source[2];
  std::int32_t unnamed;
  std::uint32_t pin_assignment;
  std::int32_t pin_default;
};
static_assert(sizeof(db_pin) == 92 && offsetof(db_pin, pin_assignment) == 84);
static_assert(offsetof(db_pin, pin_default) == 88);

// Equal in size to db_pin, but the words from offset 80 on differ: here port_name, there an
// unnamed integer. The size cannot tell the two apart; the type must.
struct db_port {  // IPORT, OPORT, IOPORT, MACHINE_IPORT/OPORT, PORT
  db_node n;
  std::int32_t source[2];
  std::uint32_t port_name;
  std::uint32_t orig_port_name;
  std::uint32_t port_flags;
};
static_assert(sizeof(db_port) == 92 && offsetof(db_port, port_name) == 80);
static_assert(offsetof(db_port, orig_port_name) == 84 && offsetof(db_port, port_flags) == 88);

struct db_state_bit {
  db_node n;
  std::int32_t unnamed[6];
};
static_assert(sizeof(db_state_bit) == 96);

// --- Netlist records -----------------------------------------------------------------------

struct db_netlist {
  // Just the 12-byte header is shared with the nodes. Offset 12 holds net_source where a db_node
  // has net_id, so this record must not be read as a node.
  db_record h;
  std::int32_t net_source;
  char net_name[256];
  std::int32_t Assign;
  std::int32_t pin_count;
  std::int32_t length;
  std::int32_t parent_subnet;
  std::int16_t reserved;
  std::int16_t pad;
};
static_assert(sizeof(db_netlist) == 292 && offsetof(db_netlist, net_name) == 16);
static_assert(offsetof(db_netlist, Assign) == 272 && offsetof(db_netlist, pin_count) == 276);
static_assert(offsetof(db_netlist, length) == 280 && offsetof(db_netlist, parent_subnet) == 284);
static_assert(offsetof(db_netlist, reserved) == 288);

// The 256-byte name is stored in the record, as in db_netlist and db_sub_net, but at another
// offset in each: 28 here, 16 and 48 there. Go through the matching struct, not a common offset.
struct db_net_desc {
  db_record h;
  std::int32_t net_id;
  std::int32_t unnamed[2];
  std::int32_t net_source;
  char net_name[256];
  std::int32_t instance;
  std::int32_t up_netlist;
  std::int32_t record_count;
  std::int32_t first_record;
  std::int32_t hierarchy_id;
  std::int32_t next_net_desc;
  std::int32_t cnf_index;
};
static_assert(sizeof(db_net_desc) == 312 && offsetof(db_net_desc, net_source) == 24);
static_assert(offsetof(db_net_desc, net_name) == 28 && offsetof(db_net_desc, instance) == 284);
static_assert(offsetof(db_net_desc, up_netlist) == 288 && offsetof(db_net_desc, record_count) == 292);
static_assert(offsetof(db_net_desc, first_record) == 296 && offsetof(db_net_desc, hierarchy_id) == 300);
static_assert(offsetof(db_net_desc, next_net_desc) == 304 && offsetof(db_net_desc, cnf_index) == 308);

// Matches db_node up to `symbol` at offset 24 and then departs from it: offset 28 is
// instance_name, where a node has orig_symbol. Reading it as a db_node gives wrong names.
struct db_sub_net {
  db_record h;
  std::int32_t net_id;
  std::int32_t line;
  std::int16_t col;
  std::int16_t pad;
  std::uint32_t symbol;
  std::uint32_t instance_name;
  std::uint32_t orig_instance_name;
  std::int32_t unnamed[3];
  char net_name[256];
  std::int32_t port_count;
  std::int32_t parent_netlist;
  std::int32_t lpm_properties;
};
static_assert(sizeof(db_sub_net) == 316 && offsetof(db_sub_net, symbol) == 24);
static_assert(offsetof(db_sub_net, instance_name) == 28 && offsetof(db_sub_net, orig_instance_name) == 32);
static_assert(offsetof(db_sub_net, net_name) == 48 && offsetof(db_sub_net, port_count) == 304);
static_assert(offsetof(db_sub_net, parent_netlist) == 308 && offsetof(db_sub_net, lpm_properties) == 312);

// The text starts at offset 56, where db_tail finds it, so a record with 20 text bytes takes 76
// bytes in all.
struct db_title {
  db_record h;
  at_struct attributes;
  std::uint16_t lattix_devopt_options;
  // at_struct ends at offset 32 and the 16-bit options need this filler to bring the next word to
  // 36. In db_part the same options start at 342 and need none.
  std::uint16_t pad;
  std::uint32_t lattix_devopt_res_ppins;
  std::uint32_t lattix_devopt_tristate_ppins;
  std::uint32_t jtag_user_code;
  std::int16_t reserved;
  std::int16_t pad2;
  std::int32_t length;  // text bytes that follow
};
static_assert(sizeof(db_title) == 56 && offsetof(db_title, attributes) == 12);
static_assert(offsetof(db_title, lattix_devopt_options) == 32);
static_assert(offsetof(db_title, lattix_devopt_res_ppins) == 36);
static_assert(offsetof(db_title, lattix_devopt_tristate_ppins) == 40);
static_assert(offsetof(db_title, jtag_user_code) == 44 && offsetof(db_title, length) == 52);

// The four types share this struct and have size 16 with DB_VARIABLE_LENGTH in the table. `length`
// counts bytes, unlike the element counts of other records with a tail.
struct db_symbols {  // also the layout of RAM_CONTENT, MISC and MDL_TREE
  db_record h;
  std::int32_t length;  // bytes that follow
};
static_assert(sizeof(db_symbols) == 16);

struct db_property {
  db_record h;
  std::int32_t line;
  std::int16_t col;
  std::int16_t pad;
  std::int32_t cnf_db_id;
  std::int32_t prop_type;
  std::uint32_t prop_value;
};
static_assert(sizeof(db_property) == 32 && offsetof(db_property, cnf_db_id) == 20);
static_assert(offsetof(db_property, prop_type) == 24 && offsetof(db_property, prop_value) == 28);

struct db_module_property {
  db_record h;
  std::int32_t line;
  std::int16_t col;
  std::int16_t pad;
  std::uint32_t prop_name;
  std::uint32_t prop_value;
  std::int32_t next_prop;
  std::uint32_t parameter_flags;
};
static_assert(sizeof(db_module_property) == 36 && offsetof(db_module_property, prop_name) == 20);
static_assert(offsetof(db_module_property, next_prop) == 28);
static_assert(offsetof(db_module_property, parameter_flags) == 32);

// The closing 0 is included in the count: three members give count 4, a tail of 16 bytes and a
// record of 52. A loop over the members has to stop one word early.
struct db_group {  // GROUP, MACHINE_BITS, STATE_VALUE
  db_record h;
  std::int32_t net_id;
  std::int32_t line;
  std::int16_t col;
  std::int16_t pad;
  std::uint32_t symbol;
  std::int32_t unnamed;
  std::int32_t count;  // list words including the final 0
};
static_assert(sizeof(db_group) == 36 && offsetof(db_group, symbol) == 24);
static_assert(offsetof(db_group, count) == 32);

// The slots follow kMachine: source[2] is CLK, source[3] the active-low RESET and source[5] ENA.
// The other slots have no port name.
struct db_machine {
  db_node n;
  std::int32_t source[6];
  std::int32_t reset_state;
  std::int32_t machine_bits;
};
static_assert(sizeof(db_machine) == 104 && offsetof(db_machine, reset_state) == 96);
static_assert(offsetof(db_machine, machine_bits) == 100);

struct db_state {
  db_node n;
  std::int32_t index;
  std::int32_t tran_eq;
  std::int32_t pterm_id;
  std::int32_t state_value;
};
static_assert(sizeof(db_state) == 88 && offsetof(db_state, tran_eq) == 76);
static_assert(offsetof(db_state, pterm_id) == 80 && offsetof(db_state, state_value) == 84);

// state_id lies at offset 72, where other nodes keep source slot 0. The table gives STATE_REF no
// inputs, so a loop bounded by `inputs` does not treat it as a source.
struct db_state_ref {
  db_node n;
  std::int32_t state_id;
};
static_assert(sizeof(db_state_ref) == 76);

// `count` takes the place of source slot 0. EQUATION has inputs 0 in the table, which keeps a walk
// over the source slots from reading the count as an id.
struct db_equation {  // source equation; `count` tokens follow
  db_node n;
  std::int32_t count;
};
static_assert(sizeof(db_equation) == 76 && offsetof(db_equation, count) == 72);

// With a 32-bit id per driver, a bus_width of 8 puts 32 bytes behind the fixed 88, 120 in all.
// These ids are a tail and not source slots.
struct db_tri_bus {
  db_node n;
  std::int32_t equivalent_ids[2];
  std::int32_t feeds;
  std::int32_t bus_width;  // driver ids that follow
};
static_assert(sizeof(db_tri_bus) == 88 && offsetof(db_tri_bus, feeds) == 80);
static_assert(offsetof(db_tri_bus, bus_width) == 84);

struct db_connected_pins {  // also CLIQUE-less counted lists of 16 bytes
  db_record h;
  std::int32_t cnt;
};
static_assert(sizeof(db_connected_pins) == 16);

// Describes the whole memory; the ids of its slices start at offset 108, so slice k is at 108 + 4
// * k. The record itself has no source slots.
struct db_ram {
  db_node n;
  std::uint32_t ram_bits;
  std::int32_t initial_content;
  std::uint32_t file_name;
  std::uint32_t use_dffs_word;  // bit 31 use_dffs
  std::int32_t num_words;
  std::int32_t address_width;
  std::int32_t data_width;
  std::int32_t slices_per_bit;
  std::int32_t count;  // slice ids that follow
};
static_assert(sizeof(db_ram) == 108 && offsetof(db_ram, initial_content) == 76);
static_assert(offsetof(db_ram, file_name) == 80 && offsetof(db_ram, use_dffs_word) == 84);
static_assert(offsetof(db_ram, num_words) == 88 && offsetof(db_ram, count) == 104);

// The 17 source words end at 72 + 68 = 140, where `parent` starts. The array length must stay
// equal to `inputs` in the type's table row.
struct db_ram_slice {
  db_node n;
  std::int32_t source[17];
  std::int32_t parent;
  std::int32_t first_address;
  std::int32_t last_address;
  std::int32_t address_width;
  std::int32_t bit_number;
};
static_assert(sizeof(db_ram_slice) == 160 && offsetof(db_ram_slice, parent) == 140);
static_assert(offsetof(db_ram_slice, bit_number) == 156);

// --- Fitted-design records -------------------------------------------------------------------

struct db_part {
  db_record h;
  at_struct attributes;
  std::int32_t line;
  std::int16_t col;
  std::int16_t pad;
  std::int32_t turbo_bit;
  std::int32_t security_bit;
  std::int32_t chip_number;
  // The two odd lengths fit together: 52 + 33 + 257 = 342, an even offset, so the 16-bit options
  // follow without padding and end at 344, ready for the next word. Changing one buffer alone
  // breaks this.
  char part_name[33];
  char pof[257];
  std::uint16_t lattix_devopt_options;
  std::uint32_t lattix_devopt_res_ppins;
  std::uint32_t lattix_devopt_tristate_ppins;
  std::uint32_t jtag_user_code;
};
static_assert(sizeof(db_part) == 356 && offsetof(db_part, line) == 32);
static_assert(offsetof(db_part, turbo_bit) == 40 && offsetof(db_part, chip_number) == 48);
static_assert(offsetof(db_part, part_name) == 52 && offsetof(db_part, pof) == 85);
static_assert(offsetof(db_part, lattix_devopt_options) == 342);
static_assert(offsetof(db_part, lattix_devopt_res_ppins) == 344);
static_assert(offsetof(db_part, jtag_user_code) == 352);

// Sets the length of db_rdf::input_eqs and so belongs to the file format: 11 words fill offsets
// 124 to 168.
inline constexpr int DB_MAXIMUM_RESOURCE_EQS = 11;
inline constexpr int DB_LUT_CLOCK_ENABLE_INPUT = 0;

// rdf_bits
inline constexpr std::uint32_t RDFPIN = 0x00000001u, RDFOUT = 0x00000002u, RDFINP = 0x00000004u,
                               RDFCLK = 0x00000008u, RDFMC = 0x00000010u, RDFCOM = 0x00000040u,
                               RDFIO = 0x00000080u, RDFSYN = 0x00000100u, RDFASY = 0x00000200u,
                               RDFAUTO = 0x00001000u, RDFDUAL = 0x00100000u, RDFWLINV = 0x00200000u,
                               RDFGLOE_CELL = 0x00400000u, RDFGLCLR_CELL = 0x00800000u,
                               RDFGLPRE_CELL = 0x01000000u, RDFGLOE_SOURCE = 0x02000000u,
                               RDFGLCLR_SOURCE = 0x04000000u, RDFGLPRE_SOURCE = 0x08000000u,
                               RDFGLALOAD_CELL = 0x20000000u, RDFGLALOAD_SOURCE = 0x40000000u;

// Bits of the RDF's cell mode word (offset 248).
inline constexpr std::uint32_t DB_RDF_TURBO_BIT = 1u << 31, DB_RDF_MULTI_BIT = 1u << 30,
                               DB_RDF_Q_FEEDBACK = 1u << 29, DB_RDF_QN_FEEDBACK = 1u << 28,
                               DB_RDF_IO_FEEDBACK = 1u << 27, DB_RDF_ION_FEEDBACK = 1u << 26,
                               DB_RDF_IS_EMPTY = 1u << 25, DB_RDF_AUTO_GLOBAL = 1u << 24,
                               DB_RDF_SUM = 1u << 23, DB_RDF_CARRY = 1u << 22, DB_RDF_CASCADE = 1u << 21,
                               DB_RDF_COUNTER = 1u << 20, DB_RDF_SYNC_CLR = 1u << 19,
                               DB_RDF_SLOW_SLEW = 1u << 18, DB_RDF_PERIPH_OUT = 1u << 17,
                               DB_RDF_PERIPH_FBK = 1u << 16, DB_RDF_PERIPH_INP = 1u << 15,
                               DB_RDF_WAS_AFTER = 1u << 12, DB_RDF_WAS_BEFORE = 1u << 9,
                               DB_RDF_OE_SOURCE = 1u << 7, DB_RDF_USE_OE = 1u << 6,
                               DB_RDF_UNUSED_INPUT = 1u << 5, DB_RDF_INVERT_INPUT = 1u << 4,
                               DB_RDF_ROUTING_CELL = 1u << 3, DB_RDF_MPP_CREATED_PIN = 1u << 2,
                               DB_RDF_LEGALLY_PLACED = 1u << 1, DB_RDF_PACKED_LOCAL = 1u << 0;
// Two bits wide between two single flags: bits 13 and 14 lie above DB_RDF_WAS_AFTER and below
// DB_RDF_PERIPH_INP. To read the field, shift down and mask with 3; a value of 2 is stored as
// 0x4000.
inline constexpr int DB_RDF_LCELL_INSERT_AFTER_SHIFT = 13;   // 2 bits
// Bits 10 and 11, between DB_RDF_WAS_BEFORE and DB_RDF_WAS_AFTER. Clear both before storing a new
// value, and keep it within 0..3 so that it does not spill into bit 12.
inline constexpr int DB_RDF_LCELL_INSERT_BEFORE_SHIFT = 10;  // 2 bits
// Bits of the RDF's second bit word (offset 252).
inline constexpr std::uint32_t DB_RDF_DUP_REG_ID = 1u << 29, DB_RDF_EXP = 1u << 28,
                               DB_RDF_OPEN_DRAIN = 1u << 26, DB_RDF_AUTO_PIN_NAME_SUFFIX = 1u << 25;

// Begins with the plain record header and not with a db_node, so db_source and the node fields do
// not apply. The record has a fixed size and no tail.
struct db_rdf {
  db_record h;
  std::int32_t clique;
  std::int32_t resource;
  std::int32_t pin;
  std::int32_t mc;
  std::int32_t lab;
  std::int32_t row;
  std::int32_t column;
  // Takes the RDF... constants. Each of the three bit words has its own set with overlapping
  // values: RDFPIN and DB_RDF_PACKED_LOCAL are both 1, so a constant used on the wrong word
  // compiles but tests something else.
  std::uint32_t rdf_bits;
  std::int32_t unnamed[3];
  std::int32_t temp_id;
  std::int32_t index;
  std::int32_t part;
  std::int32_t userpin;
  std::int32_t userlab;
  std::int32_t userrow;
  std::int32_t usercolumn;
  std::int32_t pin_next;
  char auto_pin_name[36];
  std::int32_t input_eqs[DB_MAXIMUM_RESOURCE_EQS];
  std::int32_t pterm_types[16];
  std::int32_t Assign;
  std::int32_t Assign_index;
  std::int32_t pterms_required;
  std::int32_t mux;
  std::uint32_t mode_bits;  // DB_RDF_TURBO_BIT ...
  // DB_RDF_OPEN_DRAIN belongs here; in mode_bits the same bit 26 is DB_RDF_ION_FEEDBACK.
  std::uint32_t more_bits;  // DB_RDF_DUP_REG_ID ...
  std::int32_t dual_carry_id;
  std::int32_t lut_mask;
  std::int32_t backup_lut_mask;
  // This array and the two backups after it have the same shape, 16 bytes each, so a set can be
  // saved or restored element by element.
  std::int32_t lut_inputs[4];
  std::int32_t mpp_backup_lut_inputs[4];
  std::int32_t fit_backup_lut_inputs[4];
  std::int32_t borrower;
  std::int32_t lender;
  std::int32_t expander;
  std::int32_t dualio_id;
  std::int32_t packed_dual;
  std::int32_t original_id;
  std::int32_t reg_id;
  std::int32_t tri_id;
  std::int32_t pin_id;
  std::int32_t reg_sfx;
  std::int32_t pin_sfx;
  std::int32_t ram_rdf;
  std::int32_t use_count;
  std::int32_t max_2_fanout;
};
static_assert(sizeof(db_rdf) == 372 && offsetof(db_rdf, rdf_bits) == 40);
static_assert(offsetof(db_rdf, temp_id) == 56 && offsetof(db_rdf, part) == 64);
static_assert(offsetof(db_rdf, pin_next) == 84 && offsetof(db_rdf, auto_pin_name) == 88);
static_assert(offsetof(db_rdf, input_eqs) == 124 && offsetof(db_rdf, pterm_types) == 168);
static_assert(offsetof(db_rdf, Assign) == 232 && offsetof(db_rdf, mux) == 244);
static_assert(offsetof(db_rdf, mode_bits) == 248 && offsetof(db_rdf, more_bits) == 252);
static_assert(offsetof(db_rdf, dual_carry_id) == 256 && offsetof(db_rdf, lut_mask) == 260);
static_assert(offsetof(db_rdf, lut_inputs) == 268 && offsetof(db_rdf, mpp_backup_lut_inputs) == 284);
static_assert(offsetof(db_rdf, fit_backup_lut_inputs) == 300 && offsetof(db_rdf, borrower) == 316);
static_assert(offsetof(db_rdf, lender) == 320 && offsetof(db_rdf, packed_dual) == 332);
static_assert(offsetof(db_rdf, reg_id) == 340 && offsetof(db_rdf, pin_id) == 348);
static_assert(offsetof(db_rdf, ram_rdf) == 360 && offsetof(db_rdf, max_2_fanout) == 368);

// source_eqs has as many elements as the source array of db_ram_slice; a change to one length
// calls for the other and for both size checks.
struct db_rdf_ram {
  db_record h;
  std::int32_t ram_slice_id;
  std::uint32_t ram_bits;
  std::int32_t source_eqs[17];
};
static_assert(sizeof(db_rdf_ram) == 88 && offsetof(db_rdf_ram, source_eqs) == 20);

// Not to be confused with db_equation: this one has the short header and type DB_EQUATION. With
// 32-bit ids, three product terms make a record of 48 + 12 = 60 bytes.
struct db_db_equation {  // synthesized sum of products; `count` PTERM ids follow
  db_record h;
  std::int32_t count;
  std::int32_t hash_link;
  std::int32_t first_link;
  std::int32_t eq_type;
  std::int32_t src1;
  std::int32_t src2;
  std::int32_t output;
  std::int32_t index;
  std::int32_t unnamed;
};
static_assert(sizeof(db_db_equation) == 48 && offsetof(db_db_equation, eq_type) == 24);
static_assert(offsetof(db_db_equation, output) == 36 && offsetof(db_db_equation, index) == 40);

// The factors start at offset 44. `count` is at offset 12, as in db_db_equation, but the fixed
// parts differ in length, so the tail has to be taken through the right type.
struct db_pterm {  // product term; `count` factors follow
  db_record h;
  std::int32_t count;
  std::int32_t temp_id;
  std::int32_t index;
  std::int32_t unnamed;
  std::int32_t hash_link;
  std::int32_t dest_as_exp;
  std::int32_t exp_id;
  std::int32_t unnamed2;
};
static_assert(sizeof(db_pterm) == 44 && offsetof(db_pterm, hash_link) == 28);
static_assert(offsetof(db_pterm, exp_id) == 36);

// The table marks CLIQUE as variable in length, so 32 bytes is the fixed part and db_tail on this
// type starts there.
struct db_clique {
  db_record h;
  std::int32_t cnt;
  std::uint32_t name;
  std::int32_t part;
  std::int32_t clique_type;
  std::int32_t failed;
};
static_assert(sizeof(db_clique) == 32 && offsetof(db_clique, part) == 20);

// Applies to db_assign::flag_word. DB_VARIABLE_LENGTH has the same value but belongs to the flags
// of a table row.
inline constexpr std::uint32_t DB_ASSIGN_REFERENCED = 0x80000000u;

struct db_assign {
  db_record h;
  std::int32_t cnt;
  std::uint32_t flag_word;  // bit 31 referenced
  std::uint32_t hierarchy;
  std::uint32_t clique;
  std::int32_t clique_type;
  std::int32_t line_number;
};
static_assert(sizeof(db_assign) == 36 && offsetof(db_assign, hierarchy) == 20);
static_assert(offsetof(db_assign, line_number) == 32);

// Has no db_record header and so carries no type of its own; it cannot stand alone in a place
// where records are told apart by their first word.
struct db_assign_entry {
  std::uint32_t mc;
  std::uint32_t pin_assignment;
  std::uint32_t lab_assignment;
  std::uint32_t row_assignment;
  std::uint32_t col_assignment;
  std::uint32_t assign_flags;
  at_struct attributes;
  std::int32_t chip;
  std::int32_t line_number;
  // Four buffers of 17 bytes fill offsets 52 to 120. The sum of 68 is a multiple of 4, so `Cut`
  // follows without padding even though Tco, Tsu and Fmax start at unaligned offsets.
  char Tpd[17];
  char Tco[17];
  char Tsu[17];
  char Fmax[17];
  std::int32_t Cut;
};
static_assert(sizeof(db_assign_entry) == 124 && offsetof(db_assign_entry, attributes) == 24);
static_assert(offsetof(db_assign_entry, chip) == 44 && offsetof(db_assign_entry, Tpd) == 52);
static_assert(offsetof(db_assign_entry, Tco) == 69 && offsetof(db_assign_entry, Tsu) == 86);
static_assert(offsetof(db_assign_entry, Fmax) == 103 && offsetof(db_assign_entry, Cut) == 120);

// `count` is the last fixed word and the table marks the type as variable in length, so what
// follows starts at offset 48.
struct db_mux_element {
  db_record h;
  std::int32_t info_type;
  std::int32_t info_row;
  std::int32_t info_column;
  std::int32_t info_index;
  std::int32_t part;
  std::int32_t source_rdf;
  std::int32_t used_as;
  std::int32_t bit_address_info;
  std::int32_t count;
};
static_assert(sizeof(db_mux_element) == 48 && offsetof(db_mux_element, part) == 28);
static_assert(offsetof(db_mux_element, count) == 44);

// Three plain words without a record header, 12 bytes per element, so consecutive elements leave
// no gaps.
struct db_bit_address_entry {
  std::int32_t bit_address;
  std::int32_t bits;
  std::int32_t setting;
};
static_assert(sizeof(db_bit_address_entry) == 12);

// Equal in layout to db_symbols and db_connected_pins, but what the number at offset 12 counts
// depends on the type.
struct db_bit_address {  // also EXP_PLACEMENT (`labs` ids follow)
  db_record h;
  std::int32_t count;
};
static_assert(sizeof(db_bit_address) == 16);

// --- Tails ---------------------------------------------------------------------------------

// The words or bytes that follow a record's fixed part.
template <class T, class R>
inline T* db_tail(R* rec) {
  // The offset comes from the pointer's static type, so pass the complete record type: a db_group
  // pointer gives offset 36, but the same record passed as db_record gives 12. Nothing limits the
  // tail here; the caller takes its length from the record's count.
  return reinterpret_cast<T*>(reinterpret_cast<char*>(rec) + sizeof(R));
}
template <class T, class R>
inline const T* db_tail(const R* rec) {
  // Chosen for const records as the more specialised overload, so the tail of a read-only record
  // cannot be written through the result.
  return reinterpret_cast<const T*>(reinterpret_cast<const char*>(rec) + sizeof(R));
}
// Source slot k of a record with source slots.
inline std::int32_t* db_source(void* rec, int k) {
  // k is not checked and must lie in 0..inputs - 1; slot 1 is at byte 76. Filter a result of
  // db_stub_index first: -1, its value for the output port, would address synthesized_from at
  // offset 68.
  return reinterpret_cast<std::int32_t*>(static_cast<char*>(rec) + DB_SOURCE_OFFSET) + k;
}
