// The Pin/Location/Chip model: every location assignment of the edited
// ACF, one node record per node name (case ignored) with its chain of
// assignments, newest first.  Every edit is written to the ACF first and
// repeated in the model after, so the two agree; a refused ACF write is
// repaired by rewriting the selected nodes' assignments from the model,
// which still holds the state before the edit, and reported with the node
// and the assignment.

#include "asgw/asg_plc.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <unordered_map>

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_hash.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"

namespace asg_plc {

// The node vector owns the records and each node's chain owns its assignments, both through
// unique_ptr, so the raw pointers in node_order, asgn_order and selected_asgn stay good when the
// vectors grow, but not once the record is removed.
Model model;
// Key 1 lists assignments under their nodes in name order; key 10 lists them by kind and value.
// asgn_order is filled only at key 10, so a change of key needs asg_plc_sort_order_arrays before
// the rows are built again.
int asg_plc_sort_key = 1;
int asg_show_buried = 0;

namespace {

constexpr const char* kUnit = "asgplc";
constexpr int kEditKind = 6;
// Longest texts kept, without the terminator: read buffers add one byte for it, and add_asgn and
// add_node cut longer texts to these sizes.
constexpr std::size_t kChipSize = 255, kValueSize = 275, kNameSize = 1024;
// Set by log_edit ahead of each write, so it is true after a refused write too. Only
// asg_plc_reset_acf_touched clears it; clearing the model does not.
bool acf_touched = false;

hrw_hnode_id node() { return asg_edited_node(); }

bool starts_nocase(const std::string& text, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  return text.size() >= n && asg_equal_nocase(text.substr(0, n), prefix);
}

// Has to run before the ACF call it belongs to: every add and delete goes through here first, so
// the edit is logged and the flag raised whatever the call returns.
void log_edit() {
  asg_log_edits_to_acf(1, kEditKind);
  acf_touched = true;
}

// The node's type and buried flag from the names database (which is open).
void classify(asg_plc_node& n) {
  nam_db_id id = NAM_NULL_DB_ID;
  asg_set_n_get_names_db_id(0, &id);
  std::uint32_t mask = 0;
  // Type 5 and buried are the defaults that stand when the name has no entry or an empty mask. For
  // type 5, add_asgn later works out the buried flag from the assignments instead.
  n.node_type = 5;
  n.buried = 1;
  if (id < 0 || nam_get_mask_for_name(id, n.name.c_str(), &mask) != NAME_OK || mask == 0) return;
  n.node_type = asg_names_db_mask_to_asgt_node_type(mask);
  // The three low bits are the same ones asg_namt_mask_to_pin_type_index maps to the first three
  // pin types; a name with any of them set is not buried.
  if (mask & 0x7) n.buried = 0;
}

// Tells whether an assignment shows that a node of unknown type is not buried: a pin does, and so
// does a row or column given as "ANY", while a definite row such as "B" does not.
bool pin_or_any_place(const asg_plc_asgn& a) {
  if (is_pin_kind(a.kind)) return true;
  return (a.kind == ASG_PLC_ROW || a.kind == ASG_PLC_COLUMN) && asg_equal_nocase(asg_trimmed(a.value), "ANY");
}

// Puts the assignment at the head of the chain and counts it in num_asgns. The order vectors and
// ranks are left alone, and the caller must already have removed whatever the new assignment
// replaces.
asg_plc_asgn* add_asgn(asg_plc_node& n, const std::string& chip, int kind, const std::string& value, int source) {
  auto a = std::make_unique<asg_plc_asgn>();
  a->chip = chip.substr(0, kChipSize);
  a->kind = kind;
  a->value = value.substr(0, kValueSize);
  a->source = source;
  a->node = &n;
  asg_plc_asgn* raw = a.get();
  if (n.chain.empty()) n.chain.reserve(4);  // most nodes hold a few
  n.chain.insert(n.chain.begin(), std::move(a));
  ++model.num_asgns;
  // The names database gave no type, so the flag is worked out again over the whole chain, new
  // assignment included. A node holding only a cell is buried; adding a pin to it clears the flag.
  if (n.node_type == 5) {
    n.buried = 1;
    for (const auto& other : n.chain)
      if (pin_or_any_place(*other)) n.buried = 0;
  }
  return raw;
}

// Appends to the owning vector only. The load leaves node_order to the later sort, while an edit
// must insert the node there itself or asg_plc_find_node will miss it.
asg_plc_node* add_node(const std::string& name) {
  auto n = std::make_unique<asg_plc_node>();
  n->name = name.substr(0, kNameSize);
  classify(*n);
  asg_plc_node* raw = n.get();
  model.nodes.push_back(std::move(n));
  return raw;
}

// Destroys the assignment, so the node is read from it first and the caller must not use the
// pointer afterwards. The erase also shifts the chain, so this must not be called while walking
// that chain.
void remove_asgn(asg_plc_asgn* a) {
  asg_plc_node* n = a->node;
  if (model.selected_asgn == a) model.selected_asgn = nullptr;
  std::erase_if(n->chain, [a](const std::unique_ptr<asg_plc_asgn>& p) { return p.get() == a; });
  --model.num_asgns;
}

// Takes the whole chain off the count and drops the selection if it points into it, before the
// erase frees both. Callers remove the node from node_order themselves.
void remove_node(asg_plc_node* n) {
  model.num_asgns -= static_cast<int>(n->chain.size());
  for (const auto& a : n->chain)
    if (model.selected_asgn == a.get()) model.selected_asgn = nullptr;
  std::erase_if(model.nodes, [n](const std::unique_ptr<asg_plc_node>& p) { return p.get() == n; });
}

// Returns true when the ACF took the assignment. The kind is translated to the variable number the
// ACF layer uses; the model is not touched here.
bool acf_add(int source, const std::string& name, const std::string& chip, int kind, const std::string& value) {
  log_edit();
  return hrw_asg_add_chip_spec(node(), ACF_FILE_ACF, source, name.c_str(), chip.c_str(),
                               asg_asgt_plc_type_to_hrwe_variable_type(kind), value.c_str()) != 0;
}
bool acf_delete(int source, const std::string& name, const std::string& chip, int kind, const std::string& value) {
  log_edit();
  return hrw_asg_delete_chip_spec(node(), ACF_FILE_ACF, source, name.c_str(), chip.c_str(),
                                  asg_asgt_plc_type_to_hrwe_variable_type(kind), value.c_str()) != 0;
}

// Whether a new assignment replaces an existing one of the node.
bool replaces(int kind, const std::string& chip, const std::string& value, const asg_plc_asgn& old) {
  // A node holds at most one place through edits: a new cell, block, row, column, chip or unrouted
  // assignment replaces any other of these and leaves the pins alone.
  if (!is_pin_kind(kind)) return !is_pin_kind(old.kind);
  if (!is_pin_kind(old.kind)) return false;
  // Output, bidir and unspecified pins replace one another, but an input pin replaces only the
  // same pin on the same chip. A node with input pin 5 that is given input pin 7 keeps both; given
  // pin 5 again, it still holds one.
  if (kind != ASG_PLC_INPUT_PIN) return old.kind != ASG_PLC_INPUT_PIN;
  return old.kind == ASG_PLC_INPUT_PIN && asg_equal_nocase(old.chip, chip) && asg_equal_nocase(old.value, value);
}

// The text is trimmed, so a field of blanks counts as empty in the checks that follow.
std::string combo_text(HWND dialog, int id, int size) { return asg_trimmed(asg_get_text(dialog, id, size + 1)); }

}  // namespace

// --- Conversions -------------------------------------------------------------------------------

namespace {
// Indexed by assignment kind; slot 0 is a filler because kinds start at 1. Kind 1 gives 46 and
// kind 6 gives 266. Both conversions read this one table, so they stay inverses as long as its
// entries are distinct.
const int kVariables[14] = {0, 46, 47, 48, 45, 50, 266, 49, 51, 267, 52, 53, 44, 43};
}

int asg_asgt_plc_type_to_hrwe_variable_type(int kind) {
  if (kind >= 1 && kind <= 13) return kVariables[kind];
  asg_internal_error(kUnit, "asg_asgt_plc_type_to_hrwe_variable_type");
  return 0;
}

// The search starts at 1 so that variable 0 is not matched to the filler slot. An unknown variable
// gives 0, which the load takes as a record to skip.
int asg_hrwe_variable_type_to_asgt_plc_type(int variable) {
  for (int k = 1; k <= 13; ++k)
    if (kVariables[k] == variable) return k;
  asg_internal_error(kUnit, "asg_hrwe_variable_type_to_asgt_plc_type");
  return 0;
}

int asg_asgt_plc_type_to_pin_type_index(int kind) {
  if (is_pin_kind(kind)) return kind - 1;
  asg_internal_error(kUnit, "asg_asgt_plc_type_to_pin_type_index");
  return 0;
}

// The lowest set bit decides: mask 0x6 gives 1, not 2. A mask with none of the three bits gives 3,
// the place of "Unspecified" among the pin names.
int asg_namt_mask_to_pin_type_index(unsigned mask) {
  if (mask & 0x1) return 0;
  if (mask & 0x2) return 1;
  if (mask & 0x4) return 2;
  return 3;
}

int asg_chip_rsrc_radio_to_combobox(int radio) {
  switch (radio) {
    case ASG_PL_PIN: return ASG_PL_PINS;
    case ASG_PL_CELL: return ASG_PL_CELLS;
    case ASG_PL_BLOCK: return ASG_PL_BLOCKS;
    case ASG_PL_ROW: return ASG_PL_ROWS;
    case ASG_PL_COLUMN: return ASG_PL_COLUMNS;
    // Also reached for the chip-only button and for no button checked, so no error is raised;
    // callers read -100 as "no combobox goes with this".
    default: return -100;
  }
}

int asg_chip_rsrc_combobox_to_radio(int combo) {
  switch (combo) {
    case ASG_PL_PINS: return ASG_PL_PIN;
    case ASG_PL_CELLS: return ASG_PL_CELL;
    case ASG_PL_BLOCKS: return ASG_PL_BLOCK;
    case ASG_PL_ROWS: return ASG_PL_ROW;
    case ASG_PL_COLUMNS: return ASG_PL_COLUMN;
    default: asg_internal_error(kUnit, "asg_chip_rsrc_combobox_to_radio"); return 0;
  }
}

int asg_plc_type_to_chip_rsrc_radio_id(int kind) {
  switch (kind) {
    case 1: case 2: case 3: case 4: return ASG_PL_PIN;
    case 5: case 6: case 7: return ASG_PL_CELL;
    case 8: case 9: return ASG_PL_BLOCK;
    case 10: return ASG_PL_ROW;
    case 11: return ASG_PL_COLUMN;
    case 12: return ASG_PL_CHIP_ONLY;
    // Unrouted has no radio button. It is a known kind, so it gives -100 quietly, unlike the 0
    // with an internal error for an unknown kind.
    case 13: return -100;
    default: asg_internal_error(kUnit, "asg_plc_type_to_chip_rsrc_radio_id"); return 0;
  }
}

int asg_plc_type_to_chip_rsrc_combobox_id(int kind) {
  // The chip alone and unrouted carry no resource value to pick, so there is no combobox to name.
  if (kind == 12 || kind == 13) return -100;
  const int radio = asg_plc_type_to_chip_rsrc_radio_id(kind);
  // 0 means the kind was unknown and has been reported already; passing it on would turn it into
  // -100, which stands for a valid kind without a combobox.
  return radio == 0 ? 0 : asg_chip_rsrc_radio_to_combobox(radio);
}

// --- Loading and order ----------------------------------------------------------------------------

namespace {
// Node names hashed and compared without regard to case.
struct NoCaseHash {
  // Must ignore case just as NoCaseEqual does: names that compare equal have to hash alike, or the
  // load would make two nodes for "Clk" and "CLK".
  std::size_t operator()(const std::string& s) const { return static_cast<std::size_t>(ge_nocase_hash64(s)); }
};
struct NoCaseEqual {
  bool operator()(const std::string& a, const std::string& b) const {
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
  }
};
}  // namespace

int asg_get_existing_plcs() {
  // Needed for the load only: node_order is not sorted yet, so asg_plc_find_node cannot be used to
  // bring the records of one node together.
  std::unordered_map<std::string, asg_plc_node*, NoCaseHash, NoCaseEqual> by_name;
  by_name.reserve(1024);
  char name[ASG_NAME_SIZE] = "", chip[kChipSize + 1] = "", value[kValueSize + 1] = "";
  int source = 0, variable = 0;
  bool opened = false;
  for (const void* r = hrw_asg_get_next_chip_spec(nullptr, node(), ACF_FILE_ACF, 0, nullptr, nullptr, 0, nullptr,
                                                  &source, name, sizeof name, chip, sizeof chip, &variable, value,
                                                  sizeof value);
       r != nullptr; r = hrw_asg_get_next_chip_spec(r, node(), ACF_FILE_ACF, 0, nullptr, nullptr, 0, nullptr,
                                                    &source, name, sizeof name, chip, sizeof chip, &variable,
                                                    value, sizeof value)) {
    // The names database is opened at the first record, since classify needs it, and an ACF
    // without location assignments never opens it.
    if (!opened) {
      opened = true;
      switch (asg_open_n_close_names_db(1)) {
        case 3: break;
        case 1: return 0;
        // A request to end is not a load failure: it returns 1 with the flag set and no nodes
        // added, so a caller has to look at end_requested as well as at the result.
        case 2: model.end_requested = true; return 1;
        default: asg_internal_error(kUnit, "asg_get_existing_plcs"); return 0;
      }
    }
    const int kind = asg_hrwe_variable_type_to_asgt_plc_type(variable);
    if (kind == 0) continue;
    // A reference to the map's slot, null for a name not met before, so that the assignment also
    // fills the map. The node keeps the spelling of its first record.
    asg_plc_node*& n = by_name[name];
    if (n == nullptr) n = add_node(name);
    // Each record goes to the head of the chain, so records A, B, C in the file become the chain
    // C, B, A. asg_plc_restore_acf relies on this when it writes a chain back in reverse.
    add_asgn(*n, chip, kind, value, source);
  }
  return 1;
}

namespace {
// The kind, then the value's rank (the chip's for the chip alone and
// unrouted), then the node's place in the sorted node vector.
bool asgn_before_ranked(const asg_plc_asgn* a, const asg_plc_asgn* b) {
  // Gives the order of asg_plc_asgn_cmp from integers alone, so value_rank and the node ranks must
  // have been set before the sort.
  if (a->kind != b->kind) return a->kind < b->kind;
  if (a->value_rank != b->value_rank) return a->value_rank < b->value_rank;
  return a->node->rank < b->node->rank;
}

// The chip alone and unrouted sort by chip name; the other kinds sort by their value.
const std::string& sort_text(const asg_plc_asgn* a) {
  return a->kind == ASG_PLC_CHIP || a->kind == ASG_PLC_UNROUTED ? a->chip : a->value;
}

// Ranks the texts the assignments sort by: the distinct texts in ge_lexicmp
// order, texts it finds equal sharing a rank.
void rank_values(const std::vector<asg_plc_asgn*>& asgns) {
  // Sorting the distinct texts once saves a text comparison for every pair of assignments. The
  // index is case sensitive; texts that differ but compare equal are brought together below.
  std::unordered_map<std::string, int> index;
  std::vector<const std::string*> distinct;
  for (asg_plc_asgn* a : asgns) {
    auto [it, added] = index.emplace(sort_text(a), static_cast<int>(distinct.size()));
    // Points at the key inside the map. Rehashing an unordered_map does not move its elements, so
    // the pointer stays good while more texts are added.
    if (added) distinct.push_back(&it->first);
  }
  std::vector<int> order(distinct.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&](int x, int y) {
    return ge_lexicmp(distinct[static_cast<std::size_t>(x)]->c_str(), distinct[static_cast<std::size_t>(y)]->c_str()) < 0;
  });
  std::vector<int> rank(distinct.size());
  int r = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // The rank rises only where the text differs from the one before it. If "a1" and "A1" compare
    // equal and "b2" follows, the ranks are 0, 0, 1, and the node's rank then decides between the
    // first two.
    if (i > 0 && ge_lexicmp(distinct[static_cast<std::size_t>(order[i - 1])]->c_str(),
                            distinct[static_cast<std::size_t>(order[i])]->c_str()) != 0)
      ++r;
    rank[static_cast<std::size_t>(order[i])] = r;
  }
  for (asg_plc_asgn* a : asgns) a->value_rank = rank[static_cast<std::size_t>(index.at(sort_text(a)))];
}
}  // namespace

