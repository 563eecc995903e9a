// Groups of nodes (buses) and the named states of the groups that hold state
// bits, in the group table of a netlist.  Loading builds the table from the
// first group-and-state tag (tag 20 as written today, or the older tags 17
// and 10, whose members are named by full node names); writing turns it back
// into a tag 20; a collection renumbers the members.  A damaged tag fails the
// load with 5 without reporting internal errors: it is bad input, not misuse.

#include <cstdio>
#include <new>

#include "snfaccss/sna_internal.h"

namespace {

// The group of a readable handle: 1 when not readable or absent, 17 without table.
sna_error_code readable_group(sna_handle handle, std::uint32_t group, const char* operation, snf_group_entry** out) {
  // sna_entry_of indexes the tables without checks, so the handle test has to come first. The
  // pointer handed out points into the groups vector and lasts only until a group is added or the
  // table is replaced; on failure *out is left alone.
  if (!sna_valid_for_read(handle, operation)) return SNA_BAD_ARGUMENT;
  sna_file_entry& e = sna_entry_of(handle);
  if (!e.group_table) return SNA_NO_GROUP_TABLE;
  if (group >= e.group_table->groups.size()) return SNA_BAD_ARGUMENT;
  *out = &e.group_table->groups[group];
  return SNA_OK;
}

// The caller's buffer needs SNA_MAX_NAME + 1 bytes. The name goes in as an argument to "%s", so a
// percent sign in it is copied as it stands.
void copy_name(char* out, const std::string& name) { std::snprintf(out, SNA_MAX_NAME + 1, "%s", name.c_str()); }

// --- Reading the tags --------------------------------------------------------------------------

sna_error_code sna_read_better_gs_tag(sna_handle handle, sna_tag_cursor& in) {
  const std::uint32_t node_count = sna_entry_of(handle).header->node_count;
  const std::uint32_t groups = in.word();
  std::vector<std::uint32_t> members;
  std::vector<std::int16_t> values;
  for (std::uint32_t i = 0; i < groups && in.ok; ++i) {
    const std::string name = in.text();
    const std::uint32_t count = in.word();
    // Compares the claimed size with the bytes left before the vector is resized: a count of 3
    // needs 12 bytes. The check also fails when the name or count could not be read.
    if (!in.has(std::uint64_t{count} * 4)) return SNA_BAD_FORMAT;
    members.resize(count);
    // Member ids are checked here because sna_add_group stores them as given.
    for (std::uint32_t& m : members)
      if ((m = in.dword()) >= node_count) return SNA_BAD_FORMAT;
    std::uint32_t id = 0;
    if (!in.ok) return SNA_BAD_FORMAT;
    if (sna_error_code code = sna_add_group(handle, name.c_str(), count, members.data(), &id); code != SNA_OK)
      return code;
    // The states below are added to group i, which is right only while ids follow the order in the
    // tag, starting from an empty table.
    if (id != i) return SNA_BAD_FORMAT;
    const std::uint32_t states = in.word();
    values.resize(count);
    for (std::uint32_t k = 0; k < states && in.ok; ++k) {
      const std::string state = in.text();
      // The 16-bit word is stored as signed, so 0xFFFF becomes -1; sna_transfer_gs_to_tag casts it
      // back to the same bits.
      for (std::int16_t& v : values) v = static_cast<std::int16_t>(in.word());
      if (!in.ok) return SNA_BAD_FORMAT;
      if (sna_error_code code = sna_add_state(handle, i, state.c_str(), values.data()); code != SNA_OK) return code;
    }
  }
  return in.ok ? SNA_OK : SNA_BAD_FORMAT;
}

// The text at offset of the older tags' string area.
std::string sna_read_name_from_offset(const snf_tag_field& tag, std::uint32_t area_length, std::uint32_t offset,
                                      bool* ok) {
  // A second cursor on the same tag does the lookup, so the caller's place in the records does not
  // move. *ok is only cleared here, never set, so one flag can gather several lookups.
  sna_tag_cursor at(tag);
  if (offset >= area_length) {
    *ok = false;
    return std::string();
  }
  // The string area starts after three header words, 6 bytes in. With an area of 10 bytes, offset
  // 7 is read at byte 13; "ab" and its NUL end at 16, the limit, while "abc" would end at 17 and
  // fail.
  at.offset = 6 + offset;
  std::string text = at.text();
  if (!at.ok || at.offset > 6 + area_length) *ok = false;
  return text;
}

// A group is a name offset followed by member name offsets, ended by a zero word. The words 5, 9,
// 14, 0 give the group named at 5 with the nodes named at 9 and 14. Offset 0 therefore cannot
// serve as a member's name.
sna_error_code sna_read_all_groups(sna_handle handle, const snf_tag_field& tag, sna_tag_cursor& in,
                                   std::uint32_t groups, std::uint32_t area) {
  std::vector<std::uint32_t> members;
  for (std::uint32_t i = 0; i < groups; ++i) {
    bool ok = true;
    const std::string name = sna_read_name_from_offset(tag, area, in.word(), &ok);
    members.clear();
    for (std::uint32_t offset = in.word(); ok && in.ok && offset != 0; offset = in.word()) {
      std::uint32_t node = 0;
      const std::string member = sna_read_name_from_offset(tag, area, offset, &ok);
      if (!ok || sna_get_node_id_from_name(member.c_str(), &node, handle) != SNA_OK) return SNA_BAD_FORMAT;
      members.push_back(node);
    }
    // A read past the end also gives 0 and so looks like the end of the list; in.ok tells the two
    // apart. The size is tested here because sna_add_group would report an internal error for more
    // than 65,535 members.
    if (!ok || !in.ok || members.size() > 0xFFFF) return SNA_BAD_FORMAT;
    std::uint32_t id = 0;
    if (sna_add_group(handle, name.c_str(), static_cast<std::uint32_t>(members.size()), members.data(), &id) !=
        SNA_OK)
      return SNA_BAD_FORMAT;
  }
  return SNA_OK;
}

// Values of a tag-10 state: bit i mod 32 of the mask for member i.
void sna_convert_dword_to_states(std::uint32_t mask, std::vector<std::int16_t>& values) {
  // A mask of 5 gives members 0 to 3 the values 1, 0, 1, 0. Past 32 members the bits repeat, so
  // member 32 takes the same bit as member 0.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::int16_t>((mask >> (i % 32)) & 1u);
}

// Reads one state; false when it cannot be read or added.
bool read_one_state(sna_handle handle, const snf_tag_field& tag, sna_tag_cursor& in, std::uint32_t area,
                    bool word_values) {
  bool ok = true;
  const std::string name = sna_read_name_from_offset(tag, area, in.word(), &ok);
  // The group number comes after the values in the record, so the values are held here until the
  // size of the group is known.
  std::vector<std::uint32_t> words;
  std::uint32_t mask = 0;
  if (word_values) {
    const std::uint32_t n = in.word();
    if (!in.has(std::uint64_t{n} * 2)) return false;
    words.resize(n);
    for (std::uint32_t& w : words) w = in.word();
  } else {
    mask = in.dword();
  }
  const std::uint32_t group = in.word();
  const snf_group* table = sna_entry_of(handle).group_table.get();
  if (!ok || !in.ok || table == nullptr || group >= table->groups.size()) return false;
  // sna_add_state takes no count and reads one value for each member, so the vector is sized by
  // the group. Surplus words from the tag are dropped and missing ones stay 0: words 1, 2 for a
  // group of three give 1, 2, 0.
  std::vector<std::int16_t> values(table->groups[group].members.size(), 0);
  if (word_values) {
    for (std::size_t i = 0; i < values.size() && i < words.size(); ++i) values[i] = static_cast<std::int16_t>(words[i]);
  } else {
    sna_convert_dword_to_states(mask, values);
  }
  return sna_add_state(handle, group, name.c_str(), values.data()) == SNA_OK;
}

// States after the first one added that cannot be read end the reading
// without failing the load.
sna_error_code sna_read_all_states(sna_handle handle, const snf_tag_field& tag, sna_tag_cursor& in,
                                   std::uint32_t states, std::uint32_t area, bool word_values) {
  // A record carries no length of its own, so after a bad one the start of the next is unknown and
  // reading stops. If the third of five states is bad, the first two are kept and the result is 0.
  for (std::uint32_t k = 0; k < states; ++k)
    if (!read_one_state(handle, tag, in, area, word_values)) return k == 0 ? SNA_BAD_FORMAT : SNA_OK;
  return SNA_OK;
}

sna_error_code sna_read_earlier_gs_tags(sna_handle handle, const snf_tag_field& tag) {
  sna_tag_cursor in(tag);
  // The declarators are evaluated from left to right, which matches the order of the words in the
  // tag.
  const std::uint32_t groups = in.word(), states = in.word(), area = in.word();  // sna_read_gs_tag_header
  if (!in.ok || !in.has(area)) return SNA_BAD_FORMAT;
  // Skips the string area to reach the group records, with the states behind them. Groups must be
  // read first, since each state refers to a group already in the table.
  in.offset += area;
  if (sna_error_code code = sna_read_all_groups(handle, tag, in, groups, area); code != SNA_OK) return code;
  return sna_read_all_states(handle, tag, in, states, area, tag.type == SNF_TAG_GROUP_STATE_VALUES);
}

}  // namespace

