// Internal seams between the window layer and its X display.  The queue and
// the clipboard call through DisplayHooks; every hook is null while no
// display is open, so nothing of X is touched in a headless or batch run.
// The translation functions below need no server and are unit-tested.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "mw/mw_winconst.h"

namespace mw {

// ---- hooks the rest of the layer calls -------------------------------------
// What the program's clipboard offers other programs: its text (CF_TEXT) and
// its registered formats, by name, as bytes.
struct ClipOffer {
  bool hasText = false;
  std::string text;
  std::vector<std::pair<std::string, std::string>> formats;
  bool empty() const { return !hasText && formats.empty(); }
};

struct DisplayHooks {
  // Reads pending display events without waiting (PeekMessage calls it
  // first, so a program that polls still sees input and repaints).
  void (*pump)() = nullptr;
  // The program's clipboard changed (CloseClipboard after it was emptied or
  // given data).
  void (*clipboardChanged)(const ClipOffer& offer) = nullptr;
  // Another display client holds the clipboard: what the program put there
  // before is no longer the clipboard's content.
  bool (*foreignOwner)() = nullptr;
  // The forms that client offers (selection target names); false when it
  // does not answer in time.
  bool (*foreignTargets)(std::vector<std::string>* names) = nullptr;
  // Fetches the other client's text (bounded wait); false when there is
  // none or it did not arrive in time.
  bool (*fetchForeignText)(std::string* text) = nullptr;
  // Fetches the bytes of one named form, the same way.
  bool (*fetchForeign)(const std::string& name, std::string* bytes) = nullptr;
};
DisplayHooks& displayHooks();

// Queues a key as the display delivered it, with the character its keyboard
// layout gives (0: none); TranslateMessage then uses that character.
void inputKeyWithChar(int vk, bool down, int ch);

// ---- translation from X (no server needed) ---------------------------------
// The virtual key of an X keysym (the unshifted symbol of the key); 0 when
// the key has none.
int vkOfKeysym(unsigned long keysym);
// The virtual key of a key event: from the key's unshifted keysym, except on
// the keypad, where the keysym the modifiers give (Num Lock) decides.
int vkOfKey(unsigned long unshifted, unsigned long lookedUp);
// The mouse message of an X button press or release (buttons 1..3); 0 for
// other buttons.
UINT mouseMessageOfButton(unsigned button, bool press);
// Feeds an X button or motion event of a top-level window whose screen
// rectangle is `rc` to the queue: (x, y) are relative to the window.
// `button` 0 is a motion.
void deliverPointer(const RECT& rc, unsigned button, bool press, int x, int y);
// A button whose press was delivered but whose release the server gave to
// no window of the program (the pointer was let go of its grab while the
// button was down, and released outside): the state of buttons 1..3 that
// the server reports with a later pointer event says it is up, and the
// missing release goes to the queue, at screen point (x, y).
void releaseButtonsLetGoElsewhere(const bool held[3], int x, int y);

// Text on the clipboard uses CR-LF; other clients use LF.
std::string crlfToLf(const std::string& s);
std::string lfToCrlf(const std::string& s);
// Latin-1 (the program's text) to UTF-8 and back; characters outside
// Latin-1 become '?'.
std::string latin1ToUtf8(const std::string& s);
std::string utf8ToLatin1(const std::string& s);
// Text between the clipboard of other clients (UTF-8) and the program's:
// coming in, text that Latin-1 holds becomes Latin-1 and any other text
// stays UTF-8 (the documents keep UTF-8 bytes as they stand), so nothing
// is lost to '?'; going out, text that is UTF-8 with a multi-byte
// character goes as it is, other text is Latin-1 made UTF-8.
std::string clipTextIn(const std::string& utf8);
std::string clipTextOut(const std::string& text);

}  // namespace mw
