// The programmer's device data: the tree-info record of a device, its
// device trees (one per block of the part's programming control file), the
// loaded programming file's packets and the JEDEC fuse buffer; how they are
// built from a control file, filled from a POF, JEDEC file or SRAM object
// file, mapped between fuses and data words, checksummed, checked, saved
// as a POF and kept per device of a JTAG chain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "genlib/ge_pcf.h"
#include "pgmw/pgm.h"

template <class T>
using pgm_vector = std::vector<T, pgm_allocator<T>>;
using pgm_bytes = pgm_vector<std::uint8_t>;
using pgm_words = pgm_vector<std::uint16_t>;

// The records of the control file, as the general library decodes them.
using pcfhdr = ge_pcf_header;
using pcfdata = ge_pcf_entry;
using pcfexcept = ge_pcf_except;
using jedec_map_entry = ge_pcf_jedec_entry;  // col, row, count (length), mask, map_word (kind)
using pgm_param_record = ge_pcf_param;

// Words of a parameter record by their index (0 to 115).
std::uint16_t pgm_param_word(const pgm_param_record& p, int index);
inline constexpr int PGM_PARAM_JEDEC_TABLE = 106;
inline constexpr int PGM_PARAM_EXCEPTION_TABLE = 107;
inline constexpr int PGM_PARAM_DEVICE_TECHNOLOGY = 108;
inline constexpr int PGM_PARAM_FLAGS = 109;

// One packet of a POF: its tag, stored length, leading fields and the
// bytes after them.
struct pof_packet {
  std::uint16_t tag = 0;
  std::uint32_t length = 0;
  std::uint32_t value = 0;        // tags 4, 5, 8, 9, 10, 18: the leading value
  std::uint16_t head[6] = {};     // tags 6 (four words) and 7 (six words)
  std::uint32_t start = 0;        // tags 17, 19: first fuse (start address)
  std::uint16_t word = 0;         //   the spare word
  std::uint32_t bits = 0;         //   fuse (bit) count
  std::uint16_t flags = 0;        //   format: bit 0 packed bits
  pgm_bytes data;                 // the bytes after the leading fields
};

// The words of a column: a block of its own, or a part of its tree's
// block of column words (the control file reader makes every column of a
// tree in one block, so that a load allocates and frees one block a tree
// instead of one a column).  A copy always has a block of its own; a move
// keeps the part, whose block moves with the tree.
class pgm_column_words {
 public:
  pgm_column_words() = default;
  pgm_column_words(const pgm_column_words& other) : own_(other.begin(), other.end()) { point_at_own(); }
  pgm_column_words(pgm_column_words&& other) noexcept { take(other); }
  pgm_column_words& operator=(const pgm_column_words& other) {
    if (this != &other) assign_words(other.begin(), other.end());
    return *this;
  }
  pgm_column_words& operator=(pgm_column_words&& other) noexcept {
    if (this != &other) take(other);
    return *this;
  }
  pgm_column_words& operator=(const pgm_words& words) {
    assign_words(words.data(), words.data() + words.size());
    return *this;
  }
  operator pgm_words() const { return pgm_words(begin(), end()); }

  std::uint16_t* data() { return data_; }
  const std::uint16_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::uint16_t* begin() { return data_; }
  std::uint16_t* end() { return data_ + size_; }
  const std::uint16_t* begin() const { return data_; }
  const std::uint16_t* end() const { return data_ + size_; }
  std::uint16_t& operator[](std::size_t k) { return data_[k]; }
  const std::uint16_t& operator[](std::size_t k) const { return data_[k]; }
  void clear() {
    pgm_words().swap(own_);
    data_ = nullptr;
    size_ = 0;
  }
  void assign(std::size_t n, std::uint16_t value) {
    own_.assign(n, value);
    point_at_own();
  }
  // Words n words long at `at`, in a block that outlives them.
  void view(std::uint16_t* at, std::size_t n) {
    pgm_words().swap(own_);
    data_ = n == 0 ? nullptr : at;
    size_ = n;
  }

