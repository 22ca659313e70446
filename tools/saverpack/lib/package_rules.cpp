/*
 * Checks a PackageFacts summary against what the installer requires and reports each problem to
 * Diagnostics with the place it came from. checkPackageRules runs the checks in a fixed order:
 * header fields, flags against used slots, each used slot's name, kind and folder, the picture's
 * content against the mode, files that would be written over one another, and finally the data
 * file when there is one. Names are judged against usualFolders, a typical set of Windows folders.
 * FolderMap gathers every written path per folder, ignoring case and separator style, so that two
 * files landing on one path are found.
 */
#include "tools/saverpack/lib/package_rules.h"

#include <algorithm>
#include <map>

#include "flash/swf_format.h"
#include "package/data_file_format.h"
#include "package/data_file_plan.h"
#include "package/package_names.h"

#include "tools/saverpack/lib/file_names.h"

namespace {

// True only when `head` holds at least as many bytes as `magic` and begins with them. An empty or
// short head never matches.
bool startsWith(const std::vector<std::uint8_t>& head, std::initializer_list<std::uint8_t> magic) {
  if (head.size() < magic.size()) return false;
  std::size_t i = 0;
  for (std::uint8_t b : magic)
    if (head[i++] != b) return false;
  return true;
}

bool isBitmap(const std::vector<std::uint8_t>& h) { return startsWith(h, {'B', 'M'}); }
bool isJpeg(const std::vector<std::uint8_t>& h) { return startsWith(h, {0xFF, 0xD8, 0xFF}); }
bool startsWithSignature(const std::vector<std::uint8_t>& head, const char* signature) {
  return head.size() >= swf::kSignatureSize && std::equal(signature, signature + swf::kSignatureSize, head.begin());
}
bool isPlayableSwf(const std::vector<std::uint8_t>& h) {
  return startsWithSignature(h, swf::kPlainSignature) || startsWithSignature(h, swf::kCompressedSignature);
}

// The return after the switch covers values outside the listed enumerators.
const char* folderName(TargetFolder f) {
  switch (f) {
    case TargetFolder::Install: return "install";
    case TargetFolder::System: return "system";
    case TargetFolder::Temp: return "temporary";
    case TargetFolder::None: return "no";
  }
  return "no";
}

// Precondition: 0 <= slot < kSlotCount; the table is indexed without a bound check. For example,
// slot 3 gives "the picture or movie".
const char* slotRole(int slot) {
  static constexpr const char* roles[kSlotCount] = {
      "the installer", "the compressor library", "the Flash Player installer", "the picture or movie",
      "the licence", "the read-me", "the screen-saver module", "the saver's further file", "the data file",
      "the first support file", "the second support file"};
  return roles[slot];
}

// The folders of a usual system, to find names that make a path longer than
// Windows takes: the installer refuses those where it runs.
WriteFolders usualFolders(const std::string& saverName) {
  // The third folder is named after the saver. For a saver named "Fish" it is
  // C:\WINDOWS\SYSTEM32\Fish dir\.
  const std::string system = "C:\\WINDOWS\\SYSTEM32\\";
  return {system, "C:\\Documents and Settings\\Administrator\\Local Settings\\Temp\\KRX1000\\",
          system + saverName + " dir\\"};
}

std::string tooLongText(const std::string& folder) {
  return nameFaultText(NameFault::TooLong) + " (" + std::to_string(kMaxPathLength) + " characters) in a usual folder such as " +
         quotedName(folder);
}

// Only the picture slot can be written under a name other than its stored one; pictureNameForMode
// chooses that name from the install mode.
std::string effectiveName(const PackageFacts& f, int slot) {
  const SlotFacts& s = f.slots[static_cast<std::size_t>(slot)];
  return slot == Slot::Picture ? pictureNameForMode(f.header.installMode, s.name) : s.name;
}

void checkHeader(const PackageFacts& f, Diagnostics& out) {
  const std::string name = saverNameOf(f.header);
  // An empty name gets only this error. The folder-name checks below run only when a name is
  // present.
  if (name.empty()) {
    out.error(f.headerWhere.name, "the saver's name is empty; it names the install folder and the uninstall entry");
  } else {
    const WriteFolders folders = usualFolders(name);
    const NameRefusal refused = checkSaverName(name, folders);
    // A name that is too long is reported with the length limit and the system folder it was
    // measured against; any other fault is reported by its text alone.
    if (refused.fault == NameFault::TooLong)
      out.error(f.headerWhere.name, "the saver's name " + quotedName(name) + " cannot name a folder: " + tooLongText(folders.system));
    else if (refused.fault != NameFault::None)
      out.error(f.headerWhere.name, "the saver's name " + quotedName(name) + " cannot name a folder: " + nameFaultText(refused.fault));
  }
  if (f.header.flashVersionIndex > 1)
    out.error(f.headerWhere.flashVersion, "the required Flash Player index is " +
                                               std::to_string(f.header.flashVersionIndex) +
                                               "; only 0 (7 r19) and 1 (8 r22) are valid");
  // An unlisted mode is only a warning, since the package can still install; it just shows neither
  // a picture nor a movie.
  switch (f.header.installMode) {
    case InstallMode::Bitmap: case InstallMode::Movie: case InstallMode::MovieToo:
    case InstallMode::Quiet: case InstallMode::Jpeg:
      break;
    default:
      out.warning(f.headerWhere.mode, "mode " + std::to_string(f.header.installMode) +
                                          " shows neither a picture nor a movie (1 bitmap, 2 or 3 movie, 4 quiet, 8 JPEG)");
  }
}

void checkFlagAgreement(const PackageFacts& f, Diagnostics& out) {
  // `where` is a reference into `f`, which outlives `pairs`, so no location string is copied.
  struct Pair { std::uint8_t flag; int slot; const std::string& where; const char* what; };
  const Pair pairs[] = {{f.header.showLicense, Slot::License, f.headerWhere.license, "licence"},
                        {f.header.hasReadMe, Slot::ReadMe, f.headerWhere.readme, "read-me"},
                        {f.header.carriesFlashInstaller, Slot::FlashInstaller, f.headerWhere.flashInstaller,
                         "Flash Player installer"}};
  for (const Pair& p : pairs) {
    const SlotFacts& s = f.slots[static_cast<std::size_t>(p.slot)];
    // The two mismatches differ in weight: a set flag with an empty slot stops the installer,
    // while a used slot whose flag is clear is merely never read.
    if (p.flag && !s.used)
      out.error(p.where, std::string("the ") + p.what + " flag is set but slot " + std::to_string(p.slot) +
                             " is empty: the installer stops with -531");
    if (!p.flag && s.used)
      out.warning(s.where, std::string("the ") + p.what + " flag is clear, so the installer never uses this slot");
  }
  if (f.header.installMode == InstallMode::Quiet && f.slots[Slot::Picture].used)
    out.warning(f.slots[Slot::Picture].where, "a quiet package never extracts slot 3 (the picture or movie)");
  if (f.header.installMode != InstallMode::Quiet && !f.slots[Slot::Picture].used)
    out.error(f.headerWhere.mode, "slot 3 (the picture or movie) is empty; every mode but 4 (quiet) needs it: "
                                  "the installer stops with -531");
  if (!f.slots[Slot::Compressor].used)
    out.error(f.slots[Slot::Compressor].where, "slot 1 (the compressor library) is empty: the installer stops with -531");
  // Every slot from Module up to Support2 must be used whatever the flags say; each empty one gets
  // its own error.
  for (int slot = Slot::Module; slot <= Slot::Support2; ++slot)
    if (!f.slots[static_cast<std::size_t>(slot)].used)
      out.error(f.slots[static_cast<std::size_t>(slot)].where,
                "slot " + std::to_string(slot) + " (" + slotRole(slot) +
                    ") is empty; the installation writes slots 6 to 10 and stops with -531 at an empty one");
}

void checkSlot(const PackageFacts& f, int slot, Diagnostics& out) {
  const SlotFacts& s = f.slots[static_cast<std::size_t>(slot)];
  const std::string nameWhy = fileNameProblem(s.name);
  // The checks stop at the first failure, so one bad slot yields one message and later steps never
  // work on a name or kind already found unusable.
  if (!nameWhy.empty()) {
    out.error(s.where, "the name " + quotedName(s.name) + " is not a plain file name: " + nameWhy);
    return;
  }
  if (!isValidEntryKind(s.kind)) {
    out.error(s.where, "kind " + std::to_string(s.kind) + " has no target folder (valid: 1 to 7, 10)");
    return;
  }
  const std::string name = effectiveName(f, slot);
  const EntryTarget t = entryTarget(s.kind, name);
  const WriteFolders folders = usualFolders(saverNameOf(f.header));
  // The stored name and the name actually written (which may be renamed for the picture) are both
  // checked, against the usual folder for the entry's target.
  const NameRefusal refused = checkEntryName(s.name, t.name, folderFor(t.folder, folders));
  if (refused.fault == NameFault::TooLong) {
    out.error(s.where, "the name " + quotedName(s.name) + " cannot be written: " + tooLongText(folderFor(t.folder, folders)));
    return;
  }
  if (refused.fault != NameFault::None) {
    out.error(s.where, "the name " + quotedName(s.name) + " is written as " + quotedName(t.name) +
                           ", which is not a plain file name: " + nameFaultText(refused.fault));
    return;
  }
  // A wrong folder is reported in preference to a wrong name, so at most one of the two messages
  // appears per slot.
  const auto wrongPlace = [&](TargetFolder folder, const std::string& wanted) {
    if (t.folder != folder)
      out.error(s.where, "kind " + std::to_string(s.kind) + " writes " + slotRole(slot) + " to the " +
                             folderName(t.folder) + " folder, but the installer looks for it in the " +
                             folderName(folder) + " folder");
    else if (t.name != wanted)
      out.error(s.where, "kind " + std::to_string(s.kind) + " writes it as " + quotedName(t.name) +
                             ", but the installer looks for " + quotedName(wanted));
  };
  switch (slot) {
    case Slot::Compressor:
      // The compressor must land in the temporary folder under the fixed library name, whatever
      // its stored name is.
      wrongPlace(TargetFolder::Temp, kCompressorLibraryName);
      if (s.compressed)
        out.error(s.where, "the compressor library is compressed; it must be stored (the installer stops with -35)");
      break;
    case Slot::FlashInstaller: case Slot::Picture: case Slot::License: case Slot::ReadMe: case Slot::DataFile:
      wrongPlace(TargetFolder::Temp, name);
      break;
    case Slot::Module:
      wrongPlace(TargetFolder::System, name);
      // The suffix test lowercases first, so "Saver.SCR" passes.
      if (!asciiLower(name).ends_with(".scr"))
        out.warning(s.where, "the module " + quotedName(name) + " does not end with \".scr\"; Windows lists only .scr files as screen savers");
      break;
    // Any slot not listed here has no folder or name that the installer looks for, so its target
    // is not checked.
    default:
      break;
  }
}

void checkPicture(const PackageFacts& f, Diagnostics& out) {
  const SlotFacts& s = f.slots[Slot::Picture];
  // Without known first bytes there is nothing to judge. Quiet and unlisted modes fall through
  // every test below.
  if (!s.used || !s.headKnown) return;
  const std::uint8_t mode = f.header.installMode;
  const auto mismatch = [&](const char* modeText, const char* wanted) {
    out.error(s.where, std::string("mode ") + std::to_string(mode) + " (" + modeText + ") shows slot 3 as " + wanted +
                           ", but the file is " + describeContent(s.head));
  };
  if (mode == InstallMode::Bitmap && !isBitmap(s.head)) mismatch("bitmap", "a Windows bitmap");
  if (mode == InstallMode::Jpeg && !isJpeg(s.head)) mismatch("JPEG", "a JPEG picture");
  if ((mode == InstallMode::Movie || mode == InstallMode::MovieToo) && !isPlayableSwf(s.head))
    mismatch("movie", "a Flash movie (FWS or CWS)");
}

// Every file the installer writes, by folder, to find two written as one.
class FolderMap {
 public:
  // `fromData`: two data-file entries written as one are the data file's
  // own rule, reported there.
  void add(TargetFolder folder, const std::string& name, std::string what, std::string where, Diagnostics& out,
           bool fromData = false) {
    // Keys fold case and turn '/' into '\\', so "Pics/A.bmp" and "pics\a.BMP" count as the same
    // file in a folder.
    std::string key = asciiLower(name);
    for (char& c : key)
      if (c == '/') c = '\\';
    auto& names = folders_[folder];
    // emplace keeps the first writer. A later one with the same key is reported naming both,
    // unless both came from the data file, whose own rules report that case.
    const auto [it, fresh] = names.emplace(key, Written{what, fromData});
    if (!fresh && !(fromData && it->second.fromData))
      out.error(where, what + " and " + it->second.what + " are both written as " + quotedName(name) + " in the " +
                           folderName(folder) + " folder");
  }

