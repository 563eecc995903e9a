// The SerialWand download-cable driver, linked into the program: its
// control entry, its hardware-test entry and its table of hardware
// operations (the programming driver interface of pgdw/pgd_driver.h).  It
// drives JTAG chains (in-system programming of the Slate, Basalt and
// Lattixlogic parts) and the passive-serial configuration of look-up-table
// parts through the cable's byte protocol on a serial port (the
// serial-port layer of pgmw/pgm_comm.h).
#pragma once

#include <cstdint>

#include "pgdw/pgd_driver.h"

// The control entry (PGD_SETUP_* operations).
int pgd_setup(int op, std::intptr_t arg, void* record);
// The hardware-test entry: the cable fails at step 1 with status 0.
int pgd_test(int step, std::intptr_t value, std::intptr_t third);
// The driver's fifteen entry points.
const phm_driver_ops& pgd_driver_operations();

// Programming pulses and erase times wait on this service: it is given
// the time in microseconds and returns once that time has passed.  The
// driver's own waits on the monotonic clock; tests put theirs in place.
using pgd_wait_fn = void (*)(std::uint32_t microseconds);
pgd_wait_fn pgd_set_wait(pgd_wait_fn wait);  // null restores the driver's; returns the old one