 private:
  pgm_words own_;
  std::uint16_t* data_ = nullptr;
  std::size_t size_ = 0;
  void point_at_own() {
    data_ = own_.empty() ? nullptr : own_.data();
    size_ = own_.size();
  }
  void assign_words(const std::uint16_t* from, const std::uint16_t* to) {
    pgm_words copy(from, to);
    own_.swap(copy);
    point_at_own();
  }
  void take(pgm_column_words& other) noexcept {
    own_ = std::move(other.own_);  // the block moves, its address stays
    data_ = other.data_;
    size_ = other.size_;
    other.own_.clear();
    other.data_ = nullptr;
    other.size_ = 0;
  }
};

// A column of a device tree: rows first_row .. first_row + row_count - 1,
// four arrays of row_count words, one after another.
struct column_record {
  std::uint32_t first_row = 0;
  std::uint32_t row_count = 0;
  std::uint32_t bit_count = 0;    // rows of the data blocks covering the column
  pgm_column_words words;         // prog_data, verify_data, prog_mask, back_mask

  bool has_data() const { return !words.empty(); }
  std::uint16_t* prog_data() { return words.empty() ? nullptr : words.data(); }
  std::uint16_t* verify_data() { return words.empty() ? nullptr : words.data() + row_count; }
  std::uint16_t* prog_mask() { return words.empty() ? nullptr : words.data() + 2 * row_count; }
  std::uint16_t* back_mask() { return words.empty() ? nullptr : words.data() + 3 * row_count; }
  const std::uint16_t* prog_data() const { return words.empty() ? nullptr : words.data(); }
  const std::uint16_t* verify_data() const { return words.empty() ? nullptr : words.data() + row_count; }
  const std::uint16_t* prog_mask() const { return words.empty() ? nullptr : words.data() + 2 * row_count; }
  const std::uint16_t* back_mask() const { return words.empty() ? nullptr : words.data() + 3 * row_count; }
  void allocate(std::uint32_t rows) {
    row_count = rows;
    words.assign(4 * std::size_t{rows}, 0);
  }
};

// A column of a silicon-ID or security block.
struct column_list_record : column_record {
  std::uint32_t column = 0;
};

// One block of the control file with the columns built from it.
struct device_tree {
  pcfhdr header{};
  pgm_vector<pcfdata> data_blocks;
  pgm_vector<pcfexcept> exceptions;
  pgm_vector<jedec_map_entry> jedec_map;      // jedec_map_count maps of jedec_map_size entries
  pgm_words sid_values;                       // param_count x sid_words
  pgm_words column_lists;
  pgm_vector<pgm_param_record> params;
  pgm_vector<column_list_record> sid_columns;
  pgm_vector<column_list_record> security_columns;
  pgm_vector<column_record> columns;
  // The words of the columns made from the data blocks; the reader sets
  // every word of it, so it is made without being cleared first.
  struct raw_word {
    std::uint16_t value;
    raw_word() {}  // left as it is: value-initialising a vector of them clears nothing
  };
  pgm_vector<raw_word> column_block;
  std::uint32_t column_count = 0;
  std::uint32_t data_bits = 0;
  bool erased_high = false;                   // blank words and fuses read as ones
  // The data blocks' bits are in the masks already (set as the columns
  // were made): pgm_init_trees applies the exceptions alone.
  bool data_masks_set = false;

  // Entries of map 0 (the map the whole-buffer mapping walks).
  std::size_t map0_size() const {
    return std::min<std::size_t>(header.jedec_map_size, jedec_map.size());
  }
};

struct pgm_tree_info {
  char part_name[36] = {};
  std::uint32_t tree_count = 0;
  int file_loaded = 0;
  int security_bit = 0;
  std::string file_name;
  std::int64_t file_date = 0;
  std::uint32_t packet_count = 0;
  pgm_vector<pof_packet> packets;
  int pcf_loaded = 0;
  std::string pcf_name;
  std::int64_t pcf_date = 0;
  std::int64_t pcf_size = 0;
  pgm_bytes fuse_buffer;
  std::uint32_t fuse_count = 0;
  std::uint32_t fuse_bytes = 0;
  pgm_bytes sram_data;
  std::uint32_t sram_bits = 0;
  int part_type = 0;
  int no_functional_test = 0;
  int fuse_mapped = 0;
  int sram_part = 0;
  int jtag_programmable = 0;
  int jtag_configurable = 0;
  int ir_bits_after = 0;          // chain devices: the chain position fields
  int ir_bits_before = 0;
  int devices_after = 0;
  int devices_before = 0;
  int half_index = 0;
  std::uint32_t current_tree = 0;
  pgm_vector<device_tree> trees;
  std::int32_t checksum = 0;
};

