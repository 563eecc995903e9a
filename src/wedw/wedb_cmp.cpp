// Comparison with a second channel file: every node of the document is
// paired with the node of the same name (letter case ignored) and I/O type
// in the compare file, the lowest such id when there are several.

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>

#include "genlib/ge_string.h"
#include "wedw/wed_doc.h"
#include "wedw/wed_scan.h"

namespace {

// Builds and queries a map from the document's node ids to ids in a compare file. Creating a
// comparison goes through wed_b_cmp_match_node, which opens both files for reading and rebuilds
// the map, and wed_b_cmp_map_scf_id then searches that map. The map, the compare file's handle,
// its name and the mode flag live in the document. The handle has to be set before a comparison is
// created, and an existing map has to be freed first.
constexpr const char* kUnit = "wedbcmp";

// The NUL parts the name from the I/O type, so "clk" of type 2 gives "CLK", NUL, '2'. The cast to
// unsigned char matters because toupper is undefined for negative char values.
std::string upper_key(const char* name, std::int32_t iob) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  key.push_back('\0');
  key.push_back(static_cast<char>('0' + iob));
  return key;
}

}  // namespace

void wed_b_cmp_set_fname(wed_db_id db_id, const char* name) {
  if (WED_MUST(db_id != WED_NULL_INST, kUnit)) ge_strncpy(db_id->cmp_fname, name, sizeof db_id->cmp_fname);
}
const char* wed_b_cmp_get_fname(wed_db_id db_id) {
  return WED_MUST(db_id != WED_NULL_INST, kUnit) ? db_id->cmp_fname : "";
}
void wed_b_cmp_set_scf_handle(wed_db_id db_id, sca_handle handle) {
  if (WED_MUST(db_id != WED_NULL_INST, kUnit)) db_id->cmp_scf_handle = handle;
}
void wed_b_cmp_get_scf_handle(wed_db_id db_id, sca_handle* handle) {
  if (WED_MUST(db_id != WED_NULL_INST, kUnit)) *handle = db_id->cmp_scf_handle;
}

int wed_b_cmp_create_cmp(wed_db_id db_id, sca_handle scf_handle) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit) || !WED_MUST(db_id->cmp_match == NULL, kUnit) ||
      !WED_MUST(scf_handle != WED_NULL_SCF, kUnit) || !WED_MUST(db_id->cmp_scf_handle != WED_NULL_SCF, kUnit))
    return 0;
  const int result = wed_b_cmp_match_node(db_id, scf_handle);
  db_id->cmp_mode = 1;
  return result;
}

int wed_b_cmp_match_node(wed_db_id db_id, sca_handle scf_handle) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit)) return 0;
  const sca_handle cmp = db_id->cmp_scf_handle;
  if (!wed_request_read_scf(db_id, scf_handle, 0)) return 0;
  int result = 0;
  if (wed_request_read_scf(db_id, cmp, 0)) {
    scf_info info{};
    if (sca_get_scf_info(scf_handle, &info) == SCA_OK && info.node_count > 0) {
      // The old map goes only once both files are readable and the document's file has nodes; a
      // failure before this point leaves it in place.
      wed_b_cmp_free_map_list(db_id);
      wed_b_cmp_match_signals(db_id, scf_handle, cmp, &info);
      result = 1;
    }
    wed_end_request_read_scf(db_id, cmp, 0);
  }
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return result;
}

void wed_b_cmp_match_signals(wed_db_id db_id, sca_handle scf_handle, sca_handle cmp_handle, const scf_info* info) {
  scf_info cmp_info{};
  if (sca_get_scf_info(cmp_handle, &cmp_info) != SCA_OK) return;
  // The compare file's nodes by (name, I/O type); the first id, the lowest, stays.
  std::unordered_map<std::string, std::uint16_t> partners;
  wed_for_each_node(cmp_handle, cmp_info.node_count, [&](std::uint16_t id, const scf_node_info& node) {
    partners.emplace(upper_key(node.name, node.iob_type), id);
    return true;
  });
  if (db_id->cmp_match == nullptr) db_id->cmp_match = new wed_cmp_map;
  wed_for_each_node(scf_handle, info->node_count, [&](std::uint16_t id, const scf_node_info& node) {
    const auto it = partners.find(upper_key(node.name, node.iob_type));
    // Nodes are visited in ascending id order, so the entries end up sorted by id, which the
    // binary search in wed_b_cmp_map_scf_id relies on. Nodes without a partner get no entry.
    if (it != partners.end()) db_id->cmp_match->entries.push_back({id, it->second});
    return true;
  });
}

std::uint16_t wed_b_cmp_map_scf_id(wed_db_id db_id, std::uint16_t node_id) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit) || db_id->cmp_match == nullptr) return 0;
  const std::vector<wed_cmp_entry>& e = db_id->cmp_match->entries;
  const auto it = std::lower_bound(e.begin(), e.end(), node_id,
                                   [](const wed_cmp_entry& a, std::uint16_t id) { return a.id < id; });
  // lower_bound may stop at a larger id, hence the equality test: with entries for 2 and 7, a
  // search for 4 stops at 7 and yields 0, meaning no partner.
  return it != e.end() && it->id == node_id ? it->cmp_id : 0;
}

void wed_b_cmp_free_map_list(wed_db_id db_id) {
  delete db_id->cmp_match;
  db_id->cmp_match = nullptr;
}

void wed_b_cmp_delete_cmp(wed_db_id db_id) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit)) return;
  wed_b_cmp_free_map_list(db_id);
  db_id->cmp_fname[0] = '\0';
  db_id->cmp_mode = 0;
  db_id->cmp_scf_handle = WED_NULL_SCF;
}
