#include "package/data_file.h"

#include <windows.h>

#include <cstring>

#include "core/catalogue.h"
#include "core/feedback.h"
#include "core/file_names.h"
#include "core/log_file.h"
#include "core/messages.h"
#include "package/compressor.h"
#include "package/data_file_plan.h"
#include "package/expansion.h"
#include "package/package_state.h"
#include "package/stored_bytes.h"
#include "package/stored_memory.h"
#include "package/win_file_io.h"
#include "system/VLM_FileUtils.h"
#include "system/rollback_run.h"
#include "system/win_file.h"

namespace {
struct OpenDataFile {
  WinFile file;
  bool open = false;
  std::string path;
  // From the heap at the first open: a static array of its size would be
  // stored in the executable (zero data goes to .data with section-per-object
  // builds). Kept for the whole run.
  DataFileEntry* directory = nullptr;
};

OpenDataFile& dataFile() {
  static OpenDataFile value;
  return value;
}

const DataFileEntry kNoEntry{};

// Entry n of the directory as read; all zero before the first open.
const DataFileEntry& entryAt(int n) {
  const DataFileEntry* directory = dataFile().directory;
  return directory ? directory[n] : kNoEntry;
}

bool haveDirectory() {
  OpenDataFile& data = dataFile();
  if (!data.directory) {
    data.directory = static_cast<DataFileEntry*>(allocateStored(kDataFileDirectorySlots * sizeof(DataFileEntry)));
    if (data.directory) {
      for (std::size_t n = 0; n < kDataFileDirectorySlots; ++n) data.directory[n] = DataFileEntry{};
    }
  }
  return data.directory != nullptr;
}

SaverSettings& settings() { return saverSettings(); }

// The entries the directory can hold, whatever the record says.
int entryCount() {
  const std::int32_t count = entryCountOf(settings());
  return count < kMaxDataFileEntries ? count : kMaxDataFileEntries;
}

void showError(const std::string& text) {
  showMessage(text, DialogKind::Error, DialogButtons::Abort);
}

InstallError readSettingsFrom(WinFile& file, SaverSettings& into) {
  WinFileReader reader(file);
  return readSettingsRecord(reader, into);
}

// A count the directory cannot hold is a damaged file, refused before any
// record is read; so is a directory whose entries share the bytes of their
// chunks.
InstallError readDirectory(WinFile& file, std::int32_t count) {
  OpenDataFile& data = dataFile();
  if (!haveDirectory()) return err::OutOfMemory;
  WinFileReader reader(file);
  const InstallError result = readDirectoryRecords(reader, count, data.directory);
  if (result != err::Success) return result;
  return checkChunksApart(reader, data.directory, count, mainMovieModeOf(settings()));
}

// Names come from the file; one that is absolute, climbs out with "..",
// names a device or is too long would write outside the install folder or
// somewhere else than it says.
bool refuseUnsafeName(const std::string& name, const std::string& folder) {
  if (dataEntryNameFault(name, folder) == NameFault::None) return false;
  reportFileError(err::UnsafeEntryName, name);
  return true;
}

std::string withBackslashes(std::string name) {
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// How expanding one entry ended: its code, whether the code is an I/O
// failure to be shown, and whether the target counts as written.
struct EntryOutcome {
  InstallError code = err::Success;
  bool ioError = false;
  bool written = false;
};

EntryOutcome ioFailure(InstallError code, bool written = false) { return {code, true, written}; }

// A file whose CRC-32 is not the one its chunk records is reported naming
// it; the caller deletes it.
EntryOutcome checkChecksum(std::uint32_t crc, const ChunkHeader& chunk, const std::string& target) {
  const InstallError verdict = checksumVerdict(crc, chunk.checksum);
  if (verdict != err::Success) reportFileError(verdict, target);
  return {verdict, false, true};
}

// A compressed chunk: the stored bytes whole first, then the library, then
// the expansion up to the expanded size and the length and checksum checks.
EntryOutcome expandCompressed(const ChunkHeader& chunk, std::int64_t dataStart, const std::string& target) {
  if (chunk.storedSize <= 0) return {err::OutOfMemory};
  WinFileReader reader(dataFile().file);
  StoredBytes stored(reader, dataStart, chunk.storedSize);
  const InstallError inside = stored.locate();
  if (inside != err::Success) return ioFailure(inside);
  const InstallError read = stored.readWhole();
  if (read == err::OutOfMemory) return {err::OutOfMemory};
  if (read != err::Success) return ioFailure(read);
  InstallError expanded = err::Success;
  std::uint32_t crc = 0;
  bool created = false;
  {
    TCompressor compressor(tempFolder());
    if (!compressor.loaded) return {err::CompressorUnavailable};
    expanded = compressor.Expand(target, stored.bytes(), chunk.storedSize, chunk.expandedSize);
    crc = compressor.outputCrc();
    created = compressor.createdTarget();
  }
  if (!created) {
    reportFileError(expanded, target);
    return {expanded};
  }
  // Past the expanded size the expansion stopped, and the file goes.
  if (expanded == err::SizeMismatch) return {expanded, false, true};
  if (expanded != err::Success) return ioFailure(expanded, true);  // a write failed
  const InstallError checked = checkExpandedLength(target, chunk.expandedSize);
  if (checked != err::Success) return {checked, false, checked != err::FileNotFound};
  return checkChecksum(crc, chunk, target);
}

// A plain chunk: the target is created first and counts as written from
// then on; the bytes are streamed into it.
EntryOutcome copyPlain(const ChunkHeader& chunk, std::int64_t dataStart, const std::string& target) {
  WinFile out;
  const InstallError created = out.create(target);
  if (created != err::Success) return ioFailure(created);
  if (chunk.expandedSize <= 0) return {err::OutOfMemory, false, true};
  WinFileReader reader(dataFile().file);
  StoredBytes stored(reader, dataStart, chunk.expandedSize);
  WinFileWriter writer(out);
  BoundedSink sink(writer, chunk.expandedSize);
  InstallError result = stored.locate();
  if (result == err::Success) result = stored.copyTo(sink);
  if (result == err::OutOfMemory) return {err::OutOfMemory, false, true};
  if (result == err::Success) result = sink.writeError();
  if (result == err::Success) result = out.close();
  if (result != err::Success) return ioFailure(result, true);
  return checkChecksum(sink.crc(), chunk, target);
}

EntryOutcome writeEntry(const DataFileEntry& entry, const std::string& target) {
  WinFileReader reader(dataFile().file);
  ChunkHeader chunk;
  const InstallError result = readChunkHeader(reader, entry, chunk);
  if (result != err::Success) return ioFailure(result);
  if (chunk.expandedSize == 0) return {};
  const std::string folder = folderOf(target);
  if (!folderExists(folder)) createFolderPath(folder);
  // An earlier file of that name outside what this run made is kept aside.
  const InstallError kept = keepBeforeWriting(target);
  if (kept != err::Success) return ioFailure(kept);
  if (chunk.compressed) return expandCompressed(chunk, chunkDataStart(entry), target);
  return copyPlain(chunk, chunkDataStart(entry), target);
}

InstallError copyAlias(int entryNumber, const std::string& mainName) {
  const PackageState& state = packageState();
  const std::string name = dataEntryNameOf(entryAt(entryNumber));
  if (refuseUnsafeName(name, state.installFolder)) return err::UnsafeEntryName;
  const std::string source =
      entryNumber == 1 ? tempFolder() + kInstallerMovieName : state.installFolder + withBackslashes(mainName);
  const std::string target = state.installFolder + withBackslashes(name);
  // Like a stored file, an alias in a sub-folder gets its folder first.
  const std::string folder = folderOf(target);
  if (!folderExists(folder)) createFolderPath(folder);
  // A name that is the main movie's own is a copy onto itself: not an error.
  if (source == target) {
    copyFileOver(source, target);
    return err::Success;
  }
  if (keepBeforeWriting(target) == err::Success && copyFileOver(source, target)) return err::Success;
  reportFileError(err::MovieCopyFailed, source);
  return err::MovieCopyFailed;
}

void markMainMovieArchived(const std::string& mainName) {
  if (dataEntryNameFault(mainName, packageState().installFolder) != NameFault::None) return;
  const std::string path = packageState().installFolder + withBackslashes(mainName);
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(path.c_str(), attributes | FILE_ATTRIBUTE_ARCHIVE);
}
}  // namespace

SaverSettings& saverSettings() {
  static SaverSettings record;
  return record;
}

bool dataFileOpen() { return dataFile().open; }

const DataFileEntry& dataFileEntry(int index) { return entryAt(index); }

InstallError readSaverSettings() {
  logFile("readSaverSettings");
  const std::string& path = packageState().dataFileTempPath;
  WinFile file;
  InstallError result = file.openRead(path);
  if (result == err::Success) result = readSettingsFrom(file, settings());
  if (result == err::Success) result = file.close();
  if (result != err::Success) reportFileError(result, path);
  return result;
}

InstallError openDataFile(const std::string& path, bool showErrors) {
  logFile("openDataFile");
  OpenDataFile& data = dataFile();
  if (data.open) {
    showMessage(composeDataFileInUse(), DialogKind::Information, DialogButtons::Abort);
    return err::Success;
  }
  InstallError result = data.file.openRead(path);
  if (result == err::Success) {
    result = readSettingsFrom(data.file, settings());
    // A file whose settings cannot be read is not kept open: nothing could
    // close it later.
    if (result != err::Success) data.file.close();
  }
  if (result == err::Success) {
    data.open = true;
    data.path = path;
    result = readDirectory(data.file, entryCountOf(settings()));
  }
  if (result != err::Success && showErrors) showError(composeDataFileOpenProblem(path, result));
  return result;
}

InstallError expandDataFileEntry(const std::string& folder, int entryNumber) {
  if (entryNumber < 1 || entryNumber > entryCount()) return err::EntryOutOfRange;
  if (!dataFile().open) return err::DataFileNotOpen;
  const DataFileEntry& entry = entryAt(entryNumber);
  const std::string name = dataEntryNameOf(entry);
  if (refuseUnsafeName(name, folder)) return err::UnsafeEntryName;
  const std::string target = folder + withBackslashes(name);

  const EntryOutcome outcome = writeEntry(entry, target);
  if (outcome.ioError) showError(composeDataFileReadProblem(systemErrorText(outcome.code)));
  if (outcome.code != err::Success && outcome.written) removeFile(target);
  return outcome.code;
}

InstallError expandDataFile() {
  logFile("expandDataFile");
  showStatus(catalogueText(Text::ExpandingFiles));
  const PackageState& state = packageState();
  InstallError result = openDataFile(state.dataFileTempPath, true);
  if (result == err::Success && dataFile().directory && mainMovieModeOf(settings()) == kMainMovieFromInstaller) {
    dataFile().directory[1].type = kAliasEntryType;
  }
  const std::string mainName = dataEntryNameOf(entryAt(1));
  const int count = entryCount();
  // Every name before the first file is written.
  const int unsafe = result == err::Success ? firstUnsafeEntry(dataFile().directory, count, state.installFolder) : 0;
  if (unsafe != 0) {
    reportFileError(err::UnsafeEntryName, dataEntryNameOf(entryAt(unsafe)));
    result = err::UnsafeEntryName;
  }
  const CompressorLibraryHold library(tempFolder());
  for (int n = 1; n <= count && result == err::Success; ++n) {
    const DataFileEntry& entry = entryAt(n);
    if (entry.name[0] == '\0') continue;
    result = entry.type == kAliasEntryType ? copyAlias(n, mainName) : expandDataFileEntry(state.installFolder, n);
  }
  if (result == err::Success) {
    result = closeDataFile();
    stepProgress();
  }
  markMainMovieArchived(mainName);
  return result;
}

InstallError closeDataFile() {
  OpenDataFile& data = dataFile();
  if (!data.open) return err::Success;
  const InstallError result = data.file.close();
  data.open = false;
  if (result != err::Success) showError(composeDataFileCloseProblem(data.path, systemErrorText(result)));
  return result;
}

InstallError writeSaverSettings() {
  logFile("writeSaverSettings");
  showStatus(catalogueText(Text::WritingSaverDataFile));
  const std::string path = packageState().installFolder + kSaverSettingsFileName;
  WinFile file;
  InstallError result = keepBeforeWriting(path);
  if (result == err::Success) result = file.create(path);
  if (result == err::Success) result = file.writeAll(settings().bytes, kSaverSettingsSize);
  if (result == err::Success) result = file.close();
  if (result != err::Success) reportFileError(result, path);
  return result;
}