std::uint32_t sna_find_tag(const sna_file_entry& e, std::uint32_t type) {
  for (std::uint32_t t = 0; t < e.tags.size(); ++t)
    if (e.tags[t].type == type) return t + 1;
  return 0;
}

sna_error_code sna_init_gs_tag(sna_handle handle) {
  sna_file_entry& e = sna_entry_of(handle);
  if (e.tags.empty()) return SNA_OK;
  const snf_tag_field* tag = nullptr;
  // The first tag of any of the three types wins, whichever it is; later ones are not read.
  for (const snf_tag_field& t : e.tags) {
    if (t.type == SNF_TAG_GROUP_STATE || t.type == SNF_TAG_GROUP_STATE_VALUES || t.type == SNF_TAG_GROUP_STATE_OLD) {
      tag = &t;
      break;
    }
  }
  if (tag == nullptr) return SNA_OK;
  // Puts an empty table in place, dropping any earlier one, so that ids start at 0. It needs a
  // handle valid for editing, as do the add calls made by the readers.
  if (sna_error_code code = sna_create_group_state(handle); code != SNA_OK) return code;
  sna_error_code code = SNA_OK;
  // The readers' own vectors and strings can throw; sna_add_group and sna_add_state catch only
  // what they allocate for an entry.
  try {
    if (tag->type == SNF_TAG_GROUP_STATE) {
      sna_tag_cursor in(*tag);
      code = sna_read_better_gs_tag(handle, in);
    } else {
      code = sna_read_earlier_gs_tags(handle, *tag);
    }
  } catch (const std::bad_alloc&) {
    code = sna_out_of_memory();
  }
  // A failed load leaves no table at all rather than the groups read so far.
  if (code != SNA_OK) sna_clean_group_state(e);
  return code;
}

