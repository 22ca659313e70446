// Starting the carried player installer and waiting for it.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <utility>

#include "core/file_names.h"
#include "core/log_file.h"
#include "core/system_library.h"
#include "flash/VLM_FlashUtils.h"
#include "system/VLM_FileUtils.h"

namespace {

using ShellExecuteExFunction = BOOL(WINAPI*)(SHELLEXECUTEINFOA* info);

// shell32 is loaded by its full path the first time and kept: the shell may
// leave work of its own running in it after the call returns.
ShellExecuteExFunction shellExecuteEx() {
  static HMODULE shell = core::loadSystemLibrary("shell32.dll");
  return core::entry<ShellExecuteExFunction>(shell, "ShellExecuteExA");
}

// The shell's answer as a result: above 32 started, 1 to 32 its own error
// numbers, 0 out of memory or resources.
InstallError shellResult(BOOL started, HINSTANCE instance) {
  const auto value = reinterpret_cast<INT_PTR>(instance);
  if (started || value > 32) return err::Success;
  if (value == 0) return err::OutOfMemory;
  return static_cast<InstallError>(value);
}

// The application's window that has the input (its last active popup), as
// the application brings itself to the front.
void bringToFront(HWND owner) {
  if (owner == nullptr) return;
  HWND top = GetLastActivePopup(owner);
  if (top != nullptr && IsWindowVisible(top) && IsWindowEnabled(top)) SetForegroundWindow(top);
}

}  // namespace

InstallError launchFlashInstaller(const std::string& name, HWND owner, core::UniqueKernelHandle* process) {
  logFile("launchFlashInstaller", name.c_str());
  const std::string path = tempFolder() + name;
  if (!fileExists(path)) return err::PlayerInstallerMissing;
  const ShellExecuteExFunction execute = shellExecuteEx();
  if (execute == nullptr) return err::OutOfMemory;
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = owner;
  info.lpVerb = nullptr;  // the default action
  info.lpFile = path.c_str();
  info.lpParameters = "/Q";
  info.lpDirectory = nullptr;
  info.nShow = SW_HIDE;
  const BOOL started = execute(&info);
  core::UniqueKernelHandle startedProcess(info.hProcess);
  bringToFront(owner);
  const InstallError result = shellResult(started, info.hInstApp);
  if (result == err::Success && process != nullptr) *process = std::move(startedProcess);
  return result;
}

bool waitForFlashInstaller(HANDLE process, std::uint32_t boundMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD elapsed = GetTickCount() - start;
    const DWORD left = elapsed < boundMs ? boundMs - elapsed : 0;
    const DWORD woken = MsgWaitForMultipleObjects(1, &process, FALSE, left, QS_SENDMESSAGE);
    if (woken == WAIT_OBJECT_0) return true;
    if (woken != WAIT_OBJECT_0 + 1) return false;
    // Peeking handles the messages sent to us and removes nothing.
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  }
}

InstallError launchFlashInstallerAndWait(const std::string& name, HWND owner) {
  core::UniqueKernelHandle process;
  const InstallError launched = launchFlashInstaller(name, owner, &process);
  if (launched != err::Success) return launched;
  if (process) waitForFlashInstaller(process.get(), kFlashInstallerWaitMs);
  DetectedFlashPlayer ignored;
  detectFlashPlayer(kStartupProbeAttempts, ignored);
  return err::Success;
}
