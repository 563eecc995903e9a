// The message module's string table (module 2, "msg").  String 0 is the
// module's title for box captions, string 1 its prefix; the rest are the
// texts of its message ids, each with its hidden help name.

#include "msgw/msg.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=2
const MwStringEntry kMsgStrings[] = {
    {0, "Message Processor"},
    {1, "MSG"},
    {2, "\1SMSG2\2There are no messages to select: the message file holds no entry and no Message "
        "Processor window holds messages"},
    {4, "\1SMSG4\2Can't find the source of this message in the project hierarchy"},
    {5, "\1SMSG5\2Can't use the current printer's settings; printing with its default settings"},
    {6, "\1IMSG6\2Message id 0x%08X has no valid message kind letter"},
    {7, "\1IMSG7\2Message id 0x%08X has no text in its module's message catalogue"},
    {8, "\1IMSG8\2No message catalogue for module %d"},
    {9, "\1IMSG9\2Bad message handle passed to %s"},
    {10, "\1IMSG10\2Bad message handle passed to %s for the message '%s'"},
    {11, "\1IMSG11\2All message handles are in use"},
    {12, "\1IMSG12\2Request to allocate zero bytes for a message record"},
    {13, "\1IMSG13\2Text appended to an empty message list"},
    {15, "\1IMSG15\2%s line %d: %s: %s"},
    {16, "\1IMSG16\2%s line %d: message kind cannot be reported"},
};

}  // namespace

void msg_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("msg"), kMsgStrings);
}
