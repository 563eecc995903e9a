// Lines of the manager's data files (the status texts and the toolbar
// layout), read as their format says: at most 350 characters at a time, and
// only lines that end with a line end.

#include <cstring>

#include "tlmw/tlm_internal.h"

bool tlm_u_read_line(std::FILE* file, std::string* line) {
  char buffer[TLM_LINE_SIZE + 1];
  if (std::fgets(buffer, sizeof buffer, file) == nullptr) return false;
  std::size_t n = std::strlen(buffer);
  const bool ended = n > 0 && buffer[n - 1] == '\n';
  if (!ended && std::feof(file)) return false;
  if (ended) buffer[--n] = '\0';
  line->assign(buffer, n);
  return true;
}
