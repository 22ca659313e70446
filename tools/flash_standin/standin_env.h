#pragma once
// How a test steers the stand-in player and its installer: environment
// variables of the process that hosts the control (the stand-in runs in it)
// or that starts the installer (which inherits them).
namespace standin {

// A file each call the stand-in receives is appended to, one line each
// (UTF-8, CRLF), e.g. "ScaleMode=0", "SetVariable Align=AlClient",
// "DoVerb -3", "Movie=C:\movie.swf", "Play". Unset: nothing is recorded.
inline constexpr wchar_t kLogVariable[] = L"SAVER_STANDIN_LOG";
// FSCommands fired after Play, "command=args" separated by ";"
// (e.g. "allowscale=true;fullscreen=false"). Commands the movie itself
// carries ("FSCommand:name", then its arguments) are fired after these.
inline constexpr wchar_t kFSCommandVariable[] = L"SAVER_STANDIN_FSCOMMAND";
// "1": the stand-in asks the sink for FSCommand's DISPID by name before it
// fires, as a source that binds late does.
inline constexpr wchar_t kFireByNameVariable[] = L"SAVER_STANDIN_FIRE_BY_NAME";
// Calls that fail, separated by ",": "create" (the class factory), or a
// property or method name ("Movie", "Play", "SetVariable", ...), which then
// raises (DISP_E_EXCEPTION with E_FAIL).
inline constexpr wchar_t kFailVariable[] = L"SAVER_STANDIN_FAIL";

// FlashVersion answers this number (decimal, as the player returns it:
// the major version in the high 16 bits) instead of the file's own
// version, e.g. for a build without a version resource.
inline constexpr wchar_t kFlashVersionVariable[] = L"SAVER_STANDIN_FLASHVERSION";

}  // namespace standin
