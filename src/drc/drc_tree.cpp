// Logic trees of signals: the function that drives a signal, as a tree of
// AND, OR, XOR, NAND, NOR and XNOR nodes over signed signal ids, built from
// the gate netlist before synthesis or from the logic cells, equations and
// product terms after it.  Registers, pins and other non-combinational
// records end the trace and become the variables.  The builders walk the
// database with an explicit stack, so that a long chain of buffers cannot
// exhaust the machine stack; the trees themselves stay within 5000 nodes.

#include <vector>

#include "drc/drc_internal.h"

// Nodes alive at this moment over all trees, copies included: drc_alloc_node adds one and
// drc_free_node takes one off.
int drc_nodes_in_tree = 0;
// Raised by drc_test_node_count and not lowered when nodes are freed, so one oversized tree keeps
// it set until it is reset explicitly.
int drc_logic_too_complex = 0;
// Raised by drc_test_memory, and likewise not lowered when memory is released.
int drc_running_out_of_memory = 0;
long drc_machine_memory = 0;

namespace {

// The result of tracing one signal: a tree, or a returned literal (0 none).
struct trace_result {
  // When set, the literal has no meaning. Whoever receives the result owns the tree.
  drc_tree_node* tree = nullptr;
  std::int32_t literal = 0;
};

// Complements a result in place. A tree changes only its root operator, for example AND to NAND; a
// literal changes sign, and the 0 of an empty result stays 0.
void complement(trace_result& r) {
  // A node a builder left empty when it ran short is discarded by the caller.
  if (r.tree != nullptr) {
    if (r.tree->op != DRC_NO_GATE) drc_invert_op(r.tree);
  } else {
    r.literal = -r.literal;
  }
}

bool is_constant(std::int32_t id) { return id == DB_VCC_ID || id == DB_GND_ID; }

bool has_operands(const drc_tree_node* node) { return node->child_count > 0 || node->literal_count > 0; }

// Allocates the operand arrays with room for n entries each.
void reserve(drc_tree_node* node, int literals, int children) {
  // The sizes are upper bounds only. The counts stay 0 until drc_add_literal and drc_add_child
  // fill the entries.
  if (literals > 0) node->literals = drc_alloc_array<std::int32_t>(static_cast<std::size_t>(literals));
  if (children > 0) node->children = drc_alloc_array<drc_tree_node*>(static_cast<std::size_t>(children));
}

// A node just made, after the budget tests.
drc_tree_node* fresh_node() {
  // The budget tests run after the allocation, so a non-null node can come back with the budget
  // already spent. Callers test for both.
  drc_tree_node* node = drc_alloc_node();
  drc_test_memory();
  drc_test_node_count();
  return node;
}

// Releases an operand-less node; the node otherwise.
drc_tree_node* keep_if_used(drc_tree_node* node) {
  // Trimming comes first because drc_free_node reports a failed check when an operand array is
  // still attached.
  drc_trim_node(node);
  if (has_operands(node)) return node;
  drc_free_node(&node);
  return nullptr;
}

// --- The builders' frames ----------------------------------------------------------------------------

enum class builder { prims, prim_node, pterm, equation, rdf };

// One suspended builder call. It holds what would otherwise be local variables, so that a builder
// can return to run() for each operand and later go on where it stopped.
struct frame {
  frame(builder k, std::int32_t r) : kind(k), ref(r) {}
  builder kind;
  std::int32_t ref;       // the signed reference traced
  std::int32_t op = 0;    // prim_node: the node's operator; prims: the gate type
  int pc = 0;             // where the frame resumes
  int next = 0;           // next operand
  bool marked = false;    // this frame set the trace-path mark on |ref|
  // Tells the frame to complement the callee's result when it resumes.
  bool complement_child = false;
  // The node being filled. The frame owns it until it is moved to result or freed.
  drc_tree_node* node = nullptr;
  drc_tree_node* first = nullptr;  // rdf: the tree of equation A
  trace_result result;
  trace_result child;     // what the last callee returned
};

// What a builder tells run() to do next: push callee when call is true, otherwise pop the frame
// and hand result to the one below.
struct step {
  bool call;
  frame callee;
  trace_result result;
};

// Stores the point at which the caller resumes and prepares the callee, whose own pc is 0. Only
// prim_node frames use op.
step call(frame& caller, int pc, builder kind, std::int32_t ref, std::int32_t op = 0) {
  caller.pc = pc;
  frame callee(kind, ref);
  callee.op = op;
  return {true, callee, {}};
}

// Ends a frame and clears the mark only if this frame set it. The marks thus cover just the path
// being traced, and a signal reached again through another branch is expanded again there.
step finish(frame& f) {
  if (f.marked) drc_mark_path.clear(DB_ABS(f.ref));
  return {false, frame(f.kind, 0), f.result};
}

void mark(frame& f) {
  drc_mark_path.set(DB_ABS(f.ref));
  f.marked = true;
}

// The entries behind these two record types number count - 1, so a count of 2 means a single
// factor or product term.
std::int32_t* pterm_factors(std::int32_t id) { return db_tail<std::int32_t>(db_rec<db_pterm>(id)); }
std::int32_t* equation_pterms(std::int32_t id) { return db_tail<std::int32_t>(db_rec<db_db_equation>(id)); }

// --- Gate netlist ----------------------------------------------------------------------------------------

step step_prims(frame& f) {
  // Resumed with the result of the one callee this builder ever needs: its complement is applied
  // here, and the sign of the reference itself further down.
  if (f.pc == 1) {
    f.result = f.child;
    if (f.complement_child) complement(f.result);
  } else {
    drc_advance_clock();
    if (!drc_real(f.ref)) {
      DRC_CHECK_FAILED("drchazrd");
      // Returns before mark(), so there is no mark to clear.
      return {false, frame(f.kind, 0), {}};
    }
    const std::int32_t r = DB_ABS(f.ref);
    // Marked before the operands are looked at, so that a loop leading back to this signal finds
    // the mark and can end in a literal.
    mark(f);
    const std::int32_t gate = drc_gate_type(r);
    const std::int32_t* in = drc_sources(r);
    switch (gate) {
      case DRC_NO_GATE:
        if (drc_type(r) == DBRT_DB_EQUATION) {
          // An equation record stands for its src1 signal, which is traced in its place. The sign
          // is taken off here and put back through complement_child.
          const std::int32_t s = db_rec<db_db_equation>(r)->src1;
          if (drc_real(s) && !drc_mark_path.test(DB_ABS(s))) {
            f.complement_child = s < 0;
            return call(f, 1, builder::prims, DB_ABS(s));
          }
          f.result.literal = s;
        } else {
          // A register, an input pin or another record without a gate type becomes a variable of
          // the tree.
          f.result.literal = r;
        }
        break;
      case DRC_XOR:
      case DRC_XNOR: {
        const bool real1 = drc_real(in[0]), real2 = drc_real(in[1]);
        // Two real inputs need an XOR node, and two inputs without records go the same way so that
        // constants are kept as literals. With one real input no node is needed.
        if (real1 == real2) return call(f, 1, builder::prim_node, r, gate);
        const std::int32_t other = real1 ? in[1] : in[0];
        // A constant operand turns the gate into a wire or an inverter: x XOR VCC and x XNOR GND
        // give the complement of x, while x XOR GND and x XNOR VCC give x.
        f.complement_child = (gate == DRC_XOR && other == DB_VCC_ID) || (gate == DRC_XNOR && other == DB_GND_ID);
        return call(f, 1, builder::prims, real1 ? in[0] : in[1]);
      }
      case DRC_NOT:
      case DRC_BUFFER: {
        const std::int32_t i = in[0];
        if (drc_real(i) && !drc_mark_path.test(DB_ABS(i))) {
          // The signs combine on the way back. For a NOT whose input is -12, with 12 an input pin,
          // the callee finds literal 12 and returns -12 for its negative reference, and this frame
          // complements that to 12.
          f.complement_child = gate == DRC_NOT;
          return call(f, 1, builder::prims, i);
        }
        // A marked input closes a loop and stays a literal, as a constant does. An input that is
        // neither leaves literal 0, the empty result.
        if (drc_real(i) || is_constant(i)) f.result.literal = i;
        if (gate == DRC_NOT) complement(f.result);
        break;
      }
      default: return call(f, 1, builder::prim_node, r, gate);
    }
  }
  if (f.ref < 0) complement(f.result);
  return finish(f);
}

// Builds the node of a gate with several operands. It sets no mark of its own, because the prims
// frame below it on the stack holds the mark of the same signal.
step step_prim_node(frame& f) {
  const std::int32_t r = DB_ABS(f.ref);
  const int inputs = drc_get_input_pin_count(r);
  if (f.pc == 0) {
    f.node = fresh_node();
    if (f.node == nullptr) return finish(f);
    f.node->op = f.op;
    // Each input can turn out to be a literal or a subtree, so both arrays get room for all of
    // them; keep_if_used drops an array that stays empty.
    reserve(f.node, inputs, inputs);
  } else if (f.child.tree != nullptr) {
    drc_add_child(f.node, f.child.tree);
  } else if (f.child.literal != 0) {
    drc_add_literal(f.node, f.child.literal);
  }
  // When the budget runs out the loop stops between operands, and the node keeps those gathered so
  // far. The flags, not the result, tell that a tree is incomplete.
  while (f.next < inputs && drc_tree_budget_ok()) {
    // The index moves on before any call, so the resumed frame continues with the following input.
    const std::int32_t s = drc_sources(r)[f.next++];
    if (drc_real(s)) {
      const std::int32_t rs = DB_ABS(s);
      // Registers, input pins and signals already on the path end the trace as literals with their
      // sign. Everything else is traced, and the callee applies the sign.
      if (drc_synchronous_device(rs) || drc_is_input_pin(rs) || drc_mark_path.test(rs))
        drc_add_literal(f.node, s);
      else
        return call(f, 1, builder::prims, s);
    } else if (is_constant(s)) {
      drc_add_literal(f.node, s);
    }
  }
  f.result.tree = keep_if_used(f.node);
  return finish(f);
}

// --- Synthesized logic ------------------------------------------------------------------------------------

step step_pterm(frame& f) {
  const std::int32_t r = DB_ABS(f.ref);
  if (f.pc == 0) {
    drc_advance_clock();
    if (!drc_real(f.ref) || drc_type(r) != DBRT_PTERM) return finish(f);
    mark(f);
    f.node = fresh_node();
    if (f.node == nullptr) return finish(f);
    // The new node itself can exceed the budget. It then goes back without operator or operands,
    // and the receiver has to release it.
    if (!drc_tree_budget_ok()) {
      f.result.tree = f.node;
      return finish(f);
    }
    // The sign of the reference goes straight into the operator, so nothing is complemented at the
    // end.
    f.node->op = f.ref > 0 ? DRC_AND : DRC_NAND;
    const int n = db_rec<db_pterm>(r)->count - 1;
    reserve(f.node, n, n);
  } else if (f.child.tree != nullptr) {
    // Product terms and logic cells return trees and never literals, so only the tree is collected
    // here.
    drc_add_child(f.node, f.child.tree);
  }
  const int factors = db_rec<db_pterm>(r)->count - 1;
  while (f.next < factors && drc_tree_budget_ok()) {
    const std::int32_t factor = pterm_factors(r)[f.next++];
    if (!drc_real(factor)) {
      if (is_constant(factor)) drc_add_literal(f.node, factor);
      continue;
    }
    const std::int32_t rf = DB_ABS(factor);
    const std::int32_t type = drc_type(rf);
    // Tested before the type, so that feedback through a cell or product term on the path becomes
    // a variable instead of being expanded again.
    if (drc_mark_path.test(rf)) {
      drc_add_literal(f.node, factor);
    } else if (type == DBRT_PTERM) {
      return call(f, 1, builder::pterm, factor);
    } else if (type == DBRT_RDF && (db_rec<db_rdf>(rf)->rdf_bits & RDFCOM)) {
      return call(f, 1, builder::rdf, factor);
    } else if (type == DBRT_RDF) {
      drc_add_literal(f.node, factor);
    } else {
      DRC_CHECK_FAILED("drchazrd");
    }
  }
  f.result.tree = keep_if_used(f.node);
  return finish(f);
}

bool constant_pterm(std::int32_t entry) {
  // The sign of the entry does not matter here, since the complement of a constant is a constant
  // too; the value is dropped.
  std::int32_t value = 0;
  return drc_pterm_is_vcc_or_gnd(DB_ABS(entry), &value) != 0;
}

// An equation whose product terms are all constant gives no tree.
step step_equation(frame& f) {
  const std::int32_t r = DB_ABS(f.ref);
  if (f.pc == 0) {
    drc_advance_clock();
    if (!drc_real(f.ref) || drc_type(r) != DBRT_DB_EQUATION) {
      DRC_CHECK_FAILED("drchazrd");
      return finish(f);
    }
    mark(f);
    f.node = fresh_node();
    if (f.node == nullptr) return finish(f);
    if (!drc_tree_budget_ok()) {
      f.result.tree = f.node;
      return finish(f);
    }
    f.node->op = DRC_OR;
    // Counts the product terms that are not constant before any array is reserved, so that the
    // node can be freed directly when there are none.
    int live = 0;
    const int n = db_rec<db_db_equation>(r)->count - 1;
    for (int k = 0; k < n; ++k) live += constant_pterm(equation_pterms(r)[k]) ? 0 : 1;
    if (live == 0) {
      drc_free_node(&f.node);
      return finish(f);
    }
    // An operand of this OR is always a product term's tree, so there are no literals to make room
    // for. With a count of 4 and one constant term, live is 2 and the OR gets two children.
    reserve(f.node, 0, live);
  } else if (f.child.tree != nullptr) {
    drc_add_child(f.node, f.child.tree);
  }
  const int n = db_rec<db_db_equation>(r)->count - 1;
  while (f.next < n && drc_tree_budget_ok()) {
    const std::int32_t entry = equation_pterms(r)[f.next++];
    // Even a single remaining term gives an OR with one child, so the shape below a cell is always
    // OR over AND or NAND.
    if (!constant_pterm(entry)) return call(f, 1, builder::pterm, entry);
  }
  f.result.tree = keep_if_used(f.node);
  return finish(f);
}

// A missing equation of a logic cell counts as GND.
bool constant_equation(std::int32_t equation, std::int32_t* value) {
  if (equation == 0) {
    *value = DB_GND_ID;
    return true;
  }
  return drc_equation_is_vcc_or_gnd(equation, value) != 0;
}

// Builds a logic cell as equation A XOR equation B. A constant equation is folded away, so the XOR
// node appears only when both equations are constant or neither is.
step step_rdf(frame& f) {
  const std::int32_t r = DB_ABS(f.ref);
  switch (f.pc) {
    case 0: {
      if (!drc_real(f.ref) || drc_type(r) != DBRT_RDF || !drc_tree_budget_ok()) return finish(f);
      mark(f);
      const std::int32_t a = db_rec<db_rdf>(r)->input_eqs[0], b = db_rec<db_rdf>(r)->input_eqs[1];
      std::int32_t av = 0, bv = 0;
      const bool a_constant = constant_equation(a, &av), b_constant = constant_equation(b, &bv);
      // Both values stay as literals of an XOR node instead of being evaluated, so the caller
      // still gets a tree.
      if (a_constant && b_constant) {
        f.node = fresh_node();
        if (f.node != nullptr) {
          f.node->op = DRC_XOR;
          drc_add_literal(f.node, av);
          drc_add_literal(f.node, bv);
          f.result.tree = f.node;
        }
        break;
      }
      if (b_constant) {
        // A XOR VCC is the complement of A and A XOR GND is A itself, so equation A alone is
        // enough. The branch for a constant A mirrors this.
        f.complement_child = bv == DB_VCC_ID;
        return call(f, 1, builder::equation, a);
      }
      if (a_constant) {
        f.complement_child = av == DB_VCC_ID;
        return call(f, 1, builder::equation, b);
      }
      f.node = fresh_node();
      if (f.node == nullptr) break;
      f.node->op = DRC_XOR;
      return call(f, 2, builder::equation, a);
    }
    case 1:
      f.result = f.child;
      if (f.complement_child) complement(f.result);
      break;
    case 2:
      // The tree of A is saved because run() overwrites child with the result of B.
      f.first = f.child.tree;
      if (drc_tree_budget_ok()) return call(f, 3, builder::equation, db_rec<db_rdf>(r)->input_eqs[1]);
      // Without this, child would still hold the tree of A, and the next case would take the same
      // tree as both operands.
      f.child = {};
      [[fallthrough]];
    case 3: {
      drc_tree_node* second = f.child.tree;
      // An XOR with one operand missing would be another function, so the half that exists is
      // released and the result stays empty. The node has no operand arrays yet and can be freed
      // directly.
      if (f.first == nullptr || second == nullptr) {
        if (f.first != nullptr) drc_cleanup_tree(f.first);
        if (second != nullptr) drc_cleanup_tree(second);
        drc_free_node(&f.node);
      } else {
        drc_add_child(f.node, f.first);
        drc_add_child(f.node, second);
        f.result.tree = f.node;
      }
      break;
    }
  }
  if (f.ref < 0 && f.result.tree != nullptr) complement(f.result);
  return finish(f);
}

step run_step(frame& f) {
  switch (f.kind) {
    case builder::prims: return step_prims(f);
    case builder::prim_node: return step_prim_node(f);
    case builder::pterm: return step_pterm(f);
    case builder::equation: return step_equation(f);
    case builder::rdf: return step_rdf(f);
  }
  return {false, frame(f.kind, 0), {}};
}

// The explicit stacks of the builders under way, one per run in progress,
// kept from run to run: a check builds thousands of trees, each of a few
// frames, and a fresh stack grew its block several times for each.  A
// deque keeps a run's stack in place should a clock hook start another.
drc_kept_vectors<frame> frame_stacks;

// Runs a builder and every builder it calls on one explicit stack.
trace_result run(builder kind, std::int32_t ref) {
  // Tracing a two-input AND of pins pushes prims, then prim_node. The latter adds both pins as
  // literals and returns its tree, prims resumes at pc 1 and finishes, and the stack is empty.
  drc_kept_vector<frame> kept(frame_stacks);
  std::vector<frame>& stack = kept.items;
  stack.emplace_back(kind, ref);
  trace_result last;
  bool returning = false;
  while (!stack.empty()) {
    // This reference is valid only until the push_back below, which can move the frames. The
    // builder has therefore already stored its state in the frame, and the callee travels by value
    // in the step.
    frame& f = stack.back();
    if (returning) {
      // Hands the finished callee's result to its caller exactly once, before the caller resumes.
      f.child = last;
      returning = false;
    }
    step s = run_step(f);
    if (s.call) {
      stack.push_back(s.callee);
      continue;
    }
    last = s.result;
    stack.pop_back();
    returning = true;
  }
  return last;
}

}  // namespace

