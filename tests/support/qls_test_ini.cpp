// Linked into every test program: before any test runs, the process gets a
// settings directory of its own (QUELLIS_INI), removed when it exits.  Test
// programs run side by side, and settings one writes (quellis.ini) must not
// reach another through the shared home directory.  A QUELLIS_INI set by the
// caller is kept.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class ProcessIniDir {
 public:
  ProcessIniDir() {
    if (std::getenv("QUELLIS_INI") != nullptr) return;
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/qls-ini-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) return;
    path_ = buf.data();
    setenv("QUELLIS_INI", path_.c_str(), 1);
  }
  ~ProcessIniDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ProcessIniDir(const ProcessIniDir&) = delete;
  ProcessIniDir& operator=(const ProcessIniDir&) = delete;

 private:
  std::string path_;
};

const ProcessIniDir process_ini_dir;

}  // namespace
