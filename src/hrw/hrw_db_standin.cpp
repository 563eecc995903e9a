// Stand-in for the project-hierarchy lookups of the compiler database (see
// hrw_db_standin.h).

#include "hrw/hrw_db_standin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Keeps a table of instance paths and answers hierarchy lookups from it. An instance's id is its
// position in the table plus one, which leaves 0 free to mean not found. The lookups share one
// search and read or fill the caller's location record in place, so paths must be registered
// before a lookup can succeed.
std::vector<std::string>& instances() {
  static std::vector<std::string> list;
  return list;
}

// Paths compare without regard to case, and a lone "|" is looked up as the empty path of the top.
std::int32_t find_instance(const std::string& hpath) {
  std::string p = hpath == "|" ? "" : hpath;
  for (std::size_t i = 0; i < instances().size(); ++i)
    if (strcasecmp(instances()[i].c_str(), p.c_str()) == 0) return static_cast<std::int32_t>(i + 1);
  return 0;
}

}  // namespace

std::int32_t hrw_db_stub_add_instance(const char* hpath) {
  std::int32_t id = find_instance(hpath);
  if (id != 0) return id;
  instances().push_back(hpath);
  return static_cast<std::int32_t>(instances().size());
}

void hrw_db_stub_clear() { instances().clear(); }

int hrw_hpath_to_hid(hrw_hnode_id, hrw_location* location) {
  location->hierarchy_id = find_instance(location->hpath);
  return location->hierarchy_id != 0 ? 1 : 0;
}

int hrw_hid_to_instance_hpath(hrw_location* location) {
  std::int32_t id = location->hierarchy_id;
  if (id < 1 || static_cast<std::size_t>(id) > instances().size()) return 0;
  std::snprintf(location->hpath, sizeof location->hpath, "%s", instances()[id - 1].c_str());
  return 1;
}

int hrw_hpath_to_location(hrw_hnode_id, hrw_location* location) {
  if (find_instance(location->hpath) == 0) return 0;
  // A node without a name is written by its net id: path "|sub:3" with net id 5 gives "|sub:3|:5".
  if (location->node_name[0] != '\0')
    std::snprintf(location->text, sizeof location->text, "%s|%s", location->hpath, location->node_name);
  else
    std::snprintf(location->text, sizeof location->text, "%s|:%d", location->hpath, location->net_id);
  return 1;
}

int hrw_location_to_hpath(hrw_hnode_id, hrw_location* location) {
  std::string text = location->text;
  // The last bar ends the enclosing path: "|sub:3|inner:5" gives path "|sub:3", name "inner" and
  // net id 5, while "|sub:3" gives path "|".
  std::size_t bar = text.find_last_of('|');
  if (bar == std::string::npos) return 0;
  std::string inner = text.substr(bar + 1);
  std::size_t colon = inner.find_last_of(':');
  if (colon == std::string::npos) return 0;
  std::snprintf(location->hpath, sizeof location->hpath, "%s", bar == 0 ? "|" : text.substr(0, bar).c_str());
  std::snprintf(location->node_name, sizeof location->node_name, "%s", inner.substr(0, colon).c_str());
  location->net_id = std::atoi(inner.c_str() + colon + 1);
  return 1;
}

std::int32_t hrw_location_to_hid(hrw_hnode_id, const hrw_location* location) {
  std::string text = location->text;
  return find_instance(text == "|" ? "" : text);
}
