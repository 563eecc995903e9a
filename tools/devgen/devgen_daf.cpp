// devgen: the device architecture (DAF) of a part.
//
// The configuration bit array is laid out word line by word line; every
// table the assembler reads is filled from the device's own counts so that
// the file is consistent with the device description.  Product-term parts
// have virtual product terms and a JEDEC mapping; look-up-table parts have
// neither (n_vpterms and n_jedec_groups 0).
#include "devgen_bytes.h"
#include "devgen_write.h"

namespace devgen {
namespace {

struct DafHdr {
  int total_bits, wl_offset, pia_wl_offset, pt_offset, mc_pt_offset, lab_offset, pia_offset, lab_pia_wls, pia_wls,
      pt_wls, arch1_bits, arch2_bits, n_pins, n_mcs, n_labs, n_data_bits, n_default_groups, n_jedec_groups,
      n_vpterms, n_jedec_bits, pterms_per_mc, exp_per_lab, exp_per_mc, lab_clocks, lab_clears, initial_arr_val,
      first_pia_addr, por_wl_1, por_wl_2, assemble_mux, assemble_por, jedec_defined, bit_matches_jed, bit_shift,
      bit_mask;
};
static_assert(sizeof(DafHdr) == 35 * sizeof(int));

int hdr_value(const Device& d, const char* k, int dflt) {
  auto it = d.hdr.find(k);
  return it == d.hdr.end() ? dflt : it->second;
}

DafHdr make_hdr(const Device& d) {
  bool lut = hdr_value(d, "LUTInputs", 0) > 0;
  DafHdr h{};
  h.n_pins = static_cast<int>(d.io_vps.size());
  h.n_mcs = d.total_mc;
  h.n_labs = d.labs;
  h.n_data_bits = d.n_data_bits;
  h.pterms_per_mc = lut ? 0 : hdr_value(d, "PTPerMC", 5);
  h.exp_per_lab = lut ? 0 : hdr_value(d, "MaxExp", 0);
  h.exp_per_mc = h.exp_per_lab ? 1 : 0;
  h.lab_pia_wls = hdr_value(d, "MaxLABIn", 0);
  h.pia_wls = lut ? 0 : h.lab_pia_wls * 2;
  h.pt_wls = h.n_mcs * h.pterms_per_mc + d.labs * h.exp_per_lab;
  h.arch1_bits = 3;
  h.arch2_bits = 1;
  h.n_default_groups = 1;
  h.n_jedec_groups = lut ? 0 : 1;
  h.n_vpterms = lut ? 0 : 2 * h.pterms_per_mc;
  h.lab_clocks = 1;
  h.lab_clears = 1;
  h.wl_offset = h.n_data_bits;
  h.pia_wl_offset = h.n_pins + 1;
  h.pt_offset = h.pia_wl_offset + h.pia_wls;
  h.mc_pt_offset = h.pterms_per_mc;
  h.lab_offset = h.n_mcs / (d.labs ? d.labs : 1);
  h.pia_offset = h.pt_offset + h.pt_wls;
  int words = h.pia_offset + h.n_mcs + 2;  // word lines, then macrocell and power-on words
  h.total_bits = words * h.n_data_bits - 1;
  h.n_jedec_bits = lut ? 0 : h.total_bits + 1;
  h.initial_arr_val = lut ? 0 : 0xFFFF;
  h.first_pia_addr = h.pia_wl_offset * h.n_data_bits;
  h.por_wl_1 = words - 2;
  h.por_wl_2 = words - 1;
  h.assemble_mux = lut ? 1 : 0;
  h.assemble_por = 1;
  h.jedec_defined = lut ? 0 : 1;
  h.bit_matches_jed = lut ? 0 : 1;
  h.bit_shift = 0;
  h.bit_mask = (1 << h.n_data_bits) - 1;
  return h;
}

// One architecture record: `rows` + 1 addresses of one bit each, spread over
// the macrocell (or LAB) words.
void arch_record(Bytes& b, const DafHdr& h, int type, int rows, int first_word) {
  for (int v : {type, type & 1, 1, type, type, 1, rows, 0, 1}) b.i32(v);
  b.i32(0);                     // select[0]
  b.i32(type);                  // select[1]
  for (int i = 0; i <= 1; ++i)  // arch_vpterm
    for (int v : {i, h.n_vpterms ? i % (h.n_vpterms + 1) : 0, 0, 1}) b.i32(v);
  for (int r = 0; r <= rows; ++r)
    b.i32(r == 0 ? -1 : (first_word + r - 1) * h.n_data_bits + type % h.n_data_bits);
}

void table(Bytes& b, int n, int (*value)(const DafHdr&, int), const DafHdr& h) {
  for (int i = 0; i < n; ++i) b.i32(value(h, i));
}

}  // namespace

std::vector<unsigned char> daf_image(const Device& d) {
  DafHdr h = make_hdr(d);
  Bytes b;
  b.header("DAF", 14);
  for (int v : {h.total_bits, h.wl_offset, h.pia_wl_offset, h.pt_offset, h.mc_pt_offset, h.lab_offset, h.pia_offset,
                h.lab_pia_wls, h.pia_wls, h.pt_wls, h.arch1_bits, h.arch2_bits, h.n_pins, h.n_mcs, h.n_labs,
                h.n_data_bits, h.n_default_groups, h.n_jedec_groups, h.n_vpterms, h.n_jedec_bits, h.pterms_per_mc,
                h.exp_per_lab, h.exp_per_mc, h.lab_clocks, h.lab_clears, h.initial_arr_val, h.first_pia_addr,
                h.por_wl_1, h.por_wl_2, h.assemble_mux, h.assemble_por, h.jedec_defined, h.bit_matches_jed,
                h.bit_shift, h.bit_mask})
    b.i32(v);
  for (int t = 0; t <= h.arch1_bits; ++t) arch_record(b, h, t, h.n_mcs, h.pia_offset);
  for (int t = 0; t <= h.arch2_bits; ++t) arch_record(b, h, t, h.n_labs, h.pia_offset);
  for (int g = 0; g <= h.n_default_groups; ++g)  // default_group
    for (int v : {g ? h.first_pia_addr : 0, g ? h.pia_wls * h.n_data_bits : 0, h.n_data_bits, g ? 1 : 0}) b.i32(v);
  for (int g = 0; g <= h.n_jedec_groups; ++g)  // bit_jed_conv
    for (int v : {0, 0, h.n_data_bits, 1, g ? h.total_bits + 1 : 0, 1, h.n_data_bits, g ? 1 : 0}) b.i32(v);
  b.i32(0);  // oe_pin
  b.i32(0);
  auto index = [](const DafHdr&, int i) { return i; };
  auto none_first = [](const DafHdr&, int i) { return i == 0 ? -1 : i; };
  table(b, h.n_pins + 1, none_first, h);                                        // io_wl
  table(b, h.n_mcs + 1, [](const DafHdr& x, int i) { return i ? x.pia_offset + i : -1; }, h);  // mc_wl
  table(b, h.exp_per_lab + 1, none_first, h);                                   // exp_wl
  table(b, h.lab_pia_wls + 1, [](const DafHdr& x, int i) { return i ? x.pia_wl_offset + i - 1 : -1; }, h);  // pia_wl
  table(b, h.n_pins + 1, none_first, h);                                        // io_pia_wl
  table(b, h.n_mcs + 1, none_first, h);                                         // mc_pia_wl
  table(b, h.n_mcs + 1, [](const DafHdr& x, int i) { return i ? (i - 1) / (x.lab_offset ? x.lab_offset : 1) + 2 : 0; }, h);  // mc_lab
  table(b, h.n_mcs + 1, [](const DafHdr& x, int i) { return i % x.n_data_bits; }, h);   // mc_data_bit
  table(b, h.n_labs + 1, [](const DafHdr& x, int i) { return i % x.n_data_bits; }, h);  // pia_data_bit
  table(b, h.lab_pia_wls + 1, index, h);                                        // pia_addr
  if (h.pia_wls > 0) table(b, h.pia_wls, [](const DafHdr&, int i) { return i & 1; }, h);  // pia_wl_polarity
  for (int i = 0; i <= h.n_vpterms; ++i) {                                      // vpterm_array
    b.i32(i ? 1 + (i - 1) / (h.pterms_per_mc ? h.pterms_per_mc : 1) : 0);
    b.i32(i ? (i - 1) % (h.pterms_per_mc ? h.pterms_per_mc : 1) : 0);
  }
  table(b, h.n_mcs + 1, [](const DafHdr& x, int i) { return i ? (i - 1) * x.pterms_per_mc : -1; }, h);  // mc_pterm
  table(b, h.exp_per_lab + 1, none_first, h);                                   // exp_pterm
  table(b, h.exp_per_lab + 1, [](const DafHdr& x, int i) { return i % x.n_data_bits; }, h);  // exp_data_bit
  table(b, h.n_pins + 1, index, h);                                             // pin_mc
  table(b, h.n_mcs + 1, [](const DafHdr& x, int i) { return i <= x.n_pins ? i : 0; }, h);  // output_mc
  table(b, h.n_data_bits, [](const DafHdr&, int i) { return 1 << i; }, h);     // bit_tab
  return b.data;
}

}  // namespace devgen
