// The name rules every name from a package passes before the installer
// writes under it: plain names, names with sub-folders, joined paths, and
// the directory's names as the start-up checks them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "package/name_rules.h"
#include "package/package_names.h"
#include "tests/support/case_name.h"

namespace {

// One row of the plain and relative name tables: the row's name for its test instance, the text
// handed to the checker, and the NameFault the checker must return, None when the text is
// accepted.
struct PlainCase {
  const char* name;
  // A std::string rather than a char pointer so a row can hold a zero byte: "NulByte" is built as
  // three bytes, which a C string would cut short to "a".
  std::string text;
  NameFault fault;
};

// Every kind of name real packages use, then every kind that is refused.
const PlainCase kPlainCases[] = {
    {"Letters", "MOVARI", NameFault::None},
    {"LettersAndDigits", "Saver2000", NameFault::None},
    {"Blanks", "Night Harbour Saver", NameFault::None},
    {"LeadingBlank", " dir", NameFault::None},
    {"SaverFolder", "MOVARI dir", NameFault::None},
    {"Extension", "MOVARI.scr", NameFault::None},
    {"DotsInside", "saver.v1.2.dll", NameFault::None},
    {"Hyphens", "night-harbour.swf", NameFault::None},
    {"Underscores", "install_flash_player_active_x.msi", NameFault::None},
    {"Punctuation", "A & B's (new) [1] #2 +3 ,4 ;5 =6 @7 {8} ~9 !.txt", NameFault::None},
    {"AnsiLetters", "Caf\xE9 \xDC" "ber.swf", NameFault::None},
    {"DeviceLikeButLonger", "console.txt", NameFault::None},
    {"DeviceAfterOtherLetters", "my con.txt", NameFault::None},
    {"PortZero", "COM0.txt", NameFault::None},
    {"PortTen", "LPT10", NameFault::None},
    {"Empty", "", NameFault::Empty},
    {"Backslash", "..\\WIN.INI", NameFault::Separator},
    {"Slash", "a/b", NameFault::Separator},
    {"DriveLetter", "C:", NameFault::Colon},
    {"Stream", "movie.swf:hidden", NameFault::Colon},
    {"Tab", "a\tb", NameFault::ControlCharacter},
    {"NulByte", std::string("a\0b", 3), NameFault::ControlCharacter},
    {"Escape", "a\x1b", NameFault::ControlCharacter},
    {"Star", "*.scr", NameFault::ReservedCharacter},
    {"Question", "a?.txt", NameFault::ReservedCharacter},
    {"Quote", "a\"b", NameFault::ReservedCharacter},
    {"Less", "a<b", NameFault::ReservedCharacter},
    {"Greater", "a>b", NameFault::ReservedCharacter},
    {"Pipe", "a|b", NameFault::ReservedCharacter},
    {"Dot", ".", NameFault::DotsOnly},
    {"DotDot", "..", NameFault::DotsOnly},
    {"ThreeDots", "...", NameFault::DotsOnly},
    {"DotsAndBlanks", ". .", NameFault::DotsOnly},
    {"Blank", " ", NameFault::DotsOnly},
    {"TrailingDot", "saver.", NameFault::TrailingDotOrBlank},
    {"TrailingBlank", "saver ", NameFault::TrailingDotOrBlank},
    {"Con", "CON", NameFault::DeviceName},
    {"ConLowerCase", "con", NameFault::DeviceName},
    {"PrnWithExtension", "prn.txt", NameFault::DeviceName},
    {"AuxMixedCase", "aUx.dll", NameFault::DeviceName},
    {"NulWithTwoExtensions", "NUL.tar.gz", NameFault::DeviceName},
    {"NulBlankBeforeExtension", "nul .txt", NameFault::DeviceName},
    {"Com1", "COM1", NameFault::DeviceName},
    {"Com9WithExtension", "com9.scr", NameFault::DeviceName},
    {"ComSuperscriptOne", "COM\xB9", NameFault::DeviceName},
    {"Lpt1", "LPT1.bmp", NameFault::DeviceName},
    {"Lpt9", "lpt9", NameFault::DeviceName},
    {"Clock", "CLOCK$", NameFault::DeviceName},
    {"ClockWithExtension", "clock$.txt", NameFault::DeviceName},
    {"ConIn", "CONIN$", NameFault::DeviceName},
    {"ConOut", "conout$.log", NameFault::DeviceName},
};

// Carries no state; each instance runs with one row of kPlainCases.
class PlainNames : public testing::TestWithParam<PlainCase> {};

// The table pins how device names match: "prn.txt", "NUL.tar.gz" and "nul .txt" are refused in any
// letter case, so the part before the first dot counts and a blank before that dot does not help;
// "console.txt", "my con.txt", "COM0" and "LPT10" pass because that part is not exactly a device
// name.
TEST_P(PlainNames, Classify) { EXPECT_EQ(plainNameFault(GetParam().text), GetParam().fault); }

// CaseName() is the instance-name generator, so each row's test appears under its own name, and
// gtest needs these names unique within the suite.
INSTANTIATE_TEST_SUITE_P(Names, PlainNames, testing::ValuesIn(kPlainCases), CaseName());

// Relative paths are cut at either separator and every part must pass the plain rules; e.g.
// "sub\\..\\..\\x.txt" gives "sub", "..", "..", "x.txt" and fails with DotsOnly at the first "..".
// A leading, doubled or trailing separator leaves an empty part, so rooted, UNC and "sub\\" paths
// come out as Empty, not Separator.
const PlainCase kRelativeCases[] = {
    {"Plain", "movie.swf", NameFault::None},
    {"SubFolders", "sub\\deeper\\a.txt", NameFault::None},
    {"ForwardSlashes", "pictures/photo.bmp", NameFault::None},
    {"BlanksInFolders", "my sounds\\night chime.wav", NameFault::None},
    {"Empty", "", NameFault::Empty},
    {"Rooted", "\\WINDOWS\\win.ini", NameFault::Empty},
    {"RootedForward", "/etc/x", NameFault::Empty},
    {"Unc", "\\\\server\\share\\x", NameFault::Empty},
    {"DoubledSeparator", "a\\\\b", NameFault::Empty},
    {"TrailingSeparator", "sub\\", NameFault::Empty},
    {"Drive", "C:\\x.txt", NameFault::Colon},
    {"DriveRelative", "C:x.txt", NameFault::Colon},
    {"Stream", "a.txt:evil", NameFault::Colon},
    {"DotFolder", ".\\a.txt", NameFault::DotsOnly},
    {"ParentAtStart", "..\\x.txt", NameFault::DotsOnly},
    {"ParentInside", "sub\\..\\..\\x.txt", NameFault::DotsOnly},
    {"ParentAtEnd", "sub\\..", NameFault::DotsOnly},
    {"ParentForward", "sub/../../x", NameFault::DotsOnly},
    {"ParentWithTrailingDot", "...\\x", NameFault::DotsOnly},
    {"ParentWithTrailingBlank", ".. \\x", NameFault::DotsOnly},
    {"FolderWithTrailingDot", "sub.\\x", NameFault::TrailingDotOrBlank},
    {"DeviceFolder", "aux\\x.txt", NameFault::DeviceName},
    {"DeviceFile", "sub\\nul.txt", NameFault::DeviceName},
    {"ControlInFolder", "s\x01ub\\x", NameFault::ControlCharacter},
};

class RelativeNames : public testing::TestWithParam<PlainCase> {};

// Separators are allowed here, unlike plainNameFault where "a/b" is a Separator fault.
TEST_P(RelativeNames, Classify) { EXPECT_EQ(relativeNameFault(GetParam().text), GetParam().fault); }

INSTANTIATE_TEST_SUITE_P(Names, RelativeNames, testing::ValuesIn(kRelativeCases), CaseName());

TEST(JoinedPaths, FitUpToTheSystemsLimits) {
  const std::string folder = "C:\\WINDOWS\\SYSTEM32\\";  // 20 characters
  // With the 20-character folder, 239 more characters make a 259-character path, which fits; 240
  // make 260, which is TooLong.
  EXPECT_EQ(joinedPathFault(folder, std::string(239, 'a')), NameFault::None);  // 259
  EXPECT_EQ(joinedPathFault(folder, std::string(240, 'a')), NameFault::TooLong);
  // Folders on the way stop at 247 characters.
  EXPECT_EQ(joinedPathFault(folder, std::string(227, 'a') + "\\b"), NameFault::None);
  // The sub-folder here is the 20-character folder plus 228 letters, 248 characters before its
  // "\\b", one over the folder limit, although the whole path of 250 would fit; with 227 letters
  // the folder is 247 and passes.
  EXPECT_EQ(joinedPathFault(folder, std::string(228, 'a') + "\\b"), NameFault::TooLong);
  EXPECT_EQ(folderPathFault(std::string(247, 'f') + "\\"), NameFault::None);
  // The trailing separator is not counted: 247 letters plus "\\" pass, 248 letters plus "\\" are
  // TooLong.
  EXPECT_EQ(folderPathFault(std::string(248, 'f') + "\\"), NameFault::TooLong);
  // A folder already over its limit makes the join TooLong even for a one-character file name,
  // only 250 characters in all.
  EXPECT_EQ(joinedPathFault(std::string(248, 'f') + "\\", "a"), NameFault::TooLong);
}

// --- the directory as the start-up checks it ---------------------------------

WriteFolders foldersFor(const std::string& saverName) {
  const std::string system = "C:\\WINDOWS\\SYSTEM32\\";
  // The install folder is the system folder plus the saver's name and " dir\\", so its length, and
  // every length check of a file written beside the saver, follows the saver name under test.
  return {system, "C:\\TEMP\\KRX1\\", system + saverName + " dir\\"};
}

// Builds a directory shaped like a shipped package's: Bitmap mode, the given saver name and eleven
// filled slots with realistic names and kinds; every slot not listed stays default and so reads as
// empty.
PackageDirectory sampleDirectory(const std::string& saverName) {
  PackageDirectory d;
  d.header.installMode = InstallMode::Bitmap;
  setSaverName(d.header, saverName);
  const struct {
    int slot;
    const char* name;
    std::int32_t kind;
  } slots[] = {{Slot::Installer, "install.exe", EntryKind::Executable},
               {Slot::Compressor, "impborl.dat", EntryKind::TempRenamed},
               {Slot::FlashInstaller, "flashax7.exe", EntryKind::Library},
               {Slot::Picture, "installer.bmp", EntryKind::Temp},
               {Slot::License, "license.txt", EntryKind::Temp},
               {Slot::ReadMe, "read me.txt", EntryKind::Temp},
               {Slot::Module, "Night Harbour.scr", EntryKind::SystemFolder},
               {Slot::SaverMovie, "Night Harbour.scf", EntryKind::SaverFile},
               {Slot::DataFile, "Night Harbour.ssd", EntryKind::TempRenamed},
               {Slot::Support1, "saver1.dll", EntryKind::SaverFile},
               {Slot::Support2, "saver-2.dll", EntryKind::SaverFile}};
  // Only names and kinds are set; offsets and sizes keep their defaults, which is enough for a
  // name check run without any package bytes.
  for (const auto& s : slots) {
    // The slot constants are ints, so they are cast to index the entries array.
    setEntryName(d.entries[static_cast<std::size_t>(s.slot)], s.name);
    d.entries[static_cast<std::size_t>(s.slot)].kind = s.kind;
  }
  return d;
}

struct DirectoryCase {
  const char* name;
  const char* saverName;
  int slot;  // -1: only the saver's name changes
  // A std::string so rows can carry names built at run time, such as 245 'd's plus ".ssd".
  std::string slotName;
  // The mode can change the name a slot is written under; in Jpeg mode the picture row still
  // expects the refusal to carry the stored name "CON".
  std::uint8_t mode;
  NameFault fault;
  // The name the refusal must carry; nullptr means the row's own slotName, for names too long to
  // write as literals.
  const char* refused;
};

// The two TooLong rows fail on length alone: the 249-character data file goes to the 13-character
// working folder, 262 in all; the ReadMe's 230 characters fit there (243) but not beside the
// saver, whose folder "C:\\WINDOWS\\SYSTEM32\\Night Harbour dir\\" is 38 characters, 268 in all.
const DirectoryCase kDirectoryCases[] = {
    {"RealNames", "Night Harbour", -1, "", InstallMode::Bitmap, NameFault::None, ""},
    {"SaverClimbs", "..\\..\\X", -1, "", InstallMode::Bitmap, NameFault::Separator, "..\\..\\X"},
    {"SaverIsADevice", "NUL", -1, "", InstallMode::Bitmap, NameFault::DeviceName, "NUL"},
    {"SaverTrailingDot", "Saver.", -1, "", InstallMode::Bitmap, NameFault::TrailingDotOrBlank, "Saver."},
    {"SaverEmpty", "", -1, "", InstallMode::Bitmap, NameFault::Empty, ""},
    {"ModuleClimbs", "Night Harbour", Slot::Module, "..\\WIN.INI", InstallMode::Bitmap, NameFault::Separator,
     "..\\WIN.INI"},
    {"CompressorOnADrive", "Night Harbour", Slot::Compressor, "C:impborl.dat", InstallMode::Bitmap,
     NameFault::Colon, "C:impborl.dat"},
    {"SupportFileIsADevice", "Night Harbour", Slot::Support2, "com1.dll", InstallMode::Bitmap,
     NameFault::DeviceName, "com1.dll"},
    {"PictureBecomesADevice", "Night Harbour", Slot::Picture, "CON", InstallMode::Jpeg, NameFault::DeviceName, "CON"},
    {"DataFileTooLongForTemp", "Night Harbour", Slot::DataFile, std::string(245, 'd') + ".ssd", InstallMode::Bitmap,
     NameFault::TooLong, nullptr},
    {"ReadMeTooLongBesideTheSaver", "Night Harbour", Slot::ReadMe, std::string(230, 'r'), InstallMode::Bitmap,
     NameFault::TooLong, nullptr},
    // Kind 3 writes other names as ".dll" into the system folder.
    {"LibraryRenamedStillADevice", "Night Harbour", Slot::FlashInstaller, "lpt1.ocx", InstallMode::Bitmap,
     NameFault::DeviceName, "lpt1.ocx"},
};

class DirectoryNames : public testing::TestWithParam<DirectoryCase> {};

TEST_P(DirectoryNames, Check) {
  const DirectoryCase& c = GetParam();
  // Every row starts from the same passing directory, so only the field the row names differs.
  PackageDirectory d = sampleDirectory("Night Harbour");
  setSaverName(d.header, c.saverName);
  d.header.installMode = c.mode;
  if (c.slot >= 0) setEntryName(d.entries[static_cast<std::size_t>(c.slot)], c.slotName);
  // The folders are built from the row's saver name, the same name the directory now carries.
  const NameRefusal refused = checkDirectoryNames(d, foldersFor(c.saverName));
  EXPECT_EQ(refused.fault, c.fault);
  // Rows with a run-time name expect that same slot name back, so a nullptr falls back to
  // slotName.
  EXPECT_EQ(refused.name, c.refused ? std::string(c.refused) : c.slotName);
}

INSTANTIATE_TEST_SUITE_P(Names, DirectoryNames, testing::ValuesIn(kDirectoryCases), CaseName());

TEST(DirectoryNames, UnusedSlotsAndSlotZeroAreNotLookedAt) {
  PackageDirectory d = sampleDirectory("Night Harbour");
  // Leftover bytes after a zero count, and the installer's own slot.
  std::memcpy(d.entries[Slot::License].name, "..\\x", 4);
  // A count of zero makes the slot empty, so the "..\\x" bytes behind it are never taken as a
  // name.
  d.entries[Slot::License].nameLength = 0;
  setEntryName(d.entries[Slot::Installer], "..\\install.exe");
  // None shows that neither the leftover bytes nor slot 0's climbing name is looked at.
  EXPECT_EQ(checkDirectoryNames(d, foldersFor("Night Harbour")).fault, NameFault::None);
}

}  // namespace
