// The help files the viewer shows (quellis.hlp, readme.hlp), written by
// tools/hlpfile.py from data/help/: a first line "QHLP1", then topics, each
// one or more lines "@topic <keyword>" (the keywords it answers), its title
// line and its text up to the next topic.

#include <strings.h>

#include <fstream>
#include <string>

#include "hlpw/hlp.h"

bool hlp_read_help_file(const std::string& path, std::vector<hlp_topic>& topics, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": can't be read";
    return false;
  }
  std::string line;
  if (!std::getline(in, line) || line != "QHLP1") {
    error = path + ":1: not a help file (no QHLP1 line)";
    return false;
  }
  topics.clear();
  int number = 1;
  bool want_title = false;
  while (std::getline(in, line)) {
    ++number;
    if (line.rfind("@topic ", 0) == 0) {
      if (want_title) topics.back().also.push_back(line.substr(7));  // one more keyword of this topic
      else topics.push_back({line.substr(7), "", "", {}});
      want_title = true;
    } else if (topics.empty()) {
      error = path + ":" + std::to_string(number) + ": text before the first topic";
      return false;
    } else if (want_title) {
      topics.back().title = line;
      want_title = false;
    } else {
      topics.back().text += line + "\n";
    }
  }
  return true;
}

const hlp_topic* hlp_find_topic(const std::vector<hlp_topic>& topics, const std::string& keyword) {
  for (const hlp_topic& t : topics) {
    if (strcasecmp(t.keyword.c_str(), keyword.c_str()) == 0) return &t;
    for (const std::string& other : t.also)
      if (strcasecmp(other.c_str(), keyword.c_str()) == 0) return &t;
  }
  return nullptr;
}

hlp_topic hlp_topic_for_request(const std::vector<hlp_topic>& topics, const std::vector<std::string>& args) {
  // args: [file] [-m L keyword | -k keyword | -c number] or -h.
  std::string keyword;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-h") return {"", "Using Help", "Press F1 on a menu command or in a dialog to read about it.\n"
                                                 "Shift+F1 and a click show help on what you click.\n", {}};
    if (args[i] == "-m" && i + 2 < args.size()) keyword = args[i + 2];
    if (args[i] == "-k" && i + 1 < args.size()) keyword = args[i + 1];
  }
  if (keyword.empty()) {
    hlp_topic contents{"", "Contents", "", {}};
    for (const hlp_topic& t : topics) contents.text += t.title + "\n";
    return contents;
  }
  if (const hlp_topic* t = hlp_find_topic(topics, keyword)) return *t;
  return {keyword, keyword, "There is no help topic on \"" + keyword + "\" yet.\n", {}};
}