 private:
  struct Written {
    std::string what;
    bool fromData;
  };
  // One name map per target folder, so equal names in different folders do not collide.
  std::map<TargetFolder, std::map<std::string, Written>> folders_;
};

void checkCollisions(const PackageFacts& f, Diagnostics& out) {
  FolderMap files;
  Diagnostics none;
  // Goes in first, so it cannot collide and its throwaway Diagnostics stays empty. It still takes
  // the name, so any later slot written to the same temporary path is reported.
  files.add(TargetFolder::Temp, kPackageCopyName, "the installer's copy of itself", "", none);
  for (int slot = Slot::Compressor; slot < kSlotCount; ++slot) {
    const SlotFacts& s = f.slots[static_cast<std::size_t>(slot)];
    // Slots with an unusable kind or name were already reported by checkSlot and have no
    // dependable target, so they are left out here.
    if (!s.used || !isValidEntryKind(s.kind) || !fileNameProblem(s.name).empty()) continue;
    const std::string name = effectiveName(f, slot);
    const EntryTarget t = entryTarget(s.kind, name);
    std::string what = "slot " + std::to_string(slot) + " " + quotedName(s.name);
    // When the mode renames the picture, the message shows both names so the collision can be
    // traced to the mode.
    if (name != s.name) what += " (renamed " + quotedName(name) + " by mode " + std::to_string(f.header.installMode) + ")";
    files.add(t.folder, t.name, what, s.where, out);
  }
  // The licence and read-me are copied beside the installed saver.
  const auto copied = [&](std::uint8_t flag, int slot) {
    const SlotFacts& s = f.slots[static_cast<std::size_t>(slot)];
    // The copy keeps the slot's stored name, not the mode-dependent one, and is made only when the
    // matching flag is set.
    if (flag && s.used && fileNameProblem(s.name).empty())
      files.add(TargetFolder::Install, s.name, "the copy of slot " + std::to_string(slot) + " " + quotedName(s.name), s.where, out);
  };
  copied(f.header.showLicense, Slot::License);
  copied(f.header.hasReadMe, Slot::ReadMe);
  if (!f.data) return;
  for (const DataEntryFacts& e : f.data->entries)
    if (!e.name.empty() && relativeNameProblem(e.name).empty())
      files.add(TargetFolder::Install, e.name, "data file entry " + quotedName(e.name), e.where, out, true);
  // Added after the data entries without the data flag, so an entry named like the settings file
  // is always reported, here at the data file's location.
  files.add(TargetFolder::Install, kSaverSettingsFileName, "the settings file \"saver.dat\"", f.data->where, out);
}

void checkData(const PackageFacts& f, Diagnostics& out) {
  // Precondition: f.data is set; checkPackageRules calls this only in that case.
  const DataFacts& d = *f.data;
  checkDataFileRules(d, out);
  const std::string install = usualFolders(saverNameOf(f.header)).install;
  // Only names that passed the relative-name check are measured, so a name already rejected is not
  // also reported as too long.
  for (const DataEntryFacts& e : d.entries)
    if (!e.name.empty() && relativeNameProblem(e.name).empty() && dataEntryNameFault(e.name, install) == NameFault::TooLong)
      out.error(e.where, "the name " + quotedName(e.name) + " cannot be written in the install folder: " + tooLongText(install));
  // Entry 1 takes the installer's own movie either through the settings mode or by being an alias
  // itself.
  const bool mainFromInstaller =
      d.mainMovieMode == kMainMovieFromInstaller || (!d.entries.empty() && d.entries.front().alias);
  if (mainFromInstaller) {
    const SlotFacts& pic = f.slots[Slot::Picture];
    const std::uint8_t mode = f.header.installMode;
    std::string why;
    // The first matching reason wins: quiet does not extract slot 3, bitmap or JPEG modes rename
    // it, and otherwise slot 3 must be used and be named installer.swf, compared without regard to
    // case.
    if (mode == InstallMode::Quiet) why = "a quiet package does not extract slot 3";
    else if (mode == InstallMode::Bitmap || mode == InstallMode::Jpeg) why = "mode " + std::to_string(mode) + " renames slot 3";
    else if (!pic.used || !equalsIgnoringCase(pic.name, kInstallerMovieName)) why = "slot 3 is not named \"installer.swf\"";
    if (!why.empty())
      out.error(d.where, "the main movie (entry 1) is copied from the installer's movie \"installer.swf\", but " + why +
                             ": the installer stops with -532");
  }
}

}  // namespace