// Writes the layout that sna_read_better_gs_tag reads. One group "A" with members 7 and 9 and one
// state "S" takes 2 + 2 + 2 + 8 + 2 + 2 + 4 = 22 bytes; an empty table gives a single zero word.
// The counts fit in words because the add calls limit groups, members and states to 65,535.
sna_error_code sna_transfer_gs_to_tag(std::uint32_t tag, sna_handle handle) {
  sna_file_entry& e = sna_entry_of(handle);
  if (!e.group_table) e.group_table = std::make_unique<snf_group>();
  sna_tag_bytes out;
  out.word(static_cast<std::uint32_t>(e.group_table->groups.size()));
  for (const snf_group_entry& g : e.group_table->groups) {
    const std::uint32_t count = static_cast<std::uint32_t>(g.members.size());
    out.text(g.name);
    out.word(count);
    for (std::uint32_t m : g.members) out.dword(m);
    out.word(static_cast<std::uint32_t>(g.states.size()));
    for (const snf_state_entry& s : g.states) {
      out.text(s.name);
      // Exactly count values are written for each state, padded with 0, because the tag stores no
      // value count and the reader relies on the member count.
      for (std::uint32_t i = 0; i < count; ++i) out.word(i < s.values.size() ? static_cast<std::uint16_t>(s.values[i]) : 0);
    }
  }
  return sna_append_tag_buffer(tag, out.bytes.data(), static_cast<std::uint32_t>(out.bytes.size()), handle);
}

sna_error_code sna_remap_gs_member_ids(sna_handle handle, sna_transpose& nodes) {
  sna_file_entry& e = sna_entry_of(handle);
  if (!e.group_table) return SNA_OK;
  // The offset table keeps its cursor between lookups, so this pass begins at the starting value.
  nodes.cursor = 1;
  for (snf_group_entry& g : e.group_table->groups)
    for (std::uint32_t& m : g.members) m = sna_map_reference(nodes, m);
  return SNA_OK;
}

void sna_clean_group_state(sna_file_entry& e) { e.group_table.reset(); }

// --- Reading -----------------------------------------------------------------------------------

