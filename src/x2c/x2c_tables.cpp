// Static tables of the XNF converter: record keywords, attributes, ports and
// primitive types.

#include "x2c/x2c_internal.h"

// Row 0 is blank, so the sixteen keywords start at row 1. The bound is X2C_RECORD_TYPES + 1, so a
// keyword added here needs that constant raised too: a surplus row does not compile, while a
// missing one is silently zero-filled at the end.
const x2c_record_info_t x2c_xnf_record_info[X2C_RECORD_TYPES + 1] = {
    {""},    {"LCANET"}, {"PROG"},  {"PART"},  {"PWR"},   {"SYM"},   {"END"}, {"MODEL"}, {"ENDMOD"},
    {"PIN"}, {"PULSE"},  {"SETUP"}, {"SIG"},   {"EXT"},   {"CFG"},   {"USER"}, {"EOF"},
};

// Pairs each attribute spelling with the primitive flag it stands for. INIT=S and INIT=R carry
// their value in the name, while EQN= stops at the sign because its text differs from symbol to
// symbol. The array has no stated size; the row with an empty name and no flag marks its end and
// must stay last.
const x2c_attribute_info_t x2c_attribute_info[] = {
    {"SLOW", X2C_F_SLOW}, {"FAST", X2C_F_FAST}, {"INIT=S", X2C_F_INIT_S},
    {"INIT=R", X2C_F_INIT_R}, {"EQN=", X2C_F_EQN}, {"", 0},
};

// Indexed directly by a pin's port code, so the row order must not change. The third number is the
// pin's position on the target function, matching the input order in the text writer's
// variable_info, and -1 means it has none. The fourth says that the target input has the opposite
// polarity. RD has position 2 and is inverted, so it lands on CLRN of a DFFE. RD and GR share
// position 2, as SD and GS share 3, so two pins can meet at one input.
const x2c_port_info_t x2c_port_info[X2C_PORT_TYPES + 1] = {
    {"", 0, -1, 0, 0},
    {"O", 0, -1, 0, 0x8db00},   {"Q", 0, -1, 0, 0x2400},   {"I", 1, 0, 0, 0xc0800},
    {"D", 1, 0, 0, 0x2400},     {"C", 1, 1, 0, 0x400},     {"L", 1, 1, 0, 0x2000},
    {"T", 1, 1, 0, 0x800},      {"RD", 1, 2, 1, 0x400},    {"SD", 1, 3, 1, 0x400},
    {"GR", 1, 2, 1, 0x400},     {"GS", 1, 3, 1, 0x400},    {"CE", 1, 4, 0, 0x400},
    {"GSR", 1, -1, 0, 0},       {"GTS", 1, -1, 0, 0},      {"CLK", 1, -1, 0, 0},
    {"TRIG", 1, -1, 0, 0},      {"DATA", 0, -1, 0, 0x100},
};

// Runs parallel to x2c_port_info: a port added there needs a row at the same index here. Three
// ports have another name: row 6 (L) gives G, row 8 (RD) gives CLR and row 9 (SD) gives PRE. The
// other rows are left empty.
const x2c_port_new_name_info_t x2c_port_new_name_info[X2C_PORT_TYPES + 1] = {
    {}, {}, {}, {}, {}, {}, {{"G"}}, {}, {{"CLR"}}, {{"PRE"}}, {}, {}, {}, {}, {}, {}, {}, {},
};