// The order matters. An empty head fails every prefix test above, because startsWith rejects short
// input, and so reaches "empty". ZWS is tested only after the two playable signatures have not
// matched.
std::string describeContent(const std::vector<std::uint8_t>& head) {
  if (isBitmap(head)) return "a Windows bitmap";
  if (isJpeg(head)) return "a JPEG picture";
  if (isPlayableSwf(head)) return "a Flash movie";
  if (startsWith(head, {'Z', 'W', 'S'})) return "an LZMA-compressed Flash movie (the installer cannot read it)";
  if (startsWith(head, {0x89, 'P', 'N', 'G'})) return "a PNG picture";
  if (startsWith(head, {'G', 'I', 'F', '8'})) return "a GIF picture";
  if (head.empty()) return "empty";
  return "of another kind";
}

void checkPackageRules(const PackageFacts& facts, Diagnostics& out) {
  checkHeader(facts, out);
  checkFlagAgreement(facts, out);
  // Slot 0 is never checked here, and unused slots are covered by checkFlagAgreement instead.
  for (int slot = Slot::Compressor; slot < kSlotCount; ++slot)
    if (facts.slots[static_cast<std::size_t>(slot)].used) checkSlot(facts, slot, out);
  checkPicture(facts, out);
  checkCollisions(facts, out);
  if (facts.data) checkData(facts, out);
}

