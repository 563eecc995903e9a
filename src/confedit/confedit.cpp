// confedit: creates, shows and edits assignment and configuration files
// from a shell.  It reads and writes the file as text lines and knows only
// the layout of sections and assignment lines; it shares no code with the
// main program.  An editing run writes a temporary file beside the edited
// one and puts it in the edited file's place only when the whole pass
// succeeded; the edited file keeps its owner and mode, and a symbolic link
// is followed to the file it names.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Turns the command line into an Options record, reads all lines into memory and walks them once
// with Pass, which prints its findings and, when editing, writes the kept and changed lines to an
// output stream. A run that only shows assignments uses the same pass with a null stream.
// replace_file() acts only after the pass has returned. Errors print a message and throw Exit,
// which main() turns into the exit status, so a failed pass never reaches the replacement step.
constexpr std::size_t kPiece = 2048;

struct Options {
  std::string acf_file;
  // The -s argument as typed; parse() splits it at the first colon, so "chip:top:a" gives the name
  // chip and the value top:a.
  std::string section;
  std::string section_name;
  std::string section_value;
  std::string new_section_value;
  std::string variable;
  // Kept with its quotes and a leading bar, as in "|OUT", because line_matches() compares it with
  // the name take_apart() cuts out, quotes included. Empty when no node name was given.
  std::string net_name;
  std::string value;
  bool global = false;
  bool copy_local = false;
  bool del = false;
  bool help = false;
  bool modify_sect = false;
  bool got_variable = false;
  // Separate from the value itself, because an empty second argument still asks for a change.
  bool got_value = false;
  bool bad_option = false;
  bool got_file = false;
  std::vector<std::string> positional;
};

// Ends the run with exit status 1 after an error message.
struct Exit {
  int status;
};

