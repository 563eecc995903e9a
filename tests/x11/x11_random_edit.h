// Random editing sessions in the installed program: from a seed, a long
// sequence of the actions a user takes, each written down as it is taken,
// with the program's problems looked for after each one.  A session that
// meets a problem keeps its seed, its action list and the screen in a
// folder; how many sessions run, and for how long, comes from the
// environment, so that the tests run a few seeds with bounded action
// counts and scripts/soak-editors runs more for a given time:
//   QLS_EDIT_SEEDS    seeds to run, "7,8,9" (default: the test's own)
//   QLS_EDIT_ACTIONS  actions a session (default: the test's own)
//   QLS_EDIT_SECONDS  go on with the seeds after the last one until this
//                     many seconds have passed, and go on after a failure
//   QLS_EDIT_KEEP     the folder for failed sessions (default: beside the
//                     test program, in random_edit_failures/)
// Include after x11_keepwork.h.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "x11/x11_keepwork.h"

namespace x11_test {

struct EditPlan {
  std::vector<unsigned> seeds;
  int actions = 0;
  double seconds = 0;  // 0: the seeds only, stopping at the first failure
  std::string keep;
};

inline EditPlan edit_plan(std::vector<unsigned> seeds, int actions) {
  EditPlan p{std::move(seeds), actions, 0, ""};
  if (const char* s = std::getenv("QLS_EDIT_SEEDS"); s != nullptr && *s != '\0') {
    p.seeds.clear();
    std::stringstream in(s);
    for (std::string one; std::getline(in, one, ',');)
      if (!one.empty()) p.seeds.push_back(static_cast<unsigned>(std::stoul(one)));
  }
  if (const char* a = std::getenv("QLS_EDIT_ACTIONS"); a != nullptr && *a != '\0') p.actions = std::atoi(a);
  if (const char* t = std::getenv("QLS_EDIT_SECONDS"); t != nullptr && *t != '\0') p.seconds = std::atof(t);
  const char* k = std::getenv("QLS_EDIT_KEEP");
  p.keep = k != nullptr && *k != '\0' ? k : artifactDir("random_edit_failures");
  return p;
}

// A session's random choices and the actions it took, numbered.
class EditLog {
 public:
  explicit EditLog(unsigned seed) : seed_(seed), rng_(seed) {}
  unsigned seed() const { return seed_; }
  int below(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int percent) { return below(100) < percent; }
  template <class T>
  const T& one_of(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
  }
  // Picks an index by weight.
  int weighted(const std::vector<int>& weights) {
    int total = 0;
    for (int w : weights) total += w;
    int r = below(total);
    for (std::size_t i = 0; i < weights.size(); ++i) {
      if (r < weights[i]) return static_cast<int>(i);
      r -= weights[i];
    }
    return 0;
  }
  void note(const std::string& what) { actions_.push_back(what); }
  std::size_t count() const { return actions_.size(); }
  std::string text() const {
    std::string out = "seed " + std::to_string(seed_) + "\n";
    for (std::size_t i = 0; i < actions_.size(); ++i) out += std::to_string(i + 1) + " " + actions_[i] + "\n";
    return out;
  }

 private:
  unsigned seed_;
  std::mt19937 rng_;
  std::vector<std::string> actions_;
};

// Random text of the kinds a user types: words, numbers, punctuation,
// blanks; no characters that the keyboard types other than as shown.
inline std::string random_words(EditLog& r, int words) {
  static const std::vector<std::string> kWords = {"a", "b", "q", "out", "IF", "THEN", "END;", "x1", "(", ")",
                                                  "=", "+", "--", "42", "DFF", "node", "[3..0]", ":", ";", "\"t\""};
  std::string out;
  for (int i = 0; i < words; ++i) out += (i ? " " : "") + r.one_of(kWords);
  return out;
}

// A shell-safe single-quoted word.
inline std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A random editing test: sessions are run one after another on the test's
// display, each in a fresh program and project folder.
class RandomEditTest : public KeepWorkTest {
 protected:
  explicit RandomEditTest(std::string folder) : KeepWorkTest(std::move(folder)) {}

  // The file of the active document window, as the frame's title names it
  // after one of `marks` ("[Text Editor - " ...) once the program has
  // handled the keys before; "" when none does.
  std::string active_file(std::initializer_list<std::string_view> marks) {
    handled();
    std::string title;
    peer_->each_shown([&](Window w, const char* name) {
      if (w == frame_) title = name;
      return title.empty();
    });
    for (std::string_view mark : marks) {
      const std::size_t at = title.find(mark);
      if (at == std::string::npos) continue;
      const std::size_t from = at + mark.size(), end = title.find(']', from);
      return title.substr(from, end == std::string::npos ? std::string::npos : end - from);
    }
    return "";
  }

