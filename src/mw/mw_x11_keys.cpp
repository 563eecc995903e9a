// Translation of X input to the layer's input: keysyms to virtual keys,
// buttons to mouse messages, and the text conversions the clipboard
// exchange needs.  Nothing here talks to a server.
#include <X11/keysym.h>

#include <array>
#include <utility>

#include "mw/mw_win.h"
#include "mw/mw_x11_internal.h"

namespace mw {
namespace {

// Keys of the punctuation row, by the virtual key codes programs expect of a
// US layout.
constexpr int kVkSemicolon = 0xBA, kVkEqual = 0xBB, kVkComma = 0xBC, kVkMinus = 0xBD,
              kVkPeriod = 0xBE, kVkSlash = 0xBF, kVkGrave = 0xC0, kVkBracketLeft = 0xDB,
              kVkBackslash = 0xDC, kVkBracketRight = 0xDD, kVkApostrophe = 0xDE;

// Pairs of X keysym and virtual key, searched from the top by vkOfKeysym, so a keysym listed twice
// would give its first entry. Several keysyms may share one key: left and right Shift both give
// VK_SHIFT. Letters, digits and function keys are absent because vkOfKeysym computes them.
constexpr std::array<std::pair<unsigned long, int>, 58> kKeys{{
    {XK_BackSpace, VK_BACK},      {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},    {XK_Clear, VK_CLEAR},
    {XK_Return, VK_RETURN},       {XK_KP_Enter, VK_RETURN},
    {XK_Pause, VK_PAUSE},         {XK_Scroll_Lock, VK_SCROLL},
    {XK_Escape, VK_ESCAPE},       {XK_Delete, VK_DELETE},
    {XK_KP_Delete, VK_DELETE},    {XK_Home, VK_HOME},
    {XK_KP_Home, VK_HOME},        {XK_End, VK_END},
    {XK_KP_End, VK_END},          {XK_Left, VK_LEFT},
    {XK_KP_Left, VK_LEFT},        {XK_Up, VK_UP},
    {XK_KP_Up, VK_UP},            {XK_Right, VK_RIGHT},
    {XK_KP_Right, VK_RIGHT},      {XK_Down, VK_DOWN},
    {XK_KP_Down, VK_DOWN},        {XK_Prior, VK_PRIOR},
    {XK_KP_Prior, VK_PRIOR},      {XK_Next, VK_NEXT},
    {XK_KP_Next, VK_NEXT},        {XK_Insert, VK_INSERT},
    {XK_KP_Insert, VK_INSERT},    {XK_Print, VK_SNAPSHOT},
    {XK_Help, VK_HELP},           {XK_Num_Lock, VK_NUMLOCK},
    {XK_Caps_Lock, VK_CAPITAL},   {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},       {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},   {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},          {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},         {XK_space, VK_SPACE},
    {XK_KP_Space, VK_SPACE},      {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},          {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},    {XK_semicolon, kVkSemicolon},
    {XK_equal, kVkEqual},         {XK_comma, kVkComma},
    {XK_minus, kVkMinus},         {XK_period, kVkPeriod},
    {XK_slash, kVkSlash},         {XK_grave, kVkGrave},
    {XK_bracketleft, kVkBracketLeft}, {XK_backslash, kVkBackslash},
}};

constexpr std::array<std::pair<unsigned long, int>, 2> kMoreKeys{{
    {XK_bracketright, kVkBracketRight}, {XK_apostrophe, kVkApostrophe},
}};

}  // namespace

// Runs of consecutive codes are mapped by offset, the rest by table. Both letter cases give the
// capital's code: XK_c is two past XK_a, so it gives 'A' + 2, 'C'.
int vkOfKeysym(unsigned long ks) {
  if (ks >= XK_a && ks <= XK_z) return int('A' + (ks - XK_a));
  if (ks >= XK_A && ks <= XK_Z) return int('A' + (ks - XK_A));
  if (ks >= XK_0 && ks <= XK_9) return int('0' + (ks - XK_0));
  if (ks >= XK_F1 && ks <= XK_F24) return int(VK_F1 + (ks - XK_F1));
  if (ks >= XK_KP_0 && ks <= XK_KP_9) return int(VK_NUMPAD0 + (ks - XK_KP_0));
  for (const auto& [sym, vk] : kKeys)
    if (sym == ks) return vk;
  for (const auto& [sym, vk] : kMoreKeys)
    if (sym == ks) return vk;
  return 0;
}

// With Num Lock on, keypad 7 looks up as XK_KP_7 and gives VK_NUMPAD0 + 7; with it off, as
// XK_KP_Home and gives VK_HOME.
int vkOfKey(unsigned long unshifted, unsigned long lookedUp) {
  bool keypad = lookedUp >= XK_KP_Space && lookedUp <= XK_KP_9;
  int vk = keypad ? vkOfKeysym(lookedUp) : 0;
  // A keypad symbol found in neither table gives 0, and the unshifted symbol is then tried.
  return vk ? vk : vkOfKeysym(unshifted);
}

// X counts the middle button as 2 and the right as 3. Wheel turns, which X sends as buttons 4 and
// 5, give 0, so deliverPointer drops them.
UINT mouseMessageOfButton(unsigned button, bool press) {
  switch (button) {
    case 1: return press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case 2: return press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    case 3: return press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default: return 0;
  }
}

namespace {
// The buttons (1..3) whose press went to the queue and whose release has
// not yet.
unsigned deliveredDown = 0;
}  // namespace

void deliverPointer(const RECT& rc, unsigned button, bool press, int x, int y) {
  UINT msg = button == 0 ? WM_MOUSEMOVE : mouseMessageOfButton(button, press);
  // Bit `button` of the mask stands for that button, so buttons 1 and 3 held make 2 + 8 = 10.
  // Motion leaves the mask alone.
  if (msg && button != 0) {
    if (press) deliveredDown |= 1u << button;
    else deliveredDown &= ~(1u << button);
  }
  if (msg) MwInputMouse(msg, rc.left + x, rc.top + y);
}

void releaseButtonsLetGoElsewhere(const bool held[3], int x, int y) {
  for (unsigned button = 1; button <= 3; ++button) {
    // Only a button that is down in the mask but up on the server needs a release. With the mask
    // at 10 and only button 3 held, button 1 is released and 8 remains, so a repeated call sends
    // nothing more.
    if (!(deliveredDown & (1u << button)) || held[button - 1]) continue;
    deliveredDown &= ~(1u << button);
    // A window that holds the mouse takes the release where the pointer
    // is; else it went to no window of the program, and only the button's
    // state follows it (a release where no window is goes to none).
    const bool captured = GetCapture() != nullptr;
    MwInputMouse(mouseMessageOfButton(button, false), captured ? x : -32000, captured ? y : -32000);
  }
}

std::string crlfToLf(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  // Only a CR directly before an LF is dropped; a lone CR stays, also at the end of the text.
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
  return out;
}

std::string lfToCrlf(const std::string& s) {
  std::string out;
  out.reserve(s.size() + s.size() / 16);
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The test looks at the input, so an existing CR-LF is not given a second CR, and text already
    // converted passes unchanged.
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
    out += s[i];
  }
  return out;
}

