// Reading the compiler database into the network: one node per record
// reachable from the pins through record inputs, one term per input; then
// the nodes' logic options, the source ids of synthesized equations, the
// timing requirements and the ranks.  Records that invert their output
// give terms that are inverted once more, so every node computes the
// uninverted function of its class.

#include <cstdlib>
#include <vector>

#include "database/db.h"
#include "mls/mls_internal.h"

namespace {

constexpr std::uint32_t kConverted = 0x4;

// The reader's association of records with the nodes (and MACHINE records
// with the machines) made of them in this run.
std::vector<mls_node*> record_node;
std::vector<mls_machine*> record_machine;

// The node made of a record in this run, or none.
mls_node* node_of_record(std::int32_t id) {
  return static_cast<std::size_t>(id) < record_node.size() ? record_node[static_cast<std::size_t>(id)]
                                                           : nullptr;
}

template <class T>
T*& slot_of(std::vector<T*>& table, std::int32_t id) {
  const auto at = static_cast<std::size_t>(id);
  if (at >= table.size()) table.resize(at + 1 + at / 2, nullptr);
  return table[at];
}

bool inverts_output(std::int32_t type) {
  return (db_record_info_array[type].flags & DB_INVERTED_OUTPUT) != 0;
}

void check_record(std::int32_t id) {
  if (!db_is_valid_record(id)) mls_internal_error("mlsdb", __LINE__);
}

// 1 when every state of MACHINE record m is coded by a single state bit
// (one-hot): two states are then never active together.  A binary-coded
// machine's states are products of several bits.
std::int32_t machine_is_one_hot(std::int32_t m) {
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_STATE)) != 0;) {
    if (db_rec<db_node>(id)->machine != m) continue;
    const std::int32_t p = db_rec<db_state>(id)->pterm_id;
    if (p == 0 || db_rec<db_pterm>(p)->count != 2) return 0;
  }
  return 1;
}

// The machine of a STATE record's MACHINE record, made on first use.
mls_machine* machine_of(std::int32_t state) {
  const std::int32_t m = db_rec<db_node>(state)->machine;
  check_record(m);
  mls_machine*& machine = slot_of(record_machine, m);
  if ((db_ptr(m)->flags & kConverted) && machine != nullptr) return machine;
  machine = mls_create_machine();
  db_ptr(m)->flags |= kConverted;
  machine->machine_id = m;
  machine->one_hot = machine_is_one_hot(m);
  return machine;
}

std::int32_t state_pterm(std::int32_t state) {
  const std::int32_t p = db_rec<db_state>(state)->pterm_id;
  if (p == 0) mls_internal_error("mlsdb", __LINE__);
  check_record(p);
  if (db_ptr(p)->type != DBRT_PTERM) mls_internal_error("mlsdb", __LINE__);
  return p;
}

int slots_of(std::int32_t id, std::int32_t type) {
  switch (type) {
    case DBRT_STATE:
      return db_rec<db_pterm>(state_pterm(id))->count - 1;
    case DBRT_DB_EQUATION:
      return db_rec<db_db_equation>(id)->count - 1;
    case DBRT_PTERM:
      return db_rec<db_pterm>(id)->count - 1;
    default:
      return mls_db_sources(type);
  }
}

// An identifier made of a pin name: a first character that is not a
// letter, and later ones that are neither letters, digits nor '_', become
// the letter 'a' plus the character code's remainder by 26.
void copy_pin_name(mls_node* node, std::int32_t id) {
  char text[MLS_NAME_BUFFER] = "";
  const db_node* rec = db_rec<db_node>(id);
  if (rec->symbol != 0 && rec->h.symbol_table != 0) db_get_string(text, id, rec->symbol);
  int k = 0;
  for (; k < MLS_NAME_SIZE - 1 && text[k] != '\0'; ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool keep = letter || (k > 0 && ((c >= '0' && c <= '9') || c == '_'));
    node->name[k] = keep ? static_cast<char>(c) : static_cast<char>('a' + c % 26);
  }
  node->name[k] = '\0';
}

