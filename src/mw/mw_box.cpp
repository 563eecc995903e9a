// Message boxes.
#include "mw/mw_box.h"

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace {

// Carries a message box from its arguments to its answer. MessageBoxA replaces null strings, logs
// the box, then gives it to box_hook if one is set; otherwise it prints the box and takes the
// answer from the style bits. The hook is the one piece of state kept between calls.
constexpr UINT kTypeMask = 0x000F;  // the button set
constexpr UINT kDefMask = 0x0F00;   // the default button

MwMessageBoxHook box_hook = nullptr;

// The buttons of a button set, in the order they appear.
constexpr int kOk[] = {IDOK};
constexpr int kOkCancel[] = {IDOK, IDCANCEL};
constexpr int kAbortRetryIgnore[] = {IDABORT, IDRETRY, IDIGNORE};
constexpr int kYesNoCancel[] = {IDYES, IDNO, IDCANCEL};
constexpr int kYesNo[] = {IDYES, IDNO};
constexpr int kRetryCancel[] = {IDRETRY, IDCANCEL};

// The spans view the constant arrays above, so they outlive the call; an unlisted set gives an
// empty one.
std::span<const int> buttons_of(UINT style) {
  switch (style & kTypeMask) {
    case MB_OK: return kOk;
    case MB_OKCANCEL: return kOkCancel;
    case MB_ABORTRETRYIGNORE: return kAbortRetryIgnore;
    case MB_YESNOCANCEL: return kYesNoCancel;
    case MB_YESNO: return kYesNo;
    case MB_RETRYCANCEL: return kRetryCancel;
    default: return {};
  }
}

// One line in the box log named by MW_BOX_LOG, if any.
void log_box(LPCSTR caption, LPCSTR text) {
  const char* path = std::getenv("MW_BOX_LOG");
  if (path == nullptr || *path == 0) return;
  std::string line = caption;
  line += '\t';
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') line += "\\n";
    else if (*p != '\r') line += *p;
  }
  line += '\n';
  if (std::FILE* f = std::fopen(path, "a")) {
    std::fputs(line.c_str(), f);
    std::fclose(f);
  }
}

}  // namespace

int MwMessageBoxDefaultAnswer(UINT style) {
  auto buttons = buttons_of(style);
  if (buttons.size() == 0) return 0;
  std::size_t index = (style & kDefMask) >> 8;
  // MB_DEFBUTTON2 (0x100) gives index 1, so MB_YESNO answers IDNO; index 2 is past its two buttons
  // and falls back to IDYES.
  if (index >= buttons.size()) index = 0;
  return buttons[index];
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  // Both defaults come before log_box, which reads the strings without a null test.
  if (!caption) caption = "Error";
  if (!text) text = "";
  log_box(caption, text);
  if (box_hook) return box_hook(owner, text, caption, style);
  std::fprintf(stderr, "%s : %s\n", caption, text);
  std::fflush(stderr);
  return MwMessageBoxDefaultAnswer(style);
}

MwMessageBoxHook MwSetMessageBoxHook(MwMessageBoxHook hook) {
  MwMessageBoxHook previous = box_hook;
  box_hook = hook;
  return previous;
}