// name, target, cnf_code, operator, target2, cnf_code2, operator2, target_pins, target_pins2, class flags
const x2c_primitive_info_t x2c_primitive_info[X2C_PRIMITIVE_TYPES + 1] = {
    {"", nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0, 0},
    {"ACLK", "", 0, 0, nullptr, 0, 0, 0, 0, 0x110, 0},
    {"AND", "&", 0, 2, nullptr, 0, 0, 0, 0, 0x220, 0},
    {"BSCAN", nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0x3, 0},
    {"BUF", "", 0, 0, nullptr, 0, 0, 0, 0, 0x110, 0},
    {"BUFF", "", 0, 0, nullptr, 0, 0, 0, 0, 0x110, 0},
    {"BUFG", "", 0, 0, nullptr, 0, 0, 0, 0, 0x110, 0},
    {"BUFGP", "", 0, 0, nullptr, 0, 0, 0, 0, 0x110, 0},
    {"BUFGS", "", 0, 0, nullptr, 0, 0, 0, 0, 0x110, 0},
    {"CLB", nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0x4, 0},
    {"CLBMAP", nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0x3, 0},
    {"DFF", "DFFE", 33, 0, nullptr, 0, 0, 5, 0, 0x20440, 0},
    {"DLAT", "LATCH", 45, 0, nullptr, 0, 0, 2, 0, 0x22040, 0},
    {"EQN", nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0x220, 0},
    {"FMAP", nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0x3, 0},
    {"GCLK", "", 0, 0, nullptr, 0, 0, 0, 0, 0x110, 0},
    {"GND", "GND", 36, -1, nullptr, 0, 0, 0, 0, 0x28000, 0},
    {"HMAP", nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0x3, 0},
    {"IBUF", "", 0, 0, nullptr, 0, 0, 0, 0, 0x110, 0},
    {"INFF", "DFFE", 33, 0, nullptr, 0, 0, 5, 0, 0x20440, 0},
    {"INLAT", "LATCH", 45, 0, nullptr, 0, 0, 2, 0, 0x22040, 0},
    {"INV", "!", 0, 7, nullptr, 0, 0, 0, 0, 0x210, 0},
    {"IOB", nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0x4, 0},
    {"MD0", "", 0, 0, nullptr, 0, 0, 0, 0, 0x200, 0},
    {"MD1", "", 0, 0, nullptr, 0, 0, 0, 0, 0x200, 0},
    {"MD2", "", 0, 0, nullptr, 0, 0, 0, 0, 0x200, 0},
    {"NAND", "&", 0, 2, "!", 0, 7, 0, 0, 0x220, 0},
    {"NOR", "#", 0, 3, "!", 0, 7, 0, 0, 0x220, 0},
    {"LCELL", "LCELL", 120, 0, nullptr, 0, 0, 1, 0, 0x60040, 0},
    {"OBUF", "", 0, 0, nullptr, 0, 0, 0, 0, 0x110, 0},
    {"OBUFT", "TRI", 93, 0, nullptr, 0, 0, 2, 0, 0x20840, 0},
    {"OBUFZ", "TRI", 93, 0, nullptr, 0, 0, 2, 0, 0x20840, 0},
    {"OR", "#", 0, 3, nullptr, 0, 0, 0, 0, 0x220, 0},
    {"OSC", "", 0, 0, nullptr, 0, 0, 0, 0, 0x200, 0},
    {"OSC4", nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0x4, 0},
    {"OUTFF", "DFFE", 33, 0, nullptr, 0, 0, 5, 0, 0x20440, 0},
    {"OUTFFT", "TRI", 93, 0, "DFFE", 33, 0, 2, 5, 0x20840, 0x440},
    {"PULLDOWN", nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0x1, 0},
    {"PULLUP", nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0x1, 0},
    {"RAM", nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0x4, 0},
    {"RDBK", "", 0, 0, nullptr, 0, 0, 0, 0, 0x110, 0},
    {"RDCLK", nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0x3, 0},
    {"ROM", nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0x4, 0},
    {"STARTUP", nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0x10001, 0},
    {"TBUF", "&", 0, 2, "#", 0, 3, 0, 0, 0x1000, 0},
    {"TIMESPEC", nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0x3, 0},
    {"VCC", "VCC", 94, 1, nullptr, 0, 0, 0, 0, 0x24000, 0},
    {"WAND", "&", 0, 2, nullptr, 0, 0, 0, 0, 0x80000, 0},
    {"XNOR", "$", 0, 4, "!", 0, 7, 0, 0, 0x220, 0},
    {"XOR", "$", 0, 4, nullptr, 0, 0, 0, 0, 0x220, 0},
};