// The input ids of a record, as its terms read them.
const std::int32_t* source_list(std::int32_t id, std::int32_t type) {
  switch (type) {
    case DBRT_DB_EQUATION:
      return db_tail<std::int32_t>(db_rec<db_db_equation>(id));
    case DBRT_PTERM:
      return db_tail<std::int32_t>(db_rec<db_pterm>(id));
    case DBRT_STATE:
      return db_tail<std::int32_t>(db_rec<db_pterm>(state_pterm(id)));
    default:
      return db_source(db_ptr(id), 0);
  }
}

bool sources_by_port(std::int32_t type) {
  return type != DBRT_DB_EQUATION && type != DBRT_PTERM && type != DBRT_STATE;
}

// One term of a node: the constant or the node of an input id.
void read_term(mls_term* term, std::int32_t u, int slot, mls_node*** tail) {
  if ((u == 0 && slot == 1) || u == DB_GND_ID || u == 9) {
    mls_set_gnd(term);
    return;
  }
  if (u == 0 || u == DB_VCC_ID) {
    mls_set_vcc(term);
    return;
  }
  mls_node* fanin = mls_make_new_db_node(u, tail);
  std::uint32_t flags = u < 0 ? MLS_TF_INVERT : 0;
  if (inverts_output(fanin->db_type)) flags ^= MLS_TF_INVERT;
  if (fanin->db_type == DBRT_EXP) {
    flags ^= MLS_TF_INVERT;
    if (!mls_is_lut_device()) fanin->flags |= MLS_NF_EXPANDER;
  }
  mls_set_term(term, fanin, flags);
}

void read_terms(mls_node* node, mls_node*** tail) {
  const std::int32_t type = node->db_type;
  if (type == DBRT_EQUATION) mls_internal_error("mlsdb", __LINE__);
  const std::int32_t id = node->src_id;
  const bool ram = type == DBRT_RAM_SLICE;
  const int inputs = db_record_info_array[type].inputs;
  const std::int32_t* sources = source_list(id, type);
  for (int i = 0; i < node->term_count; ++i) {
    mls_charge(3);
    if ((ram && i == 0) || (sources_by_port(type) && !ram && i >= inputs)) {
      mls_set_vcc(&node->terms[i]);
      continue;
    }
    read_term(&node->terms[i], sources[ram ? i - 1 : i], i, tail);
  }
  mls_set_end(&node->terms[node->term_count]);
}

}  // namespace

void mls_forget_node(const mls_node* node) {
  const auto at = static_cast<std::size_t>(node->src_id);
  if (node->src_id > 0 && at < record_node.size() && record_node[at] == node) record_node[at] = nullptr;
}

void mls_forget_records() {
  record_node = {};
  record_machine = {};
}

void mls_read_database() {
  db_clear_all_flags(kConverted);
  mls_forget_records();
  mls_node* head = nullptr;
  mls_node** tail = &head;
  for (std::int32_t type : {DBRT_INPUT, DBRT_OUTPUT, DBRT_BIDIR}) {
    for (std::int32_t id = 0; (id = db_find_next_record(id, type)) != 0;) {
      mls_charge(1);
      mls_make_new_db_node(id, &tail);
    }
  }
  for (mls_node* n = head; n != nullptr; n = n->chain_next) {
    mls_charge(4);
    read_terms(n, &tail);
  }
  mls_correct_source_id_of_pterm_and_db_equ();
  mls_init_attributes();
  mls_get_timing_assignments();
  mls_rank_nodes();
}

mls_node* mls_make_new_db_node(std::int32_t id, mls_node*** chain_tail) {
  id = std::abs(id);
  check_record(id);
  if (db_ptr(id)->flags & kConverted) {
    if (mls_node* n = node_of_record(id)) return n;
  }
  const std::int32_t type = db_ptr(id)->type;
  if (type == DBRT_STATE_BIT) mls_internal_error("mlsdb", __LINE__);
  const int slots = slots_of(id, type);
  if (slots < 0) mls_internal_error("mlsdb", __LINE__);
  mls_machine* machine = type == DBRT_STATE ? machine_of(id) : nullptr;
  mls_node* node = mls_create_node(nullptr, slots, nullptr);
  node->flags |= MLS_NF_FROM_DB;
  node->db_type = type;
  node->machine = machine;
  if (inverts_output(type) || type == DBRT_EXP) node->flags |= MLS_NF_ACTIVE_LOW;
  node->op = type == DBRT_STATE ? MLS_OP_AND : mls_get_mls_op(type);
  node->src_id = id;
  slot_of(record_node, id) = node;
  **chain_tail = node;
  *chain_tail = &node->chain_next;
  db_ptr(id)->flags |= kConverted;
  if (type == DBRT_INPUT || type == DBRT_OUTPUT || type == DBRT_BIDIR) copy_pin_name(node, id);
  return node;
}

