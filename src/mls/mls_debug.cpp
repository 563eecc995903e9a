// Debug dumps of the network, written into the project directory between
// passes and never read back: the network dump (every node record with its
// flags, links, support sets, terms and timing) and the equation dump (a
// summary, a line per node and the equations in INORDER/OUTORDER form).
// Also the nodes' short names and the end-of-run checks of term order.
// A dump is written to a temporary file that replaces the old one when it
// is complete.

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "database/db.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "mls/mls_internal.h"
#include "mw/mw_file.h"

// Each dump opens one temporary stream, writes through it with out() and closes it, so a single
// file is open at a time. Opening also marks the nodes that matter as modules, and both the node
// names and the choice of listed nodes depend on those marks. The level argument sets how much
// logic is folded into one equation: 0 gives each node its own line, 1 folds in gates with a
// single fanout, and 2 folds further. Dumps are not neutral to the network: they overwrite the
// VISIT, MARK, MARK1, MARK2 and DONE flags, so a pass cannot keep its own state in them across a
// dump.
int mls_debug_print_gate_name = 1;
int mls_debug_buffer_insertion = 1;

namespace {

// Non-null only between a successful mls_open_debug_file and mls_close_debug_file. out() writes to
// it without a check, so the printing helpers must run inside that span.
std::FILE* fp = nullptr;
std::string fp_path;  // the file the dump replaces when complete
// Characters written by mls_print since the last line break, not the true column: the node name
// and equals sign go through out() and are not counted.
int mls_expression_length = 0;

constexpr int kLineLimit = 70;

void out(const char* format, ...) __attribute__((format(printf, 1, 2)));
void out(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(fp, format, args);
  va_end(args);
}

// The range test keeps a db_type outside the record table from indexing past it; such a node
// prints as "?".
const char* type_name(const mls_node* n) {
  return n->db_type >= 0 && n->db_type < DB_NUMBER_OF_TYPES ? db_record_info_array[n->db_type].name : "?";
}

// Copies the name into its own string, so one out() call can hold several names without their
// sharing a buffer.
std::string short_name(const mls_node* n) {
  char buffer[MLS_NAME_BUFFER];
  return mls_short_name(n, buffer);
}

const char* op_text(std::int32_t op) {
  switch (op) {
    case MLS_OP_AND:
      return " * ";
    case MLS_OP_OR:
      return " + ";
    case MLS_OP_XOR:
      return " ^ ";
    case MLS_OP_NONE:
      return "  ";
    default:
      return " ? ";
  }
}

// The constants are settled first because a constant term may have no node, and short_name reads
// the node it is given.
std::string term_text(const mls_term& t) {
  if (mls_is_vcc(t)) return "1";
  if (mls_is_gnd(t)) return "0";
  return (mls_is_inverted(t) ? "!" : "") + short_name(t.node);
}

void mls_print_name(const char* prefix, const mls_node* n) {
  out("%s%s", prefix, n != nullptr ? short_name(n).c_str() : "NULL");
}

// The position is the column in the 32-character mask text, chosen separately from the flag value,
// so two entries must not share a position unless one may hide the other.
struct MaskLetter {
  int position;
  char letter;
  std::uint32_t flag;
};

constexpr MaskLetter kMaskLetters[] = {
    {0, 'T', MLS_NF_VISIT},     {1, 'M', MLS_NF_MARK},      {2, '+', MLS_NF_CARRY_REDUCED},
    {3, '>', MLS_NF_CARRY},     {4, 'C', MLS_NF_CASCADE},   {5, 'S', MLS_NF_SOFT},
    {6, 'H', MLS_NF_HARD},      {8, 'V', MLS_NF_ODC},       {9, 'G', MLS_NF_GLOBAL},
    {11, 'X', MLS_NF_FIXED},    {12, '1', MLS_NF_MARK1},    {13, '2', MLS_NF_MARK2},
    {14, 'P', MLS_NF_DONE},     {15, 'K', MLS_NF_KEEP},     {17, 'D', MLS_NF_NO_DUP},
    {19, 'E', MLS_NF_EXPANDER}, {21, 'c', MLS_NF_BOUNDARY},
};

// Unset columns stay as dots: a node with only VISIT and CARRY set starts "T..>" and the rest is
// dots. The hexadecimal value follows, which also shows flags that have no letter.
void mls_print_mask(const char* prefix, const mls_node* n) {
  char mask[33];
  std::memset(mask, '.', 32);
  mask[32] = '\0';
  for (const MaskLetter& m : kMaskLetters)
    if (n->flags & m.flag) mask[m.position] = m.letter;
  // PIN shares column 15 with KEEP and is written last, so a node with both shows 'p'; the
  // hexadecimal value still tells them apart.
  if (n->flags & MLS_NF_PIN) mask[15] = 'p';
  out("%s%s(%04lX)", prefix, mask, static_cast<unsigned long>(n->flags));
}

// Three reserved values print as words instead of numbers. Every branch pads to ten characters,
// which is what keeps the timing tables aligned.
void mls_print_time(std::int32_t value) {
  if (value == MLS_TIME_INFINITY)
    out(" %9s", "INFINITY");
  else if (value == MLS_TIME_NONE)
    out(" %9s", "None");
  else if (value == MLS_TIME_CUT)
    out(" %9s", "--CUT--");
  else
    out("%10d", value);
}

void print_times(std::initializer_list<std::int32_t> values) {
  for (std::int32_t v : values) mls_print_time(v);
}

// Cells are ten characters wide and the headings are written by hand to match. The blank strings
// hold the place of columns that have no value in that row, so adding a time means changing the
// heading and both the delay and slack rows.
void mls_print_timing_info(const mls_node* n) {
  out("%10s %9s %9s %9s %9s %9s %9s %9s\n", "", "pd_in", "pd_out", "co_in", "co_out", "su_in", "su_out",
      "d_out");
  out("%-10s", "Delay:");
  print_times({n->pd_in, n->pd_out, n->co_in, n->co_out, n->su_in, n->su_out, n->d_out});
  out("\n%-10s", "Slack:");
  print_times({n->pd_in_slack, n->pd_out_slack, n->co_in_slack, n->co_out_slack, n->su_in_slack,
               n->su_out_slack, n->d_out_slack});
  out("\n\n");
  out("%10s %19s %9s %9s %19s %9s\n", "", "explicit_co_pd_in", "co_pd_in", "co_pd_out", "explicit_clk_pd_in",
      "clk_pd_in");
  out("%-10s%10s", "Delay:", " ");
  print_times({n->explicit_co_pd_in, n->co_pd_in, n->co_pd_out});
  out("%10s", " ");
  print_times({n->explicit_clk_pd_in, n->clk_pd_in});
  out("\n%-10s%10s%10s", "Slack:", " ", " ");
  print_times({n->co_pd_in_slack, n->co_pd_out_slack});
  out("%10s%10s", " ", "clk_in: ");
  mls_print_time(n->clk_in);
  out("\n\n");
  out("%10s %9s %9s %9s %9s %9s %9s %9s\n", " ", "Slack", "Intrinsic", "cycle", "Tpd", "Tsu", "Tco",
      "TCycle");
  out("%10s", " ");
  print_times({n->slack, n->intrinsic, n->cycle, n->tpd, n->tsu, n->tco, n->t_cycle});
  out("\n");
}

// Walks to the term flagged MLS_TF_END instead of using term_count, so the array must carry that
// end mark; the marked entry itself is not printed. The operator precedes each term, the first
// included, and a trailing period shows a term that is mapped to a LUT input.
void print_terms(const mls_node* n, bool lut_marks) {
  for (const mls_term* t = n->terms; !(t->term_flags & MLS_TF_END); ++t) {
    out("%s%s", op_text(n->op), term_text(*t).c_str());
    const bool mapped = t->node != nullptr && ((t->term_flags & MLS_TF_LUT_INPUT) ||
                                               (lut_marks && (t->node->flags & MLS_NF_MARK1)));
    if (mapped) out(".");
  }
}

void mls_print_node(const mls_node* n) {
  mls_print_mask("flags: ", n);
  out(", op:%2ld, rank:%3ld, id:%ld\n", static_cast<long>(n->op), static_cast<long>(n->rank),
      static_cast<long>(n->id));
  // Input nodes have no logic to show, so they go straight to the timing tables.
  if (n->db_type != DBRT_INPUT) {
    mls_print_name("carry_in:   ", n->carry_in);
    mls_print_name("   carry_out:   ", n->carry_out);
    mls_print_name("   sum_out: ", n->sum_out);
    mls_print_name("   lut_carry_in:   ", n->lut_carry_in);
    out("\n");
    mls_print_name("cascade_in: ", n->cascade_in);
    mls_print_name("   cascade_out: ", n->cascade_out);
    mls_print_name("   auto_cascade_in: ", n->auto_cascade_in);
    mls_print_name("\ndual_io: ", n->dual_io);
    mls_print_name("   carry_dual:   ", n->carry_dual);
    out("\nmodule_fanout: %4d,\tcount: %4d", n->module_fanout, n->count);
    out("\n\nSupport: ");
    // Runs over the full capacity and prints NULL for unused slots, so the number of columns is
    // the same for each node.
    for (int i = 0; i < MLS_SUPPORT_SIZE; ++i)
      mls_print_name("  ", i < n->support.count ? n->support.nodes[i] : nullptr);
    out("\nLUT:\t");
    for (const mls_term& t : n->lut_inputs) mls_print_name("  ", t.node);
    out(";\t\tlut_mask: %04X;", n->lut_mask);
    out("\nShared:  ");
    for (int i = 0; i < MLS_SUPPORT_SIZE; ++i)
      mls_print_name(" ", i < n->shared.count ? n->shared.nodes[i] : nullptr);
    out("\nterms: ");
    print_terms(n, true);
    out("\nAREA: %-9d DELAY: %-9d DELTA: %-9d AC: %-9d DC: %9d\n", n->area_cost, n->delay_cost, n->delta_cost,
        n->ac_cost, n->dc_cost);
  }
  out("\n");
  mls_print_timing_info(n);
  out("\n\n");
}

struct RdfBitName {
  std::uint32_t bit;
  const char* name;
};

// The names are split into two tables because the expander property comes from the database record
// and not from rdf_flags; its name is printed between the two groups.
constexpr RdfBitName kBitsBeforeExp[] = {
    {0x1, "RDFPIN|"},  {0x2, "RDFOUT|"},   {0x4, "RDFINP|"},       {0x80, "RDFIO|"},
    {0x8, "RDFCLK|"},  {0x10, "RDFMC|"},   {0x100000, "RDFDUAL|"}, {0x200000, "RDFWLINV|"},
    {0x40, "RDFCOM|"}, {0x100, "RDFSYN|"}, {0x200, "RDFASY|"},
};
constexpr RdfBitName kBitsAfterExp[] = {
    {0x1000, "RDFAUTO|"},
    {0x400000, "RDFGLOE_CELL|"},
    {0x2000000, "RDFGLOE_SOURCE|"},
    {0x800000, "RDFGLCLR_CELL|"},
    {0x4000000, "RDFGLCLR_SOURCE|"},
    {0x1000000, "RDFGLPRE_CELL|"},
    {0x8000000, "RDFGLPRE_SOURCE|"},
    {0x20000000, "RDFGLALOAD_CELL|"},
    {0x40000000, "RDFGLALOAD_SOURCE|"},
};

// The order of the tests matters: the id must be non-zero and valid before the record is fetched,
// and the record must be an RDF before it is read as db_rdf.
bool rdf_is_expander(const mls_node* n) {
  return n->rdf_id != 0 && db_is_valid_record(n->rdf_id) && db_ptr(n->rdf_id)->type == DBRT_RDF &&
         (db_rec<db_rdf>(n->rdf_id)->more_bits & DB_RDF_EXP);
}

void mls_epld_print_node(const mls_node* n) {
  mls_print_mask("\nflags: ", n);
  out(", %6s, op:%2ld, rank:%3ld, id:%ld\n", type_name(n), static_cast<long>(n->op),
      static_cast<long>(n->rank), static_cast<long>(n->id));
  out("source_id: %6ld, rdf_id: %6ld\n", static_cast<long>(n->src_id), static_cast<long>(n->rdf_id));
  out("delay:%3d,  fanout:%3d,  fanin:%3d\n", n->lut_level, n->fanout, n->term_count);
  out("rdf_bits: %4X,  ", n->rdf_flags);
  for (const RdfBitName& b : kBitsBeforeExp)
    if (n->rdf_flags & b.bit) out("%s", b.name);
  if (rdf_is_expander(n)) out("RDFEXP|");
  for (const RdfBitName& b : kBitsAfterExp)
    if (n->rdf_flags & b.bit) out("%s", b.name);
  out("\ninput_equations: ");
  for (int i = 0; i < n->support.count; ++i)
    if (n->support.nodes[i] != nullptr) mls_print_name("  ", n->support.nodes[i]);
  out("\nnew_term: %s", term_text(n->new_term).c_str());
  out("\nterms: ");
  print_terms(n, false);
  out("\n\n\n");
}

// Marks the modules and what their support sets reach.
void mls_set_all_debug_mark_flags() {
  mls_clear_all_node_flags(MLS_NF_MARK);
  // An explicit stack replaces recursion, so deep logic cannot exhaust the call stack. A node is
  // marked before it is pushed, so it is pushed at most once and loops in the support sets end.
  std::vector<mls_node*> stack;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!mls_is_module(n)) continue;
    n->flags |= MLS_NF_MARK;
    stack.push_back(n);
    while (!stack.empty()) {
      mls_node* m = stack.back();
      stack.pop_back();
      for (int i = 0; i < m->support.count; ++i) {
        mls_node* s = m->support.nodes[i];
        // SOFT and HARD nodes stop the walk and stay unmarked, because the listing and the counts
        // accept those flags in place of MARK. Their own supports are reached from here only if
        // the node is itself a module or is met as one later in the list.
        if (s == nullptr || (s->flags & (MLS_NF_SOFT | MLS_NF_HARD | MLS_NF_MARK))) continue;
        s->flags |= MLS_NF_MARK;
        stack.push_back(s);
      }
    }
  }
}

