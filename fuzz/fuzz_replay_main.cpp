// Replays kept inputs through a fuzz target built without libFuzzer:
//   fuzz_replay <target> <file or directory>...
// Every file (a directory's files in name order) goes through the target's
// entry once; a fault stops the run through the sanitizers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define QLS_REPLAY_TARGET(name) extern "C" int qls_replay_##name(const std::uint8_t*, std::size_t);
#include "fuzz_replay_targets.inc"
#undef QLS_REPLAY_TARGET

namespace {

using Entry = int (*)(const std::uint8_t*, std::size_t);

struct Target {
  const char* name;
  Entry entry;
};

const Target kTargets[] = {
#define QLS_REPLAY_TARGET(name) {#name, qls_replay_##name},
#include "fuzz_replay_targets.inc"
#undef QLS_REPLAY_TARGET
};

std::vector<std::filesystem::path> inputs_of(const std::filesystem::path& path) {
  if (!std::filesystem::is_directory(path)) return {path};
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(path))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <target> <file or directory>...\n", argv[0]);
    return 2;
  }
  const Target* target = nullptr;
  for (const Target& t : kTargets)
    if (std::strcmp(t.name, argv[1]) == 0) target = &t;
  if (target == nullptr) {
    std::fprintf(stderr, "%s: no fuzz target %s\n", argv[0], argv[1]);
    return 2;
  }
  int replayed = 0;
  for (int i = 2; i < argc; ++i) {
    for (const std::filesystem::path& file : inputs_of(argv[i])) {
      std::ifstream in(file, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], file.c_str());
        return 1;
      }
      const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::printf("%s: %s\n", target->name, file.c_str());
      std::fflush(stdout);
      target->entry(bytes.data(), bytes.size());
      ++replayed;
    }
  }
  std::printf("%s: %d inputs replayed\n", target->name, replayed);
  return 0;
}
