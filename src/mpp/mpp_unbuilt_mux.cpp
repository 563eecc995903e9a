// Stand-in for the interconnect router (mux), which is not built yet (a weak
// definition: its own replaces it; this file goes when it lands).  The
// partitioner's clean-up frees the router's data; without the router there
// is nothing to free.

__attribute__((weak)) void mux_clean_up() {}