std::string latin1ToUtf8(const std::string& s) {
  std::string out;
  // The unsigned type matters: as a negative char, a byte from 0x80 up would pass the ASCII test
  // below.
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += char(c);
    } else {
      // Two bytes are enough for any value up to 0xFF: 0xE9 becomes 0xC3 0xA9.
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

namespace {

// The length of the well-formed UTF-8 character at s[i] (its code point in
// *cp), 0 when the bytes there are not one.
std::size_t utf8Char(const std::string& s, std::size_t i, unsigned* cp) {
  const auto c = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length; a continuation byte, or one from 0xF8 up, gives 0.
  const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  // This must precede the loop below, which reads up to s[i + len - 1].
  if (len == 0 || i + len > s.size()) return 0;
  // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  unsigned v = len == 1 ? c : c & (0x7Fu >> len);
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b & 0x3Fu);
  }
  static constexpr unsigned kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, surrogates and values past Unicode's end: 0xC0 0x80 decodes to 0,
  // below the 0x80 that two bytes must reach.
  if (v < kLeast[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return len;
}

}  // namespace

std::string clipTextIn(const std::string& utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned cp = 0;
    const std::size_t len = utf8Char(utf8, i, &cp);
    // One malformed or wider character keeps the whole text as it came, so the result never mixes
    // encodings.
    if (len == 0 || cp > 0xFF) return utf8;
    i += len;
  }
  return utf8ToLatin1(utf8);
}

std::string clipTextOut(const std::string& text) {
  bool multi = false;
  for (std::size_t i = 0; i < text.size();) {
    unsigned cp = 0;
    const std::size_t len = utf8Char(text, i, &cp);
    // A lone 0xE9 announces three bytes that are not there, so the text is taken as Latin-1 and
    // goes out as 0xC3 0xA9.
    if (len == 0) return latin1ToUtf8(text);
    multi = multi || len > 1;
    i += len;
  }
  return multi ? text : latin1ToUtf8(text);
}

std::string utf8ToLatin1(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text is taken byte by byte, each becoming '?'.
    if (i + std::size_t(len) > s.size()) len = 1;
    unsigned cp = c;
    if (len == 2) cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
    if (len == 1 && c >= 0x80) cp = 0x100;  // a stray byte
    // For three and four bytes cp still holds just the lead byte, so the length test is what turns
    // 0xE2 0x82 0xAC into a single '?'.
    out += cp <= 0xFF && len <= 2 ? char(cp) : '?';
    i += std::size_t(len);
  }
  return out;
}

}  // namespace mw