// Without a design name the file is called "mls". A failed open raises an internal error only when
// mls_debug is set; otherwise it returns false and the caller skips the dump.
bool mls_open_debug_file(const char* suffix) {
  char path[1025];
  const char* design = ge_get_design_name();
  ge_get_src_path(path, design != nullptr ? design : "mls", suffix);
  fp_path = path;
  fp = std::fopen((fp_path + ".tmp").c_str(), "w");
  if (fp == nullptr && mls_debug) mls_internal_error("mlsdebug", 1157);
  if (fp == nullptr) return false;
  // Must come before any printing, since short names, the listed nodes and the summary counts all
  // read the MARK flag.
  mls_set_all_debug_mark_flags();
  return true;
}

void print_release() {
  const char* full = ge_get_cfg("FULL_VERSION");
  const bool long_form = full != nullptr && strcasecmp(full, "on") == 0;
  out("# MLS %s\n\n", long_form ? "version 1.0 (build quellis-mls-1)" : "version 1.0");
}

// Level 0 lists everything, level 1 adds nodes with more than one fanout to the flagged ones, and
// higher levels list flagged nodes only. The fanout limit must agree with the one in expanded(),
// or a gate could be named in an equation without having a line of its own.
bool listed(const mls_node* n, int level) {
  return level == 0 || (level == 1 && n->fanout > 1) ||
         (n->flags & (MLS_NF_SOFT | MLS_NF_HARD | MLS_NF_MARK));
}

