#pragma once
// The program's arguments, split from its command line as the C runtime
// splits them for main's argv (the executable has no C runtime of its own).
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Every argument of a Windows command line, the program's name first.
// Format notes: the program's name runs to the first blank outside double
// quotes, and its quotes are dropped; each further argument runs to the
// next blank (space or tab) outside double quotes. Inside an argument, 2n
// backslashes before a double quote give n backslashes and the quote opens
// or closes a quoted part; 2n+1 give n backslashes and a literal quote;
// backslashes before anything else stay as they are; "" inside a quoted
// part is a literal quote.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// This program's arguments after its own name (split once, on first use).
std::span<const char* const> programArguments();