// --- Nodes -------------------------------------------------------------------------------------------------

void drc_test_memory() {
  // The limit is half of drc_machine_memory: with 64 MB the flag goes up once the checker holds
  // more than 32 MB. With 0 it goes up as soon as anything is held.
  if (static_cast<unsigned long>(drc_total_mem) > static_cast<unsigned long>(drc_machine_memory) / 2)
    drc_running_out_of_memory = 1;
}

void drc_test_node_count() {
  // Exactly DRC_MAX_TREE_NODES nodes still pass; the next one raises the flag.
  if (drc_nodes_in_tree > DRC_MAX_TREE_NODES) drc_logic_too_complex = 1;
}

drc_tree_node* drc_alloc_node() {
  drc_advance_clock();
  auto* node = static_cast<drc_tree_node*>(drc_alloc(sizeof(drc_tree_node)));
  if (node == nullptr) return nullptr;
  ++drc_nodes_in_tree;
  // The builders rely on a new node being all zero, with no operator, no operands and no arrays,
  // so this is checked for each one.
  if (node->op != 0 || node->child_count != 0 || node->literal_count != 0 || node->literals != nullptr ||
      node->children != nullptr)
    DRC_CHECK_FAILED("drchazrd");
  return node;
}

// Frees the node alone. Both operand arrays must already be released and their pointers null, as
// drc_trim_node and drc_cleanup_tree see to.
void drc_free_node(drc_tree_node** node) {
  if (*node == nullptr) return;
  if ((*node)->children != nullptr) DRC_CHECK_FAILED("drchazrd");
  if ((*node)->literals != nullptr) DRC_CHECK_FAILED("drchazrd");
  drc_free(node);
  --drc_nodes_in_tree;
}