// The type's second name: the record in use below shares the first.
using pgm_tree_info_rec = pgm_tree_info;

// The single device's record, the record in use, and the view of its
// selected tree (set by pgm_select_tree alone).
extern pgm_tree_info_rec pgm_single_tree_info;
extern pgm_tree_info_rec* pgm_tree_info;
extern device_tree* pgm_tree;                 // the record's trees
extern pgm_bytes* pgm_jedbuf;                 // the record's fuse buffer
extern device_tree* pgm_selected_tree;
extern column_record* pgm_col;
extern std::uint32_t pgm_max_column;
extern const pcfhdr* pgm_header;
extern const pcfdata* pgm_fields;
extern const std::uint16_t* pgm_sid_values;
extern const pgm_param_record* pgm_params;
extern const jedec_map_entry* pgm_jedec_table;  // the map in force
extern std::size_t pgm_jedec_ptr;               // its cursor: an entry index ...
extern std::uint32_t pgm_jedec_addr;            // ... and that entry's first fuse
extern int pgm_security_bit;
extern int pgm_pof_has_vectors;
extern unsigned pgm_pass_count, pgm_fail_count;
extern unsigned short pgm_crc_register;

// Redraws the Programmer window does when the record changes (null while
// there is no window).
struct pgm_window_hooks {
  void (*update_filename)();
  void (*update_part_name)();
  void (*update_checksum)();
  void (*update_counter)();
  void (*set_security_box)(int on);
};
extern pgm_window_hooks pgm_window;

// ---- pgm_tree.cpp: flags, masks, programming data, dump ----------------------------
void pgm_set_device_programming_flags();
void pgm_init_trees();
int pgm_init_prog_data();
int pgm_mask_data(int n);
// The dump PGMDEBUG.DMP in the project directory, and the dump's body
// (identification lines given) into an open file.
void pgm_dump_tree();
void pgm_write_tree_dump(std::FILE* f, const pgm_tree_info_rec& info, const std::string& first_line,
                         const std::string& second_line);
// Whether a tree's first parameter record says erased high.
bool pgm_params_erased_high(const device_tree& t);

// ---- pgm_pcf.cpp: the control file ------------------------------------------------
int pgm_load_control_file();
// Reads the blocks of a control file's image into the trees of the record
// in use; messages name `path`.
int pgm_examine_control_file(const std::uint8_t* data, std::size_t size, const std::string& path);
// The trees of decoded blocks (the loader's last step, and tests' way in).
int pgm_build_trees(const std::vector<ge_pcf_image>& blocks, const std::string& path);

// ---- pgm_packet.cpp: POF packets into the fuse buffer and tree 0 -------------------
int pgm_process_logical_packet(pgm_bytes& buffer, const pof_packet& p);
int pgm_process_huge_logical_packet(pgm_bytes& buffer, const pof_packet& p);
int pgm_process_data_packet(int n, const pof_packet& p);

// ---- pgm_jedec.cpp: fuses and data words ------------------------------------------
// Both return 1, or 0 when an entry fits no mapping rule (it is skipped).
int pgm_map_jed_to_tree(int n);
int pgm_map_tree_to_jed(int n);
// The map entry in force that covers `fuse`: out = {col, row, length, mask}.
std::uint32_t pgm_get_jedec_info(std::uint32_t fuse, std::uint16_t out[4]);
// Writes <project>.jbf with the fuse buffer (debug mode).
void pgm_write_fuse_buffer_file(std::uint32_t fuses);
struct pgm_repeat_entry {
  std::uint16_t col, row, mask, zero;
  std::uint32_t fuse;
};
// The Basalt repeat table of a part type (ending in an all-zero entry), or null.
const std::vector<pgm_repeat_entry>* pgm_repeat_table(int part_type);

// ---- pgm_seq.cpp: Slate and Ridge sequences -----------------------------------------
struct pgm_sequence_entry {
  std::int32_t value;       // column offset, bit shift or bit number
  std::int32_t row_offset;
};
int pgm_map_slate_sequence(std::uint32_t first, pgm_bytes& fuses, const jedec_map_entry& e,
                           pgm_vector<column_record>& columns, int n);
