// Validation of a path typed by the user before it becomes a file: file
// names take letters, digits and a few punctuation characters, directory
// names also most other printable punctuation, extensions at most four
// characters.  Invalid names are not reported; the caller shows its message.
#pragma once

// --- whole paths ---
// 1 when path is a valid path for the system's files, else 0 (null is invalid).
int ge_is_valid_path(const char* path);

// --- parts ---
// 1 when name is a valid file name with optional extension; cuts name at
// the extension's dot (pass a copy).
int ge_is_valid_fname_ext(char* name);
// 1 when name is a valid directory name.
int ge_is_valid_dir_name(const char* name);
// Splits a '/'-separated directory text in place into its names; 0 when it
// holds "//", else 1 with the names in names and their number in *count.
int ge_split_dir_names(char* directory, char** names, int capacity, int* count);
// The first '/' of text, or null.
char* ge_find_path_delim(const char* text);
// 1 when c is one of the 31 special characters of directory names.
int ge_is_special_char(int c);
