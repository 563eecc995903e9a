// The compatibility-mode bits of the Slate parts, by part type and tree:
// the 128-macrocell E table (tree 1 of types 17 to 20) and S-as-E table
// (tree 1 of types 52 to 55).  The tables of the other sizes hold no rows.

#include "pgmw/pgm_device_tables.h"

namespace {

const std::vector<pgm_comp_bits_row> kNone;

const std::vector<pgm_comp_bits_row> kFe = {
    {97, 0, 16, 0x00FF, 0},  {102, 0, 16, 0x00FF, 0}, {105, 0, 16, 0x00FF, 0}, {129, 1, 4, 0x0002, 2},
    {134, 1, 8, 0x0002, 2},  {142, 0, 9, 0x00FF, 4},  {143, 0, 9, 0x00FF, 4},  {144, 1, 4, 0x0002, 2},
    {149, 1, 8, 0x0002, 2},  {157, 1, 8, 0x0042, 2},  {166, 1, 4, 0x0042, 2},  {170, 0, 9, 0x00FF, 4},
    {171, 0, 9, 0x00FF, 4},  {172, 1, 8, 0x0042, 2},  {181, 1, 4, 0x0042, 2},  {135, 1, 1, 0x0040, 0},
    {136, 1, 1, 0x0040, 0},  {142, 1, 1, 0x0002, 0},  {143, 1, 1, 0x0002, 0},  {170, 1, 1, 0x0042, 0},
    {171, 1, 1, 0x0042, 0}};

const std::vector<pgm_comp_bits_row> kFsAsE = {
    {107, 0, 16, 0x00FF, 0}, {129, 1, 5, 0x0040, 2}, {137, 1, 18, 0x0040, 2}, {134, 3, 16, 0x0040, 2}};

}  // namespace

const std::vector<pgm_comp_bits_row>& pgm_comp_bits_table(int type, int tree) {
  if (tree == 1 && type >= 17 && type <= 20) return kFe;
  if (tree == 1 && type >= 52 && type <= 55) return kFsAsE;
  return kNone;
}