int mls_db_sources(std::int32_t type) {
  switch (type) {
    case DBRT_DFFE:
    case DBRT_JKFFE:
    case DBRT_SRFFE:
    case DBRT_TFFE:
      return MLS_REGISTER_SLOTS;
    case DBRT_MCELL:
    case DBRT_BIDIR:
    case DBRT_OUTPUT:
    case DBRT_SCLK:
    case DBRT_SOFT:
    case DBRT_GLOBAL:
      return 1;
    case DBRT_RAM_SLICE:
      return db_record_info_array[type].inputs + 1;
    default:
      return db_record_info_array[type].inputs;
  }
}

std::int32_t mls_get_mls_op(std::int32_t type) {
  switch (type) {
    case DBRT_DB_EQUATION:
      return MLS_OP_OR;
    case DBRT_PTERM:
      return MLS_OP_AND;
    case DBRT_EXP:
    case DBRT_SOFT:
    case DBRT_GLOBAL:
      return MLS_OP_BUFFER;
    default:
      return db_record_info_array[type].logic_class;
  }
}

void mls_init_attributes() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(10);
    db_get_attribute_struct(n->src_id, &n->options);
    if (n->options.cascade_length < 0) n->options.cascade_length = 2;
    if (n->options.carry_length < 0) n->options.carry_length = 32;
  }
}

void mls_correct_source_id_of_pterm_and_db_equ() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(2);
    if (n->db_type != DBRT_DFFE && n->db_type != DBRT_TFFE) continue;
    const std::int32_t from = db_rec<db_node>(n->src_id)->synthesized_from;
    const std::int32_t id = from != 0 ? from : n->src_id;
    for (int k = 0; k < 2; ++k) {
      mls_node* eq = n->terms[k].node;
      if (eq == nullptr || eq->db_type != DBRT_DB_EQUATION) continue;
      eq->src_id = id;
      eq->flags &= ~MLS_NF_FROM_DB;
      for (mls_term* t = eq->terms; !(t->term_flags & MLS_TF_END); ++t)
        if (t->node != nullptr) mls_correct_source_id_of_pterm_recurse(t->node, id);
    }
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(2);
    if (n->db_type != DBRT_SOFT || n->terms[0].node == nullptr || n->terms[0].node->db_type != DBRT_PTERM)
      continue;
    const std::int32_t from = db_rec<db_node>(n->src_id)->synthesized_from;
    if (from == 0) mls_internal_error("mlsdb", __LINE__);
    mls_correct_source_id_of_pterm_recurse(n->terms[0].node, from);
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    const bool equation = n->db_type == DBRT_DB_EQUATION || n->db_type == DBRT_PTERM;
    if (equation && (n->flags & MLS_NF_FROM_DB)) mls_internal_error("mlsdb", __LINE__);
  }
}

void mls_correct_source_id_of_pterm_recurse(mls_node* node, std::int32_t id) {
  // A product's literals name no further products in a well-formed
  // database; the walk keeps its own stack all the same.
  std::vector<mls_node*> stack{node};
  while (!stack.empty()) {
    mls_node* p = stack.back();
    stack.pop_back();
    mls_charge(2);
    if (p->db_type != DBRT_PTERM) mls_internal_error("mlsdb", __LINE__);
    if (!(p->flags & MLS_NF_FROM_DB) && p->src_id == id) continue;  // reached twice
    p->flags &= ~MLS_NF_FROM_DB;
    p->src_id = id;
    for (mls_term* t = p->terms; !(t->term_flags & MLS_TF_END); ++t)
      if (t->node != nullptr && t->node->db_type == DBRT_PTERM) stack.push_back(t->node);
  }
}
