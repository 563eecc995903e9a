// A user's synthesis style (the soaks' -a FILE of that name): register
// packing, multi-level synthesis and timing requirements, with a style
// group for each family.  The random sweep's kept cases and the pins-back
// cases that met their faults under it compile with it.

#pragma once

namespace random_check {

// The user style's group for each product-term class, the same for all three.
#define QLS_PRODUCT_TERM_STYLE_GROUP \
    "BEGIN\n" \
    "\tMINIMIZATION = PARTIAL;\n" \
    "\tXOR_SYNTHESIS = ON;\n" \
    "\tDUPLICATE_LOGIC_EXTRACTION = ON;\n" \
    "\tREFACTORIZATION = ON;\n" \
    "\tSUBFACTOR_EXTRACTION = ON;\n" \
    "\tNOT_GATE_PUSH_BACK = OFF;\n" \
    "\tDECOMPOSE_GATES = ON;\n" \
    "\tPARALLEL_EXPANDERS = ON;\n" \
    "\tEXPANDER_FACTORING = ON;\n" \
    "END;\n" \
    "\n"
// A user's synthesis style with register packing, multi-level synthesis
// and timing requirements.
inline constexpr const char* kUserStyle =
    "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\n"
    "BEGIN\n"
    "\tSTYLE = MINE;\n"
    "\tAUTO_REGISTER_PACKING = ON;\n"
    "\tMULTI_LEVEL_SYNTHESIS = ON;\n"
    "END;\n"
    "\n"
    "TIMING_POINT\n"
    "BEGIN\n"
    "\tTPD = 40ns;\n"
    "\tTCO = 30ns;\n"
    "\tTSU = 20ns;\n"
    "\tFREQUENCY = 25MHz;\n"
    "END;\n"
    "\n"
    "DEFINE_LOGIC_SYNTHESIS_STYLE MINE.RIDGE\n"
    QLS_PRODUCT_TERM_STYLE_GROUP
    "DEFINE_LOGIC_SYNTHESIS_STYLE MINE.SLATE\n"
    QLS_PRODUCT_TERM_STYLE_GROUP
    "DEFINE_LOGIC_SYNTHESIS_STYLE MINE.BARROW\n"
    QLS_PRODUCT_TERM_STYLE_GROUP
    "DEFINE_LOGIC_SYNTHESIS_STYLE MINE.LOOM\n"
    "BEGIN\n"
    "\tMINIMIZATION = PARTIAL;\n"
    "\tXOR_SYNTHESIS = ON;\n"
    "\tDUPLICATE_LOGIC_EXTRACTION = ON;\n"
    "\tREFACTORIZATION = ON;\n"
    "\tSUBFACTOR_EXTRACTION = ON;\n"
    "\tNOT_GATE_PUSH_BACK = OFF;\n"
    "\tDECOMPOSE_GATES = ON;\n"
    "\tCARRY_CHAIN = AUTO;\n"
    "\tCARRY_CHAIN_LENGTH = 12;\n"
    "\tCASCADE_CHAIN = AUTO;\n"
    "\tCASCADE_CHAIN_LENGTH = 4;\n"
    "END;\n";

#undef QLS_PRODUCT_TERM_STYLE_GROUP

}  // namespace random_check
