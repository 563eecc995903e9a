// The chip's programming object file (POF), or SRAM object file (SOF) for a
// part without product terms: creator, device, comment and security
// packets, the option register and JTAG user code where the part has them,
// one data packet per control-file entry that carries data, and the CRC.
// The file is built in memory and written whole (temporary file, rename),
// so that a failed write leaves no half file.

#include <strings.h>

#include <algorithm>

#include "asm/asm_internal.h"
#include "cmpw/cmp.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pof.h"

namespace {

constexpr const char* kUnit = "asgenpof";

std::string pofname;
ge_pof_image pof;
bool pof_open = false;
bool pof_complete = false;

int pof_file_type() { return daf.hdr.n_vpterms != 0 ? 14 : 66; }

std::string creator() { return std::string("Quellis Compiler ") + ge_pof_release_text(); }

std::string title_text() {
  std::int32_t t = db_find_next_record(0, DBRT_TITLE);
  if (t == 0) return std::string();
  const db_title* r = db_rec<db_title>(t);
  std::string s(db_tail<char>(r), static_cast<std::size_t>(std::max(r->length, 0)));
  return s.substr(0, s.find('\0'));
}

std::uint32_t packet_count() {
  std::uint32_t n = 5;
  if (daf.hdr.n_vpterms == 0) ++n;
  if (as_ddf.hdr.flags & 0x4000000u) ++n;
  for (const ge_pcf_entry& e : asm_pcf.data) n += ge_pcf_has_data(e);
  return n;
}

// The option register: 0xFFFF less the bits of every device option set,
// by the layout of the part's family.
void asm_write_options_register() {
  static const std::uint16_t kWeave[9] = {0x0001, 0x0080, 0x0004, 0, 0, 0x0010, 0x0020, 0x0008, 0};
  static const std::uint16_t kLoom[9] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0, 0, 0, 0x0100};
  const std::uint16_t* layout = (as_ddf.hdr.flags & 0x4000000u) ? kWeave : (as_ddf.hdr.flags & 0x400000u) ? kLoom : nullptr;
  if (layout == nullptr) ASM_FAIL(kUnit, "Format of Option Register unknown");
  unsigned options = db_rec<db_part>(as_current_part_id)->lattix_devopt_options & 0x1FF;
  unsigned reg = 0xFFFF;
  for (int k = 0; k < 9; ++k)
    if (options & (1u << k)) reg &= ~layout[k];
  pof.packet(18, 2);
  pof.u16(reg);
}

void asm_write_jtag_user_code_register() {
  pof.packet(19, 13);
  pof.u32(0);
  pof.u16(8);
  pof.u32(8);
  pof.u16(1);
  pof.u8(db_rec<db_part>(as_current_part_id)->jtag_user_code & 0x7F);
}

// Bits of a serial packet: with bit_matches_jed bits S to S + N - 1 of the
// array, else the bits the JEDEC groups give fuses S to S + N - 1.
void serial_data(std::uint32_t first, std::uint32_t n) {
  std::vector<std::uint8_t> bytes((n + 7) / 8, 0);
  asm_fuse_bytes(first, n, bytes.data());
  pof.data(bytes.data(), bytes.size());
}

void serial_packet(const ge_pcf_entry& e) {
  const std::uint32_t n = ge_pcf_fuse_count(e), bytes = (n + 7) / 8;
  if (e.flags & GE_PCF_HUGE_LOGICAL) {
    pof.packet(17, bytes + 12);
    pof.u32(ge_pcf_first_fuse(e));
    pof.u16(e.n_rows);
    pof.u32(n);
    pof.u16(1);
  } else {
    pof.packet(6, bytes + 8);
    pof.u16(e.col);
    pof.u16(e.n_rows);
    pof.u16(e.n_cols);
    pof.u16(1);
  }
  serial_data(ge_pcf_first_fuse(e), n);
}

void array_packet(const ge_pcf_entry& e) {
  const std::uint32_t width = static_cast<std::uint32_t>(daf.hdr.n_data_bits / 8);
  const std::uint32_t column = e.n_rows * width;
  pof.packet(7, e.n_cols * column + 12);
  for (unsigned v : {e.col, e.row, e.n_cols, e.n_rows, e.mask, e.flags}) pof.u16(v);
  const std::uint32_t w = e.offset < static_cast<std::uint32_t>(daf.hdr.first_pia_addr) ? daf.hdr.pt_wls : daf.hdr.pia_wls;
  for (std::uint32_t k = 0; k < e.n_cols; ++k) {
    std::uint64_t at = (static_cast<std::uint64_t>(e.offset) + static_cast<std::uint64_t>(k) * w) * width;
    if (at + column > bit_array.size()) asm_msg(ASM_I_ADDRESS, static_cast<int>(at * 8));
    pof.data(bit_array.data() + at, column);
  }
}

void as_create_data_packets() {
  const int entries = static_cast<int>(asm_pcf.data.size());
  for (int j = 0; j < entries; ++j) {
    const ge_pcf_entry& e = asm_pcf.data[j];
    if (!ge_pcf_has_data(e)) continue;
    if (entries < 25) mdp_AdvanceMeter(50 + 2 * j);
    else if (j < 48) mdp_AdvanceMeter(50 + j);
    mdp_AdvanceClock();
    if (e.flags & (GE_PCF_LOGICAL | GE_PCF_HUGE_LOGICAL)) serial_packet(e);
    else array_packet(e);
  }
}

}  // namespace

std::string asm_pof_path() {
  char path[1024];
  ge_get_src_path(path, db_rec<db_part>(as_current_part_id)->pof, ge_get_file_ext(pof_file_type()));
  return path;
}

void as_open_pof() {
  pofname = asm_pof_path();
  pof = ge_pof_image{};
  pof_open = true;
  pof_complete = false;
}

void as_create_pof() {
  pof.begin(pof_file_type(), packet_count());
  pof.text_packet(1, creator());
  std::string device = asm_part_name();
  pof.text_packet(2, device.substr(0, 32));
  pof.text_packet(3, title_text());
  pof.packet(5, 2);
  pof.u16(static_cast<unsigned>(db_rec<db_part>(as_current_part_id)->security_bit) & 0xFFFF);
  if (daf.hdr.n_vpterms == 0) asm_write_options_register();
  if (as_ddf.hdr.flags & 0x4000000u) asm_write_jtag_user_code_register();
  as_create_data_packets();
  pof.finish();
  pof_complete = true;
}

int as_close_pof(int value) {
  if (!pof_open) return value;
  pof_open = false;
  if (pof_complete) {
    pof_complete = false;
    int err = ge_write_file_whole(pofname, "wb", [](std::FILE* f) {
      return std::fwrite(pof.bytes.data(), 1, pof.bytes.size(), f) == pof.bytes.size();
    });
    pof = ge_pof_image{};
    if (err != 0) asm_msg(ASM_F_WRITE, pofname.c_str());
  }
  pof = ge_pof_image{};
  return value;
}