// A fixed node that also drives logic appears on both sides of the equations. Its left-hand name
// gets an extra leading underscore so that it differs from the name used where its value is read.
bool printed_as_register(const mls_node* n) { return (n->flags & MLS_NF_FIXED) && n->fanout > 0; }

void mls_print_short_node(mls_node* n, int level) {
  const int fanin = mls_get_module_fanin(n, level);
  // One column serves both chains; the cascade input wins when both are set.
  const mls_node* chain = n->cascade_in != nullptr ? n->cascade_in : n->carry_in;
  const std::string chain_name = chain != nullptr ? short_name(chain) : "<NULL>";
  const std::string dual_name = n->carry_dual != nullptr ? short_name(n->carry_dual) : "<NULL>";
  out("# %8s: IN: %1d, OUT: %3d, %10d %8s %8s %6s %6ld %6ld\n", short_name(n).c_str(), fanin,
      level == 2 ? n->module_fanout : n->fanout, n->slack, chain_name.c_str(), dual_name.c_str(),
      type_name(n), static_cast<long>(n->src_id), static_cast<long>(n->rdf_id));
}

// --- Equations -----------------------------------------------------------------------------------------

void mls_print(const std::string& piece) {
  const int length = static_cast<int>(piece.size());
  if (mls_expression_length + length > kLineLimit) {
    out("\n\t");
    mls_expression_length = 0;
  }
  mls_expression_length += length;
  out("%s", piece.c_str());
}

