// One cell of the network listing: the comment lines that name it, the
// line that defines its output as a primitive (INPUT, DFF, DFFE, TFF, TFFE,
// LCELL, CARRY, LATCH, MEMORY_SEGMENT, TRI, OPNDRN or a plain assignment),
// and the equations of its inputs; and the table of shareable expanders
// duplicated in several LABs that ends a report's listing.  The floorplan
// editor reads a report's blocks back: "\n-- Node name is" opens a node,
// the equation-name line follows it, and no empty line falls inside one.

#include <strings.h>

#include <string>
#include <vector>

#include "fitter/fit_report.h"
#include "genlib/ge_devname.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"

namespace {

// Turns one cell into listing text, driven by Fit_Print_Resource. It sets the current cell, prints
// the node comment, then picks an input line, an I/O register or one of the header printers. The
// headers hand back the register name in reg_name, and print_body uses it to write the defining
// line before the equations that line refers to. Names and equations depend on the shared
// fit_current_rdf and fit_current_eqn, so these are set before a name is formed. The duplicate
// table runs separately, after the cells are listed, on the numbers left in the product terms.
constexpr const char* kEmptyRegisterName = "rdf_mcell_node[0] != '\\0'";

const db_rdf* R(std::int32_t rdf) { return fit_rpt_rdf(rdf); }
std::uint32_t bits_of(std::int32_t rdf) { return R(rdf)->rdf_bits; }
bool ioc_listed_as_input() { return fit_mask_any(0x42000000); }
// This mask contains both bits of the mask in ioc_listed_as_input, plus two more.
bool ioc_has_preset() { return fit_mask_any(0x47000000); }
bool has_slot(int slot) { return (fit_sec_sig(slot, 4) & 1) != 0; }
bool toggle_possible() { return (fit_sec_sig(1, 5) & 0x18) != 0; }
bool inverts(std::int32_t rdf, int slot) { return ge_force_invert(&fit_ddf, static_cast<int>(bits_of(rdf)), slot) != 0; }
// The result can be negative, which means the complement of the source; callers negate it or take
// DB_ABS as needed.
std::int32_t trivial(std::int32_t rdf, int slot) { return Fit_Trivial_Source(R(rdf)->input_eqs[slot]); }
// Ground is not covered here, so callers for which it matters compare with DB_GND_ID themselves.
bool is_const_or_none(std::int32_t id) { return id == 0 || id == DB_VCC_ID; }
bool is_cascaded(std::int32_t rdf) { return fit_rdf_mode(rdf, DB_RDF_CASCADE) || fit_cascade_present(rdf); }
void set_node_mark(std::int32_t rdf) { db_ptr(rdf)->flags |= FIT_NODE_MARK; }

// The printed name of a reference.
std::string name_of(std::int32_t id) {
  char n[FIT_NAME_SIZE];
  // The return type copies the text into a string before the local buffer goes away.
  return Fit_Print_ID_Name(n, id);
}
std::string reg_name_of(std::int32_t rdf) {
  char n[FIT_NAME_SIZE];
  return fit_sprint_reg_id_of_rdf(n, rdf);
}
std::string long_name_of(std::int32_t rdf, int flatten) {
  char n[FIT_NAME_SIZE];
  return fit_get_long_name_rdf(n, rdf, flatten);
}
std::string inverted(std::string name) {
  char n[FIT_NAME_SIZE];
  // fit_invert_name takes a character buffer, so the name is copied into one of full name size
  // first.
  std::snprintf(n, sizeof n, "%s", name.c_str());
  return fit_invert_name(n);
}
void print_global_or_plain(bool global, const std::string& name) {
  if (global)
    fit_rpt("GLOBAL(%s)", name.c_str());
  else
    fit_rpt("%s", name.c_str());
}
// The equation of a slot, its trivial source resolved.
void print_slot_equation(std::int32_t rdf, int slot, int resolve) {
  // Set before printing because names formed on the way depend on the current slot.
  fit_current_eqn = slot;
  Fit_Print_Equation(R(rdf)->input_eqs[slot], resolve);
}

// The source location text of a primitive: from file "x.tdf" line n, column m.
std::string source_location(std::int32_t primitive) {
  if (primitive == 0 || !db_is_valid_record(primitive)) return "";
  const std::int32_t net = db_get_net_desc(primitive);
  std::int32_t line = 0;
  std::int16_t col = 0;
  db_get_name_and_netid_l_c(primitive, nullptr, &line, &col);
  // Without a netlist or a positive line number there is nothing to point at, and the caller
  // prints an empty location.
  if (net == 0 || line <= 0) return "";
  char dir[1025], base[1025], ext[1025];
  const db_net_desc* desc = db_rec<db_net_desc>(net);
  ge_splitpath(desc->net_name, nullptr, dir, base, ext);
  // The netlist names its design without an extension: the design's source
  // type gives it.
  if (ext[0] == '\0' && ge_net_src_str(desc->net_source)[0] != '\0')
    std::snprintf(ext, sizeof ext, ".%s", ge_net_src_str(desc->net_source));
  std::string text = std::string("from file \"") + base + ext + "\" line " + std::to_string(line);
  if (col > 0) text += ", column " + std::to_string(col);
  return text;
}

// The first matching bit wins, so a mask with both the memory bit and 8 is "memory". A null result
// tells the caller to print no comment at all, while an empty string still prints one with a blank
// type.
const char* node_type_text(std::int32_t mask, int reg_mode) {
  if (mask & 1) return reg_mode ? "input" : nullptr;
  if (mask & 0x8000000) return "memory";
  if (mask & 2) return "output";
  if (mask & 4) return "bidir";
  if (mask & 8) return "buried";
  return "";
}

// The primitive keyword of a listed macrocell or memory cell.
std::string primitive_keyword(std::int32_t rdf) {
  const std::uint32_t b = bits_of(rdf);
  if (fit_rdf_mode(rdf, DB_RDF_CARRY)) return "CARRY";
  if (b & RDFCOM) return "LCELL";
  if (b & RDFURAM) return "MEMORY_SEGMENT";
  if (R(rdf)->resource == DBRT_LATCH) return "LATCH";
  // The toggle flag alone is not enough: the device must offer toggling too, otherwise the cell is
  // listed as a DFF. Slot 5, where available, adds the "E".
  std::string k = ((b & RDFTFF) && toggle_possible()) ? "TFF" : "DFF";
  if (has_slot(5)) k += "E";
  return k;
}

// The synchronous load, data and clear folded into the data argument.
void print_synchronous_functions(std::int32_t rdf) {
  // Continues an argument whose data name is already printed. With data D, load L, synchronous
  // data S and clear C the full text is "(D & L # S & L') & C", where L' is the complement of L.
  // The terms shrink for constants: S at VCC leaves "(D & L # L')", S at GND leaves "(D & L)".
  const std::int32_t sl = trivial(rdf, 9), sd = trivial(rdf, 6), sc = trivial(rdf, 8);
  if (!is_const_or_none(sl)) {
    fit_rpt(" & %s", name_of(sl).c_str());
    if (sl == DB_GND_ID) {
      if (sd != DB_GND_ID) fit_rpt(" # %s", name_of(sd).c_str());
    } else if (sd == DB_VCC_ID) {
      fit_rpt(" # %s", name_of(-sl).c_str());
    } else if (sd != DB_GND_ID) {
      fit_rpt(" # %s & %s", name_of(sd).c_str(), name_of(-sl).c_str());
    }
    // Closes the parenthesis that print_logic_arguments opened before the data name; both sides
    // test the load in the same way and must keep doing so.
    fit_rpt(")");
  }
  if (!is_const_or_none(sc)) fit_rpt(" & %s", name_of(sc).c_str());
}

// The arguments of a logic cell's primitive: slots 0 to 5.  D receives the
// cascade data name of slot 0.
void print_logic_arguments(std::int32_t rdf, bool toggle, std::string* D) {
  bool first = true;
  const std::int32_t sl = trivial(rdf, 9);
  for (int q = 0; q <= 5; ++q) {
    const std::int32_t s = trivial(rdf, q);
    // Slot 1 is dropped for toggle registers, and slots 1 and 5 count only when the device has
    // them.
    if (s == 0 || (q == 1 && toggle) || ((q == 1 || q == 5) && !has_slot(q))) continue;
    // The slot is named as its equation is later printed: a carry cell's
    // first equation gets one number for both.
    fit_current_eqn = q;
    if (q == 0 && !is_const_or_none(sl)) fit_rpt("(");
    // Slot 1 is no argument of its own but the second operand of the data argument, so slots 0 to
    // 3 come out as "d $ x, clk, clr".
    if (!first) fit_rpt("%s", q == 1 ? " $ " : ", ");
    first = false;
    // The data inversion flag is applied to slot 0 only when slot 1 is not in use as a second
    // operand. An inversion asked for by both tests is still applied once.
    const bool negate = inverts(rdf, q) || (q == 0 && (bits_of(rdf) & RDFINVDATA) && (!has_slot(1) || toggle));
    const std::int32_t ref = negate ? -s : s;
    // Clear and preset have their own printer because an asynchronous load can take their place.
    if (q == 3 || q == 4) {
      fit_print_clr_pre_resource(rdf, q);
    } else if (q == 2) {
      print_global_or_plain((bits_of(rdf) & RDFSYN) != 0, name_of(ref));
    } else if (q == 0 && is_cascaded(rdf)) {
      *D = name_of(DB_ABS(R(rdf)->input_eqs[0]));
      // The argument is the data name with "C" appended; print_cascade_lines later uses the same D
      // to define the cascade equation.
      fit_rpt("%sC", D->c_str());
    } else {
      fit_rpt("%s", name_of(ref).c_str());
    }
    if (q == 0) print_synchronous_functions(rdf);
  }
}

// Only a cell in a cascade chain names its cascade equation: forming the
// name numbers the equation, and a number given to a name never printed
// would declare a node the text design output never defines.
void print_cascade_lines(std::int32_t rdf, const std::string& D) {
  if (!is_cascaded(rdf)) return;
  char own[FIT_NAME_SIZE];
  fit_get_cascade_equation_name(own, rdf);
  // A cell with a lender ANDs its own data with the lender's cascade output. The other branch is a
  // cell that has the cascade mode but takes nothing in, so its equation is just its data.
  if (fit_cascade_present(rdf)) {
    char lender[FIT_NAME_SIZE];
    fit_get_cascade_equation_name(lender, R(rdf)->lender);
    fit_rpt("%-8s = %s & %s(%s);\n", own, D.c_str(), "CASCADE", lender);
  } else if (fit_rdf_mode(rdf, DB_RDF_CASCADE)) {
    fit_rpt("%-8s = %s;\n", own, D.c_str());
  }
}

// Returns null when the cell has no valid memory record, and the callers test for that.
const db_rdf_ram* ram_record(std::int32_t rdf) {
  const std::int32_t id = R(rdf)->ram_rdf;
  return fit_is_record(id, DBRT_RDF_RAM) ? db_rec<db_rdf_ram>(id) : nullptr;
}

bool source_cell_has(std::int32_t s, std::uint32_t bit) { return fit_is_rdf(s) && (bits_of(s) & bit) != 0; }

void print_ram_arguments(const db_rdf_ram* ram) {
  bool first = true;
  for (int q = 0; q <= 16; ++q) {
    if (q == 5) continue;
    // Slots run from 0 to 16 without 5. Empty ones print nothing, not even a comma, so the
    // separator depends on what was printed and not on q.
    const std::int32_t s = Fit_Trivial_Source(ram->source_eqs[q]);
    if (s == 0) continue;
    if (!first) fit_rpt(",");
    first = false;
    // Slots 1 and 2 are the clocks and slot 3 the write enable, as labelled in
    // print_ram_port_lines. They are global only when the source is itself a cell with the
    // matching flag.
    const bool global = ((q == 1 || q == 2) && source_cell_has(s, RDFCLK)) || (q == 3 && source_cell_has(s, RDFGLWE_CELL));
    print_global_or_plain(global, name_of(s));
  }
}

// Text design form of a memory cell: one assignment per port, with the port's equation directly
// after it, in place of a MEMORY_SEGMENT line.
void print_ram_port_lines(const std::string& reg, const db_rdf_ram* ram) {
  const std::uint32_t m = ram->ram_bits;
  const bool writable = (m & 0x2) == 0;
  for (int q = 0; q <= 16; ++q) {
    if (q == 5) continue;
    // Data and write enable need a writable memory, and either clock needs its own mode bits. The
    // remaining slots are printed whenever they have a source.
    const bool wanted = q == 0 || q == 3 ? writable : q == 1 ? (m & 0x70) != 0 : q == 2 ? (m & 0x80) != 0 : true;
    const std::int32_t s = Fit_Trivial_Source(ram->source_eqs[q]);
    if (!wanted || s == 0) continue;
    fit_current_eqn = q;
    const std::string n = name_of(s);
    switch (q) {
      case 0: fit_rpt("%8s.d     = %s;\n", reg.c_str(), n.c_str()); break;
      case 1: fit_rpt("%8s.clki  = %s;\n", reg.c_str(), n.c_str()); break;
      case 2: fit_rpt("%8s.clko  = %s;\n", reg.c_str(), n.c_str()); break;
      case 3: fit_rpt("%8s.we    = %s;\n", reg.c_str(), n.c_str()); break;
      case 4: fit_rpt("%8s.be    = %s;\n", reg.c_str(), n.c_str()); break;
      // Address slots start at 6, so slot 6 is a[0] and slot 16 is a[10].
      default: fit_rpt("%8s.a[%d] = %s;\n", reg.c_str(), q - 6, n.c_str()); break;
    }
    Fit_Print_Equation(ram->source_eqs[q], 1);
  }
}

// The defining line of a macrocell or memory cell and its equations.
void print_body(std::int32_t rdf, std::string R_name) {
  // The name is the left side of the defining line, so an empty one is reported as an internal
  // error and nothing is printed.
  if (R_name.empty()) {
    fit_internal(FIT_I_ASSERT, kEmptyRegisterName, __LINE__, fit_source_name(__FILE__));
    return;
  }
  const fit_cell* c = fit_cell_of_rdf(rdf);
  const bool no_fanout = c == nullptr || c->olist_count == 0;
  // The prefix turns the defining line into a comment when the name is already that of an
  // equation, or when a cascaded cell drives nothing.
  const char* prefix = fit_is_equation(R_name.c_str()) || (is_cascaded(rdf) && no_fanout) ? "-- " : "";
  const std::uint32_t b = bits_of(rdf);
  // For an inverted cell named N this prints "!N = M;", with M the inverted name, and goes on with
  // M. It must precede the defining line, which then defines M. An output whose long name equals
  // its register's uses the long name on the left side instead.
  if (b & RDFWLINV) {
    fit_rpt("%s", prefix);
    if ((b & RDFOUT) && fit_long_name_same_as_reg(rdf)) {
      fit_rpt("%-8s = ", long_name_of(rdf, fit_write_tdo).c_str());
      R_name = reg_name_of(rdf);
    } else {
      fit_rpt("!%-7s = ", R_name.c_str());
    }
    R_name = inverted(R_name);
    fit_rpt("%s;\n", R_name.c_str());
  }
  fit_rpt("%s%-8s = ", prefix, R_name.c_str());
  set_node_mark(rdf);
  const std::string keyword = primitive_keyword(rdf);
  fit_rpt("%s(", keyword.c_str());
  std::string D;
  const db_rdf_ram* ram = ram_record(rdf);
  if (b & RDFURAM) {
    if (ram != nullptr) print_ram_arguments(ram);
  } else {
    // Matching the start of the keyword catches both TFF and TFFE.
    print_logic_arguments(rdf, keyword.rfind("TFF", 0) == 0, &D);
  }
  fit_rpt(");\n");
  if (b & RDFURAM) {
    // A memory cell's equations hang on its memory record, not on input_eqs, so this branch prints
    // them and leaves before the logic cell steps.
    for (int q = 0; ram != nullptr && q <= 16; ++q) {
      fit_current_eqn = q;
      Fit_Print_Equation(ram->source_eqs[q], 1);
    }
    return;
  }
  // Must follow print_logic_arguments, which fills in D.
  print_cascade_lines(rdf, D);
  // Slot 0 of a cascaded cell is printed unresolved, because D was named from the unresolved
  // equation and would otherwise be left without a definition.
  for (int q = 0; q < DB_MAXIMUM_RESOURCE_EQS; ++q)
    if (R(rdf)->input_eqs[q] != 0) print_slot_equation(rdf, q, !(q == 0 && is_cascaded(rdf)));
}

// A register in an I/O element.
void print_io_register(std::int32_t rdf, const std::string& L) {
  std::string Rn = reg_name_of(rdf);
  fit_print_rdf_type_comment(rdf, 1);
  if (!fit_write_tdo) fit_rpt("%-8s : INPUT;\n", L.c_str());
  set_node_mark(rdf);
  if (bits_of(rdf) & RDFWLINV) {
    fit_rpt("!%-7s = ", Rn.c_str());
    Rn = inverted(Rn);
    fit_rpt("%s;\n", Rn.c_str());
  }
  // The DFFE form takes preset and enable from slots 4 and 5; the DFF form ends in a constant VCC
  // for the preset, as in "q = DFF(d, clk, clr, VCC);".
  fit_rpt(ioc_has_preset() ? "%-8s = DFFE(%s, " : "%-8s = DFF(%s, ", Rn.c_str(), L.c_str());
  print_global_or_plain((bits_of(rdf) & RDFSYN) != 0, name_of(trivial(rdf, 2)));
  fit_rpt(", ");
  fit_print_clr_pre_resource(rdf, 3);
  fit_rpt(", ");
  if (!ioc_has_preset()) {
    fit_rpt("VCC);\n");
    return;
  }
  fit_print_clr_pre_resource(rdf, 4);
  fit_rpt(", %s);\n", name_of(trivial(rdf, 5)).c_str());
  for (int q : {0, 2, 3, 4, 5}) print_slot_equation(rdf, q, 1);
}

}  // namespace