// Ignores case; section names, keywords, node names, settings and the words BEGIN and END are all
// compared through this.
bool same(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

constexpr const char* kUsage[] = {
    "Usage:\n\n",
    "confedit [-h] [-c] [-a] [-s<sect_name>[:<sect_value>]] [-f<file>] [-m<new_value>] \n",
    "[-d <variable>] [variable [value]]\n\n",
    "where -h or any illegal args give this message\n",
    "      -c will create the default ACF file in the current directory.\n",
    "         If -f is not specified, create quellis.acf.\n",
    "      -a specifies global operation.\n",
    "      -s<sect_name>[:<sect_value>] specifies section name and section value.\n",
    "         For single sections, [:<sect_value>] is not needed. When -m is used,\n",
    "         [:<sect_value>] must be provided.\n",
    "      -f<file> will work on the ACF file <file>. Defaults to quellis.acf.\n",
    "      -m<new_value> will modify the value <sect_value> of the section \n",
    "         <sect_name> to the new value <new_value>.  -m flag can't be used\n",
    "         in conjuction with setting the value of any variable. \n",
    "      -d <variable> will delete the variable and value for the specified\n",
    "         variable\n",
    "      <variable> <value> will set the value of the variable.  If the\n",
    "         variable is not found and the section name/value is provided, \n",
    "         the variable and the value will be added into the specified section.\n\n",
    "         For the format of assignments is [<name>:]<keyword>=<setting>, \n",
    "         use [<name>:]<keyword> as variable and <setting> as value. Note\n",
    "         that <name> must be enclosed in double quotes which should be\n",
    "         preceded by a backslash, \\.  If <name> contains any special characters,\n",
    "         such as, |, \\, etc., each one should be preceded by a backslash.\n",
    "         For example, \\\"\\|OUT\\\":PIN.\n\n",
    "Examples:\n",
    "   confedit -h                     prints this message.\n",
    "   confedit -c -ffile              create the default ACF file \"file\" in\n",
    "                                 the current directory.\n",
    "   confedit var val                sets the value of \"var\" to \"val\".  If \"var\"\n",
    "                                 is not unique, flag an error.  If no \"var\" is\n",
    "                                 found, do nothing.\n",
    "   confedit -a var val             globally sets the value of \"var\" to \"val\".\n",
    "   confedit -sname:sval var val    sets the value of \"var\" to \"val\" in the\n",
    "                                 section \"name\" with the value \"sval\".\n",
    "   confedit -sname var val         sets the value of \"var\" to \"val\" in the\n",
    "                                 section \"name\".  If the section \"name\" is not\n",
    "                                 unique, i.e., multiple section, flag an error.\n",
    "   confedit -d var                 deletes the variable.  If the variable\n",
    "                                 exists in multiple sections, flag an error.\n",
    "   confedit -a -d var              globally deletes the variable.\n",
    "   confedit -sname:sval -d var     deletes the variable in the section \"name\"\n",
    "                                 with the value \"sval\".\n",
    "   confedit -sname -ffile var      shows the current value of \"var\" in the\n",
    "                                 section \"name\" of the ACF file \"file\".\n",
    "   confedit -sname:sval -mnewval   replaces the value <sval> of the section\n",
    "                                 <sname> by <newval>.\n",
};

// Ends with status 1 even for -h, which only leaves out the error line. The printed count covers
// positional arguments, not options.
[[noreturn]] void usage(const Options& o) {
  if (!o.help) {
    std::printf("\nERROR - # args = %d: ", static_cast<int>(o.positional.size()));
    for (const std::string& a : o.positional) std::printf(" %s", a.c_str());
    std::printf("\n\n");
  }
  for (const char* line : kUsage) std::printf("%s", line);
  throw Exit{1};
}

[[noreturn]] void fail(const std::string& message) {
  // Printed through %s so that a percent sign in a file name or variable comes out as itself.
  std::printf("%s", message.c_str());
  throw Exit{1};
}

std::string format(const char* fmt, const std::string& a, const std::string& b = "") {
  // The format's length plus both arguments is room enough as long as each argument is used at
  // most once. A format with a single %s ignores b.
  std::vector<char> buffer(std::strlen(fmt) + a.size() + b.size() + 64);
  std::snprintf(buffer.data(), buffer.size(), fmt, a.c_str(), b.c_str());
  return buffer.data();
}

// The variable argument: a keyword, or a quoted node name with an optional keyword.
void take_variable(Options& o, const std::string& arg) {
  o.got_variable = true;
  if (arg.empty() || arg[0] != '"') {
    o.variable = arg;
    return;
  }
  const std::size_t close = arg.find('"', 1);
  std::string name = arg.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  if (name.empty() || name[0] != '|') name = "|" + name;
  o.net_name = "\"" + name + "\"";
  if (close != std::string::npos && close + 1 < arg.size() && arg[close + 1] == ':') o.variable = arg.substr(close + 2);
}

// Letters without a value can be combined, so -ad sets both flags. The letters f, m and s take the
// rest of the same argument and end the loop: -afnew is -a with the file new. Letters may be in
// either case, while values keep theirs.
void take_option(Options& o, const std::string& arg) {
  if (arg.size() == 1) {
    std::printf("\nBad option: -\n\n");
    o.bad_option = true;
    return;
  }
  for (std::size_t i = 1; i < arg.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[i])));
    const std::string rest = arg.substr(i + 1);
    switch (c) {
      case 'a': o.global = true; break;
      case 'c': o.copy_local = true; break;
      case 'd': o.del = true; break;
      case 'h': o.help = true; break;
      case 'f': o.acf_file = rest; o.got_file = true; return;
      case 'm': o.modify_sect = true; o.new_section_value = rest; return;
      case 's': o.section = rest; return;
      default:
        std::printf("\nBad option: -%c\n\n", arg[i]);
        // The loop goes on after a bad letter, so others in the same argument are reported too
        // before check_rules() ends the run.
        o.bad_option = true;
        break;
    }
  }
}

