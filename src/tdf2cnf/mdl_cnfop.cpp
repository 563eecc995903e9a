// Gates of the netlist: a gate of one or two inputs is written only when
// its inputs do not settle it.  A gate with a constant input, equal or
// complementary inputs, or a pass-through type folds to a constant, to an
// input or to a complement, which costs no record; the complement of a
// record's signal becomes a NOT record only where a record input needs it.

#include <cstdio>

#include "database/db_types.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_cnf.h"

namespace {

constexpr std::uint32_t kChainedGate = 0x1000;
constexpr int kDontCare = 9;
constexpr int kAndClass = 2;
constexpr int kOrClass = 3;
constexpr int kXorClass = 4;
constexpr int kPassClass = 10;

bool is_inverting(int type) { return (db_record_info_array[type].flags & DB_INVERTED_OUTPUT) != 0; }

int reduce_and(int a, int b) {
  if (a == DB_GND_ID || b == DB_GND_ID) return DB_GND_ID;
  if (a == DB_VCC_ID) return b;
  if (b == DB_VCC_ID) return a;
  if (a == b) return a;
  if (a == -b) return DB_GND_ID;
  return 0;
}

int reduce_or(int a, int b) {
  if (a == DB_VCC_ID || b == DB_VCC_ID) return DB_VCC_ID;
  if (a == DB_GND_ID) return b;
  if (b == DB_GND_ID) return a;
  if (a == b) return a;
  if (a == -b) return DB_VCC_ID;
  return 0;
}

int reduce_xor(int a, int b) {
  if (a == b) return DB_GND_ID;
  if (a == -b) return DB_VCC_ID;
  if (a == DB_VCC_ID) return -b;
  if (a == DB_GND_ID) return b;
  if (b == DB_VCC_ID) return -a;
  if (b == DB_GND_ID) return a;
  return 0;
}

// The name of the next gate of a named operator: "base~count", unless it
// has grown too long for the database.
void name_gate(mdl_cnf_image& image, mdl_location location) {
  char name[MDL_INST_BASENAME_SIZE + 16];
  std::snprintf(name, sizeof name, "%s~%i", mdl_inst_basename, mdl_gate_count);
  if (!mdl_cnf_gate_name_ok(name, location)) return;
  ++mdl_gate_count;
  image.as<db_node>()->instance_name = static_cast<std::uint32_t>(mdl_cnf_symbol_index(&mdl_lookup_symbol(name)->string));
}

}  // namespace

int mdl_write_cnf_logic_wide_gate(int type, int a, int b, mdl_location location, int chained) {
  if (type < 1 || type >= DB_NUMBER_OF_TYPES || db_record_info_array[type].inputs > 2 ||
      (db_record_info_array[type].inputs == 1 && b != 0)) {
    mdl_internal_error();
    return 0;
  }
  int r = 0;
  if (type == DBRT_SOFT) {
    if (a == DB_VCC_ID || a == DB_GND_ID || a == kDontCare) r = a;
  } else {
    r = mdl_reduce_cnf_logic_id(type, a, b);
  }
  if (r != 0 && !(type == DBRT_NOT && r < -(DB_FIRST_ID - 1))) return r;
  mdl_cnf_image image(type, static_cast<std::size_t>(db_record_info_array[type].size));
  auto* node = image.as<db_node>();
  node->line = location.line;
  node->col = location.column;
  if (mdl_create_instname) name_gate(image, location);
  if (chained) node->h.flags |= kChainedGate;
  if (a < 0) a = mdl_write_cnf_logic(DBRT_NOT, -a, 0, location);
  if (b < 0) b = mdl_write_cnf_logic(DBRT_NOT, -b, 0, location);
  std::int32_t* sources = image.word(DB_SOURCE_OFFSET);
  if (a != 0) sources[0] = a;
  if (b != 0) sources[1] = b;
  node->net_id = mdl_next_cnf_record_id;
  return image.write();
}

int mdl_write_cnf_logic(int type, int a, int b, mdl_location location) {
  return mdl_write_cnf_logic_wide_gate(type, a, b, location, 0);
}

int mdl_reduce_cnf_logic_id(int type, int a, int b) {
  int r = 0;
  switch (db_record_info_array[type].logic_class) {
    case kAndClass:
      r = reduce_and(a, b);
      break;
    case kOrClass:
      r = reduce_or(a, b);
      break;
    case kXorClass:
      r = reduce_xor(a, b);
      break;
    case kPassClass:
      r = a;
      break;
    default:
      mdl_internal_error();
      return 0;
  }
  return is_inverting(type) ? -r : r;
}

int mdl_write_cnf_buffer(int id, mdl_location location) { return mdl_write_cnf_logic(DBRT_SOFT, id, 0, location); }

int mdl_write_cnf_buffered_logic(int type, int a, int b, mdl_location location) {
  const int gate = mdl_write_cnf_logic(type, a, b, location);
  return mdl_write_cnf_logic(DBRT_SOFT, gate, 0, location);
}