void Fit_Print_Resource(std::int32_t rdf) {
  // Fit_Print_Logic consults this cell to decide whether an equation is a carry equation, so it is
  // set before any printing.
  fit_current_rdf = rdf;
  fit_carry_eqn_num = 0;
  const std::uint32_t b = bits_of(rdf);
  if (fit_rdf_more(rdf, DB_RDF_EXP) || fit_rdf_mode(rdf, DB_RDF_IS_EMPTY)) return;
  if (!(b & (RDFPERIPH | RDFURAM | RDFMC | RDFINP | RDFOUT))) return;
  // Opens the node, so it comes before the lines that belong to it.
  fit_print_rdf_type_comment(rdf, 0);
  const std::string L = long_name_of(rdf, fit_write_tdo);
  char reg_name[FIT_NAME_SIZE] = "";
  if ((b & RDFINP) && !(b & RDFPERIPH)) {
    // A cell with a dualio_id gets no INPUT line.
    if (R(rdf)->dualio_id == 0) fit_rpt("%-8s : INPUT;\n", L.c_str());
  } else if ((b & RDFPERIPH) && ((b & RDFINP) || ioc_listed_as_input())) {
    print_io_register(rdf, L);
    // A cell that is also a macrocell or memory may go on to print_body, which rejects an empty
    // name.
    std::snprintf(reg_name, sizeof reg_name, "%s", reg_name_of(rdf).c_str());
  } else {
    // Cells linked in a lending chain get the detailed comment, provided the device has
    // allocators. An unlinked cell gets the general one when it needs more product terms than a
    // macrocell has.
    if (R(rdf)->borrower != 0 || R(rdf)->lender != 0) {
      if (fit_hdr().PTAllocNum > 0) fit_prnt_borrow_lend_cmmnt(rdf);
    } else if (R(rdf)->pterms_required > fit_hdr().PTPerMC) {
      fit_prnt_general_borrow_cmmnt(rdf);
    }
    // The order matters: a macrocell that drives a pin takes the output header, which also writes
    // the pin's line. Whichever header runs fills in reg_name for print_body.
    if (b & (RDFPERIPH | RDFOUT))
      fit_print_output_rsrc_header(rdf, reg_name);
    else if (b & RDFMC)
      fit_print_mcell_rsrc_header(rdf, reg_name);
    else if (b & RDFURAM)
      fit_print_uram_rsrc_header(rdf, reg_name);
  }
  // Cells without a macrocell or memory are complete here, as are peripheral cells already written
  // as input registers.
  if (!(b & (RDFMC | RDFURAM)) || ((b & RDFPERIPH) && ioc_listed_as_input())) return;
  if ((b & RDFURAM) && fit_write_tdo) {
    if (const db_rdf_ram* ram = ram_record(rdf); ram != nullptr) print_ram_port_lines(reg_name, ram);
    set_node_mark(rdf);
    return;
  }
  print_body(rdf, reg_name);
}

