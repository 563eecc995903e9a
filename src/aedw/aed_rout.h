// Routing and resource statistics of a display: the routing-architecture
// map of its part, the totals and used counts of rows, columns, LABs, EABs,
// pins and cells, the expander counts, the most used resources, the
// resources of the selection, and the name lines from the names database.
// Every display counts with its own map and working sets.
#pragma once

#include "aedw/aed_model.h"

struct ge_routing_struct;

// Module hooks of the statistics (the working sets belong to each database).
void aed_routing_init();
void aed_routing_exit();
int aed_init_all_d_arrays(aed_ddb* db);
void aed_destroy_all_d_arrays(aed_ddb* db);
// Loads the part's map for the route-information view and fills the totals
// and used counts of pins and cells.
void aed_routing_mode_init(int dsp_id);
// Closes the map of the table's database when one is loaded.
aed_object_table* aed_routing_mode_exit(aed_object_table* table);
// The LAB/EAB, row and column counts after a load.
void aed_routing_init_from_acf(int dsp_id);
void aed_setup_total_resource_counts_for_rows_cols(int dsp_id, int map_loaded);
void aed_setup_total_resource_counts_for_cells_pins(int dsp_id);
void aed_setup_routing_from_acf(int dsp_id, int rows_columns, int pins_cells);
// 1 when the last fit's routing was written for the chip's assigned device.
int aed_acf_devices_match(int dsp_id, const char* chip);
void aed_increment_row_col_resource_count(int dsp_id, const ge_routing_struct* routing, AEDS_OBJECT* source);
void aed_increment_lcell_pin_resource_count(int dsp_id, const ge_routing_struct* routing);
void aed_set_pia_count_for_all_blocks(int dsp_id);
// The interconnect inputs a LAB or EAB uses; AEDC_UNKNOWN_COUNT when they
// cannot be counted.
std::int32_t aed_calculate_pia_count_for_block(int dsp_id, AEDS_OBJECT* block);
int aed_get_all_assignments_in_block(int dsp_id, AEDS_OBJECT* block);
int aed_nodes_are_in_same_block(const aed_name* a, const aed_name* b);
std::int32_t aed_get_expander_count_for_object(int dsp_id, AEDS_OBJECT* object);
// Its parts: a cell's names, a block's names (the display's working sets, the
// names database locked by the caller), and one name's direct count added to
// the running count and its shareable expanders added to the set (0 when
// memory ran out).
std::int32_t aed_get_expander_count_for_cell(int dsp_id, AEDS_OBJECT* cell);
std::int32_t aed_get_expander_count_for_block(int dsp_id, AEDS_OBJECT* block);
int aed_get_expander_count_for_node(int dsp_id, const aed_name* name, std::int32_t* direct,
                                    aed_d_array<std::int32_t>* set);
AEDS_OBJECT* aed_get_object_with_highest_resource_count(int dsp_id, int kind, std::int32_t type);
AEDS_OBJECT* aed_get_object_with_highest_pia_count(int dsp_id);
void aed_setup_resources_on_selection(int dsp_id, aed_list<AEDS_OBJECT>* list);
std::int32_t aed_get_mux_type_from_routing_type(int routing_type);
int aed_get_routing_struct_from_object(int dsp_id, const AEDS_OBJECT* object, ge_routing_struct* routing);
AEDS_OBJECT* aed_get_object_from_routing_struct(int dsp_id, const ge_routing_struct* routing);
AEDS_OBJECT* aed_get_object_from_maf_index(int dsp_id, std::int32_t maf_index);
// The name lines of the display's names.
void aed_load_routing_info_for_names(int dsp_id);