// Decides whether a term is opened in place or printed as a name. The term must have a node, so
// the caller deals with constants first. Fixed nodes, marked LUT inputs and nodes already being
// expanded stay names. At level 1 a gate with one fanout is opened unless it is HARD, and one with
// two fanouts is named; at level 2 neither fanout nor HARD prevents opening.
bool expanded(const mls_term& t, int level) {
  const mls_node* n = t.node;
  if (level == 0 || (t.term_flags & MLS_TF_LUT_INPUT)) return false;
  if (n->flags & (MLS_NF_FIXED | MLS_NF_MARK1 | MLS_NF_VISIT)) return false;
  return level != 1 || (n->fanout <= 1 && !(n->flags & MLS_NF_HARD));
}

// Prints the logic as nested parentheses, depth first, with saved frames instead of real
// recursion. Each frame remembers the node and its next term, so work resumes in the parent where
// it left off once a child is finished.
void mls_print_expression_recurse(mls_node* node, int level) {
  struct Frame {
    mls_node* node;
    int next;
  };
  std::vector<Frame> stack;
  Frame current{node, 0};
  // Opens a parenthesis that the end of the node's terms closes. A node with cascade input p and
  // the AND terms a and b prints as "CASCADE(p) * (a * b)".
  auto open_node = [&](mls_node* q) {
    if (q->cascade_in != nullptr) mls_print("CASCADE(" + short_name(q->cascade_in) + ") * (");
  };
  open_node(node);
  while (true) {
    mls_node* q = current.node;
    if (current.next < mls_terms_followed(q)) {
      mls_charge(1);
      const mls_term& t = q->terms[current.next];
      if (current.next > 0)
        mls_print(q->op == MLS_OP_AND || q->op == MLS_OP_OR || q->op == MLS_OP_XOR ? op_text(q->op) : ", ");
      // Advances before the frame is saved; otherwise the parent would resume on the term it has
      // just expanded and never finish.
      ++current.next;
      if (t.node == nullptr) {
        mls_print(mls_is_vcc(t) ? "1" : "0");
        continue;
      }
      if (mls_is_inverted(t)) mls_print("!");
      if (!expanded(t, level)) {
        mls_print(short_name(t.node));
        continue;
      }
      // Marks the node before descending, so a term further down that leads back to it prints as
      // its name instead of being opened again.
      q->flags |= MLS_NF_VISIT;
      stack.push_back(current);
      current = {t.node, 0};
      // With the gate-name switch on, a folded gate g with terms a and b prints as "g(a * b)";
      // with it off, as "(a * b)".
      mls_print((mls_debug_print_gate_name ? short_name(t.node) : std::string()) + "(");
      open_node(t.node);
      continue;
    }
    if (q->cascade_in != nullptr) mls_print(")");
    if (stack.empty()) return;
    mls_print(")");
    current = stack.back();
    stack.pop_back();
    current.node->flags &= ~MLS_NF_VISIT;
  }
}