sna_error_code sna_get_group_count(sna_handle handle, std::uint32_t* count) {
  *count = 0;
  if (!sna_valid_for_read(handle, "sna_get_group_count")) return SNA_NOT_READABLE;
  const sna_file_entry& e = sna_entry_of(handle);
  // A netlist without a table counts as having 0 groups and succeeds, whereas the calls that name
  // a group return 17.
  if (e.group_table) *count = static_cast<std::uint32_t>(e.group_table->groups.size());
  return SNA_OK;
}

sna_error_code sna_get_group_info(sna_handle handle, std::uint32_t group, std::uint32_t* member_count,
                                  std::uint32_t* state_count, char* name) {
  snf_group_entry* g = nullptr;
  if (sna_error_code code = readable_group(handle, group, "sna_get_group_info", &g); code != SNA_OK) return code;
  *member_count = static_cast<std::uint32_t>(g->members.size());
  *state_count = static_cast<std::uint32_t>(g->states.size());
  // A caller that wants only the counts may pass null for the name.
  if (name != nullptr) copy_name(name, g->name);
  return SNA_OK;
}

sna_error_code sna_get_group_members(sna_handle handle, std::uint32_t group, std::uint32_t* ids) {
  snf_group_entry* g = nullptr;
  if (sna_error_code code = readable_group(handle, group, "sna_get_group_members", &g); code != SNA_OK) return code;
  // The caller provides room for the member count given by sna_get_group_info. The order is that
  // of addition, the same order the state values follow.
  std::copy(g->members.begin(), g->members.end(), ids);
  return SNA_OK;
}

sna_error_code sna_get_state_name(sna_handle handle, std::uint32_t group, std::uint32_t state, char* name) {
  snf_group_entry* g = nullptr;
  if (sna_error_code code = readable_group(handle, group, "sna_get_state_name", &g); code != SNA_OK) return code;
  if (state >= g->states.size()) return SNA_BAD_ARGUMENT;
  copy_name(name, g->states[state].name);
  return SNA_OK;
}

sna_error_code sna_get_state_value(sna_handle handle, std::uint32_t group, std::uint32_t state,
                                   std::int16_t* values) {
  snf_group_entry* g = nullptr;
  if (sna_error_code code = readable_group(handle, group, "sna_get_state_value", &g); code != SNA_OK) return code;
  if (state >= g->states.size()) return SNA_BAD_ARGUMENT;
  // Copies one value per member, as stored by sna_add_state, so the buffer needs the group's
  // member count.
  std::copy(g->states[state].values.begin(), g->states[state].values.end(), values);
  return SNA_OK;
}

sna_error_code sna_get_total_state_count(sna_handle handle, std::uint32_t* count) {
  *count = 0;
  if (!sna_valid_for_read(handle, "sna_get_total_state_count")) return SNA_BAD_FORMAT;
  const sna_file_entry& e = sna_entry_of(handle);
  if (e.group_table)
    for (const snf_group_entry& g : e.group_table->groups) *count += static_cast<std::uint32_t>(g.states.size());
  return SNA_OK;
}

// --- Editing -----------------------------------------------------------------------------------

sna_error_code sna_create_group_state(sna_handle handle) {
  if (!sna_valid_for_edit(handle, "sna_create_group_state")) return SNA_BAD_FORMAT;
  sna_entry_of(handle).group_table = std::make_unique<snf_group>();
  return SNA_OK;
}

sna_error_code sna_add_group(sna_handle handle, const char* name, std::uint32_t member_count,
                             const std::uint32_t* members, std::uint32_t* group) {
  if (!sna_valid_for_edit(handle, "sna_add_group")) return SNA_BAD_ARGUMENT;
  sna_file_entry& e = sna_entry_of(handle);
  // The limits match the tag: counts are stored as words, and sna_tag_cursor::text finds no end in
  // a name longer than SNA_MAX_NAME.
  if (std::strlen(name) > SNA_MAX_NAME || member_count > 0xFFFF) return sna_refuse("sna_add_group");
  if (!e.group_table) e.group_table = std::make_unique<snf_group>();
  if (e.group_table->groups.size() >= SNA_MAX_GROUPS) return SNA_GROUP_TABLE_FULL;
  try {
    // The entry is built apart and then moved in, so running out of memory here leaves the
    // existing groups as they were.
    snf_group_entry g;
    g.name = name;
    // The id is the position in the table, which is what lets callers use it as the group argument
    // elsewhere.
    g.id = static_cast<std::uint32_t>(e.group_table->groups.size());
    g.members.assign(members, members + member_count);
    e.group_table->groups.push_back(std::move(g));
  } catch (const std::bad_alloc&) {
    return sna_out_of_memory();
  }
  *group = e.group_table->groups.back().id;
  return SNA_OK;
}

