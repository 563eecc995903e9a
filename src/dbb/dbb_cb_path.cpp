// The name of a node of the design being extracted.
// One of the builder's callbacks for the extractors, in a file of its own:
// a test program of an extractor may give its own definition of any of them
// and still link the builder.

#include <cstdio>

#include "dbb/dbb_internal.h"

int dbb_construct_path(char* path, const char* name, int number) {
  if (path == nullptr) dbb_assertion_failed("path != NULL", __FILE__, __LINE__);
  std::string text = dbb_design_path;
  const bool one_design = dbb_action == DBBE_AUTO_SYMBOL || dbb_action == DBBE_INCLUDE_FILE;
  if (one_design && !text.empty() && text.back() != '|') text += '|';
  if (name != nullptr && name[0] != '\0') {
    text += name;
  } else if (number >= 0) {
    text += dbb_join({":", std::to_string(number)});
  }
  std::snprintf(path, DBB_PATH_SIZE, "%s", text.c_str());
  return 1;
}