void mls_print_expression(mls_node* n, int level) {
  mls_expression_length = 0;
  n->flags |= MLS_NF_VISIT;
  std::string prefix;
  // CASCADE takes precedence over CARRY. The type name is used only for a node with no operator
  // and at most one term, so that a plain buffer or register does not look like a bare signal.
  if (n->flags & MLS_NF_CASCADE)
    prefix = "CASCADE( ";
  else if (n->flags & MLS_NF_CARRY)
    prefix = "CARRY( ";
  else if (n->op == MLS_OP_NONE && n->term_count <= 1)
    prefix = std::string(type_name(n)) + "( ";
  if (!prefix.empty()) mls_print(prefix);
  mls_print_expression_recurse(n, level);
  if (!prefix.empty()) mls_print(" )");
  n->flags &= ~MLS_NF_VISIT;
}

// On LUT devices the node's support is marked with MARK1 for the length of this call, which makes
// the expansion stop at the LUT's inputs. The marks must be cleared again at the end, or they
// would cut short the equations of later nodes.
void mls_print_equation(mls_node* n, int level) {
  const bool lut = mls_is_lut_device();
  if (lut) mls_set_support_flags(&n->support, MLS_NF_MARK1);
  const std::string name = (printed_as_register(n) ? "_" : "") + short_name(n);
  // Inputs and operator-less nodes with several terms first get a line starting with '#' that
  // shows their type and terms by position. For RAM slices term 0 is left out. For the others " $
  // " sets the first term apart: x, y and z print as "x $ y, z".
  if ((n->op == MLS_OP_NONE && n->term_count > 1) || n->db_type == DBRT_INPUT) {
    out("#%-8s = %s( ", name.c_str(), type_name(n));
    const bool ram = n->db_type == DBRT_RAM_SLICE;
    for (int i = ram ? 1 : 0; i < n->term_count; ++i) {
      const char* separator = i == 0 || (ram && i == 1) ? "" : ram ? " ," : i == 1 ? " $ " : ", ";
      out("%s%s", separator, term_text(n->terms[i]).c_str());
    }
    out("); \n");
  }
  if (n->db_type != DBRT_INPUT) {
    out("%-9s = ", name.c_str());
    mls_print_expression(n, level);
    out(";\n");
  }
  if (lut) {
    mls_clear_support_flags(&n->support, MLS_NF_MARK1);
    n->flags &= ~MLS_NF_MARK1;
  }
}