// Works on the raw positional arguments, before they are given a meaning: -d needs exactly one, -c
// and -m take none, -a needs at least one, and more than two are refused.
void check_rules(int argc, const Options& o) {
  const std::size_t n = o.positional.size();
  if (argc < 2 || o.bad_option || o.help || n > 2 || (o.del && n != 1) || (o.del && o.copy_local) ||
      (o.copy_local && n != 0) || (o.modify_sect && n != 0) || (o.global && n == 0))
    usage(o);
}

Options parse(int argc, char** argv) {
  Options o;
  int i = 1;
  // Options end at the first argument without a leading dash, so a later argument such as -5 can
  // be a value.
  for (; i < argc && argv[i][0] == '-'; ++i) take_option(o, argv[i]);
  for (; i < argc; ++i) o.positional.emplace_back(argv[i]);
  check_rules(argc, o);
  if (!o.positional.empty()) take_variable(o, o.positional[0]);
  if (o.positional.size() > 1) {
    o.value = o.positional[1];
    o.got_value = true;
  }
  const std::size_t colon = o.section.find(':');
  // Without a colon, find() gives npos and substr() takes the whole argument as the name.
  o.section_name = o.section.substr(0, colon);
  o.section_value = colon == std::string::npos ? "" : o.section.substr(colon + 1);
  // Checked here because header_matches() treats an empty name or value as fitting any section,
  // which is too loose for a rename.
  if (o.modify_sect && (o.section_name.empty() || o.section_value.empty()))
    fail("\nERROR - Section name/value must be provided when -m is used.\n");
  if (!o.got_file) o.acf_file = "quellis.acf";
  // An extension that was typed is replaced: top and top.txt both become top.acf.
  o.acf_file = std::filesystem::path(o.acf_file).replace_extension("acf").string();
  return o;
}

void create_default(const Options& o) {
  // Mode "w" empties an existing file of that name. Unlike an edit, this writes directly, without
  // a temporary file.
  std::FILE* f = std::fopen(o.acf_file.c_str(), "w");
  if (f == nullptr) fail(format("\nERROR - can't open %s for write\n", o.acf_file));
  std::printf("\nInfo - Create the default ACF file \"%s\".\n", o.acf_file.c_str());
  std::fputs(
      "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\n"
      "BEGIN\n"
      "    DEVICE_FAMILY = LOOM    ;\n"
      "    STYLE = NORMAL              ;\n"
      "END;\n\n"
      "COMPILER_INTERFACES_CONFIGURATION\n"
      "BEGIN\n"
      "    VHDL_NETLIST_WRITER = ON  ;\n"
      "    EDIF_OUTPUT_VERSION = 200   ;\n"
      "    EDIF_INPUT_LMF1 = *.lmf   ;\n"
      "    EDIF_INPUT_USE_LMF1 = ON  ;\n"
      "    EDIF_OUTPUT_USE_EDC = OFF ;\n"
      "    EDIF_NETLIST_WRITER = ON   ;\n"
      "END;\n",
      f);
  // fclose() flushes the buffered text, so a write error such as a full disk may first show here.
  if (std::fclose(f) != 0) fail(format("\nERROR - can't open %s for write\n", o.acf_file));
}

// --- Lines of the file -----------------------------------------------------------

// Reads the file in pieces of at most 2048 characters (newline included).
std::vector<std::string> read_lines(std::FILE* f) {
  std::vector<std::string> lines;
  // fgets() stores one character less than the size it is given, hence the extra byte. A line of
  // 3000 characters comes back as two entries, which the pass treats as separate lines.
  std::vector<char> buffer(kPiece + 1);
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), f) != nullptr) lines.emplace_back(buffer.data());
  return lines;
}

