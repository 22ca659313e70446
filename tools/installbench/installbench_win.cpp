// installbench: one timed run of a Windows program, for the install
// benchmark (scripts/bench-install.sh). Every mode prints one line of
// "key value" pairs on standard output.
//   installbench quiet PROGRAM [ARGS...]      runs it to its end:
//       ms, exit code
//   installbench memory PROGRAM [ARGS...]     the same, sampling the child's
//       peak working set every millisecond: ms, exit, peak (bytes)
//   installbench ready PROGRAM CAPTION        starts it, waits for its window
//       CAPTION on screen with the install button enabled, then closes it:
//       ms (start to ready), exit
//   installbench copy SOURCE-FOLDER TARGET-FOLDER   copies the folder with
//       everything in it (the floor: run it through "quiet")
//   installbench copyfile SOURCE TARGET       one CopyFile, timed inside:
//       ms (what the installer's self-copy costs)
//   installbench nothing                      ends at once (Wine's start-up)
//   installbench window                       shows one empty window and ends
//       (Wine's start-up of a program with a window: run it through "quiet")
//   installbench hold                         waits until it is ended: while
//       one program runs, Wine keeps its desktop process, which it would
//       otherwise end after every program and start again with the next
//       one that opens a window
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/uidriver/uidriver.h"

namespace {

const DWORD kTimeoutMs = 60000;

double nowMs() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

std::string quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  return "\"" + arg + "\"";
}

std::string commandLine(int argc, char** argv, int first) {
  std::string line;
  for (int i = first; i < argc; ++i) {
    if (!line.empty()) line += ' ';
    line += quoted(argv[i]);
  }
  return line;
}

struct Child {
  PROCESS_INFORMATION info{};
  bool ok = false;
};

Child start(std::string line) {
  Child child;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  child.ok = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &child.info) != 0;
  if (!child.ok) std::fprintf(stderr, "installbench: cannot start %s (%lu)\n", line.c_str(), GetLastError());
  return child;
}

DWORD finish(Child& child) {
  DWORD code = 0;
  GetExitCodeProcess(child.info.hProcess, &code);
  CloseHandle(child.info.hThread);
  CloseHandle(child.info.hProcess);
  return code;
}

int runQuiet(int argc, char** argv, bool sampleMemory) {
  const double begin = nowMs();
  Child child = start(commandLine(argc, argv, 2));
  if (!child.ok) return 1;
  SIZE_T peak = 0;
  if (sampleMemory) {
    // The peak is a high-water mark: the last sample before the end holds it.
    while (WaitForSingleObject(child.info.hProcess, 1) == WAIT_TIMEOUT) {
      PROCESS_MEMORY_COUNTERS counters{};
      counters.cb = sizeof counters;
      if (GetProcessMemoryInfo(child.info.hProcess, &counters, sizeof counters) && counters.PeakWorkingSetSize > peak) {
        peak = counters.PeakWorkingSetSize;
      }
    }
  } else {
    WaitForSingleObject(child.info.hProcess, kTimeoutMs);
  }
  const double ms = nowMs() - begin;
  const DWORD code = finish(child);
  if (sampleMemory) {
    std::printf("ms %.2f exit %ld peak %lu\n", ms, static_cast<long>(code), static_cast<unsigned long>(peak));
  } else {
    std::printf("ms %.2f exit %ld\n", ms, static_cast<long>(code));
  }
  return 0;
}

struct FormSearch {
  const std::string* caption;
  DWORD process;
  HWND found;
};

// The form, not the application's own window of the same caption: the one
// with controls.
BOOL CALLBACK matchForm(HWND window, LPARAM lParam) {
  auto& search = *reinterpret_cast<FormSearch*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search.process) return TRUE;
  char caption[512];
  const int n = GetWindowTextA(window, caption, sizeof caption);
  if (std::string(caption, n > 0 ? static_cast<std::size_t>(n) : 0) != *search.caption) return TRUE;
  if (GetWindow(window, GW_CHILD) == nullptr) return TRUE;
  search.found = window;
  return FALSE;
}

HWND findForm(const std::string& caption, DWORD process) {
  FormSearch search{&caption, process, nullptr};
  EnumWindows(matchForm, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// On screen (not parked off it) with its install button enabled.
bool isReady(HWND window, HWND install) {
  return IsWindowEnabled(install) && IsWindowVisible(window) && uidriver::windowGeometry(window).left != -3000;
}

// Polls every 2 ms with as few calls as it can, since each poll takes time
// from the installer on the same core: the form once, its button once, then
// only the button's and the form's state.
int runReady(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string caption = argv[3];
  const double begin = nowMs();
  Child child = start(quoted(argv[2]));
  if (!child.ok) return 1;
  HWND window = nullptr;
  HWND install = nullptr;
  double ms = -1;
  while (nowMs() - begin < kTimeoutMs) {
    if (window == nullptr) window = findForm(caption, child.info.dwProcessId);
    if (window != nullptr && install == nullptr) install = uidriver::findControl(window, "installBtn");
    if (install != nullptr && isReady(window, install)) {
      ms = nowMs() - begin;
      break;
    }
    if (WaitForSingleObject(child.info.hProcess, 2) == WAIT_OBJECT_0) break;
  }
  if (window != nullptr) PostMessageA(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(child.info.hProcess, kTimeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(child.info.hProcess, 1);
  }
  const DWORD code = finish(child);
  std::printf("ms %.2f exit %ld\n", ms, static_cast<long>(code));
  return ms < 0 ? 1 : 0;
}

int copyFolder(const std::string& source, const std::string& target) {
  CreateDirectoryA(target.c_str(), nullptr);
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((source + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 1;
  int failures = 0;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    const std::string from = source + "\\" + name;
    const std::string to = target + "\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      failures += copyFolder(from, to);
    } else if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) {
      ++failures;
    }
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return failures;
}

int copyOneFile(const char* source, const char* target) {
  const double begin = nowMs();
  const BOOL ok = CopyFileA(source, target, FALSE);
  const double ms = nowMs() - begin;
  DeleteFileA(target);
  std::printf("ms %.2f\n", ms);
  return ok ? 0 : 1;
}

int showWindow() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "installbenchWindow";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, windowClass.lpszClassName, "installbench", WS_OVERLAPPEDWINDOW, 100, 100, 352, 370,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  DestroyWindow(window);
  return 0;
}

int usage() {
  std::fputs("usage: installbench quiet|memory|ready|copy|copyfile|nothing|window|hold ...\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string mode = argv[1];
  if (mode == "nothing") return 0;
  if (mode == "window") return showWindow();
  if (mode == "hold") {
    Sleep(INFINITE);
    return 0;
  }
  if (mode == "quiet" && argc >= 3) return runQuiet(argc, argv, false);
  if (mode == "memory" && argc >= 3) return runQuiet(argc, argv, true);
  if (mode == "ready") return runReady(argc, argv);
  if (mode == "copy" && argc == 4) return copyFolder(argv[2], argv[3]) == 0 ? 0 : 1;
  if (mode == "copyfile" && argc == 4) return copyOneFile(argv[2], argv[3]);
  return usage();
}
