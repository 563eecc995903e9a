// What the schematic extractor calls of the database builder, which is not
// built yet.  Each function has a weak stand-in in g2c_standin.cpp that the
// builder's own definition replaces when it is linked in (a test can supply
// its own definition the same way); once the builder is built, include its
// header instead and delete the stand-ins.
#pragma once

// Writes into path (1025 bytes) the design path of the design being
// extracted, then name, or ":number" when name is empty and number is not
// negative; 1.  Stand-in: no design, so name or ":number" only.
int dbb_construct_path(char* path, const char* name, int number);
// 1 and the value (1025 bytes) when the instantiating design gives the
// parameter a non-empty value, else 0.  Stand-in: no hierarchy, 0.
int dbb_get_parameter_value(const char* name, char* value);
// Records that the design being extracted expects the parameter; the
// hierarchy's result.  Stand-in: no hierarchy, 0.
int dbb_add_expected_parameter(const char* name, const char* default_value);
// The extractors' progress hook; returns percent.
int dbb_advance_meter(int percent, int a, int b, int c);
