// Stand-ins of partitioner steps that later parts of the partitioner build:
// reading the user's assignments (every cell gets empty assignment lists and
// its control signals), the names-database update, dropping user
// assignments (nothing is dropped, the batch answer) and register packing.
// The part that builds each step deletes its stand-in here.

#include "mpp/mpp_internal.h"

void mpp_get_user_assignments() {
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    mpp_cell_t* c = mpp_cell[cell];
    mpp_init_assign(&c->assign, 1);
    mpp_init_assign(&c->input_assign, 1);
    mpp_init_assign(&c->output_assign, 1);
  }
  mpp_global_init(0);
  for (int cell = 1; cell <= mpp_cell_count; ++cell) mpp_init_global_signals(cell);
}

int mpp_ignore_user_assignments(const char*, int, int) { return 0; }

void mpp_update_names_database() {}

int mpp_clear_pin_assignments(int) { return 0; }

int mpp_clear_buried_assignments(int) { return 0; }

void mpp_register_packing() {}
