// The static-hazard check: picks the signals whose glitches matter (clocks,
// clears and presets of registers, clocks and write controls of memories,
// the logic driving output pins), builds their logic trees before and after
// synthesis, brings them into sum-of-products form and tests the function
// (level 1) and its complement (level 0).

#include "drc/drc_internal.h"

// Value of drc_total_mem at the start of a run, once the scratch buffers exist. Each function
// check must bring drc_total_mem back to it before returning.
long drc_initial_hazard_memory = 0;

namespace {

constexpr long kHazardMemoryBudget = 0x2000000;
constexpr std::uint32_t kNoWriteControls = 0x40;

// RDFINP is enough by itself, even with RDFCOM set. Without it, RDFCOM must be clear and either
// RDFMC or the top bit must be set.
bool registered_cell(const db_rdf* cell) {
  const std::uint32_t bits = cell->rdf_bits;
  return (!(bits & RDFCOM) && (bits & (RDFMC | 0x80000000u))) || (bits & RDFINP);
}

// The signal of a control equation: checked with the equation's source
// before synthesis (when asked for) and the equation after it, once per run.
void check_control_equation(std::int32_t equation, int before) {
  if (!drc_real(equation) || drc_type(DB_ABS(equation)) != DBRT_DB_EQUATION) return;
  const std::int32_t source = db_rec<db_db_equation>(DB_ABS(equation))->src1;
  // A mark on either the source or the equation is enough to skip. With before set, both get
  // marked, so a second equation with the same source is passed over. With before zero, only the
  // equation is marked.
  if (!drc_real(source) || drc_mark_checked.test(DB_ABS(source)) || drc_mark_checked.test(DB_ABS(equation))) return;
  drc_check_function_for_hazards(before ? source : 0, equation);
}

// The control inputs of a register or memory segment of the gate netlist.
void check_control_inputs(std::int32_t id, std::initializer_list<int> positions) {
  bool first = true;
  for (int position : positions) {
    // The first position is tried without asking about memory, because the callers test that
    // themselves. Each check may use memory up, so the flag is read again before every later one.
    if (!first && drc_running_out_of_memory) return;
    first = false;
    const std::int32_t s = DB_ABS(drc_sources(id)[position]);
    // Dropping the sign makes a source and its negated form share one id, and so one mark.
    if (drc_has_record(s) && !drc_mark_checked.test(s)) drc_check_function_for_hazards(s, 0);
  }
}

// Anything that is not a memory segment with a valid parent gives false, so callers then go on to
// check the write controls too.
bool memory_without_write_controls(std::int32_t segment) {
  if (!drc_has_record(segment) || drc_type(segment) != DBRT_RAM_SLICE) return false;
  const std::int32_t memory = db_rec<db_ram_slice>(segment)->parent;
  return drc_has_record(memory) && drc_type(memory) == DBRT_RAM &&
         (db_rec<db_ram>(memory)->ram_bits & kNoWriteControls) != 0;
}

void scan_gate_netlist() {
  for (std::int32_t id = drc_next_record(DB_FIRST_ID - 1); id != 0 && !drc_running_out_of_memory;
       id = drc_next_record(id)) {
    const std::int32_t type = drc_type(id);
    if (!drc_logic_element(id) && type != DBRT_OUTPUT && type != DBRT_BIDIR) continue;
    drc_advance_clock();
    // Path marks last for one element only, while drc_mark_checked is kept for the whole run, so a
    // signal that feeds many registers is tested once.
    drc_mark_path.clear_all();
    if (drc_synchronous_device(id))
      drc_check_primitive_reg(id);
    else if (type == DBRT_RAM_SLICE)
      drc_check_primitive_ram(id);
    else if ((type == DBRT_OUTPUT || type == DBRT_BIDIR) && !drc_mark_checked.test(id))
      drc_check_function_for_hazards(id, 0);
  }
}

// The gate-netlist signal of a pin cell: the output pin itself when it is
// driven by the cell's logic (so the warning names the pin, as before
// synthesis), else the node its first data equation was synthesized from.
std::int32_t gate_netlist_signal(const db_rdf* cell) {
  // The caller must already have made sure that input_eqs[0] is a real DBRT_DB_EQUATION, as it is
  // read here without a test.
  const std::int32_t equation = DB_ABS(cell->input_eqs[0]);
  const std::int32_t source = db_rec<db_db_equation>(equation)->src1;
  const std::int32_t pin = cell->pin_id;
  if (!drc_has_record(pin)) return source;
  const std::int32_t driver = DB_ABS(drc_sources(pin)[0]);
  // With equation 70 and src1 -52, a pin driven by 70, 52 or -52 gives the pin, and one driven by
  // 90 gives -52, whose sign the check strips later. The test for a zero driver keeps an undriven
  // pin from matching a zero source.
  return driver == equation || (driver != 0 && driver == DB_ABS(source)) ? pin : source;
}

void scan_logic_cells(int before) {
  for (std::int32_t id = drc_find_next_record(0, DBRT_RDF); id != 0 && !drc_running_out_of_memory;
       id = drc_find_next_record(id, DBRT_RDF)) {
    drc_advance_clock();
    drc_mark_path.clear_all();
    const db_rdf* cell = db_rec<db_rdf>(id);
    // The order of the cases matters: a cell with a memory is never looked at as a register, and a
    // registered cell without RDFSYN or RDFASY is skipped rather than tried as an output.
    if (cell->ram_rdf != 0) {
      drc_check_rdf_ram(cell->ram_rdf, before);
    } else if (registered_cell(cell)) {
      if ((cell->rdf_bits & (RDFSYN | RDFASY)) && !drc_mark_checked.test(id)) drc_check_rdf_reg(id, before);
    } else if (!drc_mark_checked.test(id) && drc_real(cell->input_eqs[0]) &&
               drc_type(DB_ABS(cell->input_eqs[0])) == DBRT_DB_EQUATION) {
      if (before && (cell->rdf_bits & RDFPIN))
        drc_check_function_for_hazards(gate_netlist_signal(cell), id);
      else if (!before && (cell->rdf_bits & RDFOUT))
        drc_check_function_for_hazards(0, id);
    }
  }
}

bool allocate_scratch() {
  drc_term_buffer = drc_alloc_array<std::int32_t>(DRC_TERM_BUFFER_SIZE);
  drc_star = static_cast<drc_tree_node*>(drc_alloc(sizeof(drc_tree_node)));
  if (drc_star != nullptr) drc_star->literals = drc_alloc_array<std::int32_t>(DRC_TERM_BUFFER_SIZE);
  if (drc_term_buffer != nullptr && drc_star != nullptr && drc_star->literals != nullptr) {
    // Set once here, since drc_form_star_product fills in only the literals and their count, and
    // drc_hazard_covered rejects a star that is not a product.
    drc_star->op = DRC_AND;
    return true;
  }
  // The literals are reachable only through drc_star, so they go first.
  if (drc_star != nullptr) drc_free(&drc_star->literals);
  drc_free(&drc_star);
  drc_free(&drc_term_buffer);
  return false;
}

void free_scratch() {
  drc_free(&drc_star->literals);
  drc_free(&drc_star);
  drc_free(&drc_term_buffer);
}

// Brings a tree into sum-of-products form while the budget lasts.
void normalise(drc_tree_node** tree) {
  if (*tree != nullptr && drc_tree_budget_ok()) drc_create_sum_of_products(tree);
}

// Tests a function and its complement (the copy, inverted).
void test_both_levels(drc_tree_node** before, drc_tree_node** before_copy, drc_tree_node** after,
                      drc_tree_node** after_copy, std::int32_t signal) {
  normalise(before);
  normalise(after);
  // The budget is asked again because normalise leaves a tree as it was once the budget is gone,
  // and drc_check_tree expects a plain sum of products. For example, a·b + !a·c has two terms that
  // differ only in a. Their star product is b·c, which no third term covers, so a hazard on a is
  // reported at level 1 with b = 1 and c = 1.
  if (drc_tree_budget_ok()) drc_check_trees(*before, *after, 1, signal);
  for (drc_tree_node** copy : {before_copy, after_copy})
    if (*copy != nullptr && drc_tree_budget_ok()) drc_invert_tree(*copy);
  normalise(before_copy);
  normalise(after_copy);
  if (drc_tree_budget_ok()) drc_check_trees(*before_copy, *after_copy, 0, signal);
}

// Null stands for both "no tree" and "no budget left"; callers take a null copy as a reason not to
// test.
drc_tree_node* copy_if_budget(drc_tree_node* tree) {
  return tree != nullptr && drc_tree_budget_ok() ? drc_copy_tree(tree) : nullptr;
}

}  // namespace

