// The database builder internals: set-up and clean-up, the hierarchy
// walk, extraction, netlist reading and insertion.
// (One part of dbb/dbb_internal.h, which includes them all.)
#pragma once

#include "dbb/dbb_internal_records.h"

// ---------------------------------------------------------------------------
// dbb_entry.cpp: set-up, clean-up and the meter.
// ---------------------------------------------------------------------------

void dbb_read_cfg();
void dbb_initialize1(int shorting, int total_compile);
void dbb_initialize2(int shorting, int total_compile);
// Ends the extraction pass.  build_flags: marks of a build that has just
// returned, cleared in the same pass over the records as the clean-up's own.
void dbb_clean_up1(std::uint32_t build_flags = 0);
void dbb_clean_up2();
void dbb_netext_cleanup();
void dbb_calculate_percent_done();
int dbb_merge_names_db(int action);
// The builder's version text: "Version", release number and date.
std::string dbb_version_text();

// ---------------------------------------------------------------------------
// dbb_walk.cpp: the hierarchy walk.
// ---------------------------------------------------------------------------

// What the walk knows of the design of one instance.
struct dbb_design_info {
  std::string hpath;
  hdb_hid hid = nullptr;
  char macro_name[DBB_NAME_SIZE] = "";
};

// The marks the walk leaves on records; the clean-up that follows a build
// clears them (dbb_clean_up1(DBB_BUILD_FLAGS)).
inline constexpr std::uint32_t DBB_BUILD_FLAGS = 0x25000007u;
int dbb_build_database();
std::int32_t dbb_extract_design_and_subdesigns(const std::string& path, std::int32_t id, std::int32_t parent_desc,
                                               std::int32_t parent_subnet);
int dbb_get_design_info_from_hpath(const std::string& path, dbb_design_info* info, std::string* source, int* type);
// The netlist file of the instance: its CNF index and path, 1 when the
// hierarchy knew it already.  The design's expected parameters, with the
// instance's values, are left in *expected when asked.
int dbb_get_cnf_name(std::int32_t parent_subnet, dbb_design_info* info, const std::string& source, int type,
                     int* index, std::string* cnf_path, std::vector<hrw_param_entry>* expected = nullptr);
std::string dbb_get_path_from_cnf_index(int index);
int dbb_hrw_add_subdesign(std::int32_t subnet, hdb_hid parent_hid);
std::string dbb_get_new_hpath_to_extract(std::int32_t subnet, const std::string& path);
// "Line n, File f: " of a line of the design at the hierarchy path, for a
// message's front; empty when the design's file is not known.
std::string dbb_place_text(const std::string& hpath, std::int32_t line);
std::int32_t dbb_extract_if_implement_in_eab(std::int32_t subnet, hdb_hid hid, const std::string& path,
                                             std::int32_t id, std::size_t mark);
void dbb_check_if_auto_eab();
// Source path and type of a hierarchy node.
void dbb_source_design_info(hdb_hid hid, int* type, std::string* path);

// ---------------------------------------------------------------------------
// dbb_extract.cpp: need to compile, extractor dispatch, one design.
// ---------------------------------------------------------------------------

int dbb_extract_netlist(const std::string& source, int cnf_known, const std::string& cnf_path, int type, hdb_hid hid,
                        int action);
// While kept (a build's walk), a design source's time is asked of the file
// system once and kept: the walk asks for the time of a macro's source at
// each of its instances, and a build writes netlists, never sources.
// Starting or stopping forgets the times kept.
void dbb_keep_source_times(bool keep);
// A design source's time (dbb_get_file_time), kept while times are kept.
std::int64_t dbb_source_time(const std::string& source);
int dbb_need_to_compile(const std::string& source, int cnf_known, const std::string& cnf_path, hdb_hid hid, int type,
                        int action);
int dbb_include_file_has_changed(hdb_hid hid, std::int64_t cnf_time, const std::string& source, int edif);
int dbb_extract_one_design(hdb_hid hid, int action);
int dbb_dbb_to_x2c_action(int action);
// 1 when the file exists and may not be written (its mode has no write bit
// or the process may not write it).
bool dbb_is_read_only(const std::string& path);

// ---------------------------------------------------------------------------
// dbb_cnf.cpp: reading compiler netlist files.
// ---------------------------------------------------------------------------

// The netlist file's modification time (0 when it has none), as
// dbb_get_file_time; the file is opened for it and kept open for the
// dbb_compatible_cnf of the same path that follows.
std::int64_t dbb_netlist_file_time(const std::string& path);
// 1 when the netlist file opens and has a netlist header of a version this
// program reads.  The header is checked on the file's first bytes, read
// whole up to 64 KB; the file is kept open past them, and they are kept, for
// the dbb_read_cnf_file of the same path that follows, unless forgotten first.
int dbb_compatible_cnf(const std::string& path);
// Notes that the text design's netlist being written holds a carry or
// compare chain whose cuts the compile's weighing changes.
void dbb_note_chains_of_netlist_being_written();
// The same for the bit buffers of sums and comparisons.
void dbb_note_operators_of_netlist_being_written();
// Closes the netlist file kept open: before an extractor writes it anew,
// and at the end of a build.
void dbb_forget_checked_cnf();
int dbb_read_cnf_file(const std::string& path, std::int32_t desc);
int dbb_read_and_check_header(const std::string& path, int descriptor, int type);
std::size_t dbb_process_netlist_chunk(const unsigned char* buffer, std::size_t length, std::int32_t desc);
long dbb_calculate_record_size(const unsigned char* record, std::size_t available);
std::int32_t dbb_is_the_netlist_in_memory(std::int32_t desc);
// Forgets what dbb_is_the_netlist_in_memory learnt of the NET_DESC chain:
// at the start of a build and when the chain is cut.
void dbb_forget_net_desc_index();
int dbb_duplicate_netlist(std::int32_t earlier, std::int32_t desc);
// Closes the open netlist file and frees the read buffer.
void dbb_close_cnf();

// ---------------------------------------------------------------------------
// dbb_insert.cpp: insertion, renumbering, name checks and short traces.
// ---------------------------------------------------------------------------

int dbb_create_net_desc_record(dbb_design_info* info, std::int32_t parent_desc, std::int32_t parent_subnet,
                               int cnf_index);
int dbb_insert_and_check_netlist(dbb_design_info* info, const std::string& cnf_path, std::int32_t parent_subnet,
                                 std::int32_t desc);
void dbb_update_parent_fields(std::int32_t parent_subnet, std::int32_t first);
std::int32_t dbb_add_offset_to_id(std::int32_t id, std::int32_t offset);
int dbb_update_ids_of_records(std::int32_t desc, std::int32_t offset);
void dbb_mark_if_output_port(std::int32_t id);
int dbb_check_for_long_node_names(std::int32_t desc);
void dbb_map_wire_names(std::int32_t desc);
std::int32_t dbb_trace_through_wires(std::int32_t id);
std::int32_t dbb_trace_through_ports(std::int32_t id);
std::int32_t dbb_find_feeding_primitive(std::int32_t id);
std::int32_t dbb_find_first_port(std::int32_t subnet);
// The first pin record after a NETLIST and the number of pin records that
// follow it consecutively (at most pin_count).
std::int32_t dbb_find_first_pin(std::int32_t netlist, int* count);
// The port records of a SUB_NET: first and the number of consecutive ones.
std::int32_t dbb_subnet_ports(std::int32_t subnet, int* count);
