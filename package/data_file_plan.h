#pragma once
// Reading the screen-saver data file (data_file_format.h) from any file
// (file_io.h): its settings, its directory, the names it gives and the
// chunks its entries point at. Portable; data_file.h drives it with the
// installer's reports, and the fuzz target with memory.
#include <cstdint>
#include <string>

#include "core/install_error.h"
#include "package/data_file_format.h"
#include "package/file_io.h"
#include "package/name_rules.h"

// The 1,240-byte settings record: 0 or the read's code.
InstallError readSettingsRecord(ReadableFile& file, SaverSettings& settings);

// Clears the directory's 1,011 slots, then reads `count` records into slots
// 1 to `count`. err::DataFileCorrupt for a count below 0 or above 1,010
// (nothing read), otherwise 0 or the read's code.
InstallError readDirectoryRecords(ReadableFile& file, std::int32_t count, DataFileEntry* slots);

// Entry `n` is expanded from its chunk: it has a name, it is no alias, and
// it is not entry 1 taken from the installer's movie (mainMovieMode 3).
bool expandsFromChunk(const DataFileEntry& entry, int n, std::int32_t mainMovieMode);

// A name the installer appends to `installFolder` (ending with a
// backslash): every component must be a plain name and the path must fit.
NameFault dataEntryNameFault(const std::string& name, const std::string& installFolder);

// The first of entries 1 to `count` that has a name and whose name
// dataEntryNameFault refuses, or 0 when there is none.
int firstUnsafeEntry(const DataFileEntry* slots, int count, const std::string& installFolder);

// The chunk header at the entry's offset: 0 or the read's code
// (err::ReadBeyondEnd for an offset at or near the end of the file).
InstallError readChunkHeader(ReadableFile& file, const DataFileEntry& entry, ChunkHeader& chunk);

// Where a chunk's stored bytes start in the file, right after its header.
std::int64_t chunkDataStart(const DataFileEntry& entry);

// The bytes a chunk's stored data takes: the stored size when compressed,
// else the expanded size.
std::int64_t chunkDataLength(const ChunkHeader& chunk);

// err::DataFileCorrupt when two entries expanded from chunks (1 to
// `count`) would read the same bytes of the file; a file whose entries all
// point at one chunk would otherwise write that chunk's expansion once per
// entry. Chunks that write nothing, or that the expansion will refuse
// anyway (a header or data outside the file, a size of 0 or less), are left
// to the expansion. err::OutOfMemory, or the file's size or seek code.
InstallError checkChunksApart(ReadableFile& file, const DataFileEntry* slots, int count, std::int32_t mainMovieMode);
