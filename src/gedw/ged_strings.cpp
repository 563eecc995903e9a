// String table of the drawing utilities (module 48, "gedutil"): the boxes
// the last message is shown in, the messages of the statuses the drawing
// database and the graphic editors raise and ask, their internal errors and
// the OrCAD import warnings.

#include "gedw/ged.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=48
const MwStringEntry kGedStrings[] = {
    {0, "Graphic Editor Utilities"},
    {1, "GED"},
    {2, "\1IGED 2\2%s"},
    {3, "\1SGED 3\2%s"},
    {4, "\1HGED 4\2%s"},
    {5, "\1QGED 5\2%s"},
    {6, "\1CGED 6\2%s"},
    {7, "\1PGED 7\2%s"},
    {8, "\1NGED 8\2%s"},
    {9, "\1YGED 9\2%s"},
    {10, "\1WGED 10\2%s"},
    {11, "\1QGED 11\2File %s was read from an older drawing file or an OrCAD schematic: save the changed drawing over it?"},
    {12, "\1CGED 12\2File %s exists already: replace it?"},
    {13, "\1QGED 13\2The drawing fits sheet size %s: use this size?"},
    {14, "\1CGED 14\2The window has no insertion point: paste at the centre of the window?"},
    {15, "\1CGED 15\2The window has no insertion point: enter the symbol at the centre of the window?"},
    {16, "\1CGED 16\2The name of pin stub %s does not lie at its stub: save the symbol anyway?"},
    {17, "\1PGED 17\2Lines that follow the moved symbols now lie on other lines: turn them into diagonal lines?"},
    {18, "\1YGED 18\2The end of the drawing was reached: continue from the start?"},
    {19, "\1YGED 19\2The start of the drawing was reached: continue from the end?"},
    {20, "\1QGED 20\2File %s is an OrCAD schematic: the drawing is written in OrCAD's format, which keeps no assignment texts or styles. Save it?"},
    {21, "\1CGED 21\2The parameters of the symbol would exceed 2,046 characters: keep them anyway?"},
    {22, "\1QGED 22\2File %s is not in the current drawing format: replace it with the changed drawing?"},
    {23, "\1SGED 23\2Can't open file %s"},
    {24, "\1SGED 24\2File %s is damaged or is not a drawing this program reads"},
    {25, "\1SGED 25\2Can't read file %s"},
    {26, "\1SGED 26\2Can't write file %s"},
    {27, "\1WGED 27\2OrCAD part %s is in no OrCAD library: it is left out of the drawing"},
    {28, "\1WGED 28\2OrCAD parts %s and %s both map to %s: they share one symbol"},
    {29, "\1WGED 29\2Not every pin of primitive %s matches one of its ports: the part is drawn as a symbol"},
    {30, "\1SGED 30\2Symbol %s can't be written to an OrCAD schematic"},
    {31, "\1HGED 31\2File %s was generated from another design file: you can look at it here, but not save it"},
    {32, "\1SGED 32\2File %s was generated from another design file and can't be saved from the Graphic Editor"},
    {33, "\1HGED 33\2Symbol %s is the symbol of a primitive: you can look at it here and save it under another name"},
    {34, "\1SGED 34\2The symbol of a primitive can't be saved over its own file %s"},
    {35, "\1SGED 35\2The drawing does not fit the sheet size chosen"},
    {36, "\1SGED 36\2Can't find %s in the drawing"},
    {37, "\1SGED 37\2Can't find node %s in the drawing"},
    {38, "\1SGED 38\2Can't find a symbol file for %s"},
    {39, "\1SGED 39\2The node has no source in the drawing"},
    {40, "\1SGED 40\2The node has no destination in the drawing"},
    {41, "\1HGED 41\2Search and Replace has replaced the texts it found"},
    {42, "\1SGED 42\2Can't find symbol file %s: the symbol is not updated"},
    {43, "\1SGED 43\2Symbol file %s lies outside the project's library path"},
    {44, "\1SGED 44\2The command is not possible here"},
    {45, "\1SGED 45\2Text %s can't be deleted"},
    {46, "\1SGED 46\2The assignment texts can't move there: the move is taken back"},
    {47, "\1SGED 47\2Type a whole number in the range the field allows"},
    {48, "\1SGED 48\2Can't open the printer: nothing is printed"},
    {49, "\1SGED 49\2Can't open the printer with its settings: its default settings are tried"},
    {50, "\1SGED 50\2The sheet is too small for the drawing"},
    {51, "\1SGED 51\2The symbol file can't be found"},
    {52, "\1SGED 52\2The assignment can't be made"},
    {53, "\1SGED 53\2The parameters can't be changed"},
    {54, "\1SGED 54\2Out of memory"},
    {55, "\1SGED 55\2Font %s is not available"},
    {56, "\1SGED 56\2The font has no such size: choose one of its sizes"},
    {57, "\1SGED 57\2The built-in font has the sizes 7, 10 and 12 only"},
    {58, "\1SGED 58\2Pin %s occurs more than once in the drawing: its assignments are ambiguous"},
    {59, "\1SGED 59\2Pins %s and %s occur more than once in the drawing: their assignments are ambiguous"},
    {60, "\1IGED 60\2Internal error in the graphic editor's commands: %s"},
    {61, "\1IGED 61\2Internal error in the graphic editor's display: %s"},
    {62, "\1IGED 62\2Internal error in object editing: %s"},
    {63, "\1IGED 63\2Internal error in the drawing utilities: %s"},
    {64, "\1IGED 64\2Internal error in the drawing database: %s"},
    {65, "\1SGED 65\2Can't read or write %s: the OrCAD schematic exchange is not available"},
    {66, "\1SGED 66\2Can't write %s: a coordinate or size lies outside the range a drawing file holds"},
    {67, "\1SGED 67\2%s is not available in this build"},
};

}  // namespace

// Hands kGedStrings to the resource layer once for the whole process. From id 2 on, each entry is
// byte 1, one letter, the tag GED with the entry's own id, byte 2, and then the text with its %s
// places. Entry 24, for example, carries the letter S, the tag GED 24 and one place for a file
// name. An entry that is added or renumbered has to keep its id and the number in its tag equal,
// since the user sees the tag and the code uses the id.
void ged_register_string_table() {
  // A static local keeps its value between calls, so this may be called from several start-up
  // paths and the table still goes in a single time.
  static bool done = false;
  if (done) return;
  // Set before the registration rather than after it: a call that came back here while the table
  // is being registered would return at once instead of registering it a second time.
  done = true;
  // The arguments a message is raised with must match its %s places in number and order. Entry 59
  // takes two, entry 28 takes three (the two parts, then the name both map to), the others one or
  // none. An octal escape takes up to three octal digits, so a text starting with a digit from 0
  // to 7 right after \2 would lose that digit to the escape: \27 is one byte of value 23. Such a
  // text needs its literal split after the \2.
  MwRegisterStringTable(MwModuleInstance("gedutil"), kGedStrings);
}
