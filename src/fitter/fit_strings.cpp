// String table of the fitter (module 10, "fit").

#include "fitter/fit_internal.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=10
const MwStringEntry kFitStrings[] = {
    {0, "Fitter"},
    {1, "FIT"},
    {2, "\1MFIT 2\2%s"},
    {3, "\1EFIT 3\2%s"},
    {5, "\1WFIT 5\2%s"},
    {6, "\1DFIT 6\2%s"},
    {7, "\1MFIT 7\2The design was fitted with these fitter settings:"},
    {8, "\1MFIT 8\2No random pin assignments were made"},
    {9, "\1MFIT 9\2Random pin assignments were made for unassigned pins"},
    {10, "\1MFIT 10\2%d. %s"},
    {11, "\1MFIT 11\2%d. %s: %d%%"},
    {13, "\1MFIT 13\2Fitting stopped after the current pass at the user's request"},
    {14, "\1MFIT 14\2The design does not fit into its part"},
    {15, "\1MFIT 15\2The design cannot fit into its part; no other attempt can help"},
    {16, "\1MFIT 16\2Some user assignments of pins, logic cells or LABs were not kept"},
    {19, "\1MFIT 19\2The device data of part %s is advance information"},
    {20, "\1MFIT 20\2'%s' uses pin %s, which has a special function"},
    {21, "\1MFIT 21\2Chip '%s' (%s) has less than %d%% of its %s left"},
    {22, "\1MFIT 22\2Project %s sets %s to %s"},
    {17, "\1MFIT 17\2Fitting attempt %d ended at %s with %d pins or logic cells that could not be placed"},
    {18, "\1MFIT 18\2The edits in the Fit Editor completed the fit"},
    {23, "\1MFIT 23\2The ini file sets %s to %s"},
    {100, "\1EFIT 100\2Row %c needs %d more %s lines than its LABs have"},
    {146, "\1EFIT 146\2The logic of row %c cannot be divided into its LABs"},
    {183, "\1DFIT 183\2'%s' could not be placed with the cells it must share a LAB or row with"},
    {229, "\1DFIT 229\2The rows need %d more %s lines than the device gives them"},
    {230, "\1DFIT 230\2Row %c needs %d more %s lines than its LABs have"},
    {26, "\1EFIT 26\2Fitting was stopped by the user; a report of the partial fit is written"},
    {27, "\1EFIT 27\2%d output enable sources need a peripheral line, but the part has %d: %s"},
    {28, "\1EFIT 28\2The design needs %d embedded array blocks, but the part has %d"},
    {29, "\1EFIT 29\2No pin and macrocell let the single-pin %s '%s' reach '%s'"},
    {30, "\1EFIT 30\2Placement may fill %d%% of each row, but the design needs %d%% of the logic cells"},
    {31,
     "\1EFIT 31\2'%s' drives peripheral control signals from a macrocell that cannot drive them to output "
     "pin '%s' on pin %s"},
    {32, "\1EFIT 32\2%s '%s' cannot drive the output enable line from its assigned pin"},
    {33, "\1EFIT 33\2Input register '%s' and its I/O partner '%s' must be on the same I/O pin"},
    {34, "\1EFIT 34\2'%s' drives output enables both true and inverted"},
    {35, "\1EFIT 35\2The assignments need more pins in LAB %c than it has"},
    {36, "\1EFIT 36\2Not enough %s for %s '%s' in %s"},
    {37, "\1EFIT 37\2%s '%s' cannot be placed in row %s"},
    {38, "\1EFIT 38\2%s '%s' cannot be placed in column %s"},
    {39, "\1EFIT 39\2%s '%s' cannot be placed in LAB %s"},
    {40, "\1EFIT 40\2With the assignments LAB %s needs %d interconnect inputs, but it has %d"},
    {41, "\1EFIT 41\2With the assignments LAB %s needs %d expanders, but it has %d"},
    {42, "\1EFIT 42\2Not enough pins are left for the inputs and outputs with the user's pin assignments"},
    {44, "\1EFIT 44\2No interconnect path was found for '%s'"},
    {45, "\1EFIT 45\2No interconnect path was found from '%s' to '%s'"},
    {46, "\1EFIT 46\2'%s' and '%s' cannot both reach their destinations"},
    {47, "\1EFIT 47\2'%s' cannot reach the peripheral control signals"},
    {48, "\1EFIT 48\2Pin '%s' cannot be driven by '%s': it must be in row %c"},
    {49, "\1EFIT 49\2Pin '%s' cannot be driven by '%s': it must be in row %c, the driver is in row %c"},
    {50, "\1EFIT 50\2'%s' in row %c cannot reach '%s' in row %c"},
    {51, "\1EFIT 51\2'%s' cannot reach '%s' in row %c"},
    {52, "\1EFIT 52\2'%s' could not be placed"},
    {53, "\1EFIT 53\2'%s' and '%s' are both assigned to pin %s"},
    {54, "\1EFIT 54\2'%s' and '%s' are both assigned to logic cell %s"},
    {55, "\1EFIT 55\2'%s' and '%s' are both assigned to embedded cell %s"},
    {56, "\1EFIT 56\2'%s' and its dual I/O partner are on different pins"},
    {57, "\1EFIT 57\2Output pin '%s' cannot be a %s source"},
    {58, "\1EFIT 58\2Registers '%s' and '%s' with synchronous and asynchronous clocks cannot share a LAB"},
    {59, "\1EFIT 59\2Clock '%s' is not on a clock pin; use pin %s"},
    {60, "\1EFIT 60\2Pin %s is the clock pin of '%s'"},
    {61, "\1EFIT 61\2Pin %s is the clock pin of '%s', which became global automatically"},
    {62, "\1EFIT 62\2'%s' is assigned to pin %s, which is needed for a %s signal"},
    {63, "\1EFIT 63\2'%s' cannot be assigned to pin %s, a %s pin"},
    {64, "\1EFIT 64\2'%s' is assigned to pin %s, which is needed for an automatic %s signal"},
    {65, "\1EFIT 65\2The %s chain starting at '%s' has %d cells, but the part takes at most %d"},
    {66, "\1EFIT 66\2The %s chain starting at '%s' (%d cells) uses %d %s signals, but its LABs have %d"},
    {67, "\1EFIT 67\2Row %s needs more row interconnect lines than it has"},
    {68, "\1EFIT 68\2LAB %c needs more pins than it has"},
    {69, "\1EFIT 69\2LAB %s needs %d interconnect inputs, but it has %d"},
    {70, "\1EFIT 70\2LAB %s needs %d LAB inputs, but it has %d"},
    {71, "\1EFIT 71\2LAB %s needs %d expanders, but it has %d"},
    {72, "\1EFIT 72\2'%s' needs %d interconnect inputs in its LAB, but a LAB has %d"},
    {73, "\1EFIT 73\2'%s' needs %d expanders in its LAB, but a LAB has %d"},
    {74, "\1EFIT 74\2The design needs %d output pins, but the part has %d"},
    {75, "\1EFIT 75\2The design needs at least %d output pins, but the part has %d"},
    {76,
     "\1EFIT 76\2The design needs at least %d output pins, but the part has %d (%d output enable sources)"},
    {77, "\1EFIT 77\2The design needs %d pins, but the part has %d of which %d are reserved"},
    {78, "\1EFIT 78\2The design needs %d output pins, but the part has %d of which %d are reserved"},
    {79, "\1EFIT 79\2The design needs %d pins, but the part has %d"},
    {80, "\1EFIT 80\2The design needs %d logic cells, but the part has %d"},
    {81,
     "\1EFIT 81\2The design needs %d shareable expanders (%d for logic and %d for inputs the dedicated "
     "inputs do not take), but the part has %d"},
    {82, "\1EFIT 82\2Not enough pins are left for the inputs and outputs"},
    {83, "\1EFIT 83\2'%s' on %s is in the way of the product-term chain of '%s' on %s"},
    {84, "\1EFIT 84\2The product-term chain of '%s' on %s runs out of macrocells"},
    {85, "\1EFIT 85\2Can't open the fitter's dump file %s"},
    {86, "\1WFIT 86\2No additional logic cell is inserted after '%s': it is %s"},
    {88, "\1WFIT 88\2LAB assignment of '%s' to LAB %s ignored: the LAB is full"},
    {89, "\1WFIT 89\2Row assignment of '%s' to row %s ignored: the row is full"},
    {90, "\1WFIT 90\2The turbo bit of '%s' is switched on so that it can share product terms with '%s'"},
    {92, "\1WFIT 92\2Part %s has no JTAG pin to reserve for its device option ENABLE_JTAG = ON"},
    {95, "\1WFIT 95\2%s = %d is above the default fan-out limit %d of the part"},
    {96, "\1MFIT 96\2Secondary clock '%s' is driven from pins %s and %s"},
    {97, "\1MFIT 97\2Secondary clock '%s' is driven from pins %s, %s and %s"},
    {98, "\1MFIT 98\2Secondary clock '%s' is driven from pins %s, %s, %s and %s"},
    {91, "\1WFIT 91\2Setting %s=%s is neither ON nor OFF and is taken as OFF"},
    {93, "\1WFIT 93\2Setting %s has no effect (%d)"},
    {101, "\1EFIT 101\2Row %s: logic cell '%s' has %d inputs, but a LAB accepts %d"},
    {102, "\1EFIT 102\2The part has no dual I/O cells"},
    {103, "\1EFIT 103\2A secondary clock can feed only the clock of a register on this part"},
    {104, "\1EFIT 104\2The %s equation of '%s' has a form the part does not offer"},
    {105, "\1EFIT 105\2The %s equation of '%s' must be a constant"},
    {106, "\1EFIT 106\2The %s equation of '%s' must be a single signal"},
    {107, "\1EFIT 107\2An array-clocked register cannot use a global clock on this part"},
    {108, "\1EFIT 108\2The output enable must come from a global signal on this part"},
    {109, "\1EFIT 109\2An %s register cannot have an %s: '%s'"},
    {110, "\1EFIT 110\2'%s' cannot be promoted to an I/O cell"},
    {111, "\1EFIT 111\2'%s' cannot be demoted from an I/O cell"},
    {112, "\1EFIT 112\2'%s' is in a LAB clocked by '%s'"},
    {113, "\1EFIT 113\2The design needs %d dual I/O cells, but the part has %d"},
    {114,
     "\1EFIT 114\2The design needs %d global macrocells (macrocells whose outputs reach other LABs), but the "
     "part has %d"},
    {115, "\1EFIT 115\2%s '%s' cannot be assigned to pin %s"},
    {116, "\1EFIT 116\2'%s' cannot be assigned to logic cell %s"},
    {117, "\1EFIT 117\2'%s' cannot be assigned to embedded cell %s"},
    {118, "\1EFIT 118\2Pin '%s' and macrocell '%s' cannot share logic cell %s"},
    {119, "\1EFIT 119\2Pin '%s' and global macrocell '%s' cannot share logic cell %s"},
    {120, "\1EFIT 120\2Global dual I/O cell '%s' feeds a cell in another LAB"},
    {121, "\1EFIT 121\2A clock source cannot also be an output enable, clear or preset source"},
    {122, "\1EFIT 122\2An output enable source cannot also be a clear or preset source"},
    {124, "\1EFIT 124\2A source cannot be both a global preset and a global clear"},
    {125, "\1EFIT 125\2The design needs %d %s signals, but the part's pins for %s signals carry %d: %s"},
    {126, "\1EFIT 126\2The design uses %d distinct signals where the LABs of the part take %d: %s signals"},
    {127, "\1EFIT 127\2A %s source is assigned to a pin that cannot carry it"},
    {128, "\1EFIT 128\2Global signal '%s' could not be placed"},
    {130, "\1EFIT 130\2%s '%s' could not be given a pin"},
    {131, "\1EFIT 131\2'%s' on pin %s cannot reach cells outside LAB %c"},
    {132, "\1EFIT 132\2Global output '%s' cannot have an output enable"},
    {133, "\1FFIT 133\2No memory for %d bytes of the fitter's records"},
    {134, "\1EFIT 134\2'%s' is assigned to pin %s, a clock pin that only secondary clocks may use"},
    {135, "\1EFIT 135\2LAB %s needs %d clocks, but it has %d clock lines"},
    {136, "\1EFIT 136\2LAB %s needs %d clear and load signals, but it has %d clear and load lines"},
    {137, "\1EFIT 137\2LAB %s needs %d preset or load signals, but it has %d load lines"},
    {138, "\1EFIT 138\2LAB %s needs %d clock enables, but it has %d"},
    {139, "\1EFIT 139\2LAB %s cannot hold its cascade chain"},
    {140,
     "\1EFIT 140\2LAB %s: a peripheral clock, clear or output enable source continues a chain of its own "
     "column"},
    {141, "\1EFIT 141\2LAB %s cannot hold its carry chain"},
    {142, "\1EFIT 142\2The assignments keep '%s' from reaching %s %s"},
    {143, "\1EFIT 143\2'%s' could not be routed to %s %s"},
    {144, "\1EFIT 144\2The design needs %d peripheral lines where the part has %d: %s signals"},
    {147, "\1EFIT 147\2The pins of '%s' and '%s' do not follow each other as their cascade chain needs"},
    {148, "\1EFIT 148\2The pins of '%s' and '%s' do not follow each other as their carry chain needs"},
    {149, "\1EFIT 149\2'%s' is assigned to row %s, but its source '%s' is assigned to row %s"},
    {150, "\1EFIT 150\2'%s' in row %s cannot drive output pin '%s' in row %s"},
    {151, "\1EFIT 151\2'%s' is fed by '%s' in row %s and by '%s' in row %s"},
    {152, "\1EFIT 152\2'%s' is fed by '%s' in row %s but drives output pin '%s' in row %s"},
    {153, "\1EFIT 153\2'%s' is assigned to row %s, but its chain of cells must be placed in row %s"},
    {156, "\1IFIT 156\2A logic cell is missing from the macrocell map"},
    {154, "\1EFIT 154\2Secondary signal '%s' reaches too many LABs along a row line of row %c"},
    {157, "\1IFIT 157\2A pin cell is missing from the pin map"},
    {159, "\1IFIT 159\2No pin for global signal '%s'"},
    {160, "\1IFIT 160\2A placed cell was placed into another LAB"},
    {161, "\1IFIT 161\2No macrocell of LAB %d can host a shared expander"},
    {163, "\1IFIT 163\2No LAB can take a unit of at most one macrocell"},
    {165, "\1IFIT 165\2A cell was placed into LAB 0"},
    {166, "\1IFIT 166\2A cell feeds itself on a part with local feedback"},
    {168, "\1IFIT 168\2Unknown routing failure reason in %s"},
    {169, "\1IFIT 169\2The %s logic option of the chip is neither on nor off"},
    {175, "\1IFIT 175\2Unexpected case in %s at line %d"},
    {176, "\1IFIT 176\2Line %d of %s: %s"},
    {177, "\1IFIT 177\2%s %s"},
    {178, "\1IFIT 178\2Check failed: %s (line %d of %s)"},
    {179, "\1IFIT 179\2Check failed: %s (line %d of %s, cell '%s')"},
    {180, "\1IFIT 180\2Check failed: %s (line %d of %s, row %s)"},
    {181, "\1IFIT 181\2Check failed: %s (line %d of %s, LAB %s%d)"},
    {182, "\1DFIT 182\2The design fitted"},
    {186, "\1IFIT 186\2%d shared expanders counted, but the part has %d"},
    {188, "\1IFIT 188\2Global cell '%s' is on pin %s, which cannot carry a global signal out of LAB %c"},
    {189, "\1IFIT 189\2Pin '%s' and macrocell '%s' share macrocell %d"},
    {192, "\1IFIT 192\2An output pattern is missing from LAB %d"},
    {194, "\1IFIT 194\2The router's answer contradicts the routing status"},
    {196, "\1IFIT 196\2No LAB error at or above bit %d of mask 0x%x"},
    {203, "\1IFIT 203\2Bad output pattern table: %d patterns, LAB %d, first %d, state %d"},
    {204, "\1IFIT 204\2The LABs are not bound to the part's physical LABs"},
    {205, "\1IFIT 205\2Carry cell '%s' (%d) was given a pin"},
    {206, "\1IFIT 206\2Macrocell count: %s"},
    {207, "\1IFIT 207\2Unexpected peripheral routing failure: %s"},
    {208, "\1IFIT 208\2Unexpected routing failure entry of '%s': %d"},
    {210, "\1IFIT 210\2The %s equation of '%s' has more product terms than its slot"},
    {215, "\1IFIT 215\2The assignment output (%s line %d) refused '%s' in chip %s for variable %d"},
    {222, "\1DFIT 222\2%s %s"},
    {223, "\1DFIT 223\2LAB %d: %s"},
    {225, "\1DFIT 225\2The router routes the chip"},
    {226, "\1DFIT 226\2Attempt %d, router try %d"},
    {227, "\1DFIT 227\2The router could not route the chip"},
    {228, "\1DFIT 228\2The router routed the chip"},
    {231, "\1DFIT 231\2Row %s: logic cell '%s' has %d inputs, but a LAB accepts %d"},
    {232, "\1AFIT 232\2%s"},
    {233, "\1EFIT 233\2%s needs %d %s; the part has %d: %s could not be routed"},
    {235, "\1EFIT 235\2%s could not be routed to %s"},
    {236, "\1EFIT 236\2The assignments keep %s from reaching %s"},
    {237, "\1EFIT 237\2The output pins could not be reached from %s"},
    {238, "\1EFIT 238\2The peripheral clock, clear and output enable lines could not be reached from %s"},
    {239, "\1EFIT 239\2The single-pin output and clock enables could not be reached from %s"},
    {240,
     "\1EFIT 240\2%d input pins feed more than one row, which only the part's %d column pins and %d "
     "dedicated inputs reach: %s could not be given a pin"},
    {241, "\1EFIT 241\2%s could not be given a pin: the pins that %s reach are taken"},
    {242, "\1EFIT 242\2%s could not be placed in a LAB"},
    {243, "\1EFIT 243\2%s needs %d %s; the part has %d: %s could not be placed in it"},
    {244, "\1EFIT 244\2%s has too few %s for %s"},
    {245, "\1EFIT 245\2%s needs %d %s for %s; the part has %d"},
    {246, "\1EFIT 246\2%s need %s %s for %s; the part has %d a row"},
    {247, "\1EFIT 247\2%s need %s %s for %s; the part has %d a column"},
    {248, "\1MFIT 248\2Fitting attempt %d has used %d%% of its bound: %d of %d pins and logic cells routed"},
    {249, "\1MFIT 249\2Fitting attempt %d stopped at its bound of %s routing steps (%d a logic cell or pin)"},
    {250,
     "\1MFIT 250\2The fit stopped at its bound of %s routing steps (%d attempts' worth); no further attempt "
     "is made"},
    {251,
     "\1MFIT 251\2%s, a part of the same family with more %s (%d, where this part has %d), may take the "
     "design"},
    {252, "\1MFIT 252\2The ADVANCED fitter setting, which also tries rows filled less, may fit the design"},
    {253,
     "\1MFIT 253\2Fitting attempt %d ended at %s with %d pins or logic cells that could not be placed; the "
     "best attempt so far left %d"},
    {270,
     "\1EFIT 270\2The design needs %d macrocells, for its %d logic cells and the %d inputs that the "
     "dedicated inputs do not take, but the part has %d"},
    {271,
     "\1EFIT 271\2Input pin %s drives output enables beyond the %d that the part's global output-enable pins "
     "carry and reaches the output-enable lines only through a logic cell: with it the design needs %d logic "
     "cells, but the part has %d"},
    {272,
     "\1EFIT 272\2Input pins %s drive output enables beyond the %d that the part's global output-enable pins "
     "carry and reach the output-enable lines only through a logic cell each: with them the design needs %d "
     "logic cells, but the part has %d"},
    {273,
     "\1EFIT 273\2The read-back of bidirectional pin %s has %d readers, more than the %d cells its driver's "
     "row holds beside the driver, and reaches the other rows only through a logic cell: with it the design "
     "needs %d logic cells, but the part has %d"},
    {274,
     "\1EFIT 274\2Input pin %s clocks or clears registers from its dedicated pin and reaches the "
     "output-enable lines only through a logic cell: with it the design needs %d logic cells, but the part "
     "has %d"},
    {275,
     "\1EFIT 275\2Input pins %s clock or clear registers from their dedicated pins and reach the "
     "output-enable lines only through a logic cell each: with them the design needs %d logic cells, but the "
     "part has %d"},
    {279,
     "\1EFIT 279\2The design needs at least %d column lines between its rows however its cells are placed, "
     "but the part has %d: its cells fill all %d macrocells"},
    {280,
     "\1EFIT 280\2The design needs at least %d column lines between its rows however its cells are placed, "
     "but the part has %d: its cells fill all %d macrocells, and the read-backs of %s enter their pins' rows "
     "alone, where their drivers and readers sit"},
    {281,
     "\1EFIT 281\2The design needs %d global output enables, but the part has %d pins for global output "
     "enables: %s"},
    {282,
     "\1EFIT 282\2The design needs %d global clocks and output enables, but the part has %d pins for global "
     "clocks and output enables: %s"},
    {283,
     "\1EFIT 283\2The read-backs of bidirectional pins %s keep their %d drivers and readers in one row, more "
     "than its %d cells, and reach other rows only through a logic cell: with one the design needs %d logic "
     "cells, but the part has %d"},
    {284,
     "\1EFIT 284\2The design needs at least %d column lines however its cells are placed, but the part has "
     "%d: for signals between rows and pins beyond %d row pins a row; its %d cells fill the part"},
    {285,
     "\1EFIT 285\2The design needs at least %d column lines however its cells are placed, but the part has "
     "%d: for signals between rows and pins beyond %d row pins a row; its %d cells fill the part, and the "
     "read-backs of %s enter their rows alone"},
    {286,
     "\1EFIT 286\2The design needs at least %d column pins however its cells are placed, but the part has "
     "%d: within its %d column lines, for inputs read in both rows beyond %d dedicated inputs and pins "
     "beyond %d row pins a row; its %d cells fill the part"},
    {287,
     "\1EFIT 287\2The design needs %d shareable expanders however its cells are placed, but the part has %d: "
     "'%s' and '%s' share %d expanders and take clocks of different kinds, which no LAB holds together, so "
     "each of their LABs counts those expanders"},
    {288,
     "\1EFIT 288\2The design needs %d shareable expanders however its cells are placed, but the part has %d: "
     "the %d cells joined by the expanders they share with '%s' cannot all be in one LAB of %d macrocells, "
     "and each LAB counts the expanders its cells share"},
    {306,
     "\1EFIT 306\2The design needs %d shareable expanders however its cells are placed, but the part has %d: "
     "the %d cells sharing expanders with '%s' need %d expanders, more than a LAB's %d, so some count in two "
     "LABs"},
    {307,
     "\1EFIT 307\2The design needs at least %d column lines between its rows however its cells are placed, "
     "but the part has %d it can use: %d of its %d have no pin and at each position one of the %d cells "
     "driving the output enables of %s"},
    {308,
     "\1EFIT 308\2The design needs at least %d column lines however its cells are placed, with pins beyond "
     "%d row pins a row, but the part has %d it can use: %d of its %d have no pin and at each position one "
     "of the %d cells driving the output enables of %s"},
    {309,
     "\1EFIT 309\2The design needs at least %d column lines between its rows however its cells are placed, "
     "but the part has %d it can use: counting the lines left empty by the %d enable cells of %s that stay "
     "in their rows"},
    {310,
     "\1EFIT 310\2The design needs at least %d column lines however its cells are placed, with pins beyond "
     "%d row pins a row, but the part has %d it can use: counting the lines left empty by the %d enable "
     "cells of %s that stay in their rows"},
    {311,
     "\1EFIT 311\2Global clock '%s' is on pin %s, %s pin, which cannot drive the global clock (the part's "
     "global clock pins: %s)"},
    {312, "\1MFIT 312\2%d of the inputs %s take %s each, beyond the %d that the dedicated inputs take"},
    {313, "\1MFIT 313\2The design signals that take the most %s: %s"},
    {314, "\1EFIT 314\2The fitter could not fit chip '%s' into %s, and no check named what ran short"},
    {316, "\1MFIT 316\2%s need a global macrocell each: other LABs read them"},
    {317,
     "\1MFIT 317\2The design signals that take the most shareable expanders, each expander counted once: %s; "
     "%d more expanders, shared by several signals, are counted in none of them"},
    {315,
     "\1WFIT 315\2Global clock '%s' clocks its registers through a logic cell, not as a global clock: %s"},
};

}  // namespace

