// ASSERT statements: a condition checked while the design is elaborated,
// and when it fails a message of the design's choosing, its REPORT format
// filled in ("%" takes the next argument, "\%" is a percent sign), reported
// with the SEVERITY asked for and the HELP_ID topic marked in its text.

#include <string>
#include <strings.h>

#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

constexpr msg_id kAssertError = 0x451F0006;
constexpr msg_id kAssertWarning = 0x571F0077;
constexpr msg_id kAssertInfo = 0x4D1F008E;
constexpr msg_id kAssertDebug = 0x441F00AC;
constexpr msg_id kBadSeverity = 0x451F0043;
constexpr msg_id kPlaceholderCount = 0x451F000C;
constexpr msg_id kArgumentWithoutValue = 0x451F003E;

// Limits the formatted text only: the cut is made before the HELP_ID marker is appended, so a long
// report never loses its marker.
constexpr std::size_t kTextLimit = 399;

// Must skip "\%" exactly as format_report does, because this count decides whether that function
// gets enough arguments. "load % of 50\%" counts one.
int count_placeholders(const char* format) {
  int count = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    if (p[0] == '\\' && p[1] == '%') {
      ++p;
    } else if (*p == '%') {
      ++count;
    }
  }
  return count;
}

// The text one REPORT argument contributes.
std::string argument_text(mdl_tree* argument) {
  // A number or expression contributes its decimal value. Otherwise the value bound to the symbol
  // goes before the symbol's own text, which counts only when it was quoted; anything else is
  // reported and adds nothing.
  if (mdl_tree_is_exp_or_num(argument)) return std::to_string(mdl_expression_recurse(argument));
  const mdl_symbol* entry = mdl_info(argument);
  if (entry != nullptr && entry->value != nullptr) return entry->value->string.text;
  if (entry != nullptr && entry->flags2.is_quoted_id) return entry->string.text;
  mdl_locate_msg(argument->location, kArgumentWithoutValue);
  return "";
}

std::string format_report(const char* format, mdl_tree* arguments) {
  std::string text;
  mdl_tree* next = arguments;
  for (const char* p = format; *p != '\0'; ++p) {
    if (p[0] == '\\' && p[1] == '%') {
      text += '%';
      ++p;
    } else if (*p == '%') {
      // The caller has already matched the counts, so a missing argument here is a broken
      // invariant; the text built so far is still returned.
      if (next == nullptr || next->left == nullptr) {
        mdl_internal_error();
        break;
      }
      text += argument_text(next->left);
      next = next->right;
    } else {
      text += *p;
    }
  }
  return text;
}

}  // namespace

msg_id mdl_assert_msg_type(const mdl_tree* severity) {
  if (severity == nullptr) return kAssertError;
  const char* word = mdl_text_of(severity);
  if (strcasecmp(word, "ERROR") == 0) return kAssertError;
  if (strcasecmp(word, "WARNING") == 0) return kAssertWarning;
  if (strcasecmp(word, "INFO") == 0) return kAssertInfo;
  if (strcasecmp(word, "DEBUG") == 0) return kAssertDebug;
  mdl_locate_msg(severity->location, kBadSeverity, word);
  return kAssertError;
}

// The tree is read as statement(condition, first(report, second(severity, help topic))).
// Condition, report, severity and topic may each be null, but the first and second nodes must
// exist.
void mdl_assert_statement_op(mdl_tree* statement) {
  mdl_tree* first = statement->right;
  mdl_tree* second = first != nullptr ? first->right : nullptr;
  if (statement->type != ASSERT_STATEMENT_OP || first == nullptr || second == nullptr) {
    mdl_unexpected_node(statement);
    return;
  }
  // A nonzero condition ends the statement silently. A missing condition falls through, so such a
  // statement reports its message whenever it is reached.
  if (statement->left != nullptr && mdl_expression_recurse(statement->left) != 0) return;
  const msg_id id = mdl_assert_msg_type(second->left);
  std::string text;
  if (mdl_tree* report = first->left) {
    const char* format = mdl_text_of(report->left);
    const int placeholders = count_placeholders(format);
    const int arguments = mdl_num_func_args(report->right);
    // On a mismatch the text stays empty, so the count message is followed by the assertion's own
    // message with the default text.
    if (placeholders != arguments) {
      mdl_locate_msg(report->location, kPlaceholderCount, placeholders, arguments);
    } else {
      text = format_report(format, report->right);
    }
  }
  if (text.size() > kTextLimit) text.resize(kTextLimit);
  if (text.empty()) text = "Assertion Failure.";
  if (second->right != nullptr) text += std::string("\1MDL_ASRT_") + mdl_text_of(second->right) + "\2";
  mdl_locate_msg(statement->location, id, text.c_str());
}
