// Text design export of the XNF converter: the netlist as an OHDL
// subdesign (title, statistics, ports, VARIABLE and logic sections), and the
// tagging walk that the driver runs before either writer.

#include <cstdarg>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "x2c/x2c_cnf.h"
#include "x2c/x2c_tdf.h"

namespace {

// Bounds each piece that put() formats, and also the length of the XNF path from which
// x2c_write_tdf makes the output name.
constexpr size_t kTextLimit = 1024;
constexpr const char* kReleaseVersion = "Version 1.0 12/01/26";
constexpr const char* kCandidateVersion = "Version 1.0 RC1 12/01/26";

// Describes how a function is spelled in the text. An instance name is the prefix and a running
// number, and a dot joins it to the output or an input, as in D~0.Q. The order of inputs is a
// contract with the pin positions in x2c_port_info: position 2 must be CLRN and 3 must be PRN.
// Entries past the last input are null.
struct VariableInfo {
  const char* primitive;
  const char* prefix;
  const char* output;
  const char* inputs[5];
};

// Rows by function type; row 0 is no function.
const VariableInfo variable_info[5] = {
    {"", "", "", {}},
    {"DFFE", "D~", "Q", {"D", "CLK", "CLRN", "PRN", "ENA"}},
    {"LATCH", "L~", "Q", {"D", "ENA"}},
    {"LCELL", "L_C~", "OUT", {"IN"}},
    {"TRI", "T~", "OUT", {"IN", "OE"}},
};

// Next free instance number for each function type, with the same index as variable_info. The
// VARIABLE and logic sections both draw from it, so it has to restart between them.
int function_count[5] = {};

const x2c_primitive_info_t& info(const x2c_primitive* p) { return x2c_primitive_info[p->type]; }

// One printed piece, at most 1024 characters.
void put(std::FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Longer text is cut without a message. The result goes out through fputs, so a percent sign
// inside a name is not formatted a second time. A write error is not returned here; it stays in
// the stream until checked() or a ferror test sees it.
void put(std::FILE* file, const char* format, ...) {
  char text[kTextLimit + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fputs(text, file);
}

// A file in error reports F 13/11; the part's result is then 0.
int checked(std::FILE* file, int result) {
  // The stream's error indicator stays set once raised, so one test at the end of a part covers
  // all the puts before it.
  if (std::ferror(file) == 0) return result;
  x2c_fatal_error(kX2cFWriteFailed, x2c_tdf_filename.c_str());
  return 0;
}

// Gives the source as it appears in an equation, with a leading ! for an inverted pin. A pin
// without a net yields just the ! or an empty string.
std::string net_text(const x2c_pin& pin) {
  std::string text = pin.inverted != 0 ? "!" : "";
  if (pin.net != nullptr) text += x2c_printable_primitive_name(pin.net);
  return text;
}

}  // namespace

// Path of the current export. The write-failure messages name it, and the subdesign name is cut
// out of it.
std::string x2c_tdf_filename;
// These two do more than feed the statistics: the VARIABLE section is left out when both are zero,
// so x2c_write_design_statistics must have run before it.
int x2c_node_count = 0;
int x2c_function_count = 0;
int x2c_ff_pos_count = 0;
int x2c_ff_por_count = 0;
int x2c_in_ff_count = 0;
int x2c_in_latch_count = 0;
int x2c_out_ff_count = 0;
int x2c_buried_ff_count = 0;
int x2c_osc_count = 0;
int x2c_pullup_count = 0;
int x2c_pulldown_count = 0;
int x2c_wand_count = 0;
int x2c_tri_bus_count = 0;
int x2c_global_clock_count = 0;
int x2c_global_clear_count = 0;
int x2c_global_preset_count = 0;
int x2c_global_oe_count = 0;
int x2c_local_clock_count = 0;
int x2c_local_clear_count = 0;
int x2c_local_preset_count = 0;
int x2c_local_oe_count = 0;

// Has to run between conversions. x2c_write_design_statistics zeroes only the node and function
// counts itself and just adds to the others, so their totals would carry over into the next
// design.
void x2c_tdf_reset() {
  x2c_tdf_filename.clear();
  for (int* counter : {&x2c_node_count, &x2c_function_count, &x2c_ff_pos_count, &x2c_ff_por_count, &x2c_in_ff_count,
                       &x2c_in_latch_count, &x2c_out_ff_count, &x2c_buried_ff_count, &x2c_osc_count,
                       &x2c_pullup_count, &x2c_pulldown_count, &x2c_wand_count, &x2c_tri_bus_count,
                       &x2c_global_clock_count, &x2c_global_clear_count, &x2c_global_preset_count,
                       &x2c_global_oe_count, &x2c_local_clock_count, &x2c_local_clear_count,
                       &x2c_local_preset_count, &x2c_local_oe_count}) {
    *counter = 0;
  }
  for (int& c : function_count) c = 0;
}

// The result is a row of variable_info and an index into function_count. The first matching test
// wins. A tri-state output flip-flop is looked up twice, giving 4 for its class_flags and 1 for
// its class_flags2.
int x2c_get_function_type(uint32_t class_flags) {
  if ((class_flags & X2C_T_TRISTATE) != 0) return 4;
  if ((class_flags & X2C_T_LCELL) != 0) return 3;
  if ((class_flags & X2C_T_LATCH) != 0) return 2;
  if ((class_flags & X2C_T_FLIPFLOP) != 0) return 1;
  return 0;
}

// Puts the tag on the newest primitive of the name, not necessarily on the one passed in. The tags
// are only ever added, so tagging twice is harmless. OUTFFT gets two because it is written as two
// instances. The VARIABLE section declares only tagged functions, so a function type added to the
// tables needs a case here.
void x2c_tag_function_primitives(x2c_primitive* p) {
  x2c_primitive* q = x2c_newest_of(p);
  if (q == nullptr) return;
  switch (q->type) {
    case X2C_DFF: case X2C_INFF: case X2C_OUTFF: q->flags |= X2C_F_FLIPFLOP; break;
    case X2C_DLAT: case X2C_INLAT: q->flags |= X2C_F_LATCH; break;
    case X2C_LCELL: q->flags |= X2C_F_LCELL; break;
    case X2C_OUTFFT: q->flags |= X2C_F_FLIPFLOP | X2C_F_TRISTATE; break;
    case X2C_OBUF: case X2C_OBUFT: case X2C_OBUFZ: q->flags |= X2C_F_TRISTATE; break;
    default: break;
  }
}

// --- Right-hand sides -----------------------------------------------------------------------------

int x2c_print_simple_logic_equation(std::FILE* file, x2c_primitive* p) {
  const auto& t = info(p);
  if (p->type == X2C_EQN) {
    // The expression starts after the first '='; what stands before it is not printed.
    const size_t eq = p->cold().equation.find('=');
    if (!p->has_equation || eq == std::string::npos) {
      x2c_locate(p->line);
      x2c_fatal_error(kX2cEBadEquation, p->cold().equation.c_str());
    } else {
      const char* cursor = p->cold().equation.c_str() + eq + 1;
      std::string token;
      for (int code; (code = x2c_get_eqn_token(&cursor, &token)) != 0;) {
        // Tokens other than 24 are copied through as they stand; a 24 names an input and is
        // replaced by the net on that pin.
        if (code != 24) {
          put(file, " %s ", token.c_str());
          continue;
        }
        // Inputs are numbered from the far end of the pin list. With three pins, I0 gives 3 - 0 -
        // 1 = 2 and I2 gives 0. A one-letter token takes pin 0, and a token whose second character
        // is no digit counts as number 0.
        int index = 0;
        if (token.size() > 1) {
          const int number = std::isdigit(static_cast<unsigned char>(token[1])) ? std::atoi(token.c_str() + 1) : 0;
          index = p->pin_count - number - 1;
        }
        // A number outside the pin list is reported and the loop goes on, so further bad operands
        // of the same equation are reported as well.
        if (index < 0 || index >= p->pin_count) {
          x2c_locate(p->line);
          x2c_fatal_error(kX2cEBadEquation, p->cold().equation.c_str());
          continue;
        }
        put(file, "%s", net_text(p->pins[static_cast<size_t>(index)]).c_str());
      }
    }
  } else if ((t.class_flags & X2C_T_GATE) != 0) {
    // The second operator wraps the whole expression. NAND has & and !, so inputs a and b come out
    // as !(a & b); AND has no second operator and gives a & b.
    if (t.target2 != nullptr) put(file, "%s(", t.target2);
    for (int k = 0; k < p->pin_count; ++k) {
      if (k > 0) put(file, " %s ", t.target);
      put(file, "%s", net_text(p->pins[static_cast<size_t>(k)]).c_str());
    }
    if (t.target2 != nullptr) put(file, ")");
  } else if ((t.class_flags & X2C_T_BUFFER) != 0 || p->type == X2C_MD1) {
    // A design output marker is written as a plain connection, like a buffer.
    if (p->pin_count != 1) {
      x2c_internal_error("x2ctdf.c", __LINE__, "Bad Unary operator for %s", x2c_printable_primitive_name(p));
      return 0;
    }
    put(file, "%s%s", t.target != nullptr ? t.target : "", net_text(p->pins[0]).c_str());
  } else {
    x2c_internal_error("x2ctdf.c", __LINE__, "Illegal simple logic flags: %s", x2c_printable_primitive_name(p));
    return 0;
  }
  return checked(file, 1);
}

namespace {

// The inputs of one instance: each pin position with its pins, written as
// "<instance>.<input> = <source>;".
void print_instance_inputs(std::FILE* file, const x2c_primitive* p, uint32_t class_flags, int target_pins,
                           int type, int n, int first) {
  // Position j picks both the pin slot and the input name, so pins are written in the order of
  // variable_info whatever their order in the netlist. The caller passes first = 1 when it has
  // already written input 0.
  const VariableInfo& v = variable_info[type];
  const x2c_pin_slots slots = x2c_pin_positions(p, class_flags);
  // The second bound keeps j inside the five-element inputs array.
  for (int j = first; j < target_pins && j < 5; ++j) {
    const x2c_pin_slot& s = slots[static_cast<size_t>(j)];
    // An input without a pin gets no line at all.
    if (s.first == nullptr) continue;
    char target[64];
    std::snprintf(target, sizeof target, "%s%d.%s", v.prefix, n, v.inputs[j]);
    const bool port_inverted = x2c_port_info[s.first->port].inverted != 0;
    // Two pins at one input are combined, and the port's polarity is applied to the whole. RD on
    // net a and GR on net b give D~0.CLRN = !(a # b). Each net keeps its own inversion inside the
    // parentheses, and tri-state functions join the two with & instead.
    if (s.second != nullptr) {
      put(file, "\t%-16s = %s(%s ", target, port_inverted ? "!" : "", net_text(*s.first).c_str());
      put(file, "%s %s);\n", (class_flags & X2C_T_TRISTATE) != 0 ? "&" : "#", net_text(*s.second).c_str());
    } else {
      // Pin and port inversion cancel each other. A plain RD pin on net a is written as !a, an
      // inverted one as a.
      const bool invert = (s.first->inverted != 0) != port_inverted;
      put(file, "\t%-16s = %s%s;\n", target, invert ? "!" : "",
          s.first->net != nullptr ? x2c_printable_primitive_name(s.first->net) : "");
    }
  }
}

}  // namespace

// Finishes the line that x2c_print_primitive_equation began, with the instance output as its
// right-hand side, and then writes one line for each connected input of the instance.
int x2c_print_logic_function(std::FILE* file, x2c_primitive* p) {
  const auto& t = info(p);
  const int type = x2c_get_function_type(t.class_flags);
  const VariableInfo& v = variable_info[type];
  // The number is read here and advanced only at the end, so the output and all input lines of one
  // instance share the same name.
  const int n = function_count[type];
  put(file, "%s%d.%s;\n", v.prefix, n, v.output);
  int first = 0;
  // Here two instances are written. With both counters at 0 the result is T~0.OUT, then T~0.IN =
  // D~0.Q, then the inputs of D~0, and last T~0.OE.
  if (t.target2 != nullptr && t.target_pins > 0) {
    // The register inside a tri-state output flip-flop feeds the buffer.
    const int inner = x2c_get_function_type(t.class_flags2);
    const VariableInfo& s = variable_info[inner];
    const int m = function_count[inner];
    char target[64];
    std::snprintf(target, sizeof target, "%s%d.%s", v.prefix, n, v.inputs[0]);
    put(file, "\t%-16s = %s%d.%s;\n", target, s.prefix, m, s.output);
    print_instance_inputs(file, p, t.class_flags2, t.target_pins2, inner, m, 0);
    ++function_count[inner];
    // Input 0 of the buffer is now driven by the register, so the call below must not write it
    // again.
    first = 1;
  }
  print_instance_inputs(file, p, t.class_flags, t.target_pins, type, n, first);
  ++function_count[type];
  return checked(file, 1);
}

// Turns all drivers of one net into a sum of products. With TBUF's operators & and #, a driver
// with pins a and b and another with c and d give (a & b) # (c & d). The operators come from the
// newest primitive of the name and serve the whole chain.
int x2c_print_tri_bus(std::FILE* file, x2c_primitive* p) {
  x2c_primitive* h = x2c_newest_of(p);
  const auto& t = info(h);
  const std::vector<x2c_primitive*> chain = x2c_driver_chain(h);
  for (size_t k = 0; k < chain.size(); ++k) {
    const x2c_primitive* d = chain[k];
    if (k > 0) put(file, " %s ", t.target2);
    put(file, "(");
    for (int i = 0; i < d->pin_count; ++i) {
      if (i > 0 && i < h->pin_count) put(file, " %s ", t.target);
      put(file, "%s", net_text(d->pins[static_cast<size_t>(i)]).c_str());
    }
    put(file, ")");
  }
  if (x2c_bus_has_pullup(h)) {
    // Pulled high when no driver is enabled.
    const size_t t_pin = static_cast<size_t>(x2c_port_info[X2C_P_T].pin_position);
    // Adds a product of the complemented T pins. If b and d are the plain T pins of two drivers,
    // the text ends in # (!b & !d). A T pin that is already inverted appears without the !.
    put(file, " %s (", t.target2);
    for (size_t k = 0; k < chain.size(); ++k) {
      if (k > 0) put(file, " %s ", t.target);
      const x2c_primitive* d = chain[k];
      if (t_pin >= static_cast<size_t>(d->pin_count)) continue;
      const x2c_pin& pin = d->pins[t_pin];
      put(file, "%s%s", pin.inverted == 0 ? "!" : "", pin.net != nullptr ? x2c_printable_primitive_name(pin.net) : "");
    }
    put(file, ")");
  }
  return checked(file, 1);
}

// Joins the single source of each driver on the net: two drivers reading a and b give a & b. A
// driver with any other number of pins is an internal error and ends the equation with result 0.
int x2c_print_wand(std::FILE* file, x2c_primitive* p) {
  x2c_primitive* h = x2c_newest_of(p);
  bool first = true;
  for (x2c_primitive* d : x2c_driver_chain(h)) {
    if (d->pin_count != 1) {
      x2c_internal_error("x2ctdf.c", __LINE__, "WAND primitive doesn't have 1 source: %s",
                         x2c_printable_primitive_name(d));
      return 0;
    }
    if (!first) put(file, " %s ", info(h).target);
    put(file, "%s", net_text(d->pins[0]).c_str());
    first = false;
  }
  return checked(file, 1);
}

int x2c_print_primitive_equation(std::FILE* file, x2c_primitive* p) {
  // A primitive whose first pin has no net, or that has no pins, gets neither the left-hand side
  // nor the closing semicolon. The same value guards both, so they appear together or not at all.
  const bool driven = p->pin_count > 0 && p->pins[0].net != nullptr;
  if (driven) put(file, "\t%-16s = ", x2c_printable_primitive_name(p));
  const uint32_t cls = info(p).class_flags;
  int result = 1;
  if ((cls & (X2C_T_PASS | X2C_T_LOGIC)) != 0) {
    result = x2c_print_simple_logic_equation(file, p);
  } else if ((cls & X2C_T_FUNCTION) != 0) {
    result = x2c_print_logic_function(file, p);
  } else if ((cls & X2C_T_TBUF) != 0) {
    result = x2c_print_tri_bus(file, p);
  } else if ((cls & X2C_T_WAND) != 0) {
    result = x2c_print_wand(file, p);
  }
  // Functions are excepted because x2c_print_logic_function ends its first line itself, before the
  // input lines follow.
  if ((cls & X2C_T_FUNCTION) == 0 && driven) put(file, ";\n");
  if (std::ferror(file) != 0) {
    x2c_fatal_error(kX2cFWriteFailed, x2c_tdf_filename.c_str());
    return result;
  }
  return 1;
}

// --- The walk -------------------------------------------------------------------------------------

namespace {

// Without a file the walk only tags, marks internal nodes and collapses
// buffers; with one it prints each equation after everything it reads.
struct TdfHooks final : x2c_walk_hooks {
  std::FILE* file;
  explicit TdfHooks(std::FILE* f) : file(f) {}
  void meet(x2c_primitive* q) override { x2c_tag_function_primitives(q); }
  // Stays silent on the walk without a file, so the report comes from the printing walk. The flag
  // limits it to one report per owner, however many undriven nets that owner reads.
  void undriven(x2c_primitive* owner, const char* net) override {
    if (file == nullptr || (owner->flags & X2C_F_UNDRIVEN_REPORTED) != 0) return;
    x2c_report_undriven(owner, net, false);
    owner->flags |= X2C_F_UNDRIVEN_REPORTED;
  }
  int open(x2c_primitive*) override { return 1; }
  // Printing happens on close, when the walk has finished with the primitive's sources.
  int close(x2c_primitive* q) override { return file != nullptr ? x2c_print_primitive_equation(file, q) : 1; }
};

}  // namespace

int x2c_trace_outputs_and_bidirs(std::FILE* file) {
  // The driver walks once to tag and, if the text file is wanted, a second time to print. Marks
  // left by the first walk, or by the statistics, would make the second skip primitives.
  x2c_clear_all_flags(X2C_F_VISITED | X2C_F_UNDRIVEN_REPORTED);
  TdfHooks hooks(file);
  // The walk's events are kept for the netlist writer's walk.
  x2c_walk_log_begin();
  // The walks set no pin flags, so the design's output and bidirectional
  // pins can be gathered before the loop.
  for (x2c_primitive* p : x2c_flagged_in_table_order(X2C_F_OUTPUT_PIN | X2C_F_BIDIR_PIN)) {
    // An output that also feeds an earlier output has been dealt with in that output's walk.
    if ((p->flags & X2C_F_VISITED) != 0) continue;
    x2c_tag_function_primitives(p);
    if (x2c_walk_pins(hooks, p) == 0) {
      x2c_walk_log_end(false);
      return 0;
    }
    if (file != nullptr) {
      // Comes after x2c_walk_pins, so the equations an output depends on stand before its own.
      x2c_print_primitive_equation(file, p);
      put(file, "\n");
    }
  }
  x2c_walk_log_end(true);
  return file != nullptr ? checked(file, 1) : 1;
}

// --- Sections -------------------------------------------------------------------------------------

void x2c_write_design_statistics(std::FILE* file) {
  x2c_node_count = x2c_function_count = 0;
  x2c_clear_all_flags(X2C_F_VISITED);
  x2c_flags_may_be_set(X2C_F_VISITED);
  const int tbuf = X2C_TBUF;
  const std::pair<int, int*> kinds[] = {
      {X2C_DFF, &x2c_buried_ff_count},      {X2C_INFF, &x2c_in_ff_count},      {X2C_INLAT, &x2c_in_latch_count},
      {X2C_OSC, &x2c_osc_count},            {X2C_OUTFF, &x2c_out_ff_count},    {X2C_OUTFFT, &x2c_out_ff_count},
      {X2C_PULLDOWN, &x2c_pulldown_count},  {X2C_PULLUP, &x2c_pullup_count},   {X2C_RAM, &x2c_ram_block_count},
      {X2C_ROM, &x2c_ram_block_count},      {X2C_WAND, &x2c_wand_count},
  };
  for (x2c_primitive* p = x2c_first_primitive(); p != nullptr && std::ferror(file) == 0; p = x2c_next_primitive(p)) {
    if ((p->flags & X2C_F_VISITED) == 0) {
      p->flags |= X2C_F_VISITED;
      if ((p->flags & X2C_F_INIT_S) != 0) ++x2c_ff_pos_count;
      if ((p->flags & X2C_F_INIT_R) != 0) ++x2c_ff_por_count;
      // The control pins of tri-state buffers are left out of the global and local counts; their
      // buses are counted further down.
      if (p->type != tbuf) {
        for (int k = 0; k < p->pin_count; ++k) {
          const x2c_pin& pin = p->pins[static_cast<size_t>(k)];
          // A net is counted once, under the first control port found reading it. Ten flip-flops
          // clocked by one input pin add 1 to the global clocks, not 10.
          if (pin.net == nullptr || (pin.net->flags & X2C_F_CONTROL_COUNTED) != 0) continue;
          // Global here means that the net is a design input pin; any other source makes the
          // signal local.
          const bool global = (pin.net->flags & X2C_F_INPUT_PIN) != 0;
          int* counter = nullptr;
          switch (pin.port) {
            case X2C_P_C: counter = global ? &x2c_global_clock_count : &x2c_local_clock_count; break;
            case X2C_P_T: counter = global ? &x2c_global_oe_count : &x2c_local_oe_count; break;
            case X2C_P_RD: case X2C_P_GR: counter = global ? &x2c_global_clear_count : &x2c_local_clear_count; break;
            case X2C_P_SD: case X2C_P_GS: counter = global ? &x2c_global_preset_count : &x2c_local_preset_count; break;
            default: break;
          }
          if (counter == nullptr) continue;
          ++*counter;
          pin.net->flags |= X2C_F_CONTROL_COUNTED;
        }
      }
      for (const auto& [type, counter] : kinds) {
        if (p->type == type) ++*counter;
      }
      // A bus counts as one bit however many buffers drive it. With three buffers on a net, the
      // first adds 1 and marks the two linked after it as visited.
      if (p->type == tbuf) {
        ++x2c_tri_bus_count;
        for (x2c_primitive* d = p->same_name_next; d != nullptr; d = d->same_name_next) d->flags |= X2C_F_VISITED;
      }
    }
    // Stands outside the visited test, so a function is counted even if its primitive was already
    // marked.
    if ((info(p).class_flags & X2C_T_FUNCTION) != 0) ++x2c_function_count;
    if ((p->flags & (X2C_F_OUTPUT_PIN | X2C_F_INPUT_PIN | X2C_F_BIDIR_PIN | X2C_F_NODE)) != 0) {
      if ((p->flags & X2C_F_NODE) != 0) ++x2c_node_count;
      if ((p->flags & X2C_F_PIN_BUS) != 0) ++x2c_tri_bus_count;
    }
  }
  const std::pair<const char*, int> lines[] = {
      {"Input Pins", static_cast<int>(x2c_input_pins.size())},
      {"Output Pins", static_cast<int>(x2c_output_pins.size())},
      {"Bidir Pins", static_cast<int>(x2c_bidir_pins.size())},
      {"Input FFs", x2c_in_ff_count},
      {"Input Latches", x2c_in_latch_count},
      {"Output FFs", x2c_out_ff_count},
      {"Buried FFs", x2c_buried_ff_count},
      {"Global Clocks", x2c_global_clock_count},
      {"Global Clears", x2c_global_clear_count},
      {"Global Presets", x2c_global_preset_count},
      {"Global OEs", x2c_global_oe_count},
      {"Local Clocks", x2c_local_clock_count},
      {"Local Clears", x2c_local_clear_count},
      {"Local Presets", x2c_local_preset_count},
      {"Local OEs", x2c_local_oe_count},
      {"Tri-state Bus Bits", x2c_tri_bus_count},
      {"Wide Decoder Bits", x2c_wand_count},
      {"Explicit Power-On Presets", x2c_ff_pos_count},
      {"Explicit Power-On Clears", x2c_ff_por_count},
      {"RAM/ROM Blocks", x2c_ram_block_count},
      {"Pullups", x2c_pullup_count},
      {"Pulldowns", x2c_pulldown_count},
      {"Oscillators", x2c_osc_count},
  };
  for (const auto& [label, count] : lines) put(file, "\t\t%26s : %d\n", label, count);
}

// Depends on the tri-state bus count from the statistics, and writes nothing but the stream check
// when there are no such buses or when tri-state buffers are emulated. Each flagged primitive
// opens a group as INPUT, and those linked through bus_next follow as OUTPUT.
int x2c_write_connected_pins(std::FILE* file, const char* design_name) {
  if (x2c_tri_bus_count > 0 && x2c_emulate_tbuf == 0) {
    put(file, "DESIGN IS '%s'\nBEGIN\n\n", design_name);
    for (x2c_primitive* p = x2c_first_primitive(); p != nullptr && std::ferror(file) == 0;
         p = x2c_next_primitive(p)) {
      if ((p->flags & X2C_F_PIN_BUS) == 0) continue;
      put(file, "\tCONNECTED_PINS\n\tBEGIN\n");
      put(file, "\t\t%-16s : INPUT;\n", x2c_printable_primitive_name(p));
      for (x2c_primitive* m = p->cold().bus_next; m != nullptr; m = m->cold().bus_next) {
        put(file, "\t\t%-16s : OUTPUT;\n", x2c_printable_primitive_name(m));
      }
      put(file, "\tEND;\n\n");
    }
    put(file, "END;\n\n");
  }
  return checked(file, 1);
}

int x2c_write_tdf_subdesign_section(std::FILE* file) {
  char date[16], time_text[16];
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  std::strftime(date, sizeof date, "%m/%d/%y", &parts);
  std::strftime(time_text, sizeof time_text, "%H:%M:%S", &parts);
  // The subdesign is named after the file without directory or extension: /work/top.tdx gives top.
  // When there is no slash, npos + 1 wraps to 0 and the whole name is kept.
  std::string design = x2c_tdf_filename.substr(x2c_tdf_filename.find_last_of('/') + 1);
  design = design.substr(0, design.find_last_of('.'));

  put(file, "TITLE \"%s\";\n\n", x2c_make_header().c_str());
  const char* full = ge_get_cfg("FULL_VERSION");
  const bool candidate = full != nullptr && strcasecmp(full, "on") == 0;
  // The doubled percent sign prints as one. It opens a comment block that holds the version and
  // the statistics and is closed after them.
  put(file, "%%\n\tQuellis %s\n\tCompiled: %s %s\n\n", candidate ? kCandidateVersion : kReleaseVersion, date,
      time_text);
  put(file, "\tXNF Design Statistics:\n\n");
  // Must come before x2c_write_connected_pins, which reads the bus count.
  x2c_write_design_statistics(file);
  put(file, "\n%%\n\n");
  if (x2c_write_connected_pins(file, design.c_str()) == 0) return 0;

  put(file, "SUBDESIGN '%s'\n(\n", design.c_str());
  for (const x2c_primitive* p : x2c_input_pins) {
    if (std::ferror(file) != 0) break;
    put(file, "\t%-16s : INPUT ;\n", x2c_printable_primitive_name(const_cast<x2c_primitive*>(p)));
  }
  // Bidirectional pins come first, then outputs. An empty list is skipped together with its blank
  // line.
  for (auto [list, kind] : {std::pair{&x2c_bidir_pins, "BIDIR"}, std::pair{&x2c_output_pins, "OUTPUT"}}) {
    if (list->empty()) continue;
    put(file, "\n");
    for (x2c_primitive* p : *list) {
      if (std::ferror(file) != 0) break;
      put(file, "\t%-16s : %s ;\n", x2c_printable_primitive_name(p), kind);
    }
  }
  put(file, ")\n");
  return checked(file, 1);
}

int x2c_write_tdf_variable_section(std::FILE* file) {
  for (int& c : function_count) c = 0;
  if (x2c_node_count != 0 || x2c_function_count != 0) {
    put(file, "\nVARIABLE\n\n");
    // Each call takes the next number of its type, so the first two flip-flops become D~0 and D~1.
    // With translated node names, the original name is added as a comment.
    auto declare = [&](x2c_primitive* p, uint32_t class_flags) {
      const int t = x2c_get_function_type(class_flags);
      char instance[64];
      std::snprintf(instance, sizeof instance, "\t%s%d", variable_info[t].prefix, function_count[t]++);
      put(file, "%-16s  : %s ;", instance, variable_info[t].primitive);
      if (x2c_translate_nodenames) put(file, " %% %s %%", p->name.c_str());
      put(file, "\n");
    };
    const uint32_t tags = X2C_F_FLIPFLOP | X2C_F_TRISTATE | X2C_F_LATCH | X2C_F_LCELL;
    for (x2c_primitive* p = x2c_first_primitive(); p != nullptr && std::ferror(file) == 0;
         p = x2c_next_primitive(p)) {
      if ((p->flags & X2C_F_NODE) != 0) {
        put(file, "\t%-16s : NODE ;", x2c_printable_primitive_name(p));
        if (x2c_translate_nodenames) put(file, " %% %s %%", p->name.c_str());
        put(file, "\n");
      }
      const auto& t = info(p);
      // The tag shows that the driver's first walk reached the primitive. Untagged functions are
      // not declared, in line with the logic section, which prints only what its own walk reaches.
      if ((t.class_flags & X2C_T_FUNCTION) != 0 && (p->flags & tags) != 0) declare(p, t.class_flags);
      // A tri-state output flip-flop declares its register as well.
      if ((t.class_flags2 & X2C_T_FUNCTION) != 0 && (p->flags & tags) != 0) {
        declare(p, t.class_flags2);
      }
    }
  }
  // Restarts the numbering so that the logic section uses the same range of instance names as was
  // just declared, beginning again at 0.
  for (int& c : function_count) c = 0;
  return checked(file, 1);
}

// Walks the design again, this time with a file, so that the equations are printed between BEGIN
// and END.
int x2c_write_tdf_logic_section(std::FILE* file) {
  put(file, "\nBEGIN\n\n");
  if (x2c_trace_outputs_and_bidirs(file) == 0) return 0;
  put(file, "\nEND;\n");
  return checked(file, 1);
}

int x2c_write_tdf(const char* xnf_path) {
  // Puts the export next to the source: designs/top.xnf becomes designs/top.tdx. A null path is
  // treated as empty.
  x2c_tdf_filename =
      x2c_without_extension(std::string(xnf_path != nullptr ? xnf_path : "").substr(0, kTextLimit).c_str()) + ".tdx";
  // The export appears whole or not at all: a failed one leaves the old file.
  int result = 0;
  // Set as soon as the callback runs. It separates a file that could not be opened from one that
  // failed later, which decides the message below.
  bool filled = false;
  const int failed = ge_write_file_whole(x2c_tdf_filename, "w", [&](std::FILE* file) {
    filled = true;
    // The order matters: the subdesign section gathers the counts that the VARIABLE section tests,
    // and instances are declared before the logic uses them. The first part to return 0 stops the
    // rest and makes the callback report failure.
    result = x2c_write_tdf_subdesign_section(file);
    if (result != 0) result = x2c_write_tdf_variable_section(file);
    if (result != 0) result = x2c_write_tdf_logic_section(file);
    return result != 0;
  });
  if (failed != 0 && result != 0) {
    // The sections were written but the file could not be made or kept.
    x2c_fatal_error(filled ? kX2cFWriteFailed : kX2cFOpenFailed, x2c_tdf_filename.c_str());
    result = 0;
  } else if (failed != 0 && !filled) {
    x2c_fatal_error(kX2cFOpenFailed, x2c_tdf_filename.c_str());
  }
  // Nonzero only when the sections succeeded and the file was kept. A section that failed inside
  // the callback gets no further message here.
  return failed == 0 ? result : 0;
}
