// The routing result as database records: one MUX_ELEMENT record per element
// carrying a signal, depth first down its cell's tree, each with the
// BIT_ADDRESS record of the configuration bits that select its driver.

#include "database/db.h"
#include "mux/mux_route.h"

namespace {

constexpr const char* kUnit = "muxelem";

db_mux_element* DB_MUX_ELEMENT_PTR(std::int32_t id) { return db_rec<db_mux_element>(id); }
db_bit_address* DB_BIT_ADDRESS_PTR(std::int32_t id) { return db_rec<db_bit_address>(id); }

std::int32_t new_record(std::int32_t type, std::uint32_t size) {
  const std::int32_t id = db_malloc_record(type, size);
  if (id == DB_NO_ID) mux_fatal_error(MUX_F_MEMORY);
  return id;
}

// The slot of the packed bit-address word: the position in the driver's
// destination list.
int slot_of(std::uint32_t word) { return static_cast<int>(word >> 22); }
// Bits and setting are ten bits wide, starting at bits 12 and 2, below the slot in the top ten.
// The word 0x00C05008 gives slot 3, bits 5 and setting 2; the lowest two bits are not read.
int bits_of(std::uint32_t word) { return static_cast<int>((word >> 12) & 0x3FFu); }
int setting_of(std::uint32_t word) { return static_cast<int>((word >> 2) & 0x3FFu); }

}  // namespace

// Called on the driver. Collects the configuration bits whose slot leads to dest, in two passes
// because the record's size has to be known when it is allocated: with 3 matches, k is 3 and the
// tail holds 3 entries. Without a match no record is made and DB_NO_ID is returned.
std::int32_t MUX_ROUTING_ELEMENT_CLASS::set_assembler_info(const MUX_ROUTING_ELEMENT_CLASS* dest) const {
  const maf_element* record = mux_maf_info.elements[maf_index];
  auto matches = [&](const maf_bit_address& b) {
    const int slot = slot_of(b.bit_location);
    return slot < record->num_dests && record->dests[slot] == dest->maf_index;
  };
  int k = 0;
  for (int i = 0; i < record->num_bit_addresses && record->bit_addresses != nullptr; ++i)
    k += matches(record->bit_addresses[i]);
  if (k == 0) return DB_NO_ID;
  const std::int32_t bit_address_id =
      new_record(DBRT_BIT_ADDRESS,
                 static_cast<std::uint32_t>(sizeof(db_bit_address) + sizeof(db_bit_address_entry) * k));
  db_bit_address* rec = DB_BIT_ADDRESS_PTR(bit_address_id);
  rec->count = k;
  db_bit_address_entry* entries = db_tail<db_bit_address_entry>(rec);
  int bit_address_count = 0;
  for (int i = 0; i < record->num_bit_addresses; ++i) {
    const maf_bit_address& b = record->bit_addresses[i];
    if (!matches(b)) continue;
    if (b.bit_address < 0)
      mux_internal_error(MUX_I_CHECK, "element->bit_addresses[i].bit_address >= 0", __LINE__, kUnit);
    entries[bit_address_count++] = {b.bit_address, bits_of(b.bit_location), setting_of(b.bit_location)};
  }
  MUX_CHECK(bit_address_count == DB_BIT_ADDRESS_PTR(bit_address_id)->count, kUnit);
  return bit_address_id;
}

// Looks for this leaf among the destinations of its cell. No match leaves used_as at the value set
// by create_mux_record; more than one is an error.
void MUX_ROUTING_ELEMENT_CLASS::set_used_as(std::int32_t mux_id) const {
  if (cell == nullptr) return;
  int found = 0;
  for (int i = 0; i < cell->dests.size(); ++i)
    if (cell->dests.array[i]->routing_element == this) {
      db_rec<db_mux_element>(mux_id)->used_as = cell->dests.array[i]->get_used_as();
      ++found;
    }
  if (found > 1) cell->cell_check_failed("found <= 1", __LINE__, kUnit);
}

std::int32_t MUX_ROUTING_ELEMENT_CLASS::create_mux_record(const MUX_ROUTING_ELEMENT_CLASS* parent_arg) {
  MUX_CHECK(!this->is_traced(), kUnit);
  const int n = cell_dests.size();
  const std::int32_t mux_id = new_record(
      DBRT_MUX_ELEMENT, static_cast<std::uint32_t>(sizeof(db_mux_element) + sizeof(std::int32_t) * n));
  // The database may move its records while children are written.
  auto record = [mux_id] { return DB_MUX_ELEMENT_PTR(mux_id); };
  record()->info_type = is_type(DB_MT_PIA_INPUT) && mux_ignore_2x2_muxes ? DB_MT_PIA : type->type;
  record()->info_row = row;
  record()->info_column = column;
  record()->info_index = index;
  record()->part = mux_part_record_id;
  if (cell != nullptr) record()->source_rdf = cell->fitter_cell->rdf_id;
  record()->used_as = DB_MUAT_NO_TYPE;
  record()->bit_address_info = parent_arg != nullptr ? parent_arg->set_assembler_info(this) : DB_NO_ID;
  // These elements need a bit-address record, so they can only be written below a parent whose
  // bits select them.
  if (is_type(DB_MT_PIA) || is_type(DB_MT_PIA_INPUT))
    MUX_CHECK(DB_MUX_ELEMENT_PTR(mux_id)->bit_address_info != DB_NO_ID, kUnit);
  record()->count = n;
  // The mark stands only while the children are written, so reaching a marked element again means
  // that the tree loops back on itself, which the check on entry catches.
  traced = 1;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    MUX_ROUTING_ELEMENT_CLASS* d = cell_dests.array[i];
    // The child is written first and record() is called afterwards, since a pointer taken before
    // the recursion could be stale by then.
    const std::int32_t child = d->create_mux_record(this);
    db_tail<std::int32_t>(record())[count++] = child;
    // A child can carry another cell than this element. That cell takes the child's record as its
    // own only if it has none yet, so the first one stays.
    if (d->cell != nullptr && d->cell != cell && d->cell->get_mux_id() == DB_NO_ID)
      d->cell->set_mux_id(child);
  }
  traced = 0;
  MUX_CHECK(count == DB_MUX_ELEMENT_PTR(mux_id)->count, kUnit);
  if (n == 0) set_used_as(mux_id);
  return mux_id;
}