// Releases a whole tree without recursion. Each node must have a single parent, since a shared one
// would be freed twice.
void drc_cleanup_tree(drc_tree_node* node) {
  drc_advance_clock();
  if (node == nullptr) {
    DRC_CHECK_FAILED("drchazrd");
    return;
  }
  // One list of pending nodes kept for every release (a release frees
  // blocks only and starts no other).
  static std::vector<drc_tree_node*> pending;
  pending.assign(1, node);
  while (!pending.empty()) {
    drc_tree_node* n = pending.back();
    pending.pop_back();
    // The children are queued before their array is freed, because the array holds the only
    // pointers to them.
    for (int k = 0; k < n->child_count; ++k)
      if (n->children[k] != nullptr) pending.push_back(n->children[k]);
    drc_free(&n->children);
    drc_free(&n->literals);
    n->child_count = n->literal_count = 0;
    drc_free_node(&n);
  }
}

bool drc_add_literal(drc_tree_node* node, std::int32_t literal) {
  // The capacity is not stored in the node but worked out from the size of the block.
  const std::size_t room = drc_block_size(node->literals) / sizeof(std::int32_t);
  if (static_cast<std::size_t>(node->literal_count) >= room) {
    // Room goes from none to 4 and then doubles, so the fifth literal of a node without reserved
    // room moves the array to 8 entries.
    const std::size_t grown = room > 0 ? 2 * room : 4;
    auto* p = static_cast<std::int32_t*>(drc_realloc(node->literals, grown * sizeof(std::int32_t)));
    if (p == nullptr) return false;
    node->literals = p;
  }
  node->literals[node->literal_count++] = literal;
  return true;
}

