// The command-line (batch) mode: the option grammar and the list of commands
// it produces, the banner and the usage text, the run of the commands with
// the dry run and ignore-errors options, and the supervisor callback that
// stands in for the frame window while the tools run.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>

#include "cmpw/cmp.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "qlsw/qls.h"
#include "simw/sim.h"

std::vector<command_line_rec> qls_commands;
int qls_command_line_dry_run = 0;
int qls_command_line_ignore_errors = 0;

namespace {

int terminate_flag = 0;
int (*compiler_stop)() = nullptr;
int (*simulator_stop)() = nullptr;
int (*analyzer_stop)() = nullptr;

// The steps a simulation takes between its turns: an interrupt is then
// seen within microseconds of a small design's run.
constexpr int kSimStepsPerYield = 64;

struct batch_option {
  const char* word;
  int kind;
};

constexpr batch_option kBatchOptions[] = {
    {"-h", 0},  {"-help", 0},          {"-v", 0},       {"-version", 0}, {"-i", 0},
    {"-ignore_errors", 0}, {"-dry_run", 0}, {"-c", 1}, {"-compile", 1}, {"-s", 2},
    {"-simulate", 2}, {"-ta_delay", 3}, {"-ta_setup", 4}, {"-ta_reg", 5},
};

const char* const kUsageFirst[] = {
    "",
    "Quellis Command-Line Mode Usage: ",
    "------------------------------------",
    "quellis <batch options> [<project name>] [<I/O options>]",
    "",
    "Multiple batch and I/O options can be used for a single project; multiple ",
    "projects can be processed. A batch option after an I/O option indicates the ",
    "start of options for the next batch process. The <project name> defaults ",
    "to the DESIGN_NAME specified in the quellis.ini file.",
    "",
    "Batch Option:          Action:",
    "-------------          -------",
    "-h  or  -help          displays this help information",
    "-v  or  -version       displays the Quellis version number",
    "-c  or  -compile       runs the Compiler",
    "-ta_delay              runs the Timing Analyzer in Delay Matrix mode",
    "-ta_setup              runs the Timing Analyzer in Setup/Hold Matrix mode",
    "-ta_reg                runs the Timing Analyzer in Registered Performance mode",
    "-s  or  -simulate      runs the Simulator",
    "-i  or  -ignore_errors ignores errors from the Compiler, Simulator,",
    "                       or Timing Analyzer",
    "",
};

const char* const kUsageSecond[] = {
    "I/O Option:            Action:",
    "-----------            -------",
    "NOTE: <filename> defaults to <project name>",
    "",
    "-tao <filename>        traps Timing Analyzer output to <filename>.tao;",
    "                         <project name>.tao is generated automatically if this ",
    "                         option is not used.",
    "-scf <filename>        uses <filename>.scf as the source of simulation vectors;",
    "                         the Simulator automatically uses the same file used ",
    "                         during interactive mode if this option is not used.",
    "-vec [<filename>]      uses <filename>.vec as the source of simulation vectors",
    "-cmd [<filename>]      uses <filename>.cmd as the source of simulation commands",
    "-tbl [<filename>]      traps Simulator output in <filename>.tbl",
    "-hst [<filename>]      records Simulator history in <filename>.hst ",
    ">  or  >> <filename>   redirects Quellis warning and error messages to ",
    "                         <filename>. This option must be the last option on",
    "                         the command line. The > character overwrites any",
    "                         existing <filename>; the >> characters append",
    "                         messages to an existing <filename>.",
    "",
    "                         NOTE: In UNIX, use >! and >>! instead of > and >>",
    "                         if the noclobber variable is set.",
    "",
};

// The kind of a batch option word, or -1 for any other word.
int option_kind(std::string_view word) {
  for (const batch_option& o : kBatchOptions)
    if (word == o.word) return o.kind;
  return -1;
}

bool is_value_word(int i, int argc, char** argv) { return i < argc && argv[i][0] != '-'; }

// A name as the dry run prints it: "(null)" when absent.
const char* shown(const std::optional<std::string>& name) { return name ? name->c_str() : "(null)"; }

// Effects of the kind-0 options.
void apply_plain_option(std::string_view word, int* version_request, int* usage_request) {
  if (word == "-h" || word == "-help") *usage_request = 1;
  if (word == "-v" || word == "-version") *version_request = 1;
  if (word == "-i" || word == "-ignore_errors") qls_command_line_ignore_errors = 1;
  if (word == "-dry_run") qls_command_line_dry_run = 1;
}

// The simulator's I/O options after -s; i is left at the first other word.
void read_io_options(int& i, int argc, char** argv, command_line_rec& r) {
  struct io {
    const char* word;
    bool command_line_rec::*flag;
    std::optional<std::string> command_line_rec::*name;
  };
  static const io kIo[] = {
      {"-tbl", &command_line_rec::tbl_flag, &command_line_rec::tbl},
      {"-vec", &command_line_rec::vec_flag, &command_line_rec::vec},
      {"-scf", &command_line_rec::scf_flag, &command_line_rec::scf},
      {"-cmd", &command_line_rec::cmd_flag, &command_line_rec::cmd},
      {"-hst", &command_line_rec::hst_flag, &command_line_rec::hst},
  };
  for (bool more = true; more && i < argc;) {
    more = false;
    for (const io& o : kIo) {
      if (std::strcmp(argv[i], o.word) != 0) continue;
      r.*o.flag = true;
      ++i;
      if (is_value_word(i, argc, argv)) r.*o.name = std::string(argv[i++]);
      more = true;
      break;
    }
  }
}

// -tao after a timing-analysis option; false when its file name is missing.
bool read_tao_option(int& i, int argc, char** argv, command_line_rec& r) {
  if (i >= argc || std::strcmp(argv[i], "-tao") != 0) return true;
  ++i;
  if (!is_value_word(i, argc, argv)) return false;
  r.tao = std::string(argv[i++]);
  return true;
}

// The path of the project's file with the extension, in the project's directory.
std::string project_file(const char* ext) {
  char path[GE_PATH_SIZE];
  ge_get_src_path(path, qls_get_project_name(), ext);
  return path;
}

// A project name of the command line as a full path.
std::string full_project_path(const std::string& name) {
  if (name[0] == '/') return name;
  std::string path = qls_working_directory;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name;
}

// A project name whose files the path layer can name whole: a design name
// (the last component without its extension) of 1 to 250 characters, so that
// every "<design>.<ext>" fits a file name, and a full path that leaves room
// for any extension.
bool legal_project_length(const std::string& name) {
  const std::string path = full_project_path(name);
  const std::size_t slash = path.rfind('/');
  std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.resize(dot);
  constexpr std::size_t kMaxDesignName = 250;
  return !base.empty() && base.size() <= kMaxDesignName && path.size() < GE_PATH_SIZE - GE_EXT_SIZE;
}

void default_simulator_names(command_line_rec& r) {
  if (!r.tbl_flag && !r.vec_flag && !r.scf_flag && !r.cmd_flag && !r.hst_flag) {
    r.tbl.reset(), r.vec.reset(), r.scf.reset(), r.cmd.reset(), r.hst.reset();
    return;
  }
  if (r.scf_flag && !r.scf) r.scf = project_file(".scf");
  if (r.vec_flag && !r.vec) r.vec = project_file(".vec");
  if (r.tbl_flag && !r.tbl) r.tbl = project_file(".tbl");
  if (r.cmd_flag && !r.cmd) r.cmd = project_file(".cmd");
  if (r.hst_flag && !r.hst) r.hst = project_file(".hst");
}

const char* analysis_name(int kind) {
  if (kind == 3) return "Delay Matrix";
  if (kind == 4) return "Setup & Hold";
  return "Registered Performance";
}

// Runs (or, with -dry_run, describes) one command; 1 when it failed.
int run_command(command_line_rec& r) {
  const char* project = qls_get_project_name();
  if (r.kind == 1) {
    if (qls_command_line_dry_run) return std::printf("Compile project %s\n", project), 0;
    return qls_command_line_compile();
  }
  if (r.kind == 2) {
    default_simulator_names(r);
    if (!qls_command_line_dry_run) return qls_command_line_sim(r);
    std::printf("Simulate project %s with :\n\tscf = %s\n\tvec = %s\n\ttbl = %s\n\tcmd = %s\n\thst = %s\n", project,
                shown(r.scf), shown(r.vec), shown(r.tbl), shown(r.cmd), shown(r.hst));
    return 0;
  }
  if (r.kind >= 3 && r.kind <= 5) {
    if (!r.tao) r.tao = project_file(".tao");
    if (!qls_command_line_dry_run) return qls_command_line_tan(r);
    std::printf("%s Timing Analysis on project %s with\n\ttao = %s\n", analysis_name(r.kind), project,
                r.tao->c_str());
  }
  return 0;
}

}  // namespace

