// String table of the drawing utilities (module 48, "gedutil"): the boxes
// the last message is shown in, the messages of the drawing database's
// statuses, its internal errors and the OrCAD import warnings.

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
    {11, "\1QGED 11\2Save changes to the drawing first?"},
    {12, "\1CGED 12\2File %s has changed: save the changes before closing it?"},
    {13, "\1QGED 13\2The drawing does not fit the sheet size chosen: choose the larger size?"},
    {14, "\1CGED 14\2Delete the selected objects?"},
    {15, "\1CGED 15\2Symbol %s does not exist: create it?"},
    {16, "\1CGED 16\2Pin stub name %s is used already: use it again?"},
    {17, "\1PGED 17\2Click where the objects shall go"},
    {18, "\1YGED 18\2The end of the drawing was reached: continue from the start?"},
    {19, "\1YGED 19\2The start of the drawing was reached: continue from the end?"},
    {20, "\1QGED 20\2Update every instance of the symbol?"},
    {21, "\1CGED 21\2The symbol's parameters have changed: keep the new values?"},
    {22, "\1QGED 22\2The drawing was read from an older file: save it in the current format?"},
    {23, "\1SGED 23\2Can't open file %s"},
    {24, "\1SGED 24\2File %s is damaged or is not a drawing this program reads"},
    {25, "\1SGED 25\2Can't read file %s"},
    {26, "\1SGED 26\2Can't write file %s"},
    {27, "\1WGED 27\2OrCAD part %s is in no OrCAD library: it is left out of the drawing"},
    {28, "\1WGED 28\2OrCAD parts %s and %s both map to %s: they share one symbol"},
    {29, "\1WGED 29\2Not every pin of primitive %s matches one of its ports: the part is drawn as a symbol"},
    {30, "\1SGED 30\2Symbol %s can't be written to an OrCAD schematic"},
    {31, "\1HGED 31\2Select the objects first"},
    {32, "\1SGED 32\2Nothing is selected"},
    {33, "\1HGED 33\2Choose a text first"},
    {34, "\1SGED 34\2The text is too long"},
    {35, "\1SGED 35\2The name is not a legal name"},
    {36, "\1SGED 36\2The symbol can't be found"},
    {37, "\1SGED 37\2The object lies outside the sheet"},
    {38, "\1SGED 38\2The clipboard holds no drawing"},
    {39, "\1SGED 39\2Nothing can be undone"},
    {40, "\1SGED 40\2The text can't be found"},
    {41, "\1HGED 41\2Select a symbol first"},
    {42, "\1SGED 42\2The command is not possible here"},
    {43, "\1SGED 43\2The symbol can't be edited"},
    {44, "\1SGED 44\2The line is too short"},
    {45, "\1SGED 45\2The objects overlap"},
    {46, "\1SGED 46\2A pin stub needs a name"},
    {47, "\1SGED 47\2The pin stub name is used already"},
    {48, "\1SGED 48\2The file is not a symbol"},
    {49, "\1SGED 49\2Can't print the drawing"},
    {50, "\1SGED 50\2The sheet is too small for the drawing"},
    {51, "\1SGED 51\2The symbol file can't be found"},
    {52, "\1SGED 52\2The assignment can't be made"},
    {53, "\1SGED 53\2The parameters can't be changed"},
    {54, "\1SGED 54\2Out of memory"},
    {55, "\1SGED 55\2The area is empty"},
    {56, "\1SGED 56\2The node can't be traced"},
    {57, "\1SGED 57\2The arc is too small"},
    {58, "\1SGED 58\2The border can't be resized"},
    {59, "\1SGED 59\2The assignment text can't be placed"},
    {60, "\1IGED 60\2Internal error in the graphic editor's commands: %s"},
    {61, "\1IGED 61\2Internal error in the graphic editor's display: %s"},
    {62, "\1IGED 62\2Internal error in object editing: %s"},
    {63, "\1IGED 63\2Internal error in the drawing utilities: %s"},
    {64, "\1IGED 64\2Internal error in the drawing database: %s"},
    {65, "\1SGED 65\2Can't read or write %s: the OrCAD schematic exchange is not available"},
    {66, "\1SGED 66\2Can't write %s: a coordinate or size lies outside the range a drawing file holds"},
};

}  // namespace

void ged_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("gedutil"), kGedStrings);
}