// N is the node's path, G the path of its register and E the equation name. With reg_mode set, a
// peripheral cell that has a register is described by that register and called buried; otherwise
// the pin or cell itself is described.
void fit_print_rdf_type_comment(std::int32_t rdf, int reg_mode) {
  const db_rdf* r = R(rdf);
  const std::uint32_t b = r->rdf_bits;
  char N[FIT_NAME_SIZE] = "", G[FIT_NAME_SIZE] = "", E[FIT_NAME_SIZE] = "";
  const char* type = nullptr;
  std::string location;
  if (reg_mode && (b & RDFPERIPH) && r->reg_id != 0) {
    db_get_rdf_hpath(N, rdf, 6);
    db_get_rdf_hpath(G, rdf, 3);
    fit_sprint_reg_id_of_rdf(E, rdf);
    type = "buried";
    location = source_location(r->reg_id);
  } else {
    // Inputs get no comment on this path, even when reg_mode is set.
    if (b & RDFINP) return;
    fit_get_long_hpath_name(N, rdf);
    if (r->reg_id != 0)
      db_get_rdf_hpath(G, rdf, 3);
    else
      std::snprintf(G, sizeof G, "%s", N);
    // A path starting with ':' or '|' is hierarchical and is replaced by the register's printed
    // name; a plain name serves as the equation name unchanged.
    if (r->reg_id != 0 && (N[0] == ':' || N[0] == '|'))
      fit_sprint_reg_id_of_rdf(E, rdf);
    else
      std::snprintf(E, sizeof E, "%s", N);
    location = source_location((b & (RDFPERIPH | RDFURAM)) ? r->reg_id : r->pin_id);
    type = node_type_text(db_nam_get_node_type_mask(rdf), reg_mode);
    if (type == nullptr) return;
  }
  if (std::strcmp(N, G) == 0)
    fit_rpt("\n-- Node name is '%s' %s\n", N, location.c_str());
  else
    fit_rpt("\n-- Node name is '%s' = '%s' %s\n", N, G, location.c_str());
  if (fit_write_tdo) return;
  char P[FIT_NAME_SIZE];
  fit_sprintf_placement_of_rdf(P, rdf);
  // The placement text is used from its second character on. An 'N' there, or a hierarchical
  // register path, leaves the location out.
  if (G[0] == ':' || G[0] == '|' || P[1] == 'N')
    fit_rpt("-- Equation name is '%s', type is %s \n", E, type);
  else
    fit_rpt("-- Equation name is '%s', location is %s, type is %s.\n", E, P + 1, type);
}

