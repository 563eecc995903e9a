// String table of logic synthesis (module 17, "ls").

#include "logsyn/ls.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=17
const MwStringEntry kLsStrings[] = {
    {0, "Logic Synthesizer"},
    {1, "LS"},
    {2, "\1ALS 2\2 (end of equation)"},
    {3, "\1DLS 3\2Unbalanced parentheses in an equation:"},
    {4, "\1ALS 4\2 <<< "},
    {5, "\1ALS 5\2%d "},
    {6, "\1WLS 6\2Global signal '%s' is used in logic: it reaches that logic through product terms, not as a global signal"},
    {7, "\1FLS 7\2The equation of '%s' nests too many expressions for logic synthesis"},
    {8, "\1FLS 8\2Can't synthesize the logic of '%s'"},
    {9, "\1FLS 9\2The equation of '%s' is too complex for logic synthesis"},
    {10, "\1FLS 10\2The logic feeding '%s' forms a combinational loop that can't be broken"},
    {11, "\1FLS 11\2The equation of '%s' nests too many operators or parentheses"},
    {12, "\1FLS 12\2Logic synthesis ran out of memory (%s, %s)"},
    {13, "\1FLS 13\2Logic synthesis ran out of memory while synthesizing '%s'"},
    {14, "\1FLS 14\2The equations of '%s' refer to too many symbols for logic synthesis: write part of its logic "
         "as a SOFT buffer of its own"},
    {15, "\1ILS 15\2Stack underflow in logic synthesis"},
    {16, "\1ILS 16\2Unexpected token %d in an equation"},
    {17, "\1ILS 17\2Unexpected operator %d in the size estimate of an equation"},
    {18, "\1ILS 18\2An expression of %d product terms was cleared without freeing them"},
    {19, "\1ILS 19\2An expression still holding %d product terms was overwritten"},
    {20, "\1ILS 20\2A product term names an expander but no expander list was given"},
    {24, "\1ILS 24\2Product term %d is missing from its hash bucket"},
    {25, "\1ILS 25\2Expander factor %d lies %d terms beyond the expander list (%d factors)"},
    {26, "\1ILS 26\2Closing parenthesis (token %d) without an opening one"},
    {27, "\1ILS 27\2The second equation of a shared pair is missing"},
    {28, "\1ILS 28\2A product term was left without a coset class"},
    {29, "\1ILS 29\2Unexpected operator code %d"},
    {30, "\1ILS 30\2Operator stack underflow in logic synthesis"},
    {31, "\1ILS 31\2%d product terms remain after freeing an expression"},
    {32, "\1ILS 32\2Product term %d was moved to record %d while its factors were updated"},
    {33, "\1ILS 33\2SOFT buffer factor %d can't be replaced by its input (%d)"},
    {34, "\1ILS 34\2A merged product term of %d factors fills its %d slots"},
    {35, "\1ILS 35\2A coset search over %d product terms was asked for; at most %d are allowed"},
    {36, "\1ILS 36\2Unbalanced parentheses in pass %d of NOT elimination at token %d"},
    {37, "\1ILS 37\2Product term %d was entered in the symbol table but never visited"},
    {38, "\1ILS 38\2%d factors were stored for a product term of %d factors"},
    {40, "\1ILS 40\2Product-term count %d does not agree with %d"},
    {42, "\1WLS 42\2The logic of '%s' is too large to be minimized and is used as it is"},
    {43, "\1WLS 43\2A product term of '%s' depends on itself and is taken as constant GND"},
    {44, "\1ILS 44\2State '%s' has no product term"},
    {45, "\1MLS 45\2Setting %s is %d (it was %d)"},
    {46, "\1ILS 46\2The expression to destroy is not on top of the expression stack"},
    {47, "\1ILS 47\2Register equations can't be synthesized for a record of type %d"},
    {48, "\1ILS 48\2The part table can't be read, so the device description stays closed"},
    {49, "\1ILS 49\2The device inverts a data input of a macrocell (%d, %d)"},
    {50, "\1ILS 50\2Source %d of primitive %d feeds its input directly but is not an equation"},
    {51, "\1ILS 51\2Input pin %d is missing from the global pin table"},
    {52, "\1FLS 52\2The database holds no constant equations and product terms (%d %d %d %d)"},
    {53, "\1ILS 53\2%s"},
    {54, "\1DLS 54\2Pin '%s' is made a global %s pin"},
    {55, "\1DLS 55\2%s"},
    {56, "\1ELS 56\2Equation '%s' names record %d, which does not exist; the equation is not expanded"},
    {57, "\1WLS 57\2Product-term optimization was skipped after %d passes: the design has %d records to process, more than the %d product-term processing can hold"},
};

}  // namespace

// Hands the texts of kLsStrings over under the module instance that MwModuleInstance gives for the
// name "ls". Each entry carries its own number because the numbers have gaps: 21 to 23, 39 and 41
// are not used, so text 24 stands at index 21. A new text therefore needs a number of its own, and
// its place in the array says nothing about that number.
void ls_register_string_table() {
  // The flag lives as long as the program and starts out false, so the first call registers the
  // table and later calls find it true.
  static bool done = false;
  if (done) return;
  // Set before the registration, not after it: a call that came back here while the table is being
  // registered would return at once instead of registering it a second time.
  done = true;
  // The array has static storage, so its address stays good after this function returns. In its
  // texts \1 and \2 are octal escapes, which take up to three octal digits: a text that began with
  // a digit from 0 to 7 right after \2 would lose that digit to the escape ("\23" is the one
  // character 19), so such a literal must be split after \2. The %s and %d in a text fix the
  // number, order and types of the arguments its message is given.
  MwRegisterStringTable(MwModuleInstance("ls"), kLsStrings);
}
