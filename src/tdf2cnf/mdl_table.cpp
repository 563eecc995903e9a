// Truth tables.  The parser builds every row as an IF statement whose
// comparisons and assignments lack their header side; here each row gets
// its own copy of the header expressions, its condition is closed with VCC,
// and the rows are analysed as ordinary IF statements.

#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

// Completes table rows in place, so that the ordinary statement analysis can take them over. The
// input header hangs left of the table node, while its body holds the output header on the left
// and the row list on the right. Rows reach the analysis only if completing them reported no new
// error.
constexpr msg_id kRowLength = 0x451F006C;

bool is_list(const mdl_tree* list, int type) { return list != nullptr && list->type == type; }

}  // namespace

void mdl_table_op(mdl_tree* table) {
  mdl_tree* body = table->right;
  if (table->type != TABLE_OP || body == nullptr || body->type != TABLE_BODY_OP) {
    mdl_unexpected_node(table);
    return;
  }
  if (!mdl_table_header_is_ok(table->left, body->left)) return;
  if (!mdl_table_tree_transformed_ok(table->left, body->left, body)) return;
  mdl_statement_list_op(body->right);
}

bool mdl_table_header_is_ok(mdl_tree* inputs, mdl_tree* outputs) {
  if (!is_list(inputs, RGROUP_LIST_OP)) {
    mdl_unexpected_node(inputs);
    return false;
  }
  if (!is_list(outputs, LGROUP_LIST_OP)) {
    mdl_unexpected_node(outputs);
    return false;
  }
  return true;
}

bool mdl_table_tree_transformed_ok(mdl_tree* inputs, mdl_tree* outputs, mdl_tree* body) {
  // Comparing with the count at the start keeps errors from earlier statements from rejecting this
  // table, while a row that fails its check does not stop the later ones.
  const int errors = mdl_number_of_errors_reported;
  for (mdl_tree* node = body->right; node != nullptr; node = node->right) {
    mdl_yield_step();
    if (node->left == nullptr) {
      mdl_unexpected_node(node);
      return false;
    }
    mdl_check_table_row(node->left, inputs, outputs);
  }
  return errors == mdl_number_of_errors_reported;
}

void mdl_check_table_row(mdl_tree* row, mdl_tree* inputs, mdl_tree* outputs) {
  if (row->type != IF_OP || row->left == nullptr || row->right == nullptr || row->right->type != IF_BODY_OP) {
    mdl_unexpected_node(row);
    return;
  }
  mdl_copy_header_data_to_rows(row->left, inputs, row);
  mdl_copy_header_data_to_rows(row->right->left, outputs, row);
  // VCC must follow the header copying, which would otherwise walk it as one more value. Values a
  // and b become a AND (b AND VCC), which has the same result.
  mdl_tree* last = row->left;
  while (last->right != nullptr) last = last->right;
  mdl_tree* vcc = mdl_new_tree(VCC_OP);
  vcc->location = row->location;
  last->right = vcc;
}

void mdl_copy_header_data_to_rows(mdl_tree* row_list, mdl_tree* header_list, mdl_tree* row) {
  if (!is_list(row_list, AND_OP) && !is_list(row_list, STATEMENT_LIST_OP)) {
    mdl_unexpected_node(row_list != nullptr ? row_list : row);
    return;
  }
  mdl_tree* value = row_list;
  mdl_tree* header = header_list;
  for (; value != nullptr && header != nullptr; value = value->right, header = header->right) {
    mdl_yield_step();
    if (value->left == nullptr || header->left == nullptr) {
      mdl_unexpected_node(value);
      return;
    }
    // Each row needs its own copy, since freeing a row releases its whole subtree.
    mdl_free_tree(&value->left->left);
    value->left->left = mdl_duplicate_copy_of_tree(header->left);
  }
  // Three columns against two values leave header non-null here, with the first two pairs already
  // filled in.
  if (value != nullptr || header != nullptr) mdl_locate_msg(row->location, kRowLength);
}
