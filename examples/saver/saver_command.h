#pragma once
// What the screen-saver module is asked to do, from the command line the
// system (or the user) starts it with:
//   /s             run full screen until a key or the mouse
//   /p HWND        draw the preview into that window ("/p:HWND" too)
//   /c[:HWND]      the settings dialog (also with no argument at all)
//   /u [/q]        uninstall; "/q" does not ask first
// Switches are taken with "/" or "-", in any letter case. Anything else
// (among them "/a", the password change of Windows 95, which this saver does
// not have) asks for nothing.
#include <cstdint>
#include <string_view>

enum class SaverMode : std::uint8_t { Settings, Screen, Preview, Uninstall, Nothing };

struct SaverCommand {
  SaverMode mode = SaverMode::Settings;
  // The preview's window, or the settings dialog's owner; 0 when none was
  // given (or the number does not fit a window handle).
  std::uintptr_t window = 0;
  // "/q" with "/u".
  bool quiet = false;
};

// The arguments as WinMain receives them (without the program's name).
SaverCommand parseSaverCommand(std::string_view arguments);