int drc_check_hazards(int before, int after) {
  drc_debug(DRC_D_STEP, "drc_check_hazards()");
  drc_forget_term_names();
  if (!allocate_scratch()) return 0;
  drc_running_out_of_memory = 0;
  // Must follow allocate_scratch: the scratch buffers stay allocated through the run and have to
  // be part of the baseline.
  drc_initial_hazard_memory = drc_total_mem;
  drc_machine_memory = kHazardMemoryBudget;
  if (after == 0)
    scan_gate_netlist();
  else
    scan_logic_cells(before);
  free_scratch();
  drc_forget_term_names();
  drc_mark_path.clear_all();
  drc_mark_checked.clear_all();
  return 1;
}

void drc_check_primitive_reg(std::int32_t id) {
  if (!drc_real(id)) return;
  check_control_inputs(DB_ABS(id), {2, 3, 4});
}

void drc_check_primitive_ram(std::int32_t id) {
  if (!drc_real(id)) return;
  const std::int32_t m = DB_ABS(id);
  check_control_inputs(m, {1, 2});
  if (!memory_without_write_controls(m) && !drc_running_out_of_memory) check_control_inputs(m, {3, 4});
}

void drc_check_rdf_reg(std::int32_t id, int before) {
  if (!drc_real(id)) {
    DRC_CHECK_FAILED("drchazrd");
    return;
  }
  const db_rdf* cell = db_rec<db_rdf>(DB_ABS(id));
  for (int slot : {2, 3, 4}) {
    if (slot != 2 && drc_running_out_of_memory) return;
    check_control_equation(cell->input_eqs[slot], before);
  }
}