// Prints the clear (slot 3) or preset (slot 4) argument. The slot's own signal wins; without one,
// the asynchronous load in slot 7 and its data in slot 6 are turned into an equivalent signal.
void fit_print_clr_pre_resource(std::int32_t rdf, int slot) {
  const std::int32_t c = trivial(rdf, slot), a = trivial(rdf, 7);
  std::int32_t d = trivial(rdf, 6);
  // Loading a 0 acts as a clear and loading a 1 as a preset, so the clear uses the complement of
  // the data.
  if (slot == 3) d = -d;
  const std::uint32_t b = bits_of(rdf);
  if (!is_const_or_none(c) || is_const_or_none(a)) {
    const bool global = (slot == 3 && (b & RDFGLCLR_CELL)) || (slot == 4 && (b & RDFGLPRE_CELL));
    print_global_or_plain(global, name_of(inverts(rdf, slot) ? -c : c));
    return;
  }
  if (a == DB_GND_ID) {
    fit_rpt("%s", d == DB_GND_ID ? " GND" : " VCC");
  } else if (d == DB_VCC_ID) {
    // With the data at VCC, the general form below, !(a' & d) with a' the complement of a, reduces
    // to a itself.
    print_global_or_plain((b & RDFGLALOAD_CELL) != 0, name_of(a));
  } else if (d == DB_GND_ID) {
    // With the data at GND the load can never trigger this function, so it is tied to VCC, the
    // inactive level.
    fit_rpt(" VCC");
  } else {
    // The result goes low while a is low and d is high, which fits an active-low clear or preset.
    fit_rpt("!(");
    fit_rpt((b & RDFGLALOAD_CELL) ? "GLOBAL(%s) & " : "%s & ", name_of(-a).c_str());
    fit_rpt("%s)", name_of(d).c_str());
  }
}

