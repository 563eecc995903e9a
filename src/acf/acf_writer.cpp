// The ACF file writer.  Every text is written so that the reader reads it
// back unchanged (a text with no written form leaves its assignment out,
// with a message), and a file is written to a temporary file first and then
// renamed over the old one, so a failed write never loses the old file.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "acf/acf.h"
#include "acf/acf_messages.h"
#include "acf/acf_text.h"
#include "genlib/ge_file.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"

namespace {

constexpr const char* kHeader[] = {
    "--",
    "-- Quellis assignment and configuration file",
    "-- Copyright (C) the Quellis developers. All rights reserved.",
    "-- Written by Quellis: sections in a fixed order, assignments in their",
    "-- own order.  A file with errors is not written over until it is",
    "-- corrected or its assignments are written anew.",
    "--",
};

constexpr const char* kExtensions[] = {"", "acf", "db0", "", "fit", "", "", "", "aco"};

// Texts written bare would read otherwise: separators, quotes and equals
// signs, a backslash at the end (it would join the following separator),
// the keywords and the comment openings.
bool needs_quotes(std::string_view t) {
  if (t.empty() || t.back() == '\\') return true;
  if (t.find_first_of(",:\t{}; \"=") != std::string_view::npos) return true;
  if (acf_is_keyword(t, "BEGIN") || acf_is_keyword(t, "END") || acf_is_keyword(t, "null")) return true;
  return t.starts_with("--") || t.starts_with("/*");
}

// The text as the reader reads it back, appended to out: bare, or quoted
// where it needs it.  A double quote is escaped; a backslash stays as it
// is, and is doubled only where the reader would take it with what
// follows: before a quote, a backslash or an equals sign, and before the
// closing quote.
void append_quoted(std::string& out, std::string_view t) {
  if (!needs_quotes(t)) {
    out += t;
    return;
  }
  out += '"';
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    const char next = i + 1 < t.size() ? t[i + 1] : '"';
    if (c == '"' || (c == '\\' && (next == '"' || next == '\\' || next == '='))) out += '\\';
    out += c;
  }
  out += '"';
}

// Whether a text can be written at all: line ends and other control
// characters (the tab aside) have no written form.
bool writable(const std::string& t) {
  for (const char c : t)
    if ((static_cast<unsigned char>(c) < 32 && c != '\t') || c == 127) return false;
  return true;
}

// The assignment as its line would name it, for a message.
std::string assignment_text(const acf_record& r, const acf_variable_row* row) {
  std::string text = r.node_name.empty() ? "" : r.node_name + " : ";
  text += r.variable == ACF_FREE_VARIABLE || row == nullptr ? r.variable_name : row->keyword;
  if (r.value) text += " = " + *r.value;
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return text;
}

// A record whose texts have no written form is left out with a message.
bool record_writable(const acf_record& r, const acf_variable_row* row) {
  if (writable(r.node_name) && writable(r.variable_name) && writable(r.value.value_or(""))) return true;
  acf_register_string_table();
  msg_msg(msg_get_msg_handle(96), kAcfNotWritable, assignment_text(r, row).c_str());
  return false;
}

// A value as it follows its variable: " = " and the text cut to
// ACF_TEXT_SIZE, quoted where it needs it; " = null" for none.
void append_value(std::string& out, const char* text) {
  if (text == nullptr) {
    out += " = null";
    return;
  }
  out += " = ";
  append_quoted(out, std::string_view(text).substr(0, ACF_TEXT_SIZE));
}

// One record's assignment line.
void append_record(std::string& out, const acf_record& r, const acf_variable_row* row) {
  out += '\t';
  if (!r.node_name.empty()) {
    append_quoted(out, r.node_name);
    out += " :\t";
  }
  if (r.variable == ACF_FREE_VARIABLE || row == nullptr) {
    append_quoted(out, r.variable_name);
  } else {
    out += row->keyword;
  }
  const char* prefix = row != nullptr && row->prefix != nullptr ? row->prefix : "";
  if (row != nullptr && row->value_kind == 4) {
    if (*prefix != '\0') {
      out += " = ";
      out += prefix;
    }
  } else if (!r.value && *prefix == '\0') {
    append_value(out, nullptr);
  } else if (*prefix == '\0') {
    append_value(out, r.value->c_str());
  } else {
    append_value(out, (std::string(prefix) + r.value.value_or("")).c_str());
  }
  if (const char* source = acf_sem_get_source_string(r.source); source != nullptr && r.source >= 2) {
    out += " {";
    out += source;
    out += '}';
  }
  out += ";\n";
}