// INORDER and OUTORDER, wrapped before column 70.
void print_order(const char* label, bool inputs) {
  out("%s", label);
  // Matches the width of both labels and of the continuation indent; a label of another length
  // needs all three changed.
  int column = 11;
  for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!(n->flags & MLS_NF_FIXED)) continue;
    // The input list takes fixed nodes that drive something, and the output list takes fixed nodes
    // that are not inputs. A fixed register with fanout is therefore in both, with the extra
    // underscore in the output list to match the left side of its equation.
    if (inputs ? n->fanout <= 0 : n->db_type == DBRT_INPUT) continue;
    const std::string name = (!inputs && n->fanout > 0 ? "_" : "") + short_name(n);
    const int length = static_cast<int>(name.size());
    column += length + 1;
    if (column > kLineLimit) {
      out("\n%11s", "");
      column = length + 11;
    }
    out(" %s", name.c_str());
  }
  out(";\n");
}

// A non-zero argument is handed back at once, with nothing printed and no flags cleared.
int mls_print_summary(int quiet) {
  if (quiet != 0) return quiet;
  mls_clear_all_node_flags(MLS_NF_VISIT | MLS_NF_DONE | MLS_NF_MARK1 | MLS_NF_MARK2);
  const bool lut = mls_is_lut_device();
  int inp = 0, outp = 0, bidir = 0, dff = 0, logic = 0, delay = 0, fanout = 0, carry = 0, cascade = 0,
      periph = 0, exp = 0, literals = 0, gates = 0;
  for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->op != MLS_OP_NONE) {
      ++gates;
      // Constant terms are not literals: a gate with two signals and one constant adds 2. This
      // count covers all gates, including those the module counts below leave out.
      for (int i = 0; i < n->term_count; ++i) literals += n->terms[i].node != nullptr;
    }
    const bool counted = (n->flags & (MLS_NF_SOFT | MLS_NF_HARD | MLS_NF_MARK)) != 0;
    // Unflagged nodes are not modules of their own. On devices without LUTs, expanders among them
    // are still counted and can raise the delay figure.
    if (!counted) {
      if (!lut && (n->flags & MLS_NF_EXPANDER)) {
        ++exp;
        delay = std::max(delay, n->lut_level);
      }
      continue;
    }
    switch (n->db_type) {
      case DBRT_INPUT:
        ++inp;
        break;
      case DBRT_OUTPUT:
        ++outp;
        break;
      case DBRT_BIDIR:
        ++bidir;
        break;
      case DBRT_DFFE:
      case DBRT_TFFE:
      case DBRT_JKFFE:
      case DBRT_SRFFE:
        ++dff;
        break;
      case DBRT_TRI:
      case DBRT_OPNDRN:
        break;
      default:
        // A carry node that has a dual adds nothing to the logic count, but it still goes into the
        // delay, fanout and carry totals below the switch.
        if ((n->flags & MLS_NF_CARRY) && n->carry_dual != nullptr) break;
        if (!lut && (n->flags & MLS_NF_EXPANDER))
          ++exp;
        else
          ++logic;
    }
    delay = std::max(delay, n->lut_level);
    // Adds up the input terms of the counted nodes, so the figure is the number of connections
    // into them.
    fanout += n->term_count;
    periph += (n->flags & MLS_NF_PERIPHERAL) != 0;
    cascade += n->cascade_in != nullptr;
    carry += (n->flags & MLS_NF_CARRY) != 0;
  }
  out("# Total_literal_count =%4d,  Total_gate_count =%4d\n", literals, gates);
  out("# Total Logic Modules: %-d\n", dff + logic);
  out("# INP: %2d,  OUT: %2d,  BIDIR: %2d, DFF: %2d, LOGIC: %3d, DELAY: %1d,  FANOUT: %2d,  CARRY: %2d,  "
      "CASCADE: %2d,  "
      "PERIPH: %2d, EXP: %2d\n\n",
      inp, outp, bidir, dff, logic, delay, fanout, carry, cascade, periph, exp);
  if (!lut) out("#The logic synthesizer is MLS for EPLDs\n");
  out("#mls_debug_subfactor_extraction = %d\n", mls_debug_subfactor_extraction);
  out("#mls_debug_refactorization = %d\n", mls_debug_refactorization);
  out("#mls_debug_duplicate_logic = %d\n", mls_debug_duplicate_logic);
  out("#mls_debug_gate_decomposition = %d\n", mls_debug_gate_decomposition);
  out("#mls_debug_use_auto_carry = %d\n", mls_debug_use_auto_carry);
  out("#mls_debug_use_cascade = %d\n", mls_debug_use_cascade);
  out("#mls_debug_network_resynthesis = %d\n", mls_debug_network_resynthesis);
  out("#mls_debug_buffer_insertion = %d\n", mls_debug_buffer_insertion);
  out("#mls_debug_multilevel_factor = %d\n", mls_debug_multilevel_factor);
  out("#mls_debug_reduce = %d\n\n", mls_debug_global_minimization);
  out("#mls_debug_auto_peripheral = %d\n\n", mls_debug_auto_peripheral);
  out("#mls_debug_register_optimization = %d\n\n", mls_debug_register_optimization);
  out("#mls_debug_full_minimization = %d\n\n", mls_debug_full_minimization);
  return 0;
}

}  // namespace