sna_error_code sna_add_state(sna_handle handle, std::uint32_t group, const char* name, const std::int16_t* values) {
  if (!sna_valid_for_edit(handle, "sna_add_state")) return SNA_BAD_ARGUMENT;
  sna_file_entry& e = sna_entry_of(handle);
  if (!e.group_table) return SNA_NO_GROUP_TABLE;
  if (group >= e.group_table->groups.size()) return SNA_BAD_ARGUMENT;
  snf_group_entry& g = e.group_table->groups[group];
  if (std::strlen(name) > SNA_MAX_NAME || g.states.size() >= 0xFFFF) return sna_refuse("sna_add_state");
  try {
    snf_state_entry s;
    s.name = name;
    s.id = static_cast<std::uint32_t>(g.states.size());
    // The values array carries no length: it must hold at least as many entries as the group has
    // members.
    s.values.assign(values, values + g.members.size());
    g.states.push_back(std::move(s));
  } catch (const std::bad_alloc&) {
    return sna_out_of_memory();
  }
  return SNA_OK;
}

sna_error_code sna_get_node_id_from_name(const char* name, std::uint32_t* node, sna_handle handle) {
  const std::uint32_t found = sna_find_name(0, name, handle);
  // Id 0 stands for "not found", and *node is then left unchanged.
  if (found == 0) return SNA_BAD_ARGUMENT;
  *node = sna_name_at(sna_entry_of(handle), found)->node;
  return SNA_OK;
}

// --- Dump ----------------------------------------------------------------------------------------

void sna_dump_group_state(sna_handle handle) {
  std::FILE* f = std::fopen("sna_gs.dmp", "w");
  if (f == nullptr) return;
  // The file is already open at this point, so a refused handle leaves its notice in the dump,
  // replacing any earlier contents.
  if (!sna_valid_for_read(handle, "sna_dump_group_state")) {
    std::fputs("Access denied (sna_dump)\n", f);
    std::fclose(f);
    return;
  }
  std::fputs("DUMPING GROUP-STATE STRUCTURE\n*****************************\n", f);
  std::uint32_t groups = 0;
  if (sna_get_group_count(handle, &groups) != SNA_OK) {
    std::fputs("error in sna_get_group_count\n", f);
    groups = 0;
  } else if (sna_entry_of(handle).group_table) {
    std::fprintf(f, "TOTAL GROUPS = %d\n\n", static_cast<int>(groups));
  }
  char name[SNA_MAX_NAME + 1];
  for (std::uint32_t i = 0; i < groups; ++i) {
    std::uint32_t members = 0, states = 0;
    if (sna_get_group_info(handle, i, &members, &states, name) != SNA_OK) {
      std::fputs("error in sna_get_group_info\n", f);
      break;
    }
    // The successful sna_get_group_info call has shown that the table exists and i is in range, so
    // the entry can be used directly.
    const snf_group_entry& g = sna_entry_of(handle).group_table->groups[i];
    std::fprintf(f, "\t\t\tGROUP # %ld\t --> %s\n\t\t\t***********\n", static_cast<long>(i), name);
    std::fprintf(f, "ID = %ld\t Size = %d\t States = %d\nMembers = ", static_cast<long>(g.id),
                 static_cast<int>(members), static_cast<int>(states));
    for (std::uint32_t m : g.members) std::fprintf(f, "%ld\t", static_cast<long>(m));
    std::fputs("\n", f);
    for (std::uint32_t j = 0; j < states; ++j) {
      const snf_state_entry& s = g.states[j];
      std::fprintf(f, "\tSTATE # %d\t --> %s\t", static_cast<int>(j), s.name.c_str());
      if (s.values.size() != members) std::fputs("***Mismatch between number of states and number of members***\n", f);
      std::fprintf(f, "\tID = %ld\t Bits = %ld\t Group# = %ld\n\tState Values = \t", static_cast<long>(s.id),
                   static_cast<long>(members), static_cast<long>(i));
      for (std::int16_t v : s.values) std::fprintf(f, "%d\t", v);
      std::fputs("\n\t----------\n", f);
    }
    std::fputs("\n", f);
  }
  // Also reached after an error has cut the group loop short, so this line does not prove a
  // complete dump.
  std::fputs("\nDONE.....\n", f);
  std::fclose(f);
}
