// The ports of a waveform design file's default symbol: one per input and
// output node outside groups (an input and an output of one name make one
// bidirectional port), one per group of input or output members.  The
// drawing database lays the ports out and writes the symbol or include file.

#include "wedw/wed_s2s.h"
#include "wedw/wed_scan.h"

namespace {

// The lowest id of a node of that name and I/O type, or 0.
std::uint16_t namesake(sca_handle scf_handle, const char* name, std::int32_t iob) {
  std::uint16_t id = 0;
  int found = 0;
  if (sca_find_node(scf_handle, name, iob, 0, &id, &found) != SCA_OK || !found) return 0;
  return id;
}

void add_port(gio_drawing_handle drawing, gio_text_attr_type kind, const char* name) {
  gio_sym_auto_gen_stub_rec(drawing, kind, name, gio_point{0, 0});
}

// The port a node gives: 0 for none.
gio_text_attr_type node_port(sca_handle scf_handle, std::uint16_t id, const scf_node_info& node) {
  if (node.group_count != 0) return 0;
  if (node.iob_type != SCA_INPUT && node.iob_type != SCA_OUTPUT) return 0;
  const std::int32_t other = node.iob_type == SCA_INPUT ? SCA_OUTPUT : SCA_INPUT;
  const std::uint16_t pair = namesake(scf_handle, node.name, other);
  if (pair == 0) return node.iob_type == SCA_INPUT ? GIO_ATTR_INPUT : GIO_ATTR_OUTPUT;
  return pair > id ? GIO_ATTR_BIDIR : 0;
}

// Releases the read lock also when the drawing database leaves through its
// catch point.
struct read_lock {
  wed_db_id db_id;
  sca_handle scf_handle;
  ~read_lock() { wed_end_request_read_scf(db_id, scf_handle, 0); }
};

}  // namespace

wed_db_id wed_b_sym_create_symbol(wed_db_id db_id, sca_handle scf_handle, gio_drawing_handle drawing) {
  if (!wed_request_read_scf(db_id, scf_handle, 0)) return db_id;
  const read_lock lock{db_id, scf_handle};
  scf_info info{};
  if (sca_get_scf_info(scf_handle, &info) == SCA_OK) {
    wed_for_each_node(scf_handle, info.node_count, [&](std::uint16_t id, const scf_node_info& node) {
      if (const gio_text_attr_type kind = node_port(scf_handle, id, node)) add_port(drawing, kind, node.name);
      return true;
    });
    wed_for_each_group(scf_handle, info.group_count, [&](std::uint16_t, const scf_group_info* group) {
      scf_node_info first{};
      if (group == nullptr || group->member_count == 0 ||
          sca_get_node_info(scf_handle, group->members[0], &first) != SCA_OK)
        return true;
      if (first.iob_type == SCA_INPUT) add_port(drawing, GIO_ATTR_INPUT, group->name);
      if (first.iob_type == SCA_OUTPUT) add_port(drawing, GIO_ATTR_OUTPUT, group->name);
      return true;
    });
  }
  return db_id;
}