void mls_close_debug_file() {
  if (fp == nullptr) return;
  // Flushing first brings out write errors still held in the buffer before ferror is asked. If
  // anything failed, the temporary file is deleted without being put in place, so the earlier dump
  // is left alone.
  const bool written = std::fflush(fp) == 0 && !std::ferror(fp);
  std::fclose(fp);
  fp = nullptr;
  const std::string temporary = fp_path + ".tmp";
  if (!written || mw_put_file(temporary.c_str(), fp_path.c_str()) != 0) std::remove(temporary.c_str());
}

// Ports keep their own name; other nodes get an underscore, the id and at most one tag letter,
// tested in order of precedence. A carry node with id 12 becomes "_12c", even if it is also a
// register. The MARK flag affects the result, so an otherwise untagged node can be "_12" before
// marking and "_12_" after it. The buffer must hold MLS_NAME_BUFFER characters.
char* mls_short_name(const mls_node* node, char* buffer) {
  if (node->db_type == DBRT_INPUT || node->db_type == DBRT_BIDIR || node->db_type == DBRT_OUTPUT) {
    std::snprintf(buffer, MLS_NAME_BUFFER, "%s", node->name);
    return buffer;
  }
  char id[16];
  const int digits = std::snprintf(id, sizeof id, "%d", node->id);
  if (digits > 9) mls_internal_error("mlsdebug", 1216);
  char tag = 0;
  if (node->flags & MLS_NF_CARRY)
    tag = 'c';
  else if (node->flags & MLS_NF_CASCADE)
    tag = 'C';
  else if (node->name_suffix != 0)
    tag = node->name_suffix;
  else if (node->db_type == DBRT_DFFE)
    tag = 'q';
  else if (node->flags & MLS_NF_HARD)
    tag = 'h';
  else if (node->flags & (MLS_NF_SOFT | MLS_NF_MARK))
    tag = '_';
  std::snprintf(buffer, MLS_NAME_BUFFER, "_%s%c", id, tag);
  if (tag == 0) buffer[digits + 1] = '\0';
  return buffer;
}