void fit_print_output_rsrc_header(std::int32_t rdf, char* reg_name) {
  const db_rdf* r = R(rdf);
  const std::uint32_t b = r->rdf_bits;
  const std::string L = long_name_of(rdf, fit_write_tdo);
  const std::int32_t oe_source = trivial(rdf, 10);
  const std::string OE = name_of(inverts(rdf, 10) ? -oe_source : oe_source);
  const bool open_drain = fit_rdf_more(rdf, DB_RDF_OPEN_DRAIN);
  const bool tri_or_od = fit_use_tri_state_pin(rdf) || open_drain;
  const bool cells_separate = fit_mask_any(0x80000);
  if (r->reg_id != 0) std::snprintf(reg_name, FIT_NAME_SIZE, "%s", reg_name_of(rdf).c_str());
  if (tri_or_od) {
    std::string S;
    bool inv = false;
    // The buffer is driven by the cell's own register when pin and cell are one, or when the
    // register sits in the peripheral cell. Otherwise its source is found through slot 0.
    if (!cells_separate || ((b & RDFPERIPH) && (r->mode_bits & DB_RDF_PERIPH_OUT))) {
      S = reg_name_of(rdf);
    } else {
      const std::int32_t t = trivial(rdf, 0);
      if (t == DB_VCC_ID || t == DB_GND_ID) {
        S = t == DB_VCC_ID ? "VCC" : "GND";
      } else {
        S = reg_name_of(DB_ABS(t));
        // The sign is kept apart from the name, so that the '!' goes into the buffer's argument
        // and reg_name stays plain.
        inv = t < 0;
      }
    }
    // Flips instead of sets: an inverted source on an inverted cell cancels out.
    if (b & RDFWLINV) inv = !inv;
    // Open drain is tested first, so a cell that also counts as tri-state is written as OPNDRN
    // without an enable.
    if (open_drain)
      fit_rpt("%-8s = OPNDRN(%s%s);\n", L.c_str(), inv ? "!" : "", S.c_str());
    else if (b & RDFGLOE_CELL)
      fit_rpt("%-8s = TRI(%s%s, GLOBAL(%s));\n", L.c_str(), inv ? "!" : "", S.c_str(), OE.c_str());
    else
      fit_rpt("%-8s = TRI(%s%s, %s);\n", L.c_str(), inv ? "!" : "", S.c_str(), OE.c_str());
    std::snprintf(reg_name, FIT_NAME_SIZE, "%s", S.c_str());
  } else if (!cells_separate) {
    const std::string N = name_of(rdf);
    const char* n = N.c_str();
    while (*n == ' ') ++n;
    // Compares without leading blanks and without regard to case, so a pin named like its cell
    // does not get a line assigning it to itself.
    if (strcasecmp(L.c_str(), n) != 0) {
      fit_rpt("%-8s = %s;\n", L.c_str(), N.c_str());
      set_node_mark(rdf);
    }
    std::snprintf(reg_name, FIT_NAME_SIZE, "%s", N.c_str());
  }
  // What follows is for devices that keep pins and cells apart. There a non-peripheral buffer is
  // complete with its TRI or OPNDRN line.
  if (!cells_separate || (tri_or_od && !(b & RDFPERIPH))) return;
  // The three branches each leave a line open after "= ", which the code below completes.
  if ((b & RDFPERIPH) && (tri_or_od || !(b & RDFOUT))) {
    std::string P = reg_name_of(rdf);
    if (b & RDFWLINV) {
      fit_rpt("!%-7s = ", P.c_str());
      P = inverted(P);
      fit_rpt("%s;\n", P.c_str());
    }
    // The buffer line belonged to the pin; the register behind it is a node of its own and needs
    // its own comment before its definition.
    if (tri_or_od) fit_print_rdf_type_comment(rdf, 1);
    fit_rpt("%-8s = ", P.c_str());
    set_node_mark(rdf);
  } else if (b & RDFPERIPH) {
    std::string reg = reg_name;
    // For pin L and register N, with M the inverted name, this gives "L = !N;" and "!N = M;", and
    // the open line then defines M.
    if (b & RDFWLINV) {
      fit_rpt("%-8s = !%s;\n", L.c_str(), reg.c_str());
      fit_rpt("!%-7s = ", reg.c_str());
      reg = inverted(reg);
      fit_rpt("%s;\n", reg.c_str());
    } else {
      fit_rpt("%-8s = %s;\n", L.c_str(), reg.c_str());
    }
    fit_print_rdf_type_comment(rdf, 1);
    fit_rpt("%-8s = ", reg.c_str());
    set_node_mark(rdf);
  } else {
    fit_rpt("%-8s = ", L.c_str());
  }
  if (!(b & RDFPERIPH)) {
    fit_rpt("%s;\n", name_of(trivial(rdf, 0)).c_str());
    return;
  }
  fit_rpt(ioc_has_preset() ? "DFFE(" : "DFF(");
  // An input register takes its data from the pin, other registers from slot 0. A full line reads
  // "q = DFFE(d, GLOBAL(clk), clr, VCC, en);".
  fit_rpt("%s, ", (r->mode_bits & DB_RDF_PERIPH_INP) ? L.c_str() : name_of(trivial(rdf, 0)).c_str());
  fit_rpt((b & RDFSYN) ? "GLOBAL(%s), " : "%s, ", name_of(trivial(rdf, 2)).c_str());
  const std::string clear = name_of(trivial(rdf, 3));
  if (ioc_has_preset()) {
    fit_rpt((b & RDFGLCLR_CELL) ? "GLOBAL(%s), VCC, " : "%s, VCC, ", clear.c_str());
    fit_rpt("%s);\n", name_of(trivial(rdf, 5)).c_str());
  } else {
    fit_rpt((b & RDFGLCLR_CELL) ? "GLOBAL(%s), VCC);\n" : "%s, VCC);\n", clear.c_str());
  }
}