// Takes over the child in either case: it is attached, or released when the array cannot grow. The
// caller must not use it after a false return.
bool drc_add_child(drc_tree_node* node, drc_tree_node* child) {
  const std::size_t room = drc_block_size(node->children) / sizeof(drc_tree_node*);
  if (static_cast<std::size_t>(node->child_count) >= room) {
    const std::size_t grown = room > 0 ? 2 * room : 4;
    auto* p = static_cast<drc_tree_node**>(drc_realloc(node->children, grown * sizeof(drc_tree_node*)));
    if (p == nullptr) {
      drc_cleanup_tree(child);
      return false;
    }
    node->children = p;
  }
  node->children[node->child_count++] = child;
  return true;
}

void drc_trim_node(drc_tree_node* node) {
  if (node->literal_count == 0) drc_free(&node->literals);
  if (node->child_count == 0) drc_free(&node->children);
}

// --- Whole trees ---------------------------------------------------------------------------------------------

drc_tree_node* drc_invert_op(drc_tree_node* node) {
  // Changes this one node and leaves its operands alone, which is enough because each operator has
  // a complemented partner. drc_invert_tree instead moves the complement down towards the
  // literals.
  switch (node->op) {
    case DRC_AND: node->op = DRC_NAND; break;
    case DRC_NAND: node->op = DRC_AND; break;
    case DRC_OR: node->op = DRC_NOR; break;
    case DRC_NOR: node->op = DRC_OR; break;
    case DRC_XOR: node->op = DRC_XNOR; break;
    case DRC_XNOR: node->op = DRC_XOR; break;
    default: drc_internal_error(DRC_I_UNEXPECTED, node->op, "drc_invert_op"); break;
  }
  return node;
}

