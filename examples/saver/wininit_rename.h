#pragma once
// Windows 95, 98 and ME delete a file at the next start when WININIT.INI in
// the Windows folder has, in its section [rename], a line "NUL=" followed
// by the file's short path. The section may hold many "NUL=" lines (the
// profile functions would keep only one, so the file is edited as text):
// the line is added to the section, or a section is added at the end.
#include <string>
#include <string_view>

// The text of WININIT.INI with "NUL=" + shortPath in [rename]; a line that
// is there already is not added again. Lines end with "\r\n".
std::string withRenameToNul(std::string_view wininit, std::string_view shortPath);