void fit_print_mcell_rsrc_header(std::int32_t rdf, char* reg_name) {
  const db_rdf* r = R(rdf);
  std::snprintf(reg_name, FIT_NAME_SIZE, "%s", reg_name_of(rdf).c_str());
  const std::string L = long_name_of(rdf, 0);
  if (r->rdf_bits & RDFAUTO) fit_rpt("-- synthesized logic cell \n");
  if (r->packed_dual != 0) fit_rpt("-- %s is packed with %s\n", L.c_str(), long_name_of(r->packed_dual, 0).c_str());
  // The remaining lines describe counter modes, so other cells stop here with reg_name already
  // set.
  if (!(r->mode_bits & DB_RDF_COUNTER)) return;
  fit_rpt((r->mode_bits & DB_RDF_SYNC_CLR) ? "-- %s is in Clearable Counter Mode\n" : "-- %s is in Up/Down Counter Mode\n",
          L.c_str());
  const struct {
    int slot;
    const char* text;
  } lines[] = {{9, "-- synchronous load = %s\n"}, {6, "-- synchronous data = %s\n"}, {8, "-- synchronous clear = %s\n"}};
  for (const auto& line : lines) {
    const std::int32_t s = trivial(rdf, line.slot);
    // Empty sources and those with the absolute value 1 are left out.
    if (s != 0 && DB_ABS(s) != 1) fit_rpt(line.text, name_of(s).c_str());
  }
}