// --- Grammar -----------------------------------------------------------------------------------

int qls_use_command_line(int argc, char** argv) {
  for (int i = 0; i < argc; ++i)
    if (argv[i] != nullptr && argv[i][0] == '-') return 1;
  return 0;
}

int qls_process_command_line(int argc, char** argv, int* version_request, int* usage_request) {
  *version_request = 0;
  *usage_request = 0;
  bool error = false;
  bool illegal_project = false;
  for (int i = 1; i < argc && !error;) {
    command_line_rec& r = qls_commands.emplace_back();
    r.kind = option_kind(argv[i]);
    if (r.kind < 0) {
      r.kind = 0;
      error = true;
      break;
    }
    const char* word = argv[i++];
    if (r.kind == 0) {
      apply_plain_option(word, version_request, usage_request);
      continue;
    }
    if (is_value_word(i, argc, argv)) {
      r.project = std::string(argv[i++]);
      if (r.project->find_first_of("*?") != std::string::npos) {
        std::printf("Project name '%s' contains illegal characters.\n", r.project->c_str());
        error = illegal_project = true;
        break;
      }
      if (!legal_project_length(*r.project)) {
        std::printf("Project name '%s' is empty or too long.\n", r.project->c_str());
        error = illegal_project = true;
        break;
      }
    }
    if (r.kind == 2) read_io_options(i, argc, argv, r);
    if (r.kind >= 3 && !read_tao_option(i, argc, argv, r)) error = true;
  }
  if (error && !illegal_project) *usage_request = 1;
  return error ? 1 : 0;
}