// Needs no ranks, so it can compare any two assignments at any time. It must keep the same order
// as asgn_before_ranked: kind, then chip or value, then node name.
int asg_plc_asgn_cmp(const asg_plc_asgn* a, const asg_plc_asgn* b) {
  if (a->kind != b->kind) return a->kind < b->kind ? -1 : 1;
  const bool by_chip = a->kind == ASG_PLC_CHIP || a->kind == ASG_PLC_UNROUTED;
  const int c = by_chip ? ge_lexicmp(a->chip.c_str(), b->chip.c_str()) : ge_lexicmp(a->value.c_str(), b->value.c_str());
  if (c != 0) return c;
  return ge_lexicmp(a->node->name.c_str(), b->node->name.c_str());
}

// Rebuilds both order vectors from the owning records. Returns 0 when memory runs out while they
// are being filled, and the vectors are then incomplete.
int asg_plc_sort_order_arrays() {
  model.node_order.clear();
  model.asgn_order.clear();
  try {
    model.node_order.reserve(model.nodes.size());
    if (asg_plc_sort_key == 10) model.asgn_order.reserve(static_cast<std::size_t>(model.num_asgns));
    int counted = 0;
    for (const auto& n : model.nodes) {
      model.node_order.push_back(n.get());
      // Row numbers from an earlier list no longer hold once the order changes; -1 means no row
      // until asg_plc_build_rows sets it.
      n->list_index = -1;
      for (const auto& a : n->chain) {
        a->list_index = -1;
        ++counted;
        if (asg_plc_sort_key == 10) model.asgn_order.push_back(a.get());
      }
    }
    // Checks that adds and removals have kept num_asgns in step with the chains.
    if (counted != model.num_asgns) asg_internal_error(kUnit, "asg_plc_sort_order_arrays");
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // asg_plc_find_node searches this vector by halves, so it has to be sorted by the same
  // ge_lexicmp.
  std::stable_sort(model.node_order.begin(), model.node_order.end(), [](const asg_plc_node* a, const asg_plc_node* b) {
    return ge_lexicmp(a->name.c_str(), b->name.c_str()) < 0;
  });
  // The node ranks have to be in place before the assignments are sorted, because they settle ties
  // there.
  for (std::size_t i = 0; i < model.node_order.size(); ++i) model.node_order[i]->rank = static_cast<int>(i);
  if (asg_plc_sort_key == 10) {
    rank_values(model.asgn_order);
    std::stable_sort(model.asgn_order.begin(), model.asgn_order.end(), asgn_before_ranked);
  }
  return 1;
}

void asg_plc_node_asgns_into(const asg_plc_node* n, std::vector<asg_plc_asgn*>* out) {
  out->clear();
  asg_plc_asgn* place = nullptr;
  // The newest non-pin assignment heads the list, and its chip decides which pins come next. The
  // chain pin 5 on B, pin 3 on A, cell on A comes out as the cell, pin 3, pin 5.
  for (const auto& a : n->chain)
    if (!is_pin_kind(a->kind)) {
      place = a.get();
      break;
    }
  // With pins only there is no chip to group by, so chain order stands.
  if (place == nullptr) {
    for (const auto& a : n->chain) out->push_back(a.get());
    return;
  }
  out->push_back(place);
  for (const auto& a : n->chain)
    if (!is_pin_kind(a->kind) && a.get() != place) out->push_back(a.get());
  // The pins on the place's chip, then the others, each in chain order.
  for (const auto& a : n->chain)
    if (is_pin_kind(a->kind) && asg_equal_nocase(a->chip, place->chip)) out->push_back(a.get());
  // Everything is out already, so the pass over pins on other chips can be skipped.
  if (out->size() == n->chain.size()) return;
  for (const auto& a : n->chain)
    if (is_pin_kind(a->kind) && !asg_equal_nocase(a->chip, place->chip)) out->push_back(a.get());
}

std::vector<asg_plc_asgn*> asg_plc_node_asgns(const asg_plc_node* n) {
  std::vector<asg_plc_asgn*> out;
  asg_plc_node_asgns_into(n, &out);
  return out;
}

asg_plc_node* asg_plc_find_node(const std::string& name) {
  // Right only while node_order is sorted: after asg_plc_sort_order_arrays, or after an edit that
  // inserted its node at the sorted place. Returns null for a name the model does not hold.
  auto it = std::lower_bound(model.node_order.begin(), model.node_order.end(), name,
                             [](const asg_plc_node* n, const std::string& key) {
                               return ge_lexicmp(n->name.c_str(), key.c_str()) < 0;
                             });
  if (it != model.node_order.end() && ge_lexicmp((*it)->name.c_str(), name.c_str()) == 0) return *it;
  return nullptr;
}

// --- Texts ------------------------------------------------------------------------------------------

void asg_append_existing_asgn_listbox_string(std::string* out, const asg_plc_asgn& a) {
  static const char* const kPinNames[4] = {"Input", "Output", "Bidir", "Unspecified"};
  // The caller may already have put a node name or an indent in the string; remembering the start
  // keeps the limit below to the assignment's own text.
  const std::size_t start = out->size();
  out->append("chip = ").append(a.chip);
  switch (a.kind) {
    case 1: case 2: case 3: case 4: out->append("; ").append(kPinNames[a.kind - 1]).append(" Pin = ").append(a.value); break;
    case 5: out->append("; LOC = LC").append(a.value); break;
    case 6: out->append("; LOC = EC").append(a.value); break;
    case 7: out->append("; LOC = IOC_").append(a.value); break;
    case 8: out->append("; LAB = ").append(a.value); break;
    case 9: out->append("; EAB = ").append(a.value); break;
    case 10: out->append("; Row = ").append(a.value); break;
    case 11: out->append("; Column = ").append(a.value); break;
    case 12: break;
    case 13: out->append("; Unrouted = ").append(a.value); break;
    default: asg_internal_error(kUnit, "asg_create_existing_asgn_listbox_string"); break;
  }
  if (out->size() - start > kValueSize) out->resize(start + kValueSize);
}

std::string asg_create_existing_asgn_listbox_string(const asg_plc_asgn& a) {
  std::string text;
  asg_append_existing_asgn_listbox_string(&text, a);
  return text;
}

std::string asg_create_assignment_value_string(const asg_plc_asgn& a) {
  switch (a.kind) {
    // These kinds give an empty string, having no resource value to show. The other kinds get back
    // the prefix that asg_plc_verify_input_fields takes off: kind 6 with value "12" gives "EC12".
    case 12: case 13: return {};
    case 5: return "LC" + a.value;
    case 6: return "EC" + a.value;
    case 7: return "IOC_" + a.value;
    case 9: return "EAB_" + a.value;
    default: return a.value;
  }
}

std::string asg_get_device_name_for_chip(const std::string& chip) {
  char value[ACF_TEXT_SIZE + 1] = "", found_chip[kChipSize + 1] = "";
  int variable = 0;
  // Asks for variable 56 of this chip only. No record means no device is assigned, which gives an
  // empty name rather than an error.
  if (hrw_asg_get_next_device_option(nullptr, node(), ACF_FILE_ACF, 0, chip.c_str(), 56, nullptr, nullptr,
                                     found_chip, sizeof found_chip, &variable, value, sizeof value) == nullptr)
    return {};
  if (variable != 56 || !asg_equal_nocase(found_chip, chip)) {
    asg_internal_error(kUnit, "asg_get_device_name_for_chip");
    return {};
  }
  return value;
}

int asg_get_device_type(const std::string& chip) {
  if (chip.empty() || chip == ASG_MULTIPLE) return 0;
  const std::string device = asg_get_device_name_for_chip(chip);
  // 0 stands for no single chip, 2 for a chip whose device is unassigned or "AUTO", and 3 for a
  // chip with a named device.
  return device.empty() || asg_equal_nocase(device, "AUTO") ? 2 : 3;
}

bool asg_sel_names_are_buried() {
  // One buried node among the selected names is enough. Names without a node in the model are
  // passed over.
  for (const std::string& name : asg_selected_name_list())
    if (asg_plc_node* n = asg_plc_find_node(name); n != nullptr && n->buried) return true;
  return false;
}

// --- Rows of the list ----------------------------------------------------------------------------

namespace {
constexpr std::size_t kRowSize = 1054;
}

// The rows are written over the strings the last build left, so that their
// storage is used again, and the vector is cut to the rows built.
int asg_plc_build_rows(bool tree, std::vector<std::string>* rows, std::vector<bool>* headers) {
  headers->clear();
  std::size_t used = 0;
  auto next_row = [&](bool header) -> std::string& {
    // Growing the vector can move its strings, so a row's reference is good only until the next
    // call; each row is finished before another is asked for.
    if (used == rows->size()) rows->emplace_back();
    std::string& row = (*rows)[used++];
    row.clear();
    headers->push_back(header);
    return row;
  };
  auto cut = [](std::string& row) {
    if (row.size() > kRowSize) row.resize(kRowSize);
  };
  try {
    if (asg_plc_sort_key == 1) {
      std::vector<asg_plc_asgn*> asgns;
      for (asg_plc_node* n : model.node_order) {
        const char* shown = asg_find_display_node_name(n->name.c_str());
        if (tree) {
          // Read before next_row, which raises the count: at this point it is the number of the
          // row about to be written.
          n->list_index = static_cast<int>(used);
          cut(next_row(true).append(shown));
        }
        asg_plc_node_asgns_into(n, &asgns);
        for (asg_plc_asgn* a : asgns) {
          // The flat list leaves buried nodes out, and -1 marks their assignments as having no
          // row. The tree shows them.
          if (!tree && n->buried) {
            a->list_index = -1;
            continue;
          }
          a->list_index = static_cast<int>(used);
          std::string& row = next_row(false);
          if (tree)
            row.append("     ");
          else
            row.append(shown).append(" > ");
          asg_append_existing_asgn_listbox_string(&row, *a);
          cut(row);
        }
      }
    } else {
      // Here each assignment in the tree gets a header of its own, so a node with two assignments
      // appears twice and its list_index ends at the later header. With two such pairs in rows 0
      // to 3, that is row 2.
      for (asg_plc_asgn* a : model.asgn_order) {
        asg_plc_node* n = a->node;
        const char* shown = asg_find_display_node_name(n->name.c_str());
        if (tree) {
          n->list_index = static_cast<int>(used);
          cut(next_row(true).append(shown));
          a->list_index = static_cast<int>(used);
          std::string& row = next_row(false).append("     ");
          asg_append_existing_asgn_listbox_string(&row, *a);
          cut(row);
        } else if (n->buried) {
          a->list_index = -1;
        } else {
          a->list_index = static_cast<int>(used);
          std::string& row = next_row(false).append(shown).append(" > ");
          asg_append_existing_asgn_listbox_string(&row, *a);
          cut(row);
        }
      }
    }
  } catch (const std::bad_alloc&) {
    // Rows left from the last build go even on failure, so the caller does not see old text after
    // the new rows.
    rows->resize(used);
    return 0;
  }
  rows->resize(used);
  return 1;
}

void asg_plc_clear_global_memory() {
  model.nodes.clear();
  // The order vectors and the selection point into the nodes just destroyed, so they must be
  // emptied along with them.
  model.node_order.clear();
  model.asgn_order.clear();
  model.num_asgns = 0;
  model.selected_asgn = nullptr;
  model.chip_rsrc_radio_id = -100;
  model.end_requested = false;
}

bool asg_plc_acf_touched() { return acf_touched; }
void asg_plc_reset_acf_touched() { acf_touched = false; }

// --- Fields -------------------------------------------------------------------------------------------

int asg_plc_verify_input_fields(HWND dialog, std::string* value, std::string* chip) {
  // The checks run from the name down to the pin type, and all but the first stop at once. value
  // and chip are written only when every check has passed.
  int result = PLC_DONE;
  const std::string name = combo_text(dialog, ASG_ID_NODE, 1024);
  if (name.empty()) {
    asg_msg(kAsgFieldEmpty, "node name");
    // Kept rather than returned, because an illegal bus name is still tested next and its PLC_NAME
    // takes precedence over an empty field.
    result = PLC_FIELD;
  }
  if (asg_illegal_bus_name[0] != '\0') {
    asg_msg(kAsgIllegalBusName, asg_illegal_bus_name);
    return PLC_NAME;
  }
  if (result != PLC_DONE) return result;
  const std::string c = combo_text(dialog, ASG_PL_CHIP, 255);
  if (c.empty()) {
    asg_msg(kAsgFieldEmpty, "chip name");
    return PLC_FIELD;
  }
  if (c == ASG_MULTIPLE) return PLC_MULTIPLE;
  const int radio = asg_find_checked_radio_button(dialog, ASG_PL_PIN, ASG_PL_COLUMN);
  if (radio == -100) {
    asg_msg(kAsgFieldEmpty, "chip resource");
    return PLC_FIELD;
  }
  std::string v;
  // The chip alone has no value to check; v stays empty and is handed back so.
  if (radio != ASG_PL_CHIP_ONLY) {
    const int combo = asg_chip_rsrc_radio_to_combobox(radio);
    v = combo_text(dialog, combo, 275);
    if (v.empty()) {
      asg_msg(kAsgFieldEmpty, "chip resource value");
      return PLC_FIELD;
    }
    if (v == ASG_MULTIPLE) return PLC_MULTIPLE;
    // The lookup has to come before the prefix is taken off, as the list is searched for the text
    // as the combobox shows it. The -1 makes the search start at the top.
    if (SendDlgItemMessage(dialog, combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(v.c_str())) == CB_ERR) {
      asg_msg(kAsgNotInList);
      return PLC_FIELD;
    }
    // The model and the ACF hold the bare value: "IOC_7" becomes "7" and "LC12" becomes "12". The
    // prefix is then lost from the value, so asg_get_new_asgt_plc_type reads the combobox again to
    // learn the kind.
    if (radio == ASG_PL_CELL) {
      if (starts_nocase(v, "IOC_")) v = v.substr(4);
      else if (starts_nocase(v, "LC") || starts_nocase(v, "EC")) v = v.substr(2);
    } else if (radio == ASG_PL_BLOCK && starts_nocase(v, "EAB_")) {
      v = v.substr(4);
    }
  }
  if (radio == ASG_PL_PIN) {
    const std::string type = asg_trimmed(asg_get_text(dialog, ASG_PL_PIN_TYPE, 15));
    if (type.empty()) {
      asg_msg(kAsgFieldEmpty, "pin type");
      return PLC_FIELD;
    }
    if (type == ASG_MULTIPLE) return PLC_MULTIPLE;
  }
  *value = v.substr(0, kValueSize);
  *chip = c.substr(0, kChipSize);
  return PLC_DONE;
}

int asg_get_new_asgt_plc_type(HWND dialog) {
  const int radio = asg_find_checked_radio_button(dialog, ASG_PL_PIN, ASG_PL_COLUMN);
  const int combo = asg_chip_rsrc_radio_to_combobox(radio);
  // With chip only or no button checked there is no combobox, and the text stays empty.
  const std::string text = combo != -100 ? combo_text(dialog, combo, 275) : std::string();
  switch (radio) {
    case ASG_PL_PIN: {
      const std::string type = asg_trimmed(asg_get_text(dialog, ASG_PL_PIN_TYPE, 15));
      for (int k = 1; k <= 4; ++k)
        if (type == asg_pin_type_array[k - 1]) return k;
      asg_internal_error(kUnit, "asg_get_new_asgt_plc_type");
      return 0;
    }
    // The prefix picks the kind: "IOC_7" is an IOC, "EC3" an EC, and text with neither prefix
    // counts as an LC.
    case ASG_PL_CELL: return starts_nocase(text, "IOC_") ? ASG_PLC_IOC : starts_nocase(text, "EC") ? ASG_PLC_EC : ASG_PLC_LC;
    case ASG_PL_BLOCK: return starts_nocase(text, "EAB_") ? ASG_PLC_EAB : ASG_PLC_LAB;
    case ASG_PL_CHIP_ONLY: return ASG_PLC_CHIP;
    case ASG_PL_ROW: return ASG_PLC_ROW;
    case ASG_PL_COLUMN: return ASG_PLC_COLUMN;
    default: asg_internal_error(kUnit, "asg_get_new_asgt_plc_type"); return 0;
  }
}

// --- Edits -----------------------------------------------------------------------------------------------

int asg_plc_add_change_button(HWND dialog) {
  std::string value, chip;
  int result = asg_plc_verify_input_fields(dialog, &value, &chip);
  if (result != PLC_DONE) return result;
  const int kind = asg_get_new_asgt_plc_type(dialog);
  if (kind == 0) return PLC_FIELD;
  const std::vector<std::string> names = asg_unique_selected_names();
  std::string failed_node, failed_text, failed_operation;
  for (const std::string& name : names) {
    // The continue statements in the switch below come back here, and this test then ends the loop
    // at the first failure.
    if (result != PLC_DONE) break;
    switch (asg_update_names_db(name.c_str())) {
      case 1: break;
      case 2: result = PLC_MEMORY; continue;
      case 3: result = PLC_NAME; continue;
      case 4: result = PLC_LOCKED; continue;
      default: asg_internal_error(kUnit, "asg_plc_add_change_button"); result = PLC_MEMORY; continue;
    }
    if (asg_plc_node* n = asg_plc_find_node(name)) {
      // The model is not changed in this pass, so the chain can be walked directly and still holds
      // the old assignments should a write be refused.
      for (const auto& old : n->chain) {
        if (!replaces(kind, chip, value, *old)) continue;
        if (!acf_delete(old->source, name, old->chip, old->kind, old->value)) {
          result = PLC_ACF;
          failed_operation = "delete";
          failed_node = name;
          failed_text = asg_assignment_text(asg_asgt_plc_type_to_hrwe_variable_type(old->kind), old->value.c_str());
          break;
        }
      }
    }
    // The add comes after the deletes, so the ACF does not hold the old and the new place of a
    // node together. Source 1 matches what add_asgn records below.
    if (result == PLC_DONE && !acf_add(1, name, chip, kind, value)) {
      result = PLC_ACF;
      failed_operation = "add";
      failed_node = name;
      failed_text = asg_assignment_text(asg_asgt_plc_type_to_hrwe_variable_type(kind), value.c_str());
    }
  }
  if (result == PLC_ACF) {
    // Comes before any change to the model, since the repair takes the model as the state to go
    // back to.
    asg_plc_restore_acf();
    asg_report_not_completed(result, failed_operation.c_str(), failed_text.c_str(), failed_node.c_str());
    return result;
  }
  if (result != PLC_DONE) return result;
  bool buried_received = false;
  asg_plc_asgn* added = nullptr;
  try {
    for (const std::string& name : names) {
      asg_plc_node* n = asg_plc_find_node(name);
      if (n != nullptr) {
        // Collected first and removed afterwards, because remove_asgn erases from the chain this
        // loop walks.
        std::vector<asg_plc_asgn*> gone;
        for (const auto& old : n->chain)
          if (replaces(kind, chip, value, *old)) gone.push_back(old.get());
        for (asg_plc_asgn* a : gone) remove_asgn(a);
      } else {
        n = add_node(name);
        // Later names find it by the order vector.
        model.node_order.insert(std::lower_bound(model.node_order.begin(), model.node_order.end(), n,
                                                 [](const asg_plc_node* a, const asg_plc_node* b) {
                                                   return ge_lexicmp(a->name.c_str(), b->name.c_str()) < 0;
                                                 }),
                                n);
      }
      added = add_asgn(*n, chip, kind, value, 1);
      // Tested after add_asgn, which may just have changed the flag for a node of unknown type.
      if (n->buried) buried_received = true;
    }
  } catch (const std::bad_alloc&) {
    return PLC_MEMORY;
  }
  asg_set_cancel_to_close(dialog);
  asg_set_button_enable(dialog, ASG_ID_DELETE, 1);
  // A buried node gets no row in the flat list, so the box is ticked when one has received an
  // assignment, provided the box is enabled.
  if (buried_received && IsWindowEnabled(GetDlgItem(dialog, ASG_PL_SHOW_BURIED)))
    CheckDlgButton(dialog, ASG_PL_SHOW_BURIED, BST_CHECKED);
  // The selection stands for one assignment of one node; after an edit of several nodes there is
  // none.
  model.selected_asgn = names.size() == 1 ? added : nullptr;
  asg_display_pin_types(dialog, ASG_PL_PIN_TYPE, 0);
  return PLC_DONE;
}

int asg_plc_delete_button(HWND dialog) {
  const std::vector<std::string> names = asg_unique_selected_names();
  int result = PLC_DONE;
  bool attempted = false;
  std::string failed_node, failed_text;
  // One selected name loses only the selected assignment; several names lose their whole nodes.
  if (names.size() == 1) {
    if (asg_plc_node* n = asg_plc_find_node(names[0])) {
      asg_plc_asgn* a = model.selected_asgn;
      // The selection must belong to the named node, or an assignment of another node would be
      // deleted under this name.
      if (a == nullptr || a->node != n) {
        asg_internal_error(kUnit, "asg_plc_delete_button");
        return PLC_MEMORY;
      }
      attempted = true;
      if (acf_delete(a->source, names[0], a->chip, a->kind, a->value)) {
        remove_asgn(a);
        // A node is kept only while it has assignments. The assignment was freed by remove_asgn,
        // so only the node is looked at from here on.
        if (n->chain.empty()) {
          remove_node(n);
          std::erase(model.node_order, n);
        }
      } else {
        result = PLC_ACF;
        failed_node = names[0];
        failed_text = asg_assignment_text(asg_asgt_plc_type_to_hrwe_variable_type(a->kind), a->value.c_str());
      }
    }
  } else {
    std::vector<asg_plc_node*> nodes;
    for (const std::string& name : names)
      if (asg_plc_node* n = asg_plc_find_node(name)) nodes.push_back(n);
    // All ACF deletes come before the first removal from the model, so that a refusal at the third
    // node can still put back the first two.
    for (asg_plc_node* n : nodes) {
      attempted = true;
      for (const auto& a : n->chain)
        if (!acf_delete(a->source, n->name, a->chip, a->kind, a->value)) {
          result = PLC_ACF;
          failed_node = n->name;
          failed_text = asg_assignment_text(asg_asgt_plc_type_to_hrwe_variable_type(a->kind), a->value.c_str());
          break;
        }
      if (result != PLC_DONE) break;
    }
    if (result == PLC_ACF) {
      asg_plc_restore_acf();
    } else {
      for (asg_plc_node* n : nodes) {
        remove_node(n);
        std::erase(model.node_order, n);
      }
    }
  }
  // Raised before the first delete, so the button changes even when the ACF refused it. If no
  // selected name has a node, it stays as it was.
  if (attempted) asg_set_cancel_to_close(dialog);
  if (result == PLC_DONE) {
    // Also reached when none of the names had an assignment: there is nothing to delete, and the
    // selection and the name field are cleared all the same.
    asg_clear_selected_names(0);
    model.selected_asgn = nullptr;
    model.chip_rsrc_radio_id = -100;
    SetDlgItemText(dialog, ASG_ID_NODE, "");
  } else {
    asg_report_not_completed(result, "delete", failed_text.c_str(), failed_node.c_str());
  }
  return result;
}

// Rewrites the selected nodes' location assignments from the model.
void asg_plc_restore_acf() {
  for (const std::string& name : asg_unique_selected_names()) {
    char chip[kChipSize + 1] = "", value[kValueSize + 1] = "", found[ASG_NAME_SIZE] = "";
    int source = 0, variable = 0;
    const void* r = nullptr;
    // Starts again from the beginning each time, because the record just returned is deleted in
    // the loop. It ends when the node has no record left.
    while ((r = hrw_asg_get_next_chip_spec(nullptr, node(), ACF_FILE_ACF, 0, name.c_str(), nullptr, 0, nullptr,
                                           &source, found, sizeof found, chip, sizeof chip, &variable, value,
                                           sizeof value)) != nullptr) {
      log_edit();
      if (hrw_asg_delete_chip_spec(node(), ACF_FILE_ACF, source, found, chip, variable, value) == 0) {
        asg_internal_error(kUnit, "asg_plc_restore_acf");
        // A record that cannot be deleted would be found again at once, so the loop has to be left
        // here or it would not end.
        break;
      }
    }
    // A name without a node had no assignment before the edit, so the deletes above are all it
    // needs. A refused add is reported and the rest are still tried.
    if (asg_plc_node* n = asg_plc_find_node(name)) {
      // Oldest first, so that the file keeps the order it had.
      for (auto it = n->chain.rbegin(); it != n->chain.rend(); ++it)
        if (!acf_add((*it)->source, n->name, (*it)->chip, (*it)->kind, (*it)->value))
          asg_report_not_completed(0, "add back", asg_assignment_text(asg_asgt_plc_type_to_hrwe_variable_type((*it)->kind),
                                                                      (*it)->value.c_str()).c_str(),
                                   n->name.c_str());
    }
  }
}

}  // namespace asg_plc