void fit_print_uram_rsrc_header(std::int32_t rdf, char* reg_name) {
  std::snprintf(reg_name, FIT_NAME_SIZE, "%s", reg_name_of(rdf).c_str());
}

namespace {

// The register name of a cell without its "~NOT" ending.
std::string plain_reg_name(std::int32_t rdf) {
  char n[FIT_NAME_SIZE];
  fit_sprint_reg_id_of_rdf(n, rdf);
  return fit_remove_invert_name(n);
}

}  // namespace

void fit_prnt_general_borrow_cmmnt(std::int32_t rdf) {
  fit_rpt("-- %s", plain_reg_name(rdf).c_str());
  fit_rpt(" borrows parallel expanders");
  fit_rpt(" \n");
}

void fit_prnt_borrow_lend_cmmnt(std::int32_t rdf) {
  const db_rdf* r = R(rdf);
  // The caller checks for a lender or borrower first; a cell with neither is reported as an
  // internal error.
  if (r->lender == 0 && r->borrower == 0) {
    fit_internal(FIT_I_UNEXPECTED, fit_source_name(__FILE__), __LINE__);
    return;
  }
  fit_rpt("-- %s", plain_reg_name(rdf).c_str());
  // A cell that borrows without lending is the receiving end of its chain, so the whole run of
  // lenders is listed. A cell that lends, even if it also borrows, names the final receiver
  // instead.
  if (r->lender != 0 && r->borrower == 0) {
    fit_rpt(" borrows parallel expanders from");
    bool first = true;
    for (std::int32_t l = r->lender; l != 0 && fit_is_rdf(l); l = R(l)->lender) {
      // A lender that has no lender itself is the last one and gets " and" in place of a comma.
      if (!first) fit_rpt("%s", R(l)->lender != 0 ? ", " : " and");
      first = false;
      fit_rpt(" %s", plain_reg_name(l).c_str());
      // Stops a chain that leads back to the starting cell.
      if (l == rdf) break;
    }
  } else {
    std::int32_t last = r->borrower;
    // Follows the borrowers to the end of the chain. The guard ends the walk on a ring that does
    // not pass through rdf.
    for (int guard = 0; fit_is_rdf(last) && R(last)->borrower != 0 && R(last)->borrower != rdf && guard < 10000; ++guard)
      last = R(last)->borrower;
    fit_rpt(" lends parallel expanders to");
    fit_rpt(" %s", plain_reg_name(last).c_str());
  }
  fit_rpt(" \n");
}