// --- Banner and usage --------------------------------------------------------------------------

void qls_print_banner(int full) {
  const std::string stars(70, '*');
  std::printf("\n%s\nQuellis\n%s\n", stars.c_str(), qls_version_text());
  const char* text = qls_get_legal_buffer();
  std::string line;
  for (const char* p = text; *p != '\0'; ++p) {
    const bool wrap = *p == ' ' && line.size() > 60;
    if (*p != '\n' && !wrap) {
      if (*p != '\r') line += *p;
      continue;
    }
    std::printf("%s\n", line.c_str());
    line.clear();
    if (!full) break;
    while (wrap && p[1] == ' ') ++p;
  }
  std::printf("%s\n", stars.c_str());
}

void qls_print_usage(const char*) {
  for (const char* line : kUsageFirst) std::printf("%s\n", line);
  for (const char* line : kUsageSecond) std::printf("%s\n", line);
}

// --- Running the commands ----------------------------------------------------------------------

int qls_execute_commands() {
  int stop = 0;
  bool project_set = false;
  for (command_line_rec& r : qls_commands) {
    if (stop) break;
    qls_poll_interrupt();
    if (r.project) {
      const std::string path = full_project_path(*r.project);
      qls_set_project_name(nullptr);
      if (qls_design_change(path.c_str()) == 0) stop = 1;
      project_set = true;
    }
    if (!project_set) {
      qls_project_change(0);
      project_set = true;
    }
    if (stop || terminate_flag) continue;
    stop = run_command(r);
    std::fflush(stdout);
    msg_cmdln_save_error_list(0);
    if (qls_command_line_ignore_errors) stop = 0;
  }
  return stop;
}

int qls_command_line_compile() {
  compiler_stop = cmp_stop_compilation;
  std::printf("Compiling project %s ....\n", qls_get_project_name());
  std::fflush(stdout);
  return cmp_start_command_line_compile() > 0 ? 1 : 0;
}

int qls_command_line_sim(const command_line_rec& r) {
  simulator_stop = sim_stop_simulation;
  // A run's turns only look for an interrupt here (qls_command_line_message_handler).
  sim_set_batch_steps_per_yield(kSimStepsPerYield);
  std::printf("Simulating project %s ....\n", qls_get_project_name());
  std::fflush(stdout);
  auto name = [](const std::optional<std::string>& n) { return n ? n->c_str() : nullptr; };
  return sim_start_command_line_simulation(name(r.tbl), name(r.hst), name(r.scf), name(r.vec), name(r.cmd)) != 0
             ? 1
             : 0;
}

int qls_command_line_tan(const command_line_rec& r) {
  analyzer_stop = tan_stop_analysis;
  std::printf("Analyzing project %s ....\n", qls_get_project_name());
  std::fflush(stdout);
  return tan_start_command_line_analysis(r.kind, r.tao ? r.tao->c_str() : nullptr) != 0 ? 1 : 0;
}

// --- Supervisor callback -----------------------------------------------------------------------

LRESULT qls_command_line_message_handler(HWND, UINT code, WPARAM wparam, LPARAM) {
  // The tools' heartbeat comes at every step of a run: asked before the
  // other messages.  A SIGINT that arrived meanwhile closes now.
  if (code == QLSM_YIELD) {
    qls_poll_interrupt();
    return 0;
  }
  switch (code) {
    case QLSM_CLOSE:
      terminate_flag = 1;
      for (int (*stop)() : {compiler_stop, simulator_stop, analyzer_stop})
        if (stop != nullptr) stop();
      return 1;
    case QLSM_DESIGN_CHANGE:
    case QLSM_QUERY_FILE_SAVE:
    case QLSM_QUERY_PROJECT_SAVE:
      return 1;
    case QLSM_GET_INSTANCE:
      return reinterpret_cast<LRESULT>(qls_msg_get_instance(static_cast<std::uint16_t>(wparam & 0xFFFF)));
    default:
      return 0;
  }
}

void qls_reset_command_line() {
  qls_commands.clear();
  qls_command_line_dry_run = 0;
  qls_command_line_ignore_errors = 0;
}