// Makes the fitter's texts known under the module name "fit"; it has to run before a message of
// this module is looked up by number. In the table, the number in a message's text repeats the
// entry's number, so both must change together. The entries are not sorted: 17 and 18 follow 22,
// and 315 comes last. Look through the whole table before taking a number for a new text.
void fit_register_string_table() {
  // Keeps its value between calls, and starts out false before the first one without any set-up by
  // the caller. It belongs to this function alone, so nothing else can reset it and have the table
  // registered again.
  static bool done = false;
  // Makes repeated calls harmless: each start-up path that needs the texts may call this function
  // without knowing whether another did so before. Later calls return here and leave the
  // registered table as it is.
  if (done) return;
  // Set before the registration, so a call that came back here while the table is being registered
  // would return at once instead of starting over. The flag says that registration was begun; no
  // result is looked at, and there is no second try.
  done = true;
  // The table has static storage, so its address and texts stay valid for the whole run. No entry
  // count is passed, so a new row needs no change here. The placeholders are a contract with the
  // callers: entry 74 takes two integers, and with 40 and 36 reads "The design needs 40 output
  // pins, but the part has 36". Changing their order or type means changing each caller. A text
  // must not begin with a digit from 0 to 7 right after \2, because C++ would read that digit as
  // part of the octal escape.
  MwRegisterStringTable(MwModuleInstance("fit"), kFitStrings);
}
