// Channel files of format versions 0 and 1: no sections, but parts in a
// fixed order (times, break points, groups, group states in version 1,
// channels), with each channel's waveform at a file position its record
// gives.  They are converted into the current model, which is then marked
// modified so that the next save writes version 4.  Numbers that name no
// channel or group, and group states over more than 32 members, are damage.

#include <new>

#include "scaw/sca_io.h"

namespace {

constexpr int kMaxGroups = SCA_GROUP_STEP;  // what a fresh model's table holds
constexpr int kMaxStateRecords = SCA_GROUP_ALIAS_STEP;
constexpr std::uint16_t kV1Attributes = 5;
constexpr std::int32_t kV1Display = SCA_DECIMAL;

// Reads of this format: data that ends early is SCA_END_OF_DATA.
struct v1_input {
  sca_input& in;
  sca_error_code check(sca_error_code rc) const {
    if (rc == SCA_OK) return rc;
    return in.ran_short() ? SCA_END_OF_DATA : rc;
  }
};

#define V1_TRY(expr)                                    \
  do {                                                  \
    if (sca_error_code rc_ = r.check(expr)) return rc_; \
  } while (0)

sca_error_code sca_read_basic_info_v1(scf_file_model& m, const v1_input& r, std::uint16_t* channels) {
  V1_TRY(r.in.time(&m.info.start_time));
  V1_TRY(r.in.time(&m.info.end_time));
  V1_TRY(r.in.word(channels));
  return m.info.start_time < m.info.end_time ? SCA_OK : SCA_BAD_INTERVAL;
}

sca_error_code sca_read_break_pts_v1(scf_file_model& m, const v1_input& r) {
  std::uint16_t count = 0;
  V1_TRY(r.in.word(&count));
  for (std::uint16_t i = 0; i < count; ++i) {
    scf_marker mk{0, SCA_MARKER_BREAK_POINT, 0};
    V1_TRY(r.in.time(&mk.time));
    m.marker_list.push_back(mk);
  }
  m.info.marker_count = count;
  return SCA_OK;
}

sca_error_code sca_read_groups_v1(scf_file_model& m, const v1_input& r, std::uint16_t channels) {
  std::uint16_t count = 0;
  V1_TRY(r.in.word(&count));
  if (count == 0) return SCA_OK;
  if (count > kMaxGroups) return SCA_DAMAGED;
  std::uint32_t block = 0;
  std::vector<std::string> names;
  V1_TRY(r.in.dword(&block));
  V1_TRY(r.in.name_block(block, count, &names));
  for (std::uint16_t i = 0; i < count; ++i) {
    auto g = std::make_unique<scf_group>();
    std::uint16_t members = 0;
    V1_TRY(r.in.word(&members));
    if (members == 0) return SCA_DAMAGED;
    for (std::uint16_t k = 0; k < members; ++k) {
      std::uint16_t number = 0;
      V1_TRY(r.in.word(&number));
      if (number >= channels) return SCA_DAMAGED;
      g->members.push_back(static_cast<std::uint16_t>(number + 1));
    }
    g->id = static_cast<std::uint16_t>(i + 1);
    g->name = std::move(names[i]);
    g->display = kV1Display;
    m.group_table[g->id] = std::move(g);
  }
  m.info.group_count = count;
  return SCA_OK;
}

// The state-name table of a group among those made so far, or a new one.
sca_error_code state_table_of(scf_file_model& m, scf_group& g, scf_group_alias_record** table) {
  for (std::size_t slot = 1; slot <= m.info.group_alias_record_count; ++slot) {
    if (m.group_alias_table[slot]->group_link == g.id) {
      *table = m.group_alias_table[slot].get();
      return SCA_OK;
    }
  }
  const std::size_t slot = std::size_t{m.info.group_alias_record_count} + 1;
  if (slot > kMaxStateRecords) return SCA_DAMAGED;
  auto t = std::make_unique<scf_group_alias_record>();
  t->id = static_cast<std::uint16_t>(slot);
  t->group_link = g.id;
  t->group_name = g.name;
  *table = t.get();
  m.group_alias_table[slot] = std::move(t);
  g.alias_link = static_cast<std::uint16_t>(slot);
  ++m.info.group_alias_record_count;
  return SCA_OK;
}

sca_error_code sca_read_group_states_v1(scf_file_model& m, const v1_input& r) {
  std::uint16_t count = 0;
  V1_TRY(r.in.word(&count));
  if (count == 0) return SCA_OK;
  std::uint32_t block = 0;
  std::vector<std::string> names;
  V1_TRY(r.in.dword(&block));
  V1_TRY(r.in.name_block(block, count, &names));
  for (std::uint16_t i = 0; i < count; ++i) {
    std::uint32_t value = 0;
    std::uint16_t number = 0;
    V1_TRY(r.in.dword(&value));
    V1_TRY(r.in.word(&number));
    scf_group* g = sca_group_at(m, static_cast<std::uint16_t>(number + 1));
    if (number >= m.info.group_count || g == nullptr || g->members.size() > 32) return SCA_DAMAGED;
    scf_group_alias_record* table = nullptr;
    if (sca_error_code rc = state_table_of(m, *g, &table)) return rc;
    const std::size_t width = g->members.size();
    scf_value_alias alias{std::vector<std::int16_t>(width), std::move(names[i])};
    for (std::size_t j = 0; j < width; ++j)
      alias.levels[j] = static_cast<std::int16_t>((value >> (width - 1 - j)) & 1);
    if (sca_error_code rc = sca_add_alias_to_alias_list(std::move(alias), table->aliases)) return rc;
  }
  m.info.group_alias_count = count;
  return SCA_OK;
}

// A channel record is 14 bytes: a word, the I/O type byte, a byte, the
// waveform's length and position (dwords) and two bytes; the words and
// bytes besides the type are not used.
struct waveform_place {
  std::uint32_t length;
  std::uint32_t position;
};

sca_error_code sca_read_node_info_v1(scf_file_model& m, const v1_input& r, std::uint16_t channels,
                                     std::vector<waveform_place>* places) {
  sca_grow_node_table(m, channels);
  std::uint32_t block = 0;
  std::vector<std::string> names;
  V1_TRY(r.in.dword(&block));
  V1_TRY(r.in.name_block(block, channels, &names));
  for (std::uint16_t i = 0; i < channels; ++i) {
    std::uint8_t record[14];
    V1_TRY(r.in.bytes(record, sizeof record));
    auto n = std::make_unique<scf_node>();
    n->id = static_cast<std::uint16_t>(i + 1);
    n->name = std::move(names[i]);
    n->iob_type = static_cast<std::int8_t>(record[2]);
    n->attributes = kV1Attributes;
    places->push_back({static_cast<std::uint32_t>(sca_get_le(record + 4, 4)),
                       static_cast<std::uint32_t>(sca_get_le(record + 8, 4))});
    m.node_table[n->id] = std::move(n);
  }
  m.info.node_count = channels;
  return SCA_OK;
}

sca_error_code sca_read_waveform_v1(scf_file_model& m, const v1_input& r,
                                    const std::vector<waveform_place>& places) {
  for (std::size_t i = 0; i < places.size(); ++i) {
    const std::uint64_t count = places[i].length / sizeof(scf_transition);
    if (sca_error_code rc = r.in.seek(places[i].position)) return rc;
    if (count * sizeof(scf_transition) > r.in.remaining()) return SCA_END_OF_DATA;
    V1_TRY(sca_read_trans_pages(r.in, *m.node_table[i + 1], count, true));
  }
  return SCA_OK;
}

// Each state-name table takes its group's member names and I/O types.
void sca_set_alias_members(scf_file_model& m) {
  for (std::size_t slot = 1; slot <= m.info.group_alias_record_count; ++slot) {
    scf_group_alias_record& t = *m.group_alias_table[slot];
    const scf_group& g = *m.group_table[t.group_link];
    for (std::uint16_t member : g.members) {
      const scf_node& n = *m.node_table[member];
      t.member_names.push_back(n.name);
      t.member_iob.push_back(n.iob_type);
    }
    m.info.group_alias_member_count =
        static_cast<std::uint16_t>(m.info.group_alias_member_count + g.members.size());
  }
}

// Counts the groups of every channel and drops groups of mixed I/O types
// (their state names stay, unlinked).
void sca_set_node_members(scf_file_model& m) {
  for (std::size_t id = 1; id <= m.info.group_count; ++id) {
    scf_group& g = *m.group_table[id];
    if (sca_members_iob(m, g.members, &g.iob_type) == SCA_OK) {
      sca_update_group_members(m, g, +1);
      continue;
    }
    sca_unlink_group_alias(m, g);
    m.group_table[id].reset();
  }
  std::uint16_t kept = 0;
  for (std::size_t id = 1; id <= sca_group_capacity(m); ++id)
    kept = static_cast<std::uint16_t>(kept + (m.group_table[id] != nullptr));
  m.info.group_count = kept;
}

}  // namespace

sca_error_code sca_read_scf_v1(scf_file_model& m, int version, sca_input& in) {
  const v1_input r{in};
  std::uint16_t channels = 0;
  std::vector<waveform_place> places;
  if (sca_error_code rc = sca_read_basic_info_v1(m, r, &channels)) return rc;
  if (sca_error_code rc = sca_read_break_pts_v1(m, r)) return rc;
  if (sca_error_code rc = sca_read_groups_v1(m, r, channels)) return rc;
  if (version == 1) {
    if (sca_error_code rc = sca_read_group_states_v1(m, r)) return rc;
  }
  if (sca_error_code rc = sca_read_node_info_v1(m, r, channels, &places)) return rc;
  if (sca_error_code rc = sca_read_waveform_v1(m, r, places)) return rc;
  sca_set_alias_members(m);
  sca_set_node_members(m);
  m.modified = true;
  return SCA_OK;
}
