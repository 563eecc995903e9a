// The static-hazard test and its warnings: in a sum of products, two terms
// that differ in exactly one variable can glitch while it changes unless a
// third term covers their consensus term.  Each hazard becomes a warning
// entry; the entries of a signal checked before and after synthesis are
// compared, so that each hazard is reported once with "before", "after" or
// "before and after".

#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "drc/drc_internal.h"

drc_tree_node* drc_star = nullptr;

namespace {

// Condition texts up to this length go into the warning itself.
constexpr std::size_t kInlineConditions = 248;
// Pieces of a long condition list, at most this long each.
constexpr std::size_t kPieceLength = 256;

bool is_product(const drc_tree_node* node) { return node != nullptr && node->op == DRC_AND; }

// The variables of a product by polarity, each hashed to one of 64 bits: two
// products with a variable true in one and complemented in the other share
// a bit between the one's true set and the other's complemented set, so
// where they share none the pair has no such variable at all.  Anything but
// a product gets every bit (its pairs are always tested, and reported).
struct polarity_bits {
  std::uint64_t true_set;
  std::uint64_t complemented_set;
};
polarity_bits polarities(const drc_tree_node* term) {
  if (!is_product(term)) return {~std::uint64_t{0}, ~std::uint64_t{0}};
  polarity_bits bits{0, 0};
  for (int k = 0; k < term->literal_count; ++k) {
    const std::int32_t l = term->literals[k];
    const std::uint64_t bit = std::uint64_t{1}
                              << ((static_cast<std::uint64_t>(DB_ABS(l)) * 0x9E3779B97F4A7C15ull) >> 58);
    (l > 0 ? bits.true_set : bits.complemented_set) |= bit;
  }
  return bits;
}
bool may_complement(const polarity_bits& a, const polarity_bits& b) {
  return ((a.true_set & b.complemented_set) | (a.complemented_set & b.true_set)) != 0;
}

// The names of the signals the warnings of one hazard check name, by id:
// a few cells stand in many products, and a name is a path through the
// design's hierarchy.  Only names that came out whole are kept, so that an
// id without one is asked (and reported) each time as before.
std::unordered_map<std::int32_t, std::string> term_names;

std::string name_of(std::int32_t id) {
  if (const auto known = term_names.find(id); known != term_names.end()) return known->second;
  char buffer[DRC_NAME_SIZE] = "";
  drc_get_name_of_term(id, buffer);
  if (buffer[0] != '\0') term_names.emplace(id, buffer);
  return buffer;
}

// The condition text of a literal ("'name' = 1" or "'name' = 0"), kept
// by literal beside the names: the same few literals stand in the
// conditions of many hazards.  A literal whose name did not come out whole
// is formatted each time, as its name is asked each time.
std::unordered_map<std::int32_t, std::string> condition_texts;

std::string condition_of(std::int32_t literal) {
  if (const auto known = condition_texts.find(literal); known != condition_texts.end()) return known->second;
  const std::int32_t id = DB_ABS(literal);
  std::string text = name_of(id);
  text.insert(0, 1, '\'');
  text += literal > 0 ? "' = 1" : "' = 0";
  if (term_names.find(id) != term_names.end()) condition_texts.emplace(literal, text);
  return text;
}

bool same_text(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Every condition of a is one of b's.
bool conditions_within(const drc_hazard_error* a, const drc_hazard_error* b) {
  for (const std::string& text : a->conditions) {
    bool found = false;
    for (const std::string& other : b->conditions) found = found || same_text(text, other);
    if (!found) return false;
  }
  return true;
}

void send_condition_pieces(const std::vector<std::string>& conditions) {
  std::string piece;
  for (const std::string& text : conditions) {
    const std::string joined = piece.empty() ? text : piece + ", " + text;
    if (joined.size() <= kPieceLength) {
      piece = joined;
      continue;
    }
    if (!piece.empty()) drc_info(1, DRC_M_CONDITIONS, piece.c_str());
    piece = text;
  }
  if (!piece.empty()) drc_info(1, DRC_M_CONDITIONS, piece.c_str());
}

}  // namespace

int drc_complementary_terms(const drc_tree_node* a, const drc_tree_node* b, std::int32_t* variable) {
  if (!is_product(a) || !is_product(b)) {
    DRC_CHECK_FAILED("drchazrd");
    return 0;
  }
  int count = 0;
  for (int i = 0, j = 0; i < a->literal_count && j < b->literal_count;) {
    const std::int32_t x = a->literals[i], y = b->literals[j];
    if (DB_ABS(x) == DB_ABS(y)) {
      if (x != y) {
        ++count;
        *variable = DB_ABS(x);
      }
      ++i;
      ++j;
    } else if (DB_ABS(x) < DB_ABS(y)) {
      ++i;
    } else {
      ++j;
    }
  }
  return count;
}

int drc_form_star_product(const drc_tree_node* a, const drc_tree_node* b) {
  if (!is_product(a) || !is_product(b)) {
    DRC_CHECK_FAILED("drchazrd");
    return 0;
  }
  if (a->literal_count + b->literal_count >= DRC_TERM_BUFFER_SIZE) return 0;
  std::int32_t* out = drc_star->literals;
  int m = 0;
  int i = 0, j = 0;
  while (i < a->literal_count || j < b->literal_count) {
    if (i < a->literal_count && j < b->literal_count && DB_ABS(a->literals[i]) == DB_ABS(b->literals[j])) {
      if (a->literals[i] == b->literals[j]) out[m++] = a->literals[i];
      ++i;
      ++j;
    } else if (j >= b->literal_count || (i < a->literal_count && DB_ABS(a->literals[i]) < DB_ABS(b->literals[j]))) {
      out[m++] = a->literals[i++];
    } else {
      out[m++] = b->literals[j++];
    }
  }
  drc_star->literal_count = m;
  return 1;
}

int drc_hazard_covered(const drc_tree_node* star, const drc_tree_node* sum, int i, int j) {
  if (!is_product(star) || sum == nullptr || sum->op != DRC_OR) {
    DRC_CHECK_FAILED("drchazrd");
    return 0;
  }
  for (int k = 0; k < sum->child_count; ++k)
    if (k != i && k != j && drc_term_covers(sum->children[k], star)) return 1;
  return 0;
}

int drc_check_tree(const drc_tree_node* sum, drc_hazard_list* list, int level, std::int32_t signal) {
  if (sum == nullptr) {
    DRC_CHECK_FAILED("drchazrd");
    return 0;
  }
  if (sum->op != DRC_OR) {
    if (sum->op != DRC_AND || sum->child_count != 0) DRC_CHECK_FAILED("drchazrd");
    return 0;
  }
  int found = 0;
  // Every pair of terms is tested; a pair without a variable in opposite
  // polarities cannot differ in exactly one, and is passed over unread.
  static std::vector<polarity_bits> bits;
  bits.clear();
  for (int k = 0; k < sum->child_count; ++k) bits.push_back(polarities(sum->children[k]));
  for (int i = 0; i < sum->child_count && !drc_running_out_of_memory; ++i) {
    for (int j = i + 1; j < sum->child_count && !drc_running_out_of_memory; ++j) {
      if (!may_complement(bits[static_cast<std::size_t>(i)], bits[static_cast<std::size_t>(j)])) continue;
      std::int32_t variable = 0;
      if (drc_complementary_terms(sum->children[i], sum->children[j], &variable) != 1) continue;
      if (!drc_form_star_product(sum->children[i], sum->children[j])) {
        drc_get_name_of_term(DB_ABS(signal), drc_name_buffer);
        drc_locate(signal);
        drc_warning(DRC_X_TOO_COMPLEX, drc_name_buffer);
        drc_logic_too_complex = 1;
        continue;
      }
      if (drc_hazard_covered(drc_star, sum, i, j)) continue;
      found = 1;
      if (drc_generate_hazard_warning(list, drc_star, variable, level)) drc_test_memory();
    }
  }
  return found;
}

int drc_generate_hazard_warning(drc_hazard_list* list, const drc_tree_node* term, std::int32_t variable, int level) {
  if (list == nullptr) {
    DRC_CHECK_FAILED("drchazrd");
    return 0;
  }
  drc_hazard_error entry;
  entry.level = level;
  entry.variable_name = name_of(variable);
  entry.conditions.reserve(static_cast<std::size_t>(term->literal_count));
  entry.signals.reserve(static_cast<std::size_t>(term->literal_count) + 1);
  for (int k = 0; k < term->literal_count; ++k) {
    const std::int32_t l = term->literals[k];
    entry.conditions.push_back(condition_of(l));
    entry.signals.push_back(l);
  }
  entry.signals.push_back(variable);
  list->push_back(std::move(entry));
  return 1;
}

void drc_forget_term_names() {
  term_names.clear();
  condition_texts.clear();
}

void drc_get_name_of_term(std::int32_t id, char* buffer) {
  if (id < DB_FIRST_ID || !drc_has_record(id) || buffer == nullptr) {
    DRC_CHECK_FAILED("drchazrd");
    return;
  }
  buffer[0] = '\0';
  const std::int32_t type = drc_type(id);
  if (drc_logic_element(id) || type == DBRT_INPUT || type == DBRT_BIDIR || type == DBRT_OUTPUT) {
    drc_get_name(id, buffer);
  } else if (type == DBRT_DB_EQUATION) {
    const std::int32_t source = db_rec<db_db_equation>(id)->src1;
    if (drc_real(source)) drc_get_name(DB_ABS(source), buffer);
  } else if (type == DBRT_PTERM) {
    const std::int32_t owner = db_rec<db_pterm>(id)->unnamed;
    if (drc_real(owner)) drc_get_name(DB_ABS(owner), buffer);
  } else if (type == DBRT_RDF) {
    const db_rdf* cell = db_rec<db_rdf>(id);
    if (drc_real(cell->pin_id))
      db_get_rdf_hpath(buffer, id, 1);
    else if (drc_real(cell->reg_id))
      db_get_rdf_hpath(buffer, id, 3);
    else if (drc_real(cell->tri_id))
      db_get_rdf_hpath(buffer, id, 2);
    else
      DRC_CHECK_FAILED("drchazrd");
  } else if (type == DBRT_STATE || type == DBRT_STATE_BIT) {
    db_get_default_hpath_of_node(buffer, id);
  } else {
    DRC_CHECK_FAILED("drchazrd");
  }
}

void drc_report_error(drc_hazard_error* entry, std::int32_t signal, const char* stage_word) {
  if (!drc_real(signal) || entry == nullptr) {
    DRC_CHECK_FAILED("drchazrd");
    return;
  }
  // A signal with several hazards is named once for all of them.
  const std::string& signal_name = name_of(DB_ABS(signal));
  std::snprintf(drc_name_buffer, DRC_NAME_SIZE, "%s", signal_name.c_str());
  drc_locate(signal);
  for (std::int32_t id : entry->signals) drc_locate(id);
  std::size_t length = 0;
  for (const std::string& text : entry->conditions) length += text.size();
  if (entry->conditions.size() > 1) length += 2 * (entry->conditions.size() - 1);
  if (length <= kInlineConditions) {
    std::string conditions = " ";
    for (std::size_t k = 0; k < entry->conditions.size(); ++k) {
      if (k > 0) conditions += ", ";
      conditions += entry->conditions[k];
    }
    if (!entry->conditions.empty()) conditions += " and ";
    drc_warning(DRC_X_HAZARD, drc_name_buffer, entry->level, conditions.c_str(), entry->variable_name.c_str(),
                stage_word);
    return;
  }
  drc_warning(DRC_X_HAZARD, drc_name_buffer, entry->level, " <see condition list> and ",
              entry->variable_name.c_str(), stage_word);
  send_condition_pieces(entry->conditions);
}

void drc_report_errors(drc_hazard_list* list, std::int32_t signal, const char* stage_word) {
  if (list == nullptr || !drc_real(signal)) {
    DRC_CHECK_FAILED("drchazrd");
    return;
  }
  for (drc_hazard_error& entry : *list) {
    drc_report_error(&entry, signal, stage_word);
    drc_cleanup_error(&entry);
  }
}

int drc_errors_match(const drc_hazard_error* a, const drc_hazard_error* b) {
  if (a == nullptr || b == nullptr) return 1;
  if (!same_text(a->variable_name, b->variable_name)) return 0;
  return conditions_within(a, b) && conditions_within(b, a) ? 1 : 0;
}

void drc_compare_and_report_errors(drc_hazard_list* before, drc_hazard_list* after, std::int32_t signal) {
  if (before == nullptr || after == nullptr) {
    DRC_CHECK_FAILED("drchazrd");
    return;
  }
  for (drc_hazard_error& b : *before) {
    bool matched = false;
    for (drc_hazard_error& a : *after) {
      if (a.spent || !drc_errors_match(&b, &a)) continue;
      drc_cleanup_error(&a);
      matched = true;
      break;
    }
    drc_report_error(&b, signal, matched ? "before and after" : "before");
    drc_cleanup_error(&b);
  }
  for (drc_hazard_error& a : *after) {
    if (a.spent) continue;
    drc_report_error(&a, signal, "after");
    drc_cleanup_error(&a);
  }
  before->clear();
  after->clear();
}

void drc_cleanup_error(drc_hazard_error* entry) {
  if (entry == nullptr) {
    DRC_CHECK_FAILED("drchazrd");
    return;
  }
  entry->conditions.clear();
  entry->variable_name.clear();
  entry->signals.clear();
  entry->spent = true;
}

void drc_check_trees(const drc_tree_node* before, const drc_tree_node* after, int level, std::int32_t signal) {
  drc_hazard_list before_list, after_list;
  if (before != nullptr && after != nullptr) {
    drc_check_tree(before, &before_list, level, signal);
    if (!drc_running_out_of_memory) drc_check_tree(after, &after_list, level, signal);
    if (!drc_running_out_of_memory) {
      if (!before_list.empty() && !after_list.empty())
        drc_compare_and_report_errors(&before_list, &after_list, signal);
      else if (!before_list.empty())
        drc_report_errors(&before_list, signal, "before");
      else if (!after_list.empty())
        drc_report_errors(&after_list, signal, "after");
    }
  } else if (before != nullptr) {
    if (drc_check_tree(before, &before_list, level, signal) && !drc_running_out_of_memory)
      drc_report_errors(&before_list, signal, "before");
  } else if (after != nullptr) {
    if (drc_check_tree(after, &after_list, level, signal) && !drc_running_out_of_memory)
      drc_report_errors(&after_list, signal, "after");
  }
}

void drc_report_logic_too_complex(std::int32_t signal) {
  drc_get_name_of_term(DB_ABS(signal), drc_name_buffer);
  drc_locate(signal);
  drc_warning(DRC_X_TOO_COMPLEX, drc_name_buffer);
  drc_logic_too_complex = 0;
}