// De Morgan: AND and OR swap with every operand complemented; the
// complemented operators drop their complement instead.
drc_tree_node* drc_invert_tree(drc_tree_node* node) {
  drc_advance_clock();
  if (node == nullptr) {
    DRC_CHECK_FAILED("drchazrd");
    return node;
  }
  // AND(3, -5, OR(7, 8)) becomes OR(-3, 5, AND(-7, -8)). Only AND and OR pass the complement on to
  // their children; at the other operators changing the operator is enough and the descent ends.
  std::vector<drc_tree_node*> pending{node};
  while (!pending.empty()) {
    drc_tree_node* n = pending.back();
    pending.pop_back();
    switch (n->op) {
      case DRC_AND:
      case DRC_OR:
        n->op = n->op == DRC_AND ? DRC_OR : DRC_AND;
        for (int k = 0; k < n->literal_count; ++k) n->literals[k] = -n->literals[k];
        // Pushed last to first, so that the first child is handled first.
        for (int k = n->child_count - 1; k >= 0; --k) pending.push_back(n->children[k]);
        break;
      case DRC_XOR: n->op = DRC_XNOR; break;
      case DRC_XNOR: n->op = DRC_XOR; break;
      case DRC_NAND: n->op = DRC_AND; break;
      case DRC_NOR: n->op = DRC_OR; break;
      default: drc_internal_error(DRC_I_UNEXPECTED, n->op, "drc_invert_tree"); break;
    }
  }
  return node;
}

