// The seventeen pictures of the file dialogs' directory and drive lists:
// folders for the parents, the current directory and its subdirectories,
// drives for the drive list, their disabled forms and their masks.  Each
// picture is 20 x 16 pixels and white where it is transparent; a mask is
// black where its picture shows.

#include <string>
#include <string_view>
#include <vector>

#include "genlib/ge_dirlist.h"
#include "genlib/ge_picture.h"
#include "mw/mw_rsrc.h"

namespace {

using Rows = std::vector<std::string_view>;

// An open folder (the parents and the current directory).
const Rows kOpenFolder = {
    "....................", "....................", "..#####.............", ".#yyyyy#............",
    ".#yyyyyy#######.....", ".#yyyyyyyyyyyy#.....", ".#yy###########.....", ".#y#YYYYYYYYYYY#....",
    ".#y#YYYYYYYYYYY#....", ".##YYYYYYYYYYY#.....", ".##YYYYYYYYYYY#.....", ".#YYYYYYYYYYY#......",
    ".#YYYYYYYYYYY#......", ".#############......", "....................", "...................."};

// A closed folder (the subdirectories).
const Rows kClosedFolder = {
    "....................", "....................", "..#####.............", ".#yyyyy#............",
    ".#yyyyyy#######.....", ".#yyyyyyyyyyyy#.....", ".#yyyyyyyyyyyy#.....", ".#yyyyyyyyyyyy#.....",
    ".#yyyyyyyyyyyy#.....", ".#yyyyyyyyyyyy#.....", ".#yyyyyyyyyyyy#.....", ".#yyyyyyyyyyyy#.....",
    ".#YYYYYYYYYYYY#.....", ".##############.....", "....................", "...................."};

// A drive: a box with a slot and a light.
const Rows kDrive = {
    "....................", "....................", "....................", "....................",
    "....................", "..###############...", ".#ggggggggggggggG#..", ".#gGGGGGGGGGGGgggG#.",
    ".#ggggggggggggggeG#.", ".#gggggggggggggggG#.", ".#GGGGGGGGGGGGGGGG#.", "..################..",
    "....................", "....................", "....................", "...................."};

// The disabled form of a picture: its outline and fill in greys.
std::string greyed(std::string_view row) {
  std::string out(row);
  for (char& c : out) {
    if (c == '#') c = 'G';
    else if (c != '.') c = 'g';
  }
  return out;
}

// The mask of a picture: black wherever it is not white.
std::string masked(std::string_view row) {
  std::string out(row);
  for (char& c : out) c = c == '.' ? '.' : '#';
  return out;
}

// A picture with one colour replaced (the variants of the drive and the
// current directory).
std::string recoloured(std::string_view row, char from, char to) {
  std::string out(row);
  for (char& c : out) {
    if (c == from) c = to;
  }
  return out;
}

template <typename F>
void register_rows(HINSTANCE instance, const char* name, const Rows& rows, F change) {
  std::vector<std::string> changed;
  for (std::string_view row : rows) changed.push_back(change(row));
  std::vector<std::string_view> views(changed.begin(), changed.end());
  ge_register_picture_bitmap(instance, name, views);
}

std::string same(std::string_view row) { return std::string(row); }

}  // namespace

void ge_register_file_dir_pictures(HINSTANCE instance) {
  if (FindResource(instance, "ffd_parent_dir_bmp", RT_BITMAP) != nullptr) return;
  auto grey_folder = [](std::string_view r) { return recoloured(recoloured(r, 'y', 'g'), 'Y', 'G'); };
  register_rows(instance, "ffd_parent_dir_bmp", kOpenFolder, grey_folder);
  register_rows(instance, "ffd_disabled_parent_dir_bmp", kOpenFolder, greyed);
  register_rows(instance, "ffd_parent_dir_mask_bmp", kOpenFolder, masked);
  register_rows(instance, "ffd_current_dir_bmp", kOpenFolder, same);
  register_rows(instance, "ffd_disabled_current_dir_bmp", kOpenFolder, greyed);
  register_rows(instance, "ffd_current_dir_mask_bmp", kOpenFolder, masked);
  register_rows(instance, "ffd_sub_dir_bmp", kClosedFolder, same);
  register_rows(instance, "ffd_disabled_sub_dir_bmp", kClosedFolder, greyed);
  register_rows(instance, "ffd_sub_dir_mask_bmp", kClosedFolder, masked);
  register_rows(instance, "ffd_fixed_drive_bmp", kDrive, same);
  register_rows(instance, "ffd_disabled_fixed_drive_bmp", kDrive, greyed);
  register_rows(instance, "ffd_removable_drive_bmp", kDrive, [](std::string_view r) { return recoloured(r, 'e', 'r'); });
  register_rows(instance, "ffd_disabled_removable_drive_bmp", kDrive, greyed);
  register_rows(instance, "ffd_ram_drive_bmp", kDrive, [](std::string_view r) { return recoloured(r, 'e', 'b'); });
  register_rows(instance, "ffd_remote_drive_bmp", kDrive, [](std::string_view r) { return recoloured(r, 'g', 'c'); });
  register_rows(instance, "ffd_disabled_remote_drive_bmp", kDrive, greyed);
  register_rows(instance, "ffd_drive_mask_bmp", kDrive, masked);
}