// Does nothing unless mls_debug is set and n is from 0 to 99. The suffix always has three
// characters after the dot: 3 gives ".dm3" and ".eq3", 42 gives ".d42" and ".e42".
void mls_debug_dump(const char* title, int n, int level) {
  if (!mls_debug || n < 0 || n > 99) return;
  char network[8], equations[8];
  std::snprintf(network, sizeof network, n < 10 ? ".dm%1d" : ".d%2d", n);
  std::snprintf(equations, sizeof equations, n < 10 ? ".eq%1d" : ".e%2d", n);
  mls_dump_network(title, network);
  mls_dump_equations(title, equations, level);
}

void mls_dump_network(const char* title, const char* suffix) {
  if (!mls_open_debug_file(suffix)) return;
  print_release();
  if (title != nullptr) out("%s\n", title);
  out("\n******* NETWORK DUMP *******\n\n");
  mls_clear_all_node_flags(MLS_NF_VISIT);
  mls_print_summary(0);
  const bool lut = mls_is_lut_device();
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(5);
    mls_print_short_node(n, 0);
    if (lut)
      mls_print_node(n);
    else
      mls_epld_print_node(n);
  }
  mls_close_debug_file();
}

void mls_dump_equations(const char* title, const char* suffix, int level) {
  if (!mls_open_debug_file(suffix)) return;
  // Level 2 lines show module_fanout, so it has to be computed before the first node is printed.
  if (level == 2) mls_compute_module_fanout();
  print_release();
  if (title != nullptr) out("# %s\n", title);
  mls_print_summary(0);
  out("# %8s                   %10s %8s %8s        %6s %6s\n", "NAME", "SLACK", "CARRY_IN", "DUAL", "SRC_ID",
      "RDF_ID");
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (listed(n, level)) mls_print_short_node(n, level);
  // DONE must start out clear on all nodes, because the loop below uses it to print each one no
  // more than once.
  mls_clear_all_node_flags(MLS_NF_VISIT | MLS_NF_DONE | MLS_NF_MARK1);
  print_order("INORDER =  ", true);
  print_order("OUTORDER = ", false);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(5);
    if (n->flags & MLS_NF_DONE) continue;
    if (listed(n, level)) mls_print_equation(n, level);
    // A carry dual is printed directly after its partner, even if the level would not list it.
    // Marking it DONE makes the loop skip it when its own turn comes.
    if (n->carry_dual != nullptr && !(n->carry_dual->flags & MLS_NF_DONE)) {
      mls_print_equation(n->carry_dual, level);
      n->carry_dual->flags |= MLS_NF_DONE;
    }
    n->flags |= MLS_NF_DONE;
  }
  mls_close_debug_file();
}

// The caller's unit and line go into the text up front, so that whatever the heap and term-order
// checks report can be traced to the place that asked for them.
void mls_debug_check_network(const char* unit, int line) {
  mls_clear_all_node_flags(MLS_NF_VISIT);
  char text[256];
  std::snprintf(text, sizeof text, "Internal error in file \"%s\" at line %d\n", unit, line);
  ge_check_heap(text);
  mls_debug_check_sort(text);
}

// Ranks must not fall from one term to the next: 1, 3, 3 passes, while 3, 1 is reported. Each
// falling pair gives its own message and the scan goes on. Nodes without an operator are skipped,
// since their terms are told apart by position and need not be sorted.
void mls_debug_check_sort(const char* text) {
  for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->op == MLS_OP_NONE) continue;
    for (int i = 1; i < n->term_count; ++i)
      if (mls_term_rank(n->terms[i]) < mls_term_rank(n->terms[i - 1])) mls_eh_msg(MLS_I_TERM_ORDER, text);
  }
}
