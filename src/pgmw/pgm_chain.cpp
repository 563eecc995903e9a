// JTAG chain programming files: one tree-info record for each chain device
// with a programming file, with its place in the chain (instruction bits
// and devices before and after it), and the per-part order in which the
// silicon-ID check tries a part's trees.

#include <strings.h>

#include <new>

#include "pgmw/pgm_internal.h"
#include "pgmw/pgm_jtag.h"

// Builds and frees the tree-info records of a JTAG chain and answers questions about the current
// part. pgm_load_multi_jtag_pofs drops the old records, then points pgm_tree_info at each new one
// while pgm_generate_tree fills it, and finally points it back at pgm_single_tree_info. The order
// lookups and the adapter check read whatever record pgm_tree_info points at, so their answers
// change with it.
pgm_vector<pgm_tree_info_rec*> pgm_multi_tree_info;
int pgm_multi_tree_count = 0;
int pgm_multi_device_ir_length = 0;
int pgm_multi_device_tap_count = 0;
int pgm_adapter_id = 0;

namespace {

// The tree order of the part types that have one: five positions, -1 unused.
struct DeviceOrder {
  int type;
  int trees[5];
};
constexpr DeviceOrder kDeviceOrder[] = {
    {6, {1, 0, -1, -1, -1}},  {9, {1, 0, -1, -1, -1}},  {14, {1, 0, -1, -1, -1}}, {15, {1, 0, -1, -1, -1}},
    {16, {1, 0, -1, -1, -1}}, {18, {2, 1, 0, -1, -1}},  {19, {2, 1, 0, -1, -1}},  {20, {2, 1, 0, -1, -1}},
    {21, {1, 0, -1, -1, -1}}, {23, {1, 0, -1, -1, -1}}, {24, {2, 1, 0, -1, -1}},  {26, {2, 1, 0, -1, -1}},
    {53, {1, 0, -1, -1, -1}}, {54, {1, 0, -1, -1, -1}}, {55, {1, 0, -1, -1, -1}}, {59, {1, 0, -1, -1, -1}},
    {60, {1, 0, -1, -1, -1}}, {61, {1, 0, -1, -1, -1}}, {27, {2, 0, 1, -1, -1}},  {28, {0, 1, 2, 3, -1}},
    {29, {0, 1, 2, -1, -1}},  {30, {0, 1, 2, -1, -1}},  {47, {1, 0, -1, -1, -1}}, {48, {1, 0, -1, -1, -1}}};

const DeviceOrder* order_of(int type) {
  for (const DeviceOrder& o : kDeviceOrder)
    if (o.type == type) return &o;
  return nullptr;
}

}  // namespace

// The record is constructed in raw memory from pgm_alloc, so plain delete must not be used on it;
// pgm_delete_tree_info is the matching release. Null when the memory runs out.
pgm_tree_info_rec* pgm_new_tree_info() {
  void* block = pgm_alloc(sizeof(pgm_tree_info_rec));
  return block == nullptr ? nullptr : new (block) pgm_tree_info_rec();
}

void pgm_delete_tree_info(pgm_tree_info_rec** info) {
  if (info == nullptr || *info == nullptr) return;
  // The trees go first, while the record is still alive; the destructor is then called by hand
  // because the memory came from pgm_alloc.
  pgm_free_all_trees(*info, 1);
  (*info)->~pgm_tree_info_rec();
  void* block = *info;
  pgm_free(&block);
  *info = nullptr;
}

int pgm_get_jtag_ir_length(const char* name) {
  const pgm_jtag_device* d = pgm_find_jtag_device(name);
  // An unknown device yields 0 bits: it still counts as a device in the chain totals but shifts no
  // instruction position.
  return d != nullptr ? static_cast<int>(d->ir_length) : 0;
}

int pgm_free_multi_tree_info(int arg) {
  if (pgm_multi_tree_count > 0) {
    if (pgm_multi_tree_info.size() < static_cast<std::size_t>(pgm_multi_tree_count))
      pgm_internal_error("pgmfile2", "pgm_free_multi_tree_info");
    for (pgm_tree_info_rec*& info : pgm_multi_tree_info) {
      if (info == nullptr) pgm_internal_error("pgmfile2", "pgm_free_multi_tree_info");
      pgm_delete_tree_info(&info);
    }
    // Swapping with an empty vector gives the storage back, which clear() need not do.
    pgm_vector<pgm_tree_info_rec*>().swap(pgm_multi_tree_info);
    pgm_multi_tree_count = 0;
  }
  // Done even when there was nothing to free, so that pgm_tree_info cannot stay on a deleted
  // record.
  pgm_tree_info = &pgm_single_tree_info;
  return arg;
}