int pgm_unmap_slate_sequence(std::uint32_t first, pgm_bytes& fuses, const jedec_map_entry& e,
                             pgm_vector<column_record>& columns, int n);
int pgm_map_ridge_sequence(std::uint32_t first, pgm_bytes& fuses, const jedec_map_entry& e,
                           pgm_vector<column_record>& columns, int n, const std::uint32_t inversion[12]);
int pgm_unmap_ridge_sequence(std::uint32_t first, pgm_bytes& fuses, const jedec_map_entry& e,
                             pgm_vector<column_record>& columns, int n, const std::uint32_t inversion[12]);
void pgm_get_pia_inv_from_jed(std::uint32_t inversion[12]);
// 0 when a column of the interconnect has no data words.
int pgm_get_pia_inv_from_tree(std::uint32_t inversion[12]);
// The Ridge row sequence of a LAB, PIA or clock table (tests and devgen's
// cross-check): `part` 6 or 9, `revision_a` the A-revision tables.
const std::vector<std::uint32_t>& pgm_ridge_lab_rows(int part, bool revision_a, int lab);
const std::vector<std::uint32_t>& pgm_ridge_pia_rows(int part, bool revision_a);
const std::vector<std::uint32_t>& pgm_ridge_clock_rows(int part);

// ---- pgm_load.cpp: programming files and tree generation -----------------------------
int pgm_generate_tree(const char* name, int load);
int pgm_load_object_file(const char* name);
// Reads a POF image into `info`'s packets; has_vectors (may be null) is 1
// with exactly one tag-9 and one tag-10 packet.
int pgm_examine_object_file(const std::uint8_t* data, std::size_t size, pgm_tree_info_rec* info, int* has_vectors);
int pgm_load_sram_data(const char* name);
int pgm_get_sof_part_name(const char* name);
int pgm_select_tree(int n);
int pgm_update_tree(int n);
pgm_tree_info_rec* pgm_free_all_trees(pgm_tree_info_rec* info, int all);
int pgm_check_reload_pof();
int pgm_check_reload_sof();
void pgm_l2p_update(const char* path);
std::int64_t pgm_file_date(const char* path);
int pgm_compare_ext(const char* path, const char* ext);
// Whether a name is an absolute path ("/" first).
bool pgm_is_absolute(const char* name);

// ---- pgm_checksum.cpp: design checksums ---------------------------------------------
int pgm_compute_checksum();
int pgm_ridge_checksum();
int pgm_slate_checksum();
int pgm_barrow_checksum();

// ---- pgm_check.cpp: device data checks -----------------------------------------------
int pgm_set_lattixlogic_security(int on);
int pgm_check_slate_c_architecture(int full);
unsigned pgm_get_slate_c_arch(int m);
unsigned pgm_get_slate_c_gia(int b, int x);
int pgm_get_slate_c_pterm(int m, int t);
int pgm_check_slate_gia_mux_bits(int use_program_data, int tree);
int pgm_check_basalt_repeats(int use_program_data, int tree);
int pgm_force_spindle_a_no_error_bit();
void pgm_restore_spindle_a_no_error_bit();

// ---- pgm_write.cpp: saving the data ------------------------------------------------------
int pgm_write_object_file(const char* path, int with_vectors);
int pgm_write_pof(const char* path, int with_vectors);

// ---- pgm_chain.cpp: the records of a JTAG chain's devices -------------------------------
extern pgm_vector<pgm_tree_info_rec*> pgm_multi_tree_info;
extern int pgm_multi_tree_count;
extern int pgm_multi_device_ir_length;
extern int pgm_multi_device_tap_count;
extern int pgm_adapter_id;
int pgm_load_multi_jtag_pofs(int arg);
int pgm_free_multi_tree_info(int arg);
int pgm_get_jtag_ir_length(const char* name);
int pgm_get_device_tree(int position);
int pgm_get_device_order_index(int tree);
int pgm_adapter_supports_device();
// A tree-info record of pgm_alloc's memory, and its release.
pgm_tree_info_rec* pgm_new_tree_info();
void pgm_delete_tree_info(pgm_tree_info_rec** info);
