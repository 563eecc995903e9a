// Primitive synthesis (module 43, "ps"): logic-cell records from the
// synthesized primitives.  So far this holds the queries that logic
// synthesis uses: simple equations, the XOR source of a record, the user's
// peripheral-register option, and the end of primitive synthesis.
#pragma once

#include <cstdint>

// --- Driver and queries (ps_synth.cpp) --------------------------------------------------------

// Ends primitive synthesis: releases the automatic global input assignments.
void ps_end();
// The value of the simple equation in slot `slot` of record id (an RDF's
// input_eqs, another record's sources): its one factor, or 0 when the
// equation is absent, has more than one term or factor, or names a PTERM.
std::int32_t ps_simple_eq(std::int32_t id, int slot);
// The single signal reaching the record through its XOR pair (slots 0 and
// 1): an XOR with VCC inverts, with GND passes; 0 otherwise.
std::int32_t ps_get_source(std::int32_t id);

// --- Peripheral registers placed by the user (ps_periph.cpp) ------------------------------------

// The register's own peripheral_register option (0 on, 1 off, 2 not set);
// an RDF is asked for its register; 2 for anything but a register.
int ps_assign_periph_attrib(std::int32_t id);
