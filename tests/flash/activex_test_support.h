#pragma once
// Shared by the ActiveX host tests: a window to place controls in, message
// pumping, the stand-in player's files and its registration, and its
// record of calls.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace axtest {

// A visible top-level window whose client area holds the controls.
class TestWindow {
 public:
  TestWindow(int width = 400, int height = 300);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  HWND handle() const { return window_; }

 private:
  HWND window_ = nullptr;
};

// Handles pending messages until `done` holds or `timeoutMs` has passed;
// the result of `done` at the end.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000);
void pumpPending();

// The built stand-in control of a player major version (6 to 9) and the
// stand-in installer of that version, as Windows paths.
std::string standinControlPath(int major);
std::string standinInstallerPath(int major);
// The stand-in control built without a version resource.
std::string standinUnversionedControlPath();

// Whoever registers something under the player's class id holds this
// while it is registered: test programs of one prefix take turns.
class PlayerClassTurn {
 public:
  PlayerClassTurn();
  ~PlayerClassTurn();
  PlayerClassTurn(const PlayerClassTurn&) = delete;
  PlayerClassTurn& operator=(const PlayerClassTurn&) = delete;

 private:
  HANDLE mutex_ = nullptr;
};

// Registers a control file through its own DllRegisterServer (as regsvr32
// does) and unregisters it at the end.
class Registration {
 public:
  explicit Registration(const std::string& controlPath);
  ~Registration();
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
  bool ok() const { return ok_; }

 private:
  HMODULE library_ = nullptr;
  bool ok_ = false;
};

// The file registered as the player's in-process server, or empty.
std::string registeredPlayerPath();

// Where the stand-in installer puts the control: the system folder's
// Macromed\Flash\Flash.ocx.
std::string installedControlPath();
// Unregisters and removes what the stand-in installer put into the system
// folder, so that the prefix holds no player afterwards.
void removeInstalledControl();

// Registers `path` as the player's in-process server by writing the class
// key directly (a file that need not exist), and removes the key at the end.
class ServerKey {
 public:
  explicit ServerKey(const std::string& path);
  ~ServerKey();
  ServerKey(const ServerKey&) = delete;
  ServerKey& operator=(const ServerKey&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// Sets an environment variable of this process for the scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const wchar_t* name, const std::wstring& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::wstring name_;
};

// A fresh record file for the stand-in (its variable set for the scope),
// read back line by line.
class CallRecord {
 public:
  CallRecord();
  ~CallRecord();
  CallRecord(const CallRecord&) = delete;
  CallRecord& operator=(const CallRecord&) = delete;
  std::vector<std::string> lines() const;
  // The lines that start with one of `prefixes`, in order.
  std::vector<std::string> linesStartingWith(const std::vector<std::string>& prefixes) const;

 private:
  std::string path_;
  ScopedEnvironment variable_;
};

}  // namespace axtest
