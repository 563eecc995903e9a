// Walks over a channel file's nodes and groups in id order: ids without an
// item are passed over, and the walk ends once as many items as the file
// counts have been met (or when the visitor answers false).
#pragma once

#include <cstdint>

#include "wedw/wed_base.h"

// A group read with room for `capacity` members (256 at most): a group with
// more members can't be read.
struct wed_group_record {
  std::uint16_t members[WED_MAX_GROUP_MEMBERS] = {};
  scf_group_info info{};

  bool read(sca_handle handle, std::uint16_t id, int capacity = WED_MAX_GROUP_MEMBERS) {
    info = scf_group_info{};
    info.members = members;
    int found = 0;
    const int room = capacity < WED_MAX_GROUP_MEMBERS ? capacity : WED_MAX_GROUP_MEMBERS;
    return sca_get_group_info(handle, id, static_cast<std::uint16_t>(room), &info, &found) == SCA_OK;
  }
  int count() const { return info.member_count; }
};

// visit(id, const scf_node_info&) -> bool (false ends the walk).
template <class Visit>
void wed_for_each_node(sca_handle handle, int node_count, Visit visit) {
  int seen = 0;
  for (std::uint32_t id = 1; seen < node_count && id <= 0xFFFF; ++id) {
    scf_node_info info{};
    if (sca_get_node_info(handle, static_cast<std::uint16_t>(id), &info) != SCA_OK) continue;
    ++seen;
    if (!visit(static_cast<std::uint16_t>(id), info)) return;
  }
}

// visit(id, const scf_group_info*) -> bool; the record is null for a group
// that can't be read with room for 256 members (it counts as met).
template <class Visit>
void wed_for_each_group(sca_handle handle, int group_count, Visit visit) {
  std::uint16_t members[WED_MAX_GROUP_MEMBERS];
  int seen = 0;
  for (std::uint32_t id = 1; seen < group_count && id <= 0xFFFF; ++id) {
    scf_group_info info{};
    info.members = members;
    int found = 0;
    const sca_error_code status =
        sca_get_group_info(handle, static_cast<std::uint16_t>(id), WED_MAX_GROUP_MEMBERS, &info, &found);
    if (status == SCA_NO_GROUP) continue;
    ++seen;
    if (!visit(static_cast<std::uint16_t>(id), status == SCA_OK ? &info : nullptr)) return;
  }
}
