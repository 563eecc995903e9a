// Directory and drive lists of the file dialogs.
#pragma once

inline constexpr int GE_CURR_PATH_SIZE = 1025;

// The directory the file dialogs show at present (set by their directory
// lists); initially empty.
extern char ge_curr_path[GE_CURR_PATH_SIZE];
