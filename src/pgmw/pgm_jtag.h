// JTAG chains: the device table (pgm_jtag.cpp: the device information file
// jtaginfo.crf beside the program and the user's devices in the ini file),
// the chain list and the chain files (pgm_jcf.cpp), and the part name a
// programming file records (pgm_info.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "pgmw/pgm_tree.h"

// ---- pgm_jtag.cpp: the device table -------------------------------------------------
struct pgm_jtag_device {
  std::string name;           // at most 32 characters, compared without letter case
  int ovanti_flag = 0;        // nonzero: supplied with the system; 0: the user's
  unsigned ir_length = 0;
  unsigned aux_value = 0;
  std::uint32_t id_code = 0;  // 0: no ID code
};
extern pgm_vector<pgm_jtag_device> pgm_jtag_device_info_list;
// Loads the table; 1 when the file was read and gave at least one device.
int pgm_read_jtag_device_info();
void pgm_free_jtag_device_info();
// Writes the table to the device information file (whole, through a
// temporary file), then the user's devices to the ini file; 1 on success.
int pgm_jtag_attr_save_changes();
// The path of the device information file into out (1025 characters); 0
// when the file is there.
int pgm_get_jtag_device_filename(char* out);
void pgm_get_user_device_info_from_qls2_ini();
void pgm_save_user_device_info_in_qls2_ini();
// Learns a device from a chain-file line's text after "("; 1 when added.
int pgm_add_new_device_info_from_jcf(const char* name, const char* text);
// The first device of an ID code, or null.
const char* pgm_jtag_device_name_of_id_code(std::uint32_t id);
// The first device of a name (letter case ignored), or null.
const pgm_jtag_device* pgm_find_jtag_device(const char* name);
// The Ovanti flag of the first device of a name, 0 when there is none.
int pgm_jtag_attr_get_ovanti_flag(const char* name);

// ---- pgm_jcf.cpp: the chain list and chain files -----------------------------------------
struct pgm_jtag_chain_entry {
  std::string device_name;
  bool has_file = false;
  std::string file_path;
};
extern pgm_vector<pgm_jtag_chain_entry> pgm_jtag_chain_list;
// Set by the Programmer window: chain messages then name mismatches as
// statements rather than debug lines.
extern int pgm_multi_device_mode;
void pgm_read_jtag_chain_list();
void pgm_save_jtag_chain_list();
void pgm_free_jtag_chain_list();
// Writes the chain list as a chain file; 1 on success (a failure keeps
// the old file).
int pgm_write_jcf(const char* path, int full_paths);
// Reads a chain file into *chain; *learned the devices it taught the
// table.  1 when it was read and (with check_files) every file suits its
// device.
int pgm_read_jcf(const char* path, pgm_vector<pgm_jtag_chain_entry>* chain, int* learned, int check_files = 1);
// The Restore JCF command on a chosen file: the chain list replaced (and
// saved in the settings) on success; 1 then.
int pgm_jtag_restore_jcf_file(const char* path);
// The part name recorded in a programming file (33 characters); nonzero
// when read.
int pgm_jtag_get_file_device_name(const char* path, char* out);
// Whether a programming file suits a chain device: 1 or 0.
int pgm_jtag_check_file_and_device(const char* path, const char* device);

// ---- pgm_info.cpp: parts of programming files ------------------------------------------
// The part name of a POF (type 14) or SOF (type 66) through the packet
// reader; 1 when read (failures are reported).
int pgm_get_pof_part_name(const char* path, int type, char* out);
// The part of a complete JEDEC transmission: a note naming a known part,
// else the part whose fuse count the QF field gives; 1 when the file is a
// complete transmission (the name is "unknown" when none was found).
int pgm_get_jed_part_name(const char* path, char* out);
// The generic part type of a JEDEC fuse count (0 unknown).
int pgm_part_type_of_fuse_count(std::uint32_t fuses);
// The first part of a generic part type in the part table (33 characters).
bool pgm_part_name_of_part_type(int part_type, char* name_out);