// The records of one group holding the kind; nothing when none does.
void append_group(std::string& out, const acf_group& group, int kind) {
  std::size_t first = group.records.size();
  while (first-- > 0)
    if ((group.records[first]->file_types & kind) != 0) break;
  if (first == SIZE_MAX) return;
  out += acf_sem_get_section_string(group.section_type);
  if (!group.section_id.empty()) {
    out += ' ';
    append_quoted(out, group.section_id);
  }
  out += "\nBEGIN\n";
  for (std::size_t i = first + 1; i-- > 0;) {
    const acf_record& r = *group.records[i];
    if ((r.file_types & kind) == 0) continue;
    const acf_variable_row* row = acf_sem_variable_row(r.variable);
    if (record_writable(r, row)) append_record(out, r, row);
  }
  out += "END;\n\n";
}

// Skips the CHIP groups of other chips when an .aco file is written for one.
bool skip_group(const acf_group& group, int kind, const char* chip) {
  return kind == ACF_FILE_ACO && chip != nullptr && *chip != '\0' && group.section_type == 2 &&
         strcasecmp(group.section_id.c_str(), chip) != 0;
}

// Writes one kind of file; 0 when written, else the errno of the failure.
int write_kind(const acf_database& db, const std::string& path, int kind, const char* chip) {
  // The file's text is made in memory and handed to the stream at once.
  return ge_write_file_whole(path, "wb", [&](std::FILE* f) {
    std::string out;
    for (const char* line : kHeader) {
      out += line;
      out += '\n';
    }
    for (int section = 1; section < ACF_SECTION_COUNT; ++section)
      for (const auto& group : db.groups[static_cast<std::size_t>(section)])
        if (!skip_group(*group, kind, chip)) append_group(out, *group, kind);
    return std::fwrite(out.data(), 1, out.size(), f) == out.size();
  });
}

}  // namespace

std::string acf_quote_text(const char* text, bool /*value*/) {
  std::string out;
  append_quoted(out, text != nullptr ? text : "");
  return out;
}

void acf_print_value(std::FILE* file, const char* text) {
  std::string out;
  append_value(out, text);
  std::fputs(out.c_str(), file);
}

std::string acf_file_path(hrw_hnode_id node, int file_type, const char* chip) {
  char design[ACF_TEXT_SIZE + 1] = {};
  acf_project().full_path_name(node, design, sizeof design);
  if (design[0] == '\0' || ge_is_untitled_name(design)) return {};
  if (file_type < 1 || file_type > 8 || *kExtensions[file_type] == '\0') return {};
  std::filesystem::path p(design);
  if (file_type == ACF_FILE_ACO && chip != nullptr && *chip != '\0') p.replace_filename(chip);
  p.replace_extension(kExtensions[file_type]);
  return p.string();
}

int acf_write_file(hrw_hnode_id node, int file_types, const char* chip) {
  acf_database* db = acf_project().database_of(node);
  char design[ACF_TEXT_SIZE + 1] = {};
  acf_project().full_path_name(node, design, sizeof design);
  if (db == nullptr || design[0] == '\0' || ge_is_untitled_name(design) || db->reading) return 0;
  int result = 0;
  for (const int kind : {ACF_FILE_ACF, ACF_FILE_DB0, ACF_FILE_FIT, ACF_FILE_ACO}) {
    if ((file_types & kind) == 0) continue;
    if (kind == ACF_FILE_ACF && (db->corrupt_flag || !db->acf_changed)) {
      if (!db->acf_changed) result = 1;
      continue;
    }
    result = 1;
    const std::string path = acf_file_path(node, kind, chip);
    const int error = write_kind(*db, path, kind, chip);
    if (error == 0) {
      ge_first_write_failure(path, 0);
      if (kind == ACF_FILE_ACF) db->acf_changed = false;
      continue;
    }
    // The changed flag stays set, so the assignments are written at the next
    // chance; the failure is reported once.
    if (ge_first_write_failure(path, error)) {
      acf_register_string_table();
      msg_msg(msg_get_msg_handle(96), kAcfCantWrite, path.c_str(), std::strerror(error));
    }
    if (kind == ACF_FILE_ACF) result = 0;
  }
  return result;
}