// ---- Duplicated expanders ----------------------------------------------------------------------------

namespace {

// Collects, for each expander number, the LABs that use it: bit l of sets[x] means expander x
// occurs in LAB l. Numbers start at 1, so entry 0 stays unused.
struct expander_search {
  std::vector<std::uint32_t> sets = std::vector<std::uint32_t>(FIT_MAX_EXPANDERS + 1, 0);

  void add(int expander, int lab) {
    if (lab < 0 || lab >= 32) {
      fit_internal(FIT_I_ASSERT, "0 <= new_member && new_member < 32", __LINE__, fit_source_name(__FILE__));
      return;
    }
    // An index of 0 belongs to a product term that never got a number, so it is ignored.
    if (expander >= 1 && expander <= FIT_MAX_EXPANDERS) sets[static_cast<std::size_t>(expander)] |= 1u << lab;
  }
  void factors(std::int32_t pterm, int lab) {
    const std::int32_t* f = nullptr;
    const int n = fit_pterm_factors(DB_ABS(pterm), &f);
    for (int k = 0; k < n; ++k) {
      const std::int32_t a = DB_ABS(f[k]);
      // Constants and cells are leaves: no expander lies behind them within this equation.
      if (a == DB_VCC_ID || fit_is_rdf(a)) continue;
      if (!fit_is_record(a, DBRT_PTERM)) {
        fit_internal(FIT_I_TEXT, __LINE__, fit_source_name(__FILE__), "Invalid factor type");
        continue;
      }
      auto* p = db_rec<db_pterm>(a);
      // Recorded before the cycle test, so a term met again on the current path is still counted
      // for the LAB.
      add(p->index, lab);
      if (p->temp_id == 1) continue;  // being visited: a cycle
      p->temp_id = 1;
      factors(a, lab);
      // Releases the term once its factors are done. Left at 1, it would be skipped with all it
      // uses when reached from another equation or LAB.
      p->temp_id = -1;
    }
  }
  void equation(std::int32_t eq, int lab) {
    const std::int32_t* terms = nullptr;
    const int n = fit_eq_terms(DB_ABS(eq), &terms);
    for (int k = 0; k < n; ++k) factors(terms[k], lab);
  }
};

// Clears the visiting mark before the search, as a term holding a stale 1 would not be descended
// into.
void mark_pterms_unvisited() {
  for (std::int32_t p = db_find_next_record(0, DBRT_PTERM); p != 0; p = db_find_next_record(p, DBRT_PTERM))
    db_rec<db_pterm>(p)->temp_id = -1;
}

}  // namespace

void fit_print_duplicate_exp_table(int n) {
  // The sets have room for FIT_MAX_EXPANDERS numbers, so a larger count gets a message instead of
  // a table.
  if (n > FIT_MAX_EXPANDERS) {
    fit_rpt("Too many shareable expanders (%d/%d) to create duplicate expander table.\n", n, FIT_MAX_EXPANDERS);
    return;
  }
  const int labs = fit_hdr().LABNum;
  // LAB numbers start at 2 in the table, so up to this count there is at most one LAB and nothing
  // can be duplicated.
  if (labs <= 2) return;
  expander_search search;
  mark_pterms_unvisited();
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (c->lab == 0) continue;
    const fit_lab_info* info = fit_lab(c->lab);
    // The table is kept by real_lab where the LAB's record gives one, and by the cell's own LAB
    // number otherwise.
    const int lab = info != nullptr ? info->real_lab : c->lab;
    for (std::int32_t eq : fit_rpt_rdf(c->rdf_id)->input_eqs)
      if (eq != 0) search.equation(eq, lab);
  }
  fit_rpt("\n\n\n-- ");
  fit_rpt("    Shareable expanders that are duplicated in multiple LABs:\n");
  bool any = false;
  for (int x = 1; x <= n; ++x) {
    const std::uint32_t set = search.sets[static_cast<std::size_t>(x)];
    // Clearing the lowest set bit leaves zero when at most one LAB is present: binary 0100 & 0011
    // is 0 and is skipped, while 1100 & 1011 is 1000 and is listed.
    if ((set & (set - 1)) == 0) continue;
    any = true;
    fit_rpt("--    _X%03d occurs in LABs ", x);
    // One column per LAB, LAB 2 being 'A'. With five LABs and an expander in 2 and 4 the row reads
    // "A-C-".
    for (int lab = 2; lab <= labs; ++lab) fit_rpt("%c", (lab < 32 && (set & (1u << lab))) ? 'A' + lab - 2 : '-');
    fit_rpt("\n");
  }
  if (!any) fit_rpt("--     (none)\n");
  fit_rpt("\n");
}