int pgm_load_multi_jtag_pofs(int arg) {
  pgm_free_multi_tree_info(0);
  int with_files = 0;
  for (const pgm_jtag_chain_entry& e : pgm_jtag_chain_list) with_files += e.has_file;
  if (with_files == 0) {
    pgm_multi_tree_count = pgm_multi_device_ir_length = pgm_multi_device_tap_count = 0;
    return arg;
  }
  int ir_total = 0, devices = 0;
  for (const pgm_jtag_chain_entry& e : pgm_jtag_chain_list) ir_total += pgm_get_jtag_ir_length(e.device_name.c_str()), ++devices;
  bool failed = false;
  try {
    // With room reserved for every record, push_back below needs no new memory and cannot throw
    // while a fresh record is held only by a raw pointer.
    pgm_multi_tree_info.reserve(static_cast<std::size_t>(with_files));
  } catch (const std::bad_alloc&) {
    pgm_message(PGM_S_NO_MEMORY);
    return arg;
  }
  // The after counts start at the whole chain and shrink, the before counts grow. With lengths 10,
  // 8 and 5, the second device gets 23 - 10 - 8 = 5 bits after it, 10 before it, and one device on
  // each side.
  int ir_after = ir_total, after = devices, ir_before = 0, before = 0;
  for (const pgm_jtag_chain_entry& e : pgm_jtag_chain_list) {
    const int length = pgm_get_jtag_ir_length(e.device_name.c_str());
    ir_after -= length;
    --after;
    if (e.has_file) {
      pgm_tree_info_rec* info = pgm_new_tree_info();
      if (info == nullptr) {
        pgm_message(PGM_S_NO_MEMORY);
        failed = true;
        break;
      }
      pgm_multi_tree_info.push_back(info);
      pgm_tree_info = info;
      pgm_generate_tree(e.file_path.c_str(), 1);
      info->ir_bits_after = ir_after;
      info->ir_bits_before = ir_before;
      info->devices_after = after;
      info->devices_before = before;
      info->half_index = strcasecmp(e.device_name.c_str(), "LATTIXLOGIC_B_1") == 0;
      pgm_tree_info = &pgm_single_tree_info;
    }
    // Added only after the record is filled, so a device does not count itself; devices without a
    // file are counted too.
    ir_before += length;
    ++before;
  }
  pgm_tree_info = &pgm_single_tree_info;
  pgm_select_tree(static_cast<int>(pgm_single_tree_info.current_tree));
  if (!failed) {
    pgm_multi_tree_count = static_cast<int>(pgm_multi_tree_info.size());
    pgm_multi_device_ir_length = ir_total;
    pgm_multi_device_tap_count = devices;
  } else {
    // The records built so far go; the chain has no device data.
    pgm_multi_tree_count = static_cast<int>(pgm_multi_tree_info.size());
    pgm_free_multi_tree_info(0);
  }
  return arg;
}

// A type without an order entry gives tree 0 for every position. Otherwise -1 marks the end: type
// 27 gives 2, 0, 1 and then -1.
int pgm_get_device_tree(int position) {
  const DeviceOrder* o = order_of(pgm_tree_info->part_type);
  if (o == nullptr) return 0;
  return position >= 0 && position < 5 ? o->trees[position] : -1;
}

int pgm_get_device_order_index(int tree) {
  const DeviceOrder* o = order_of(pgm_tree_info->part_type);
  if (o == nullptr) return tree;
  // Only the first tree_count positions are searched. For type 27 tree 0 is at position 1, but
  // with two trees loaded tree 1 is not found and its own number is returned.
  for (std::uint32_t k = 0; k < pgm_tree_info->tree_count && k < 5; ++k)
    if (o->trees[k] == tree) return static_cast<int>(k);
  return tree;
}

int pgm_adapter_supports_device() {
  const pgm_tree_info_rec& info = *pgm_tree_info;
  // Only tree 1 of part types 6 and 9 depends on the adapter; every other case passes.
  if (info.current_tree != 1) return 1;
  if (info.part_type == 6) return pgm_adapter_id == 27 || pgm_adapter_id == 47;
  if (info.part_type == 9) return pgm_adapter_id == 64 || pgm_adapter_id == 65;
  return 1;
}
