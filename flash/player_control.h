#pragma once
// The player control as this program uses it: its class, its interfaces,
// the DISPIDs of the properties set on it and the names of the methods
// called by name. One definition for the movie panel, the player
// detection, the stand-in player and the tests.
#include <windows.h>
#include <ole2.h>

namespace flash {

// {D27CDB6E-AE6D-11CF-96B8-444553540000}
inline constexpr CLSID kPlayerClassId = {0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// The dual interface {D27CDB6C-...} and the event interface {D27CDB6D-...}.
inline constexpr IID kPlayerInterfaceId = {0xD27CDB6C, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr IID kPlayerEventsId = {0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// The class key's text form, as the registry holds it.
inline constexpr char kPlayerClassIdText[] = "{D27CDB6E-AE6D-11cf-96B8-444553540000}";

// Properties, by DISPID.
inline constexpr DISPID kMovieDispId = 102;
inline constexpr DISPID kScaleModeDispId = 120;
inline constexpr DISPID kWModeDispId = 133;
inline constexpr DISPID kMenuDispId = 135;
// The event FSCommand(command, args) of the event interface.
inline constexpr DISPID kFSCommandDispId = 150;

// Methods, called by name.
inline constexpr wchar_t kSetVariableMethod[] = L"SetVariable";
inline constexpr wchar_t kPlayMethod[] = L"Play";
inline constexpr wchar_t kStopPlayMethod[] = L"StopPlay";
// Returns the player's version: the major version in the high 16 bits.
inline constexpr wchar_t kFlashVersionMethod[] = L"FlashVersion";

}  // namespace flash