// Makes a deep copy that the caller owns. Its nodes count against the same budget as the
// original's, and when memory or budget runs out the copy comes back incomplete, so the budget
// flags must be tested before it is used.
drc_tree_node* drc_copy_tree(drc_tree_node* node) {
  drc_advance_clock();
  if (node == nullptr) {
    DRC_CHECK_FAILED("drchazrd");
    return nullptr;
  }
  drc_tree_node* copy = drc_alloc_node();
  if (copy == nullptr) return nullptr;
  copy->op = node->op;
  if (node->literal_count > 0) {
    copy->literals = drc_alloc_array<std::int32_t>(static_cast<std::size_t>(node->literal_count));
    if (copy->literals != nullptr) {
      for (int k = 0; k < node->literal_count; ++k) copy->literals[k] = node->literals[k];
      copy->literal_count = node->literal_count;
    }
  }
  drc_test_memory();
  if (node->child_count > 0)
    copy->children = drc_alloc_array<drc_tree_node*>(static_cast<std::size_t>(node->child_count));
  for (int k = 0; copy->children != nullptr && k < node->child_count && drc_tree_budget_ok(); ++k) {
    drc_tree_node* child = drc_copy_tree(node->children[k]);
    if (child == nullptr) break;
    // The count grows with each child attached, so an incomplete copy holds only valid pointers
    // and can be released normally.
    copy->children[copy->child_count++] = child;
  }
  drc_trim_node(copy);
  drc_test_node_count();
  return copy;
}

