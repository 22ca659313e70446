#pragma once
// The Flash Player as a scenario wants it: the stand-in control of a major
// version registered under the player's class id, so that the installer's
// detection reads its version from the file at once (no 500 ms probes), or
// no player at all. The class id is shared by every test of the prefix:
// whoever changes it holds the registration mutex (and CTest's
// saver_player_class lock) while it lasts.
#include <windows.h>

#include <string>

namespace scenario {

class PlayerSetup {
 public:
  // The stand-in of this major version (6 to 9) registered; 0: none. At
  // the end none is registered, the prefix's resting state.
  explicit PlayerSetup(int major);
  ~PlayerSetup();
  PlayerSetup(const PlayerSetup&) = delete;
  PlayerSetup& operator=(const PlayerSetup&) = delete;

  bool ok() const { return ok_; }

 private:
  HANDLE mutex_ = nullptr;
  HMODULE control_ = nullptr;
  bool ok_ = false;
};

// The file registered as the player's in-process server, or "".
std::string registeredPlayerPath();

}  // namespace scenario
