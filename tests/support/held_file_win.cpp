/*
 * Starts the file_locker helper with two freshly named manual-reset events and blocks until the
 * helper reports the file held or exits. The destructor signals the release event and waits for
 * the helper to end, so the file stays busy for exactly this object's lifetime.
 */
#include "tests/support/held_file.h"

#include <cstdio>

std::string heldFileHelperPath() {
  char buffer[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  std::string path(buffer, n);
  return path.substr(0, path.find_last_of('\\') + 1) + "file_locker.exe";
}

namespace {
// Names join the process id and a per-process serial, e.g. "saver-test-1234-1-ready", so other
// test programs and later HeldFile objects do not open the same events.
std::string eventName(const char* what) {
  static int serial = 0;
  char name[96];
  std::snprintf(name, sizeof name, "saver-test-%lu-%d-%s", GetCurrentProcessId(), ++serial, what);
  return name;
}
}  // namespace

HeldFile::HeldFile(const std::string& path) : HeldFile(path, heldFileHelperPath()) {}

HeldFile::HeldFile(const std::string& path, const std::string& program) {
  const std::string readyName = eventName("ready");
  const std::string releaseName = eventName("release");
  ready_ = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
  release_ = CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
  std::string command = "\"" + program + "\" \"" + path + "\" " + readyName + " " + releaseName;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
    return;
  }
  const HANDLE waitFor[2] = {ready_, process_.hProcess};
  // Only the ready event (index 0) counts as success; the helper exiting first (e.g. code 2 when
  // the file cannot be opened) or the 30 s timeout leaves held_ false.
  held_ = WaitForMultipleObjects(2, waitFor, FALSE, 30000) == WAIT_OBJECT_0;
}

HeldFile::~HeldFile() {
  // Runs even when CreateProcess failed; process_ then stays zeroed and the wait is skipped.
  SetEvent(release_);
  if (process_.hProcess) {
    WaitForSingleObject(process_.hProcess, 30000);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  CloseHandle(ready_);
  CloseHandle(release_);
}