// Also true for an empty string, which section() relies on when the file ends right after a
// header.
bool blank(const std::string& line) { return line.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

bool comment(const std::string& line) {
  const std::size_t p = line.find_first_not_of(" \t\r\n\f\v");
  return p != std::string::npos && line.compare(p, 2, "--") == 0;
}

// A run of separators counts as one, so the result holds no empty tokens, and a line of separators
// alone gives an empty vector.
std::vector<std::string> tokens(const std::string& line, const char* separators) {
  std::vector<std::string> out;
  std::size_t p = 0;
  while ((p = line.find_first_not_of(separators, p)) != std::string::npos) {
    const std::size_t e = line.find_first_of(separators, p);
    out.push_back(line.substr(p, e == std::string::npos ? std::string::npos : e - p));
    // When the last token reaches the end of the line, p becomes npos and the next search ends the
    // loop.
    p = e;
  }
  return out;
}

struct Assignment {
  std::string name;
  std::string keyword;
  std::string setting;
};

// Splits one assignment line without changing case. From "|OUT" : PIN = 12; it takes the name
// "|OUT" with its quotes, the keyword PIN and the setting 12. STYLE = FAST; has no name. Parts
// that are not there stay empty.
Assignment take_apart(const std::string& line) {
  Assignment a;
  const std::size_t start = line.find_first_not_of(" \t");
  const std::string body = start == std::string::npos ? "" : line.substr(start);
  const std::size_t left_end = body.find_first_of("=;\r\n");
  const std::string left = body.substr(0, left_end);
  if (!left.empty() && left[0] == '"') {
    const std::size_t close = left.find('"', 1);
    const std::size_t name_end = close == std::string::npos ? left.size() : close + 1;
    a.name = left.substr(0, name_end);
    // The search starts after the closing quote, so a colon inside the node name is not taken for
    // the separator.
    const std::size_t colon = left.find(':', name_end);
    if (colon != std::string::npos) {
      const std::size_t k = left.find_first_not_of(' ', colon + 1);
      // When no space follows the keyword, npos minus k is a length past the end, which substr()
      // cuts to what is left.
      if (k != std::string::npos) a.keyword = left.substr(k, left.find(' ', k) - k);
    }
  } else {
    a.keyword = left.substr(0, left.find(' '));
  }
  if (left_end != std::string::npos && body[left_end] == '=') {
    const std::size_t v = body.find_first_not_of(" \t", left_end + 1);
    if (v != std::string::npos) {
      const std::size_t e = body.find_first_of(";\r\n", v);
      a.setting = body.substr(v, e == std::string::npos ? std::string::npos : e - v);
    }
  }
  return a;
}

// --- The pass ------------------------------------------------------------------------

class Pass {
 public:
  // The options are held by reference and must outlive the pass. A null out means nothing is
  // written; the caller keeps ownership of the stream and closes it.
  Pass(const Options& o, std::vector<std::string> lines, std::FILE* out)
      : o_(o), lines_(std::move(lines)), out_(out) {}

  void run();

 private:
  bool editing() const { return out_ != nullptr; }
  bool sets_or_deletes() const { return o_.got_value || o_.del; }
  void write(const std::string& text) {
    if (editing()) std::fputs(text.c_str(), out_);
  }
  bool header_matches(const std::string& name, const std::string& value) const;
  void section(const std::string& header);
  void body_line(const std::string& line);
  void closing_line();
  bool line_matches(const Assignment& a) const;
  void matching_line(const std::string& line, Assignment a);
  void end_of_file();
  void not_found();

  const Options& o_;
  std::vector<std::string> lines_;
  std::FILE* out_;
  // Index of the next unread line, shared by run() and section(). section() moves it past the
  // closing END, so run() resumes between sections.
  std::size_t i_ = 0;
  // Name and value from the current section's header, used by the body methods for messages and
  // comparisons.
  std::string name_, value_;
  bool matches_ = false;
  // Headers that fit the -s argument. Zero at the end lets end_of_file() add the section.
  int matching_sections_ = 0;
  // Set back to zero at each header; closing_line() adds an assignment only while it is still
  // zero.
  int section_matches_ = 0;
  // Runs across the whole file, so that matching_line() can notice a second match in a different
  // section.
  int file_matches_ = 0;
};

// A part left out of -s fits anything: with no -s every section matches, and -schip matches each
// CHIP section whatever its value.
bool Pass::header_matches(const std::string& name, const std::string& value) const {
  const bool value_ok = o_.section_value.empty() || same(value, o_.section_value);
  if (o_.section_name.empty()) return value_ok;
  return same(name, o_.section_name) && value_ok;
}

void Pass::run() {
  std::printf("===================================================\n");
  std::printf("File <%s>:\n\n", o_.acf_file.c_str());
  while (i_ < lines_.size()) {
    const std::string line = lines_[i_++];
    if (blank(line)) {
      write("\n");
    } else if (comment(line)) {
      write(line);
    } else {
      section(line);
    }
  }
  end_of_file();
}

void Pass::section(const std::string& header) {
  const std::vector<std::string> t = tokens(header, " \r\n");
  name_ = t.empty() ? "" : t[0];
  // A second token that starts a comment is not a value, so "CHIP -- main" has an empty one.
  value_ = t.size() > 1 && t[1].compare(0, 2, "--") != 0 ? t[1] : "";
  matches_ = header_matches(name_, value_);
  section_matches_ = 0;
  // The count goes up for every matching section, with or without -m, because end_of_file() needs
  // it. With -m a second match ends the run; the lines already written are in the temporary file
  // only.
  if (matches_ && ++matching_sections_ > 1 && o_.modify_sect)
    fail(format("\nERROR - %s:%s is not unique\n", o_.section_name, o_.section_value));
  std::string open;
  while (i_ < lines_.size()) {
    open = lines_[i_++];
    if (blank(open)) continue;
    if (comment(open)) {
      // Comments between header and BEGIN go out ahead of the header, which is not written until
      // BEGIN has been found.
      write(open);
      continue;
    }
    break;
  }
  const std::vector<std::string> ot = tokens(open, " \r\n");
  // The loop also ends when the lines run out, leaving open empty or holding the last blank or
  // comment line; the first two tests catch that case.
  if (blank(open) || comment(open) || ot.empty() || !same(ot[0], "BEGIN")) {
    if (value_.empty()) fail(format("\nERROR - No keyword \"BEGIN\" follows the section <%s>\n", name_));
    fail(format("\nERROR - No keyword \"BEGIN\" follows the section <%s %s>\n", name_, value_));
  }
  if (o_.modify_sect && matches_) {
    write(name_ + " " + o_.new_section_value + "\n");
    std::printf("In section <%s %s> ...\n replace: %s with new section name \"%s\"\n", name_.c_str(),
                value_.c_str(), value_.c_str(), o_.new_section_value.c_str());
  } else {
    // The header is put together from the two tokens rather than copied, so its original spacing
    // is not kept.
    write(name_ + " " + value_ + "\n");
  }
  write("BEGIN\n");
  while (i_ < lines_.size()) {
    const std::string line = lines_[i_++];
    // The semicolon is a separator here, so "END;" gives the token END.
    const std::vector<std::string> bt = tokens(line, " ;\r\n\t");
    if (!blank(line) && !comment(line) && !bt.empty() && same(bt[0], "END")) {
      closing_line();
      return;
    }
    body_line(line);
  }
}

// Only assignments in a matching section are examined. Under -m the body is copied as it stands,
// since just the header changes.
void Pass::body_line(const std::string& line) {
  if (blank(line)) {
    write("\n");
  } else if (comment(line) || o_.modify_sect || !matches_) {
    write(line);
  } else {
    const Assignment a = take_apart(line);
    if (line_matches(a)) {
      matching_line(line, a);
    } else {
      write(line);
    }
  }
}

bool Pass::line_matches(const Assignment& a) const {
  const bool name_ok = o_.net_name.empty() || same(a.name, o_.net_name);
  if (!name_ok) return false;
  if (o_.variable.empty() || same(a.keyword, o_.variable)) return true;
  // When setting a pin in a CHIP section, a line for the node matches whatever its keyword.
  // Setting "|OUT":PIN thus replaces an existing "|OUT" : OUTPUT_PIN line instead of adding a
  // second one. Showing and deleting still need the exact keyword.
  return o_.got_value && same(name_, "CHIP") &&
         (same(o_.variable, "PIN") || same(o_.variable, "INPUT_PIN") || same(o_.variable, "OUTPUT_PIN") ||
          same(o_.variable, "BIDIR_PIN"));
}

void Pass::matching_line(const std::string& line, Assignment a) {
  // A line matched despite a different keyword must be rewritten. With INPUT_PIN = 12 in the file
  // and PIN 12 requested, the equal setting would otherwise count as "already" and the old keyword
  // would stay.
  if (!a.keyword.empty() && !o_.variable.empty() && !same(a.keyword, o_.variable)) a.setting.clear();
  // Tested before the counter goes up, so the first match passes and the second fails. By then the
  // first change has been written, but only to the temporary file. Showing may list several
  // matches, and -a permits several changes.
  if (sets_or_deletes() && !o_.global && file_matches_ > 0) {
    if (o_.net_name.empty()) fail(format("\nERROR - Variable %s is not unique.\n", o_.variable));
    fail(format("\nERROR - Variable %s:%s is not unique.\n", o_.net_name, o_.variable));
  }
  ++file_matches_;
  // The section heading is printed once, before the first match in that section.
  if (section_matches_++ == 0) std::printf("\nIn section <%s %s> ...\n", name_.c_str(), value_.c_str());
  if (o_.got_value && same(a.setting, o_.value)) {
    std::printf(" already: %s\n", line.c_str());
    write(line);
  } else if (o_.got_value) {
    // Whatever the command line left out is taken from the line: setting "|OUT" without a keyword
    // keeps the keyword already there.
    const std::string name = !o_.net_name.empty() ? o_.net_name : a.name;
    const std::string keyword = !o_.variable.empty() ? o_.variable : a.keyword;
    if (!name.empty()) {
      write("    " + name + " : " + keyword + " = " + o_.value + ";\n");
      std::printf(" replaced: %s     with:     %s : %s = %s;\n", line.c_str(), name.c_str(), keyword.c_str(),
                  o_.value.c_str());
    } else {
      write("    " + keyword + " = " + o_.value + ";\n");
      std::printf(" replaced: %s     with:     %s = %s;\n", line.c_str(), keyword.c_str(), o_.value.c_str());
    }
  } else if (o_.del) {
    // Deleting means that no write() call is made for the line, so it does not reach the output.
    std::printf(" deleted: %s", line.c_str());
  } else {
    std::printf("   found: %s", line.c_str());
  }
}

// Adds the assignment just before END when the section had no match. Unlike header_matches(), this
// compares the value exactly: -sname without a value adds to a section "name", but not to "name
// sval". With -a nothing is added here.
void Pass::closing_line() {
  if (o_.got_value && !o_.global && section_matches_ == 0 && same(name_, o_.section_name) &&
      same(value_, o_.section_value)) {
    if (!o_.net_name.empty()) {
      std::printf("To section <%s %s> ...\n   added: %s : %s = %s\n", o_.section_name.c_str(),
                  o_.section_value.c_str(), o_.net_name.c_str(), o_.variable.c_str(), o_.value.c_str());
      write("    " + o_.net_name + " : ");
    } else {
      std::printf("To section <%s %s> ...\n   added: %s = %s\n", o_.section_name.c_str(), o_.section_value.c_str(),
                  o_.variable.c_str(), o_.value.c_str());
      write("    ");
    }
    write(o_.variable + " = " + o_.value + ";\n");
    ++section_matches_;
    // Keeps end_of_file() from reporting the variable as missing after it has been added.
    ++file_matches_;
  }
  write("END;\n");
}

// Only reports; the run still returns 0, and in an editing run the rewritten text still replaces
// the file.
void Pass::not_found() {
  if (!o_.section_name.empty()) {
    std::printf("In any section <%s> of file <%s>...\n", o_.section_name.c_str(), o_.acf_file.c_str());
  } else {
    std::printf("In any section of file <%s>...\n", o_.acf_file.c_str());
  }
  if (!o_.net_name.empty()) {
    std::printf("Did NOT find variable <%s:%s> \n\n", o_.net_name.c_str(), o_.variable.c_str());
  } else {
    std::printf("Did NOT find variable <%s> \n\n", o_.variable.c_str());
  }
}

void Pass::end_of_file() {
  // With no variable, -d or -m, the run just lists the assignments of the matching sections, so
  // there is nothing to report as missing.
  if (!o_.got_variable && !o_.del && !o_.modify_sect) return;
  if (o_.got_value && file_matches_ == 0) {
    // A new section is written only when no header matched. If "name sval" exists and the request
    // is -sname with an absent variable, one section matched, so the result is the not-found
    // message.
    if (!o_.section_name.empty() && matching_sections_ == 0) {
      write("\n" + o_.section_name + " " + o_.section_value + "\nBEGIN\n");
      if (!o_.net_name.empty()) {
        write("    " + o_.net_name + " : " + o_.variable + " = " + o_.value + ";\n");
      } else {
        write("    " + o_.variable + " = " + o_.value + ";\n");
      }
      write("END;\n");
      if (!o_.section_value.empty()) {
        std::printf("Added section <%s %s> to file <%s> and ...\n", o_.section_name.c_str(), o_.section_value.c_str(),
                    o_.acf_file.c_str());
      } else {
        std::printf("Added section <%s> to file <%s> and ...\n", o_.section_name.c_str(), o_.acf_file.c_str());
      }
      if (!o_.net_name.empty()) {
        std::printf("   added:     %s : %s = %s\n\n", o_.net_name.c_str(), o_.variable.c_str(), o_.value.c_str());
      } else {
        std::printf("   added:     %s = %s\n\n", o_.variable.c_str(), o_.value.c_str());
      }
    } else {
      not_found();
    }
  } else if (!o_.got_value && matching_sections_ == 0) {
    // Reached when showing, deleting or renaming; prints the -s argument as typed, colon included.
    std::printf("Did NOT find section <%s> in file <%s>\n", o_.section.c_str(), o_.acf_file.c_str());
  } else if (!o_.got_value && !o_.modify_sect && file_matches_ == 0) {
    not_found();
  }
}

// Changes only the extension, so top.acf gives top.tnt in the same directory. run() passes the
// resolved path, which puts the file beside a link's target.
std::string temporary_path(const std::string& acf_file) {
  return std::filesystem::path(acf_file).replace_extension("tnt").string();
}

// --- The edited file ---------------------------------------------------------------

// The file the run works on: the named file, or the file a symbolic link
// names, so that an edit reaches the link's target and leaves the link.
struct Target {
  std::string path;
  struct stat st {};
};

Target resolve(const std::string& acf_file) {
  Target t{acf_file};
  std::error_code ec;
  if (std::filesystem::is_symlink(acf_file, ec)) {
    // canonical() fails for a link whose target does not exist, and the message then gives the
    // name the user typed.
    const std::filesystem::path real = std::filesystem::canonical(acf_file, ec);
    if (ec) fail(format("\nERROR - can't open %s for read\n", acf_file));
    t.path = real.string();
  }
  // Follows links and accepts regular files only, so a directory or a pipe ends the run here. The
  // stored st later supplies the owner and mode.
  if (::stat(t.path.c_str(), &t.st) != 0 || !S_ISREG(t.st.st_mode))
    fail(format("\nERROR - can't open %s for read\n", acf_file));
  return t;
}

// Whether the user may write the file.  A file without any write permission
// counts as read-only for the superuser too, who passes every access check.
bool may_write(const Target& t) {
  // AT_EACCESS checks with the effective user and group, the ones that opening a file also uses.
  if (::faccessat(AT_FDCWD, t.path.c_str(), W_OK, AT_EACCESS) != 0) return false;
  return ::geteuid() != 0 || (t.st.st_mode & 0222) != 0;
}

// Gives the temporary file the edited file's owner and mode; false when the
// owner cannot be kept (a user editing another user's file).
bool take_owner_and_mode(std::FILE* temp, const Target& t) {
  const int fd = ::fileno(temp);
  // The owner is set before the mode, because changing the owner can clear the set-user-ID and
  // set-group-ID bits.
  if (::fchown(fd, t.st.st_uid, t.st.st_gid) != 0) return false;
  // The mask keeps the permission bits together with set-user-ID, set-group-ID and sticky, and
  // drops the file type.
  return ::fchmod(fd, t.st.st_mode & 07777) == 0;
}

// Copies the temporary file's content into the edited file itself, which
// keeps its owner, mode and links.
bool copy_into(const std::string& temp, const std::string& target) {
  std::ifstream in(temp, std::ios::binary);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!in || !out) return false;
  out << in.rdbuf();
  // Flushed before the state is read, so that a write error still in the buffer counts as a
  // failure.
  out.flush();
  return static_cast<bool>(out);
}

