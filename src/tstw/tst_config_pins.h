// The fixed configuration pins of the tester's adapters for the parts
// configured from SRAM, by generic part type: channels driven high or low,
// driven at the vector's level, or released with a level bit.  The tester
// drives them at every vector; devgen keeps the parts' own pins off them.
#pragma once

#include <initializer_list>

struct tst_config_pins {
  int first_type, last_type;  // a range of generic part types (a single type: both equal)
  std::initializer_list<int> high, low, at_vector, released_high, released_low;
};

inline const tst_config_pins kTstConfigPins[] = {
    {32, 35, {0, 3, 6, 22}, {}, {4, 5, 21, 23}, {}, {}},
    {36, 38, {0, 3, 6, 22, 23}, {}, {4, 5, 21}, {}, {}},
    {40, 45, {0, 3, 6, 22, 23}, {}, {4, 5, 21}, {}, {}},
    {46,
     46,
     {66, 67, 111, 112, 121, 122, 127, 146, 177, 224, 228, 231, 235, 236, 237, 238, 240, 337, 387, 390, 395},
     {},
     {},
     {},
     {}},
    {91, 91, {22, 88, 89}, {3, 6, 18, 23, 32, 34, 71, 164, 196}, {}, {0, 2, 16}, {1}},
    {95, 95, {22, 88, 89}, {3, 6, 18, 23, 32, 34, 71, 164, 196}, {}, {0, 2, 16}, {1}},
    {99, 99, {22, 88, 89}, {3, 6, 18, 23, 32, 34, 71, 164, 196}, {}, {0, 2, 16}, {1}},
    {102, 102, {22, 88, 89}, {3, 6, 18, 23, 32, 34, 71, 164, 196}, {}, {0, 2, 16}, {1}},
    {92, 92, {90, 91, 154}, {23, 28, 30, 68, 69, 131, 165, 185, 197}, {}, {27, 130, 132}, {133}},
    {96, 96, {90, 91, 154}, {23, 28, 30, 68, 69, 131, 165, 185, 197}, {}, {27, 130, 132}, {133}},
    {100, 100, {90, 91, 154}, {23, 28, 30, 68, 69, 131, 165, 185, 197}, {}, {27, 130, 132}, {133}},
    {103, 103, {90, 91, 154}, {23, 28, 30, 68, 69, 131, 165, 185, 197}, {}, {27, 130, 132}, {133}},
    {105, 105, {90, 91, 154}, {23, 28, 30, 68, 69, 131, 165, 185, 197}, {}, {27, 130, 132}, {133}},
    {109, 109, {90, 91, 154}, {23, 28, 30, 68, 69, 131, 165, 185, 197}, {}, {27, 130, 132}, {133}},
    {97, 97, {69, 92, 179}, {68, 149, 169, 174, 203, 230, 234, 290, 301}, {}, {227, 294, 299}, {289}},
    {104, 104, {69, 92, 179}, {68, 149, 169, 174, 203, 230, 234, 290, 301}, {}, {227, 294, 299}, {289}},
    {108, 108, {69, 92, 179}, {68, 149, 169, 174, 203, 230, 234, 290, 301}, {}, {227, 294, 299}, {289}},
    {112, 112, {218, 271, 314}, {23, 67, 69, 123, 220, 221, 295, 306, 322}, {}, {105, 109, 115}, {92}},
};

// The entry of a generic part type, or null.
inline const tst_config_pins* tst_config_pins_of(int type) {
  for (const tst_config_pins& p : kTstConfigPins)
    if (type >= p.first_type && type <= p.last_type) return &p;
  return nullptr;
}
