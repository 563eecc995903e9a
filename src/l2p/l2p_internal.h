// The converter's run state, its configuration data model and the steps
// shared by the writers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "l2p/l2p.h"
#include "msgw/msg_id.h"

// Statuses of a run (0 is success).
enum : int {
  L2P_OK = 0, L2P_NO_MEMORY = 1, L2P_NO_SOF = 2, L2P_INTERNAL = 3, L2P_SOF_OPEN = 4, L2P_SOF_READ = 5,
  L2P_SOF_VERSION = 6, L2P_SOF_BAD = 7, L2P_SOF_CRC = 8, L2P_POF_OPEN = 11, L2P_PART_UNKNOWN = 16,
  L2P_PCF_OPEN = 17, L2P_PCF_READ = 18, L2P_PCF_VERSION = 19, L2P_PCF_BAD = 20, L2P_HEX_OPEN = 21,
  L2P_HEX_WRITE = 22, L2P_FILE_OPEN = 23, L2P_FILE_WRITE = 24, L2P_HEX_RANGE = 25,
};

// Messages the converter raises.
inline constexpr msg_id L2P_S_CANT_OPEN = 0x530D0003;     // S 13/3 (path)
inline constexpr msg_id L2P_S_BAD_VERSION = 0x530D0008;   // S 13/8 (path)
inline constexpr msg_id L2P_S_CANT_READ = 0x530D000A;     // S 13/10 (path)
inline constexpr msg_id L2P_S_CANT_WRITE = 0x530D000C;    // S 13/12 (path)
inline constexpr msg_id L2P_S_BAD_FILE = 0x530D000E;      // S 13/14 (path)
inline constexpr msg_id L2P_S_NO_MEMORY = 0x530D0011;     // S 13/17
inline constexpr msg_id L2P_I_INTERNAL = 0x494B0002;      // I 75/2 (source, function)
inline constexpr msg_id L2P_F_COMPILE = 0x464B0003;       // F 75/3 (text)
inline constexpr msg_id L2P_S_OPT_REG = 0x534B0008;       // S 75/8
inline constexpr msg_id L2P_S_HEX_RANGE = 0x534B000B;     // S 75/11 (path)
inline constexpr msg_id L2P_Y_ALREADY_LISTED = 0x594B0004;  // Y 75/4 (path)
inline constexpr msg_id L2P_S_BITSLICE_LIMIT = 0x534B0005;  // S 75/5 (most files)
inline constexpr msg_id L2P_S_MIXED_FAMILIES = 0x534B0006;  // S 75/6
inline constexpr msg_id L2P_S_EPROM_FAMILY = 0x534B0007;    // S 75/7 (part, family)
inline constexpr msg_id L2P_S_BITSLICE_SIZES = 0x534B000A;  // S 75/10

// Section bits of a block.
enum : int {
  L2P_SECTION_NONE = 1, L2P_SECTION_PLC = 2, L2P_SECTION_OPTION = 4, L2P_SECTION_POSTAMBLE = 8,
  L2P_SECTION_FRAME = 16, L2P_BLOCK_REVERSED = 32,
};

struct l2p_block {
  std::int32_t bits = 0, bytes = 0;
  std::vector<std::uint8_t> data;
  std::int32_t sections = 0;
};

struct l2p_device {
  std::string sof_path, part_name;
  std::int32_t family = 0, generic_type = 0;
  std::vector<std::uint8_t> sof_image;
  std::vector<std::uint8_t> config_data;
  std::int32_t frame_bits = 0, frame_bytes = 0;
  l2p_block blocks[10];
  std::uint32_t data_bits = 0;
  std::int32_t new_configuration = 0, opt_reg_modified = 0;
  l2p_device* next = nullptr;

  std::int32_t config_size() const { return static_cast<std::int32_t>(config_data.size()); }
  std::uint32_t frame_count() const { return frame_bits ? data_bits / frame_bits : 0; }
};

struct l2p_converter {
  std::vector<std::string> sof_names;
  std::vector<std::unique_ptr<l2p_device>> device_store;  // owns the list
  l2p_device* devices = nullptr;
  std::string cpld_name;
  std::int32_t cpld_bytes = 0, cpld_size_hi = 0, cpld_size_lo = 0;
  std::string output_path;
  std::int32_t format = 0;
  std::uint32_t start_address = 0, address_down = 0;
  l2p_chunk** bitstream_out = nullptr;
  std::uint32_t* bitstream_size_out = nullptr;
  std::int32_t mode = L2P_MODE_DIALOG;
};

// The devices of one configuration, interleaved one bit per device.
struct l2p_bitslice_info {
  std::vector<l2p_device*> devices;
  std::vector<std::int32_t> offsets;
  std::int32_t plc_value = 0;
  std::vector<std::vector<std::uint8_t>> plc_buffers;
  std::int32_t largest_frame_bytes = 0, largest_frame_count = 0, largest_plc_bytes = 0, largest_option_bytes = 0,
               largest_postamble_bytes = 0;
  std::int32_t count = 0;
};