// Puts the finished temporary file in the edited file's place.  The
// temporary file lies in the same directory, so the rename is atomic: a
// failure leaves the edited file as it was.  When the temporary file cannot
// take the edited file's owner, its content is copied into the edited file
// instead.
void replace_file(std::FILE* out, const std::string& temp, const Target& t) {
  // The data is forced to disk before the rename, so that after a crash the name does not refer to
  // content that was never stored.
  const bool flushed = std::fflush(out) == 0 && std::ferror(out) == 0 && ::fsync(::fileno(out)) == 0;
  // Has to come before fclose(), since it works on the open descriptor.
  const bool owned = flushed && take_owner_and_mode(out, t);
  // fclose() stands first in the condition so that the stream is closed even when flushing failed.
  if (std::fclose(out) != 0 || !flushed) fail(format("\nERROR - can't open %s for write\n", temp));
  std::error_code ec;
  if (owned) {
    std::filesystem::rename(temp, t.path, ec);
  } else if (!copy_into(temp, t.path)) {
    // After a failed copy the temporary file is not removed and still holds the complete new text.
    ec = std::make_error_code(std::errc::io_error);
  } else {
    std::filesystem::remove(temp, ec);
  }
  if (ec) fail(format("\nERROR - can't open %s for write\n", t.path));
}

