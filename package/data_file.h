#pragma once
// The screen-saver data file (slot 8, extracted to dataFileTempPath): its
// settings record, its directory and the files it holds, written into the
// install folder, and "saver.dat" written beside them. The installation
// calls readSaverSettings, expandDataFile and writeSaverSettings in turn.
//
// The settings record, the directory (1,011 slots, 0 unused) and the open
// file live here, one of each per process. A failed expansion leaves the
// file open and the directory filled.
#include <string>

#include "core/install_error.h"
#include "package/data_file_format.h"

// The settings record: all zero until readSaverSettings or openDataFile
// fills it; writeSaverSettings writes it out.
SaverSettings& saverSettings();

// Reads the settings record; failures are reported naming the file.
InstallError readSaverSettings();

// "Expanding files...": every name checked first (err::UnsafeEntryName,
// reported naming it, before any file is written), then every named entry
// into the install folder (alias entries copied from the main movie, or from
// "installer.swf" in the working folder for entry 1 when mainMovieMode is
// 3), then the file is closed and the progress bar steps; entry 1 gets the
// archive attribute.
InstallError expandDataFile();

// Opens the data file and reads the settings and directory. While it is
// open already: the "already in use" box, and 0 without reading anything.
// An entry count below 0 or above 1,010, and entries whose chunks share
// bytes, are refused (err::DataFileCorrupt). Failures show the "Problem
// opening" box when `showErrors` is set.
InstallError openDataFile(const std::string& path, bool showErrors);

// One stored entry (1 to entryCount) into `folder`: err::EntryOutOfRange,
// err::DataFileNotOpen while closed, err::UnsafeEntryName for a name that
// could name anything but a file in the folder (reported), err::OutOfMemory,
// err::CompressorUnavailable, err::FileNotFound, err::SizeMismatch (also
// for a chunk that expands past its expanded size, where writing stops),
// err::ReadShort for sizes beyond the file, err::ChecksumMismatch when the
// chunk's non-zero CRC-32 differs from the file's (reported naming it), or
// an I/O error (shown). A file that was written is deleted again on failure.
InstallError expandDataFileEntry(const std::string& folder, int entryNumber);

// 0 when closed already; a failure to close is shown.
InstallError closeDataFile();

// "Writing saver data file...": the settings record as installFolder +
// "saver.dat"; failures are reported naming the file.
InstallError writeSaverSettings();

bool dataFileOpen();

// The directory slot as read (0 to 1,010); all zero until openDataFile.
const DataFileEntry& dataFileEntry(int index);
