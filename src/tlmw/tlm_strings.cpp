// The string table of the toolbar manager (module 82).  String 0 is the
// title of its boxes, string 1 its prefix; the rest are its message texts,
// each with its hidden help name.

#include "mw/mw_resource.h"
#include "tlmw/tlm.h"

namespace {

// qls-string-table: module=82
const MwStringEntry kTlmStrings[] = {
    {0, "Toolbar"},
    {1, "TLM"},
    {2, "\1ITLM2\2Unexpected internal code: %s"},
    {3, "\1ITLM3\2Too many tools before \"%s\" in the toolbar layout"},
    {4, "\1ITLM4\2Failed display request in %s"},  // qls-extra-args
    {5, "\1ITLM5\2Unexpected state in %s"},
    {6, "\1ITLM6\2Unknown module in %s"},
    {8, "\1ITLM8\2Button without a picture in %s"},  // qls-extra-args
    {12, "\1ITLM12\2Button picture %s not found"},
    {13, "\1ITLM13\2Malformed toolbar layout line: %s"},
    {14, "\1ITLM14\2Malformed status-text line: %s"},
    {15, "\1ITLM15\2Unknown combo box %s"},
    {16, "\1STLM16\2%s, line %d is malformed and was skipped: %s"},
    {17, "\1STLM17\2%s, line %d was skipped: %s"},
};

}  // namespace

void tlm_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("tlm"), kTlmStrings);
}