void drc_check_rdf_ram(std::int32_t id, int before) {
  if (!drc_real(id) || drc_type(DB_ABS(id)) != DBRT_RDF_RAM) {
    DRC_CHECK_FAILED("drchazrd");
    return;
  }
  const db_rdf_ram* cell = db_rec<db_rdf_ram>(DB_ABS(id));
  check_control_equation(cell->source_eqs[1], before);
  if (!drc_running_out_of_memory) check_control_equation(cell->source_eqs[2], before);
  // Sources 1 and 2 are checked for every memory, 3 and 4 only when the memory has write controls.
  if (memory_without_write_controls(cell->ram_slice_id)) return;
  for (int slot : {3, 4})
    if (!drc_running_out_of_memory) check_control_equation(cell->source_eqs[slot], before);
}

// Either id may be 0, but one of them must have a record. Warnings name the before signal when
// there is one, else the after signal. All trees built here are owned and released here.
void drc_check_function_for_hazards(std::int32_t before_id, std::int32_t after_id) {
  drc_debug(DRC_D_SIGNAL, before_id, after_id);
  drc_logic_too_complex = 0;
  drc_nodes_in_tree = 0;
  const std::int32_t b = DB_ABS(before_id), a = DB_ABS(after_id);
  drc_tree_node *before = nullptr, *before_copy = nullptr, *after = nullptr, *after_copy = nullptr;
  const bool a_real = drc_has_record(a), b_real = drc_has_record(b);
  if (a_real) {
    drc_mark_checked.set(a);
    // A constant function cannot glitch, so its tree stays null and only the other side, if
    // present, is tested.
    std::int32_t value = 0;
    if (drc_type(a) == DBRT_RDF)
      after = drc_trace_rdf(a);
    else if (drc_type(a) != DBRT_DB_EQUATION)
      DRC_CHECK_FAILED("drchazrd");
    else if (!drc_equation_is_vcc_or_gnd(a, &value))
      after = drc_trace_equation(a);
  }
  if (b_real) {
    drc_mark_checked.set(b);
    if (drc_tree_budget_ok()) {
      std::int32_t literal = 0;
      before = drc_build_tree_from_prims(b, &literal);
      before_copy = copy_if_budget(before);
    }
    if (before != nullptr && before_copy != nullptr) {
      if (after != nullptr) {
        // If the copy of the after tree cannot be made, neither side is tested, so a hazard is not
        // reported as "before" when it might be in both.
        after_copy = copy_if_budget(after);
        if (after_copy != nullptr && drc_tree_budget_ok())
          test_both_levels(&before, &before_copy, &after, &after_copy, b);
      } else {
        drc_tree_node* none = nullptr;
        test_both_levels(&before, &before_copy, &none, &none, b);
      }
    }
  } else if (a_real) {
    after_copy = copy_if_budget(after);
    if (after != nullptr && after_copy != nullptr) {
      drc_tree_node* none = nullptr;
      drc_tree_node* none_copy = nullptr;
      test_both_levels(&none, &none_copy, &after, &after_copy, a);
    }
  } else {
    DRC_CHECK_FAILED("drchazrd");
  }
  if (drc_logic_too_complex) drc_report_logic_too_complex(b_real ? b : a);
  for (drc_tree_node* tree : {before, before_copy, after, after_copy})
    if (tree != nullptr) drc_cleanup_tree(tree);
  // With all four trees released, the node count must be zero and the memory back at the baseline;
  // a difference means that a tree was not fully released.
  if (drc_nodes_in_tree != 0 || drc_total_mem != drc_initial_hazard_memory) DRC_CHECK_FAILED("drchazrd");
}

// Only drops the pointers and frees nothing, unlike free_scratch, which reads through drc_star and
// so must not be called after this.
void drc_forget_hazard_scratch() {
  drc_forget_term_names();
  drc_term_buffer = nullptr;
  drc_star = nullptr;
}
