// Links a top level against a subdesign netlist of arbitrary bytes: the
// bytes are written as the subdesign's netlist file, and a top level of two
// instances (input and output ports, glue logic, a ring of two
// bidirectional pins on one source, a connected pair of outputs) is linked
// with it.  A netlist the SNF loader refuses ends the link with a message;
// one it accepts is validated and, when valid, inserted and written.
// Nothing may read outside the bytes given, leak or crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "genlib/ge_path.h"
#include "hrw_testsupport.h"
#include "lnk/lnk.h"
#include "msgw/msg.h"
#include "mw/mw_box.h"
#include "support/qls_link_top.h"
#include "support/qls_scratch.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

// The top level: two instances of "sub" (ports a, b, clk in; y, q out),
// their outputs on pins and through glue logic.
void build_top() {
  qls_link::Top top;
  const std::int32_t a = top.pin(DBRT_INPUT, "a"), b = top.pin(DBRT_INPUT, "b"), clk = top.pin(DBRT_INPUT, "clk");
  top.instance("sub", "u1");
  top.port(DBRT_IPORT, "a", a);
  top.port(DBRT_IPORT, "b", b);
  top.port(DBRT_IPORT, "clk", clk);
  const std::int32_t y1 = top.port(DBRT_OPORT, "y");
  const std::int32_t q1 = top.port(DBRT_OPORT, "q");
  top.instance("sub", "");
  top.port(DBRT_IPORT, "a", y1);
  top.port(DBRT_IPORT, "b", -q1);
  top.port(DBRT_IPORT, "clk", clk);
  const std::int32_t y2 = top.port(DBRT_OPORT, "y");
  top.port(DBRT_IOPORT, "io", a);
  const std::int32_t p = top.pin(DBRT_OUTPUT, "p", y2), q = top.pin(DBRT_OUTPUT, "q", top.gate(DBRT_XOR, {y2, q1}, "g"));
  top.list(DBRT_CONNECTED_PINS, {p, q});
  const std::int32_t t = top.gate(DBRT_TRI, {y1, 0, b}, "t");
  top.pin(DBRT_BIDIR, "b1", t);
  top.pin(DBRT_BIDIR, "b2", t);
  top.list(DBRT_GROUP, {p, q}, "pq");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  msg_suppress_internal = 1;
  MwSetMessageBoxHook(quiet_box);
  static const hrw_hnode_id project = [] {
    const hrw_hnode_id p = hrw_stub_create_project((qls_scratch::scratch_dir() + "/top.tdf").c_str());
    hrw_stub_set_project(p);
    return p;
  }();
  (void)project;
  if (qls_scratch::write_input_file("sub.snf", data, size).empty()) return 0;
  ge_set_src_path((qls_scratch::scratch_dir() + "/top.tdf").c_str());
  if (db_begin() != 1) std::abort();
  build_top();
  lnk_entry();
  lnk_cleanup();
  db_end();
  return 0;
}