// Little-endian fields of SOF and POF images.
inline std::uint32_t l2p_get_u32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
inline unsigned l2p_get_u16(const std::uint8_t* p) { return unsigned{p[0]} | unsigned{p[1]} << 8; }

// --- Driver (l2p_root.cpp) ---
// Reports a message by the run's mode; the answer of a question box.
int l2p_message(l2p_converter* c, msg_id id, ...);
// The program's frame window and the module's instance (set at start-up).
HWND l2p_frame_window();
HINSTANCE l2p_module_instance();
// The family members' part names in table order.
std::vector<std::string> l2p_get_family_members(int family_code);
int l2p_internal_error(const char* source, const char* function);
int l2p_family_of_part_name(const char* part);
int l2p_make_output(l2p_converter* c);
void l2p_cleanup(l2p_converter* c);
// Writes path whole from bytes; on failure reports S 13/3 and returns status.
int l2p_write_output(l2p_converter* c, const std::string& path, const std::vector<std::uint8_t>& bytes,
                     int status);

// --- Reading (l2p_file.cpp) ---
int l2p_read_sofs(l2p_converter* c);
int l2p_read_sof_file(l2p_converter* c, const std::string& name, int new_configuration);
int l2p_check_sof(l2p_converter* c, const std::vector<std::uint8_t>& image, std::string* part_name);
// Reads and checks one SOF (its failures reported); its part in *part.
int l2p_load_sof(l2p_converter* c, const std::string& path, std::vector<std::uint8_t>* image, std::string* part);
int l2p_read_control_file(l2p_converter* c, const std::string& part, std::uint32_t* bit_count,
                          std::uint32_t* size_words = nullptr);
int l2p_get_cpld_info(l2p_converter* c, const char* eprom);
// The n-th packet (from 0) with tag: its body, or false.
bool l2p_find_packet(const std::uint8_t* image, std::size_t size, unsigned tag, int n, const std::uint8_t** body,
                     std::uint32_t* length);
// Whether the packets of an image all lie inside it (and the count is sane).
bool l2p_packets_in_bounds(const std::uint8_t* image, std::size_t size);

// --- Configuration data (l2p_conv.cpp) ---
int l2p_frame_geometry(int generic_type, std::int32_t* frame_bits, std::int32_t* frame_bytes);
int l2p_set_up_block(l2p_converter* c, l2p_block* b, int bits, int fill, int sections);
int l2p_get_device_info(l2p_converter* c, l2p_device* d);
std::int32_t l2p_dev_file_section_bit_count(const l2p_device* d, int mask);
void l2p_generate_dev_file_section(const l2p_device* d, std::uint8_t* buffer, std::int64_t* bit_pos, int mask);
std::int64_t l2p_copy_bits(std::uint8_t* dst, std::int64_t* dst_pos, const std::uint8_t* src, std::int64_t* src_pos,
                           std::int64_t count);
void l2p_swap_bits(std::uint8_t* buffer, std::int64_t first, std::int64_t count);
int l2p_convert_sof_data(l2p_converter* c, l2p_device* d);
int l2p_generate_lattix_data(l2p_converter* c);
int l2p_modify_opt_reg(l2p_converter* c, l2p_device* d);
int l2p_device_code_of_device(int generic_type, std::uint8_t* code, int* bits);
void l2p_init_data_frame_crc(unsigned* r);
void l2p_update_data_frame_crc(int bit, unsigned* r);
int l2p_generate_data_frames(const l2p_device* d, std::int64_t* bit_pos, std::uint8_t* out, const std::uint8_t* data,
                             std::uint32_t frames);
int l2p_make_plc_block(const l2p_device* d, std::uint8_t* buffer, std::int64_t* byte_pos, std::uint32_t count);
int l2p_setup_bitslice_info(l2p_converter* c, l2p_bitslice_info* bs, l2p_device* first);
void l2p_cleanup_bitslice_info(l2p_bitslice_info* bs);
void l2p_make_plc_block_bs(l2p_bitslice_info* bs);
std::uint8_t l2p_assemble_bs_data(const l2p_bitslice_info* bs, std::int64_t n, int mask,
                                  const std::vector<const std::uint8_t*>* sources = nullptr);
inline std::int32_t l2p_section_bytes(const l2p_device* d, int mask) { return l2p_dev_file_section_bit_count(d, mask) / 8; }

// --- Writers ---
int l2p_make_bitstream(l2p_converter* c);
int l2p_make_hex(l2p_converter* c);
int l2p_make_hex_bitslice(l2p_converter* c);
int l2p_make_ttf(l2p_converter* c);
int l2p_make_ttf_bitslice(l2p_converter* c);
int l2p_make_sbf(l2p_converter* c);
int l2p_make_pofs(l2p_converter* c);
// The record text of bytes in radix (8, 10, 16; 2 gives raw bytes).
void l2p_do_ttf_record(std::string* out, const std::uint8_t* bytes, std::size_t count, int radix, bool last);
// The SBF text of a bit stream.
std::size_t l2p_convert_to_sbf_block(const std::uint8_t* bits, std::size_t bit_count, char* text, std::size_t size,
                                     std::size_t* length);