// Reduces the record types to the operators used in trees, ignoring the sign of the id. The range
// tests rely on the type constants between two bounds being consecutive. DRC_NO_GATE is the answer
// that makes step_prims end the trace.
std::int32_t drc_gate_type(std::int32_t id) {
  const std::int32_t type = drc_type(DB_ABS(id));
  auto in = [type](std::int32_t first, std::int32_t last) { return type >= first && type <= last; };
  if (in(DBRT_AND12, DBRT_AND8) || in(DBRT_BNOR12, DBRT_BNOR8)) return DRC_AND;
  if (in(DBRT_BNAND12, DBRT_BNAND8) || in(DBRT_OR12, DBRT_OR8)) return DRC_OR;
  if (in(DBRT_BOR12, DBRT_BOR8) || in(DBRT_NAND12, DBRT_NAND8)) return DRC_NAND;
  if (in(DBRT_BAND12, DBRT_BAND8) || in(DBRT_NOR12, DBRT_NOR8)) return DRC_NOR;
  switch (type) {
    case DBRT_XOR: return DRC_XOR;
    case DBRT_XNOR: return DRC_XNOR;
    case DBRT_EXP:
    case DBRT_NOT: return DRC_NOT;
    case DBRT_CARRY:
    case DBRT_CASCADE:
    case DBRT_MCELL:
    case DBRT_BIDIR:
    case DBRT_OUTPUT:
    case DBRT_SCLK:
    case DBRT_SOFT:
    case DBRT_WIRE:
    case DBRT_GLOBAL: return DRC_BUFFER;
    default: return DRC_NO_GATE;
  }
}

