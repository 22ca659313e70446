#pragma once
// Rules for the names a package carries, as Windows will see them when the
// installer appends them to a folder, and as extract uses them on the host.
#include <string>
#include <string_view>

#include "core/file_names.h"
#include "package/name_rules.h"

// Why `name` is not a plain file name for a Windows folder, or "" when it
// is one: the installer's own rule (package/name_rules.h), in words.
std::string fileNameProblem(std::string_view name);

// The same for a name relative to a folder that may hold sub-folders
// separated by '\' or '/': each part must be a plain file name; a name that
// would leave its folder says so.
std::string relativeNameProblem(std::string_view name);

// The words for a fault of the installer's name rule ("" for none).
std::string nameFaultText(NameFault fault);

// Compared in ASCII lower case (asciiLower, core/file_names.h).
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// A quoted name for messages: 'a.bmp', with bytes outside printable ASCII
// written as \xNN.
// Non-printable bytes as \xNN, so that any terminal and JSON reader takes it.
std::string printableName(std::string_view name);
std::string quotedName(std::string_view name);