void checkDataFileRules(const DataFacts& d, Diagnostics& out) {
  // Too many entries is reported once, but every entry is still checked below.
  if (d.entries.size() > static_cast<std::size_t>(kMaxDataFileEntries))
    out.error(d.where, std::to_string(d.entries.size()) + " entries; the installer holds at most " +
                           std::to_string(kMaxDataFileEntries));
  FolderMap names;
  for (const DataEntryFacts& e : d.entries) {
    if (e.name.empty()) {
      out.warning(e.where, "the entry has no name; the installer skips it");
      continue;
    }
    // The long-name error does not stop the other checks on that entry; the message's "255" is
    // written as fixed text, not taken from kDataFileNameSize.
    if (e.name.size() >= kDataFileNameSize)
      out.error(e.where, "the name is " + std::to_string(e.name.size()) + " characters; at most 255 fit");
    const std::string why = relativeNameProblem(e.name);
    if (!why.empty()) {
      out.error(e.where, "the name " + quotedName(e.name) + " cannot be written in the install folder: " + why);
      continue;
    }
    // Not marked as data, so two entries written to the same file are reported here, ignoring case
    // and separator style.
    names.add(TargetFolder::Install, e.name, "entry " + quotedName(e.name), e.where, out);
  }
  const bool hasMainName = !d.entries.empty() && !d.entries.front().name.empty();
  // Starts at index 1: only a later alias needs a named entry 1 to copy from.
  for (std::size_t i = 1; i < d.entries.size(); ++i)
    if (d.entries[i].alias && !hasMainName)
      out.error(d.entries[i].where, "an alias copies entry 1, which has no name: the installer stops with -532");
}
