// The subsystems plugged into the lower modules that drive them.
//
// Compiler control runs the stages through its service table and the
// database builder runs each design's extractor through its extractor
// table; neither includes the subsystems above it.  The program fills both
// tables here when it starts, before anything else runs: a subsystem that
// lands adds its entries to plug_services.cpp (one line an entry) or its
// extractor to plug_extractors.cpp, and its library to CMakeLists.txt.
#pragma once

// Fills compiler control's service table with the stage services of the
// subsystems above it (cmp_plug_services).
void plug_stage_services();
// Fills the fitter's table of partitioner services with the partitioner's
// functions (fit_set_partitioner_services).
void plug_partitioner_services();
// Plugs the netlist extractors into the database builder's table.
void plug_extractors();
// All of them: what the program calls first.
void plug_subsystems();
