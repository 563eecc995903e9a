// The string table of the channel-file library (module 28).  String 0 is
// the module's title, string 1 its prefix; the rest are its internal-error
// texts, each with its hidden help name.

#include "mw/mw_resource.h"
#include "scaw/sca_internal.h"

namespace {

// qls-string-table: module=28
const MwStringEntry kScaStrings[] = {
    {0, "Channel File Library"},
    {1, "SCA"},
    {2, "\1ISCA2\2%s, %s: a record the channel file needs is missing"},
    {3, "\1ISCA3\2%s was given a channel-file handle that is not open"},
    {4, "\1ISCA4\2%s, %s: a sum of %d-word times passed 48 bits (%s)"},
    {5, "\1ISCA5\2%s, %s: a difference of %d-word times went below zero (%s)"},
    {6, "\1ISCA6\2%s: the table of open channel files or of their handles is full"},
    {7, "\1ISCA7\2%s was called without the read or edit lock it needs"},
    {9, "\1ISCA9\2Application tag %d is not one a tool may use (%s)"},
    {10, "\1ISCA10\2Unknown radix code %d given to %s"},
    {11, "\1ISCA11\2The level %d cannot be shown in this radix (%s)"},
    {12, "\1ISCA12\2%s was given an empty text"},
};

}  // namespace

void sca_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("sca"), kScaStrings);
}
