#pragma once
// A started installer, driven as a person would through the UI driver: its
// windows by caption, buttons by caption, dialogs answered by their buttons,
// and its exit code. The installer runs with this test program's private
// TEMP and, when asked, under another Windows version (Wine reports it to
// programs of that file name).
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/uidriver/uidriver.h"

namespace scenario {

// Waits this long for each window, dialog and ending.
inline constexpr int kWaitMs = 20000;

struct StartOptions {
  std::string arguments;
  // "win98", "nt40", "win2k", "winxp", ...; empty: the prefix's own.
  std::string windowsVersion;
};

StartOptions withArguments(std::string arguments);
StartOptions underWindows(std::string version, std::string arguments = "");

class Installer {
 public:
  // Starts the installer file (a Windows path).
  Installer(const std::string& path, const StartOptions& options = {});
  ~Installer();
  Installer(const Installer&) = delete;
  Installer& operator=(const Installer&) = delete;

  bool started() const { return process_.id() != 0; }
  DWORD id() const { return process_.id(); }

  // A form of the installer (a window with controls, not the application's
  // own window of the same caption), waited for by its caption: the
  // installer window ("Install Screen Saver: <name>" or "Install: <name>"),
  // or the preparing window (the file's name).
  HWND window(const std::string& caption, int timeoutMs = kWaitMs);
  // The preparing window, captioned with the file's name.
  HWND preparingWindow(int timeoutMs = kWaitMs);
  // The ready window: on screen, its install button enabled; nullptr when
  // it does not get there.
  HWND waitUntilReady(const std::string& caption, int timeoutMs = kWaitMs);

  // The next dialog of this installer, answered with `button`; what it
  // showed, or nothing when none came.
  std::optional<uidriver::DialogInfo> answer(const std::string& button, int timeoutMs = kWaitMs);
  std::optional<uidriver::DialogInfo> dialog(int timeoutMs = kWaitMs);

  // The exit code once the installer ended by itself.
  std::optional<DWORD> exitCode(int timeoutMs = kWaitMs);

  const std::string& fileName() const { return fileName_; }

 private:
  uidriver::Process process_;
  std::string fileName_;
  std::string versionKey_;
};

// The text of a control of the installer window, by its form name.
std::string controlText(HWND window, const std::string& name);
// Waits until the control's text is `text`; false when it never was.
bool waitForText(HWND window, const std::string& name, const std::string& text, int timeoutMs = kWaitMs);
// Closes the top-level windows of other programs whose caption contains
// `part` (a viewer the installer opened); how many there were.
int closeWindowsCaptioned(const std::string& part, int timeoutMs);

}  // namespace scenario
