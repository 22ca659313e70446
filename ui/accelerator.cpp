/*
 * Compares the character after a caption's first single "&" with a key, ignoring ASCII case.
 */
#include "ui/accelerator.h"

namespace ui {

namespace {
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

// For "Save && E&xit" and 'X', the "&&" is skipped and "&x" matches. A trailing "&" marks nothing.
bool captionHasAccelerator(std::string_view caption, char key) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return upper(caption[i + 1]) == upper(key);
  }
  return false;
}

}  // namespace ui