  // The end of a session: `check` on each open document window in turn
  // (the one `active` names; Ctrl+F6 to the next, each file once), then
  // Alt+F4 answered No.  What went wrong, or "".
  std::string check_windows_and_quit(EditLog& log, const std::function<std::string()>& active,
                                     const std::function<std::string(const std::string&)>& check) {
    std::set<std::string> checked;
    for (int w = 0; w < 4; ++w) {
      const std::string name = active();
      if (name.empty() || !checked.insert(name).second) break;
      if (std::string t = check(name); !t.empty()) return t;
      xdotool("key ctrl+F6");
      settle(300);
    }
    log.note("Alt+F4");
    if (const int status = quit("n"); status != 0)
      return "the program ended with status " + std::to_string(status) + "\n" + reports();
    return "";
  }

  // The folder of the session that runs (its project and files).
  const std::string& session_dir() const { return session_dir_; }
  std::string in_session(const std::string& name) const { return session_dir_ + "/" + name; }

  // Runs the plan's sessions.  `session` takes the actions of one (its
  // set-up included) and returns "" or what went wrong.
  void run_sessions(const EditPlan& plan, const std::function<std::string(EditLog&)>& session) {
    const auto start = Clock::now();
    std::vector<unsigned> seeds = plan.seeds;
    unsigned next = seeds.empty() ? 1 : seeds.back() + 1;
    std::size_t actions = 0;
    int sessions = 0, failures = 0;
    for (std::size_t i = 0;; ++i) {
      if (i >= seeds.size()) {
        const double spent = std::chrono::duration<double>(Clock::now() - start).count();
        if (plan.seconds <= 0 || spent >= plan.seconds) break;
        seeds.push_back(next++);
      }
      EditLog log(seeds[i]);
      begin_session(seeds[i]);
      std::string trouble = session(log);
      if (trouble.empty()) trouble = reports();
      const Shot screen = peer_->shot();
      end_session();
      actions += log.count();
      ++sessions;
      if (!trouble.empty()) {
        ++failures;
        keep_failure(plan, log, trouble, screen);
        ADD_FAILURE() << "random editing, seed " << seeds[i] << ": " << trouble << "\n" << log.text();
        if (plan.seconds <= 0) break;
      }
    }
    // Read by scripts/soak-editors.
    std::printf("random edit: %d sessions, %zu actions, %d failed\n", sessions, actions, failures);
    std::fflush(stdout);
  }

  // After an action: the problems seen, and windows left over (a box or a
  // dialog the action did not expect) closed as a user closes them, each
  // written into the log; "" when all is well.
  std::string after_action(EditLog& log) {
    settle(120);
    handled(5000);
    for (int round = 0; round < 6; ++round) {
      const std::string trouble = problems();
      if (!trouble.empty()) return trouble;
      Window w = other_window();
      if (w == 0) return "";
      std::string title;
      peer_->each_shown([&](Window x, const char* name) {
        if (x == w) title = name;
        return title.empty();
      });
      log.note("(closed \"" + title + "\" with " + (round < 3 ? "Escape" : "Return") + ")");
      // The box as it was, kept with the session's other pictures.
      writePng(session_dir_ + "/box_" + std::to_string(log.count()) + ".png", peer_->shot(), true);
      xdotool(round < 3 ? "key Escape" : "key Return");
      settle(300);
    }
    return other_window() != 0 ? "a window that does not go: " + std::to_string(other_window()) : "";
  }

  // A fresh folder for a session (the reports of the one before cleared),
  // and the end of one: its program stopped.  run_sessions brackets each
  // session with them; a test that runs sessions its own way calls them.
  void begin_session(unsigned seed) {
    session_dir_ = tmp_.file("s" + std::to_string(seed));
    std::filesystem::remove_all(session_dir_);
    std::filesystem::create_directories(session_dir_);
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(reports_, ec)) std::filesystem::remove(f.path(), ec);
  }
  void end_session() {
    if (app_ != nullptr && running(app_->pid())) {
      // What the session left is not the test's question: the program goes.
      app_->stop();
    }
    app_.reset();
  }

 private:
  void keep_failure(const EditPlan& plan, const EditLog& log, const std::string& trouble, const Shot& screen) {
    const std::string dir = plan.keep + "/" + folder_name() + "-seed" + std::to_string(log.seed());
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/actions.txt") << log.text() << "\n" << trouble;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(reports_, ec))
      std::filesystem::copy_file(f.path(), dir + "/" + f.path().filename().string(),
                                 std::filesystem::copy_options::overwrite_existing, ec);
    writePng(dir + "/screen.png", screen, true);
    for (const auto& f : std::filesystem::directory_iterator(session_dir_, ec))
      if (f.path().extension() == ".png" || f.path().extension() == ".acf")
        std::filesystem::copy_file(f.path(), dir + "/" + f.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
    std::printf("random edit failure kept in %s\n", dir.c_str());
  }
  std::string folder_name() const {
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    return t != nullptr ? std::string(t->test_suite_name()) + "." + t->name() : "session";
  }

  std::string session_dir_;
};

}  // namespace x11_test
