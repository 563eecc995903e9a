// The top-level pin tables of a design over several chips: every pin of
// every chip, keyed by name, with the chips that use it and how.  Pins the
// multi-chip partitioner made (an RDF flag) go to their own table.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "database/db.h"
#include "genlib/ge_path.h"
#include "s2ew/s2e.h"

namespace {

constexpr std::int32_t kBidir = 40, kIoport = 41, kInput = 42, kOutput = 63;

s2e_pin_table& top_table() {
  static s2e_pin_table t;
  return t;
}
s2e_pin_table& mpp_table() {
  static s2e_pin_table t;
  return t;
}

std::size_t bucket_of(const std::string& name) {
  std::uint32_t h = 0;
  for (unsigned char c : name) h = h * 31 + c;
  return h % S2E_BUCKETS;
}

s2e_pin_entry& entry_for(s2e_pin_table& table, const std::string& name, std::int32_t rdf, std::int32_t kind) {
  std::vector<s2e_pin_entry>& bucket = table[bucket_of(name)];
  for (s2e_pin_entry& e : bucket)
    if (e.name == name) return e;
  bucket.insert(bucket.begin(), s2e_pin_entry{name, kind, rdf, {}});
  return bucket.front();
}

// The kind a pin's use in one chip gives.
std::int32_t use_of(const db_rdf* r) {
  const bool bidir = r->pin_id != 0 && db_is_valid_record(r->pin_id) && db_ptr(r->pin_id)->type == DBRT_BIDIR;
  if (bidir && (r->rdf_bits & RDFOUT)) return kBidir;
  if (r->rdf_bits & RDFOUT) return kOutput;
  return kInput;
}

std::int32_t merged_kind(std::int32_t was, std::int32_t use) {
  if (was == kBidir || use == kBidir) return kBidir;
  if (was != use) return kIoport;
  return was;
}

void add_pin(std::int32_t part, std::int32_t rdf) {
  const db_rdf* r = db_rec<db_rdf>(rdf);
  if (!(r->rdf_bits & RDFPIN) || (r->mode_bits & DB_RDF_IS_EMPTY)) return;
  if ((r->rdf_bits & RDFINP) && r->dualio_id != 0) return;  // the output half stands for the pin
  char name[1025] = "";
  db_get_rdf_hpath(name, rdf, 1);
  if (name[0] == '\0') return;
  std::string text(name, std::strlen(name) > 256 ? 256 : std::strlen(name));
  const bool made = (r->mode_bits & DB_RDF_MPP_CREATED_PIN) != 0;
  const std::int32_t use = use_of(r);
  s2e_pin_entry& e = entry_for(made ? mpp_table() : top_table(), text, rdf, use);
  if (!made) e.kind = e.connections.empty() ? use : merged_kind(e.kind, use);
  e.connections.insert(e.connections.begin(), s2e_connection{part, use});
}

}  // namespace

void s2e_init_top_level_data() {
  s2e_end(0);
  top_table().assign(S2E_BUCKETS, {});
  mpp_table().assign(S2E_BUCKETS, {});
  for (std::int32_t part = db_find_next_record(0, DBRT_PART); part != 0; part = db_find_next_record(part, DBRT_PART))
    for (std::int32_t rdf = db_find_next_rdf(0, part); rdf != 0; rdf = db_find_next_rdf(rdf, part)) add_pin(part, rdf);
}

const s2e_pin_table& s2e_get_top_pin_htable() {
  if (top_table().empty()) top_table().assign(S2E_BUCKETS, {});
  return top_table();
}

const s2e_pin_table& s2e_get_mpp_pin_htable() {
  if (mpp_table().empty()) mpp_table().assign(S2E_BUCKETS, {});
  return mpp_table();
}

void s2e_get_top_file_name(char* path, char* name_buffer, const char* extension) {
  char dir[1025] = "", base[1025] = "", ext[1025] = "";
  ge_splitpath(name_buffer, nullptr, dir, base, ext);
  char top[1100];
  std::snprintf(top, sizeof top, "%s_t", base);
  ge_makepath(path, nullptr, dir, top, extension);
  // The caller's buffer holds 1,024 characters: a longer name is cut.
  const std::size_t n = std::min(std::strlen(top), std::size_t{1024});
  std::memcpy(name_buffer, top, n);
  name_buffer[n] = '\0';
}

int s2e_end(int value) {
  s2e_pin_table().swap(top_table());
  s2e_pin_table().swap(mpp_table());
  return value;
}