int run(int argc, char** argv) {
  std::printf("\nconfedit: for Unix .acf files: Version 1.0   11/14/95\n");
  const Options o = parse(argc, argv);
  // Handled before resolve(), which fails when the file does not exist yet.
  if (o.copy_local) {
    create_default(o);
    return 0;
  }
  const bool editing = o.got_value || o.del || o.modify_sect;
  const Target target = resolve(o.acf_file);
  const std::string temp = temporary_path(target.path);
  std::error_code ec;
  // Clears a temporary file left by an earlier run. The error code is ignored, since the fopen()
  // of the same path below decides whether the run can go on.
  if (editing) std::filesystem::remove(temp, ec);
  std::FILE* in = std::fopen(target.path.c_str(), "r");
  if (in == nullptr) fail(format("\nERROR - can't open %s for read\n", o.acf_file));
  std::vector<std::string> lines = read_lines(in);
  std::fclose(in);
  // Checked before the temporary file is opened, so a refused edit creates nothing.
  if (editing && !may_write(target)) fail(format("\nERROR - can't open %s for write\n", o.acf_file));
  std::FILE* out = nullptr;
  if (editing) {
    out = std::fopen(temp.c_str(), "w");
    if (out == nullptr) fail(format("\nERROR - can't open %s for write\n", temp));
  }
  // The stream is a plain FILE pointer that no destructor closes, so it is closed here before the
  // exception goes on to main(). Skipping replace_file() leaves the edited file as it was.
  try {
    Pass(o, std::move(lines), out).run();
  } catch (const Exit&) {
    if (out != nullptr) std::fclose(out);
    throw;
  }
  if (out != nullptr) replace_file(out, temp, target);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Errors arrive here as exceptions rather than through exit(), so local objects such as
    // strings and vectors are destroyed on the way.
    return run(argc, argv);
  } catch (const Exit& e) {
    std::fflush(stdout);
    return e.status;
  }
}