// --- Constants ---------------------------------------------------------------------------------------------------

int drc_pterm_is_vcc_or_gnd(std::int32_t ref, std::int32_t* value) {
  drc_advance_clock();
  *value = 0;
  const std::int32_t r = DB_ABS(ref);
  // Only a product term with a single factor can qualify; one with several factors is never
  // reported as constant, even if they all are.
  if (!drc_has_record(r) || drc_type(r) != DBRT_PTERM || db_rec<db_pterm>(r)->count != 2) return 0;
  const std::int32_t factor = pterm_factors(r)[0];
  if (!is_constant(factor)) return 0;
  *value = ref < 0 ? -factor : factor;
  return 1;
}

// Recognizes an equation made of one constant product term and gives its value with all signs
// applied.
int drc_equation_is_vcc_or_gnd(std::int32_t ref, std::int32_t* value) {
  drc_advance_clock();
  *value = 0;
  const std::int32_t r = DB_ABS(ref);
  if (!drc_has_record(r) || drc_type(r) != DBRT_DB_EQUATION || db_rec<db_db_equation>(r)->count != 2) return 0;
  const std::int32_t entry = equation_pterms(r)[0];
  if (!drc_real(entry)) {
    DRC_CHECK_FAILED("drchazrd");
    return 0;
  }
  std::int32_t v = 0;
  // The entry is passed without its sign, which is applied once below. With factor VCC, a negative
  // entry and a negative reference the two complements cancel and the value is VCC.
  if (!drc_pterm_is_vcc_or_gnd(DB_ABS(entry), &v)) return 0;
  if (entry < 0) v = -v;
  if (ref < 0) v = -v;
  *value = v;
  return 1;
}

// --- The builders --------------------------------------------------------------------------------------------------

drc_tree_node* drc_trace_pterm(std::int32_t ref) { return run(builder::pterm, ref).tree; }

// The caller owns the tree and releases it with drc_cleanup_tree. Null is a normal answer, for
// instance when all product terms are constant.
drc_tree_node* drc_trace_equation(std::int32_t ref) { return run(builder::equation, ref).tree; }

drc_tree_node* drc_trace_rdf(std::int32_t ref) { return run(builder::rdf, ref).tree; }

// Gives a tree or a signed literal, never both. A null tree with literal 0 means that nothing was
// found to drive the signal.
drc_tree_node* drc_build_tree_from_prims(std::int32_t ref, std::int32_t* literal) {
  const trace_result r = run(builder::prims, ref);
  *literal = r.tree != nullptr ? 0 : r.literal;
  return r.tree;
}
