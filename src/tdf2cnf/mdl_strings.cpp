// String table of the text design compiler (module 31, "mdl").

#include "mw/mw_resource.h"
#include "tdf2cnf/mdl.h"

namespace {

// qls-string-table: module=31
const MwStringEntry kMdlStrings[] = {
    {0, "Text Design Compiler"},
    {1, "MDL"},
    {2, "\1FMDL 2\2%s"},
    {5, "\1FMDL 5\2Constructs are nested too deeply: the parser's stack is full"},
    {6, "\1EMDL 6\2%s"},
    {15, "\1EMDL 15\2Based number is not closed by a double quote"},
    {34, "\1EMDL 34\2Decimal number is larger than 4294967295"},
    {51, "\1EMDL 51\2Comment beginning with '%%' is not closed before the end of the file"},
    {52, "\1EMDL 52\2Expected %s, but found %s \"%s\""},
    {53, "\1EMDL 53\2Expected %s, but found %s"},
    {54, "\1EMDL 54\2INCLUDE must be followed by the file name in double quotes"},
    {55,
     "\1EMDL 55\2Quoted name is empty or holds a character other than a letter, digit, '_', '/', '-' or '~'"},
    {56, "\1EMDL 56\2String is not closed by a double quote before the end of the line"},
    {57, "\1EMDL 57\2The file name of an INCLUDE statement must be followed by ';'"},
    {63, "\1EMDL 63\2'%s' is not a valid number: unknown radix, or digits not enclosed in double quotes"},
    {64, "\1EMDL 64\2Digit '%c' is not valid in the number '%s'"},
    {70, "\1EMDL 70\2A name after a subscript must be '_' followed by decimal digits"},
    {71, "\1EMDL 71\2A name after a subscript must begin with '_'"},
    {88, "\1EMDL 88\2An include file cannot hold an INCLUDE statement"},
    {113, "\1EMDL 113\2Include file name '%s' is not a valid path"},
    {115, "\1EMDL 115\2Quoted name '%s' cannot be used as a number"},
    {119, "\1WMDL 119\2%s"},
    {135, "\1WMDL 135\2%s is the preferred spelling of %s"},
    {141,
     "\1WMDL 141\2An include file should hold only function prototypes, constants and DEFINE statements"},
    {142, "\1MMDL 142\2%s"},
    {143, "\1MMDL 143\2END was taken as %s closing the IF statement of line %d"},
    {146, "\1IMDL 146\2Check '%s' failed in %s, line %d"},
    {148, "\1IMDL 148\2Unexpected node %s at line %d, column %d, file %d, in %s, line %d"},
    {151, "\1IMDL 151\2No source file has the id %d"},
    {154, "\1IMDL 154\2A located message has the unexpected kind %d"},
    {156, "\1IMDL 156\2Invariant violated in %s, line %d"},
    {171, "\1IMDL 171\2The parser reported '%s'"},
    {172, "\1DMDL 172\2%s"},
    {173, "\1DMDL 173\2Text Design Compiler %s, built %s"},
    {174, "\1DMDL 174\2Compiling text design %s"},
};

}  // namespace

// Hands the message texts of this module to the resource layer, keyed by the module's instance. It
// may be called from several start-up paths: the first call registers the table and later ones
// return at once.
void mdl_register_string_table() {
  static bool done = false;
  if (done) return;
  // Set before the registration, so a call made while it is still running does not register the
  // table twice. It also means that the registration is attempted once per process.
  done = true;
  // The table is a constant with static storage, so its entries and texts stay valid until the
  // program ends, even if the receiver keeps pointers to them. The texts hold printf conversions,
  // and the arguments given with a message must match them in number, order and type: 64 takes a
  // character and then a string. A literal percent sign is written twice, as in 51.
  MwRegisterStringTable(MwModuleInstance("mdl"), kMdlStrings);
}
