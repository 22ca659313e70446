#pragma once
// Whether a name read from a package can only name a plain file in the
// folder it is appended to. The installer checks the saver's name and every
// slot name before it writes anything and again at each extraction, and
// every component of a data-file name; the builder refuses the same names.
//
// A name that fails could reach a parent folder ("..", a separator), a drive
// or a stream (":"), a device ("NUL", "com1.txt"), or a file other than the
// one it seems to name: Windows drops trailing dots and blanks, and the
// ANSI calls refuse or cut paths longer than MAX_PATH. Names are bytes in
// the ANSI code page; letters, digits, blanks, dots inside the name and
// hyphens are all fine.
#include <cstddef>
#include <string_view>

enum class NameFault : unsigned char {
  None,
  Empty,               // no name, or an empty component between separators
  Separator,           // '\' or '/' in a name that must have no folder
  Colon,               // a drive ("C:") or a stream ("a:b")
  ControlCharacter,    // bytes 0 to 31
  ReservedCharacter,   // * ? " < > |, which no Windows file name holds
  DotsOnly,            // ".", "..", or only dots and blanks
  TrailingDotOrBlank,  // Windows drops them: "a." is "a"
  DeviceName,          // CON, PRN, AUX, NUL, COM1-9, LPT1-9, CLOCK$, CONIN$, CONOUT$
  TooLong,             // the joined path is longer than the system takes
};

// The longest path the ANSI file calls take (MAX_PATH less its terminator),
// and the longest folder CreateDirectory takes (room left for an 8.3 name).
inline constexpr std::size_t kMaxPathLength = 259;
inline constexpr std::size_t kMaxFolderPathLength = 247;

// A file name without any folder part.
NameFault plainNameFault(std::string_view name);

// A name relative to a folder, whose sub-folders are separated by '\' or
// '/': every component must be a plain name.
NameFault relativeNameFault(std::string_view name);

// A device name whatever extension follows, compared without regard to
// case; blanks before the extension do not hide it ("nul .txt").
bool isDeviceName(std::string_view name);

// `folder` ends with a backslash: TooLong when folder + relativeName is
// longer than kMaxPathLength, or a folder on the way (without its
// separator) is longer than kMaxFolderPathLength; otherwise None. The name's
// own faults are relativeNameFault's.
NameFault joinedPathFault(std::string_view folder, std::string_view relativeName);

// A folder path ending with a backslash that CreateDirectory can make:
// TooLong or None.
NameFault folderPathFault(std::string_view folder);
