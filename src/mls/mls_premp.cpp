// The source masks of register inputs: which sources the device's register
// takes directly at each input position, and whether a flip-flop's clock
// enable must be built in logic.

#include "database/db_types.h"
#include "genlib/ge_devname.h"
#include "mls/mls_internal.h"
#include "primsyn/ps.h"

namespace {

constexpr int kMaskA = 4, kMaskB = 5;
constexpr int kOnlyVcc = 0x2;  // the source mask that accepts the constant VCC alone

}  // namespace

int mls_is_global_signal(const mls_node* reg, int position) {
  const std::uint32_t f = reg->rdf_flags;
  if (reg->db_type == DBRT_TRI) return position == 2 && (f & 0x400000) ? 1 : 0;
  switch (position) {
    case 2:
      return (f & 0x100) ? 1 : 0;
    case 3:
      return (f & 0x800000) ? 1 : 0;
    case 4:
      return (f & 0x1000000) ? 1 : 0;
    case 7:
      return (f & 0x20000000) ? 1 : 0;
    default:
      return 0;
  }
}

int mls_does_fanin_match_mask(int position, int mask, const mls_node* reg) {
  if (mask == 0) return 0;
  if (mask & 0x1) return 1;
  const mls_term& t = reg->terms[position];
  if (t.node == nullptr) return (mask & (mls_is_inverted(t) ? 0x4 : 0x2)) ? 1 : 0;
  if (t.node == reg) return (mask & (mls_is_inverted(t) ? 0x10 : 0x8)) ? 1 : 0;
  if (t.node->db_type == DBRT_GLOBAL) {
    const mls_node* s = t.node->terms[0].node;
    if (s == nullptr || s->db_type != DBRT_INPUT) return 0;
    return (mask & (mls_is_inverted(t) ? 0x40 : 0x20)) ? 1 : 0;
  }
  return mls_is_global_signal(reg, position);
}

int mls_local_make_clk_ena(const mls_node* reg) {
  if (!mls_is_a_ff(reg)) mls_internal_error("mlspremp", __LINE__);
  // A look-up-table cell's register is enabled by look-up-table input a,
  // which carries a signal or, with nothing selected, 1: an enable tied to
  // GND (a register that never loads) goes into the data, where the
  // register holds its own output.
  if (mls_is_lut_device() && mls_is_gnd(reg->terms[MLS_CLKEN])) return 1;
  // A device whose cells have no enable input builds every enable but VCC
  // into the data equation.
  const bool no_input = ge_port_table_is_complete(&mls_ddf) && ge_port_terms(&mls_ddf, MLS_CLKEN) <= 0;
  int mask = no_input ? kOnlyVcc : mls_cell_port_word(MLS_CLKEN, kMaskA);
  if ((mls_ddf.hdr.flags & MLS_DDF_CLK_ENA_SHARE) &&
      !mls_does_fanin_match_mask(MLS_CLK, mls_cell_port_word(MLS_CLK, kMaskB), reg))
    mask = no_input ? kOnlyVcc : mls_cell_port_word(MLS_CLKEN, kMaskB);
  if (mls_does_fanin_match_mask(MLS_CLKEN, mask, reg)) return 0;
  if (reg->src_id <= 24) mls_internal_error("mlspremp", __LINE__);
  if (mls_ddf.hdr.flags & MLS_DDF_BASALT) return ps_assign_periph_attrib(reg->src_id) != 0 ? 1 : 0;
  return 1;
}
