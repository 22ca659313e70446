/*
 * Derives user-visible text from a saver's name: an ASCII case-insensitive substring search
 * decides whether the name already mentions a screen saver, and the display name and caption add
 * the catalogue's word only when it does not.
 */
#include "system/saver_names.h"

#include "core/catalogue.h"
#include "core/file_names.h"

namespace {
// Compares only over a's length, so b must be at least as long; its one caller passes equal-length
// views.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}
}  // namespace

// An empty word matches at position 0, even in empty text.
bool containsIgnoringAsciiCase(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    if (equalIgnoringAsciiCase(text.substr(at, word.size()), word)) return true;
  }
  return false;
}

// Since "saver" is inside both longer words, any name containing "saver" returns true, e.g. "Fish
// Saver".
bool speaksOfScreenSaver(std::string_view saverName) {
  constexpr std::string_view kWords[] = {"screen saver", "screensaver", "saver"};
  for (std::string_view word : kWords) {
    if (containsIgnoringAsciiCase(saverName, word)) return true;
  }
  return false;
}

std::string makeDisplayName(const std::string& saverName) {
  if (speaksOfScreenSaver(saverName)) return saverName;
  return saverName + " " + catalogueText(Text::ScreenSaver);
}

std::string makeInstallCaption(const std::string& saverName) {
  const std::string screenSaver = catalogueText(Text::ScreenSaver);
  const std::string install = catalogueText(Text::Install);
  // The second test catches a name holding the catalogue's word in the user's language.
  if (speaksOfScreenSaver(saverName) || containsIgnoringAsciiCase(saverName, screenSaver)) {
    return install + ": " + saverName;
  }
  return install + " " + screenSaver + ": " + saverName;
}

// For "Fish" the key is "Software\Microsoft\Windows\CurrentVersion\Uninstall\Fish".
std::string uninstallKeyPath(const std::string& saverName) {
  return "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + saverName;
}
