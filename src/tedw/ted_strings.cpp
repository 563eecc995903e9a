// The string table of the text editor (module 32).  String 0 is the
// module's title, string 1 its prefix; each message text starts with its
// hidden help name.  The messages 2 to 9 show a text the message service
// prepared from another message; they hold nothing but that text, so that
// the prepared message's own help name is the one the box offers.

#include "mw/mw_resource.h"
#include "tedw/ted.h"

namespace {

// qls-string-table: module=32
const MwStringEntry kTedStrings[] = {
    {0, "Text Editor"},
    {1, "TED"},
    {2, "%s"},
    {3, "%s"},
    {4, "%s"},
    {5, "%s"},
    {8, "%s"},
    {9, "%s"},
    {10, "\1STED 10\2The find text has no character to look for, or it is too long"},
    {11, "\1STED 11\2The find text holds a ^ that is not followed by a character it knows"},
    {12, "\1YTED 12\2Replacing within the selection is done: %d replaced. Go on replacing in the rest of the text?"},
    {13, "\1STED 13\2No matching brace was found"},
    {14, "\1STED 14\2There is no brace at the caret"},
    {15, "\1STED 15\2There is no brace in the selection"},
    {16, "\1STED 16\2The syntax-colouring file '%s' is missing: text is shown without colours"},
    {17, "\1STED 17\2The syntax-colouring file '%s' has an error: text is shown without colours"},
    {18, "\1STED 18\2Token file: %s"},
    {19, "\1STED 19\2Token file: %s"},
    {20, "\1STED 20\2Token file: %s"},
    {21, "\1STED 21\2Token file: %s"},
    {22, "\1STED 22\2Token file: token or token pair %s of a scheme"},
    {23, "\1STED 23\2Token file: %s"},
    {24, "\1STED 24\2Token file: %s"},
    {25, "\1STED 25\2Token file: single-line comment token %s"},
    {26, "\1STED 26\2Token file: multi-line string pair %s"},
    {27, "\1STED 27\2Token file: multi-line comment pair %s"},
    {28, "\1STED 28\2Token file: %s"},
    {29, "\1STED 29\2Token file: %s"},
    {30, "\1STED 30\2Token file: file extension %s of a scheme"},
    {31, "\1STED 31\2The text size must lie between %d and %d points"},
    {32, "\1STED 32\2The font has no %d-point size: %s"},
    {33, "\1STED 33\2There is no font named %s"},
    {34, "\1STED 34\2^n may stand only as the last two characters of the find or the replace text"},
    {35, "\1CTED 35\2File '%s' exists already. Replace it?"},
    {37, "\1STED 37\2Can't write file '%s'"},
    {38, "\1STED 38\2The tab width must be a whole number from 1 to 16"},
    {39, "\1STED 39\2There is no such line"},
    {40, "\1STED 40\2There is no such column"},
    {41, "\1STED 41\2Can't find '%s'"},
    {42, "\1HTED 42\2The replacing is done"},
    {43, "\1STED 43\2There is no last edit to go to"},
    {44, "\1STED 44\2There is no design name at the caret to go down to"},
    {45, "\1STED 45\2Can't start the timer that scrolls the text while selecting"},
    {46, "\1STED 46\2Can't create the editor window's position and insert boxes"},
    {47, "\1STED 47\2Line %d is longer than 2028 characters or holds a NUL byte: it was cut"},
    {48, "\1STED 48\2There is no printer to print on"},
    {49, "\1STED 49\2Can't open the chosen printer: the default printer is used"},
    {51, "\1STED 51\2Printing failed: the printer ran out of disk space"},
    {52, "\1STED 52\2Printing failed: the printer ran out of memory"},
    {53, "\1STED 53\2Printing failed"},
    {54, "\1STED 54\2Printing can't start"},
    {55, "\1QTED 55\2File '%s' was changed by another program. Reload it?"},
    {56, "\1STED 56\2File '%s' was changed by another program while several windows show it"},
    {57, "\1STED 57\2The line can't hold any more characters"},
    {58, "\1YTED 58\2The search reached the end of the text. Go on from its start?"},
    {59, "\1YTED 59\2The search reached the start of the text. Go on from its end?"},
    {60, "\1ITED 60\2%s, line %d: the text editor met an impossible state"},
    {61, "\1ITED 61\2Message code %d of the text editor is unknown (%s, line %d)"},
    {62, "\1ITED 62\2%s, line %d: the line store met a size outside its six classes"},
    {63, "\1ITED 63\2%s, line %d: a file slot was used closed, opened twice or opened in an unknown mode"},
    {64, "\1ITED 64\2%s, line %d: the document's lines or points do not agree"},
    {65, "\1ITED 65\2%s, line %d: the display met a request it does not know"},
    {66, "\1ITED 66\2Assertion failed: %s (%s, line %d)"},
    {67, "\1ITED 67\2%s, line %d: an unexpected case"},
    {68, "\1YTED 68\2%d line(s) of '%s' were cut when it was read. Saving it over the file loses the rest of them. Save anyway?"},
};

}  // namespace

// Hands the whole table over under the instance of "ted". Most texts hold conversions, and their
// kinds and order must match the arguments given when a message is shown: message 60 takes a
// string and then a number, message 61 a number, a string and a number. An octal escape in a
// literal takes up to three octal digits, so a text must not begin with a digit from 0 to 7
// straight after \2: "\21 line" would be the character 17 and " line", and the mark that ends the
// help name would be gone.
void ted_register_string_table() {
  static bool done = false;
  // A second call ends here, so a caller need not know whether the table has been registered
  // before.
  if (done) return;
  // The flag is set before the registration, so a call that came back here from inside it would
  // return at once instead of registering again. Nothing clears the flag, so the table is offered
  // once in the life of the process, whatever became of that one attempt.
  done = true;
  // The table has static storage, so its entries and texts stay valid until the program ends, even
  // if they are used in place after this call; a table built in a local variable would not give
  // that. The numbers have gaps (6, 7, 36 and 50 have no entry), so a number is not an index:
  // message 8 stands at index 6.
  MwRegisterStringTable(MwModuleInstance("ted"), kTedStrings);
}
