// What the assignment load and the edits share (not for other modules).
#pragma once

#include <string>

#include "aedw/aed_model.h"

// The pin variable for a node name's direction (its name type).
int aed_pin_variable_of_direction(std::int32_t direction);
// The name type, object type and object text that a CHIP-section
// assignment places its node by; false for a variable that places nothing.
bool aed_location_of_assignment(int variable, const char* value, std::int32_t* name_type, std::int32_t* object_type,
                                std::string* object_text);
// The object of the display's device that the assignment names, resolved
// as the load resolves it; none when the device has no such object.
AEDS_OBJECT* aed_object_of_assignment(int dsp_id, int variable, const char* value);
// A node name with the leading "|" of the store, and as the name table keeps it.
std::string aed_full_node_name(const char* text);
std::string aed_table_name_text(const char* text);
