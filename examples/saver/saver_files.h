#pragma once
// Where the installed saver finds itself and its files. The installer puts
// the module NAME.scr into the system folder and the saver's files into the
// folder NAME + " dir\" beside it, with "saver.dat", the settings record.
// NAME is the module's own file name without ".scr", in its long form also
// when the system started the module by its short path (Windows 95 and 98
// do, from "system.ini").
#include <string>

#include "core/install_error.h"
#include "package/data_file_format.h"

struct SaverFiles {
  std::string modulePath;  // as the system loaded it (perhaps the short form)
  std::string saverName;   // NAME
  std::string systemFolder;
  std::string folder;  // systemFolder + NAME + " dir\"
};

// The running module's files.
SaverFiles saverFilesOfThisModule();
// The files of a module at `modulePath` (for tests).
SaverFiles saverFilesOf(const std::string& modulePath);

// Reads folder + "saver.dat": 0, err::ReadBeyondEnd when it is shorter than
// the record, or the system's error number (2 when there is none).
InstallError readSaverSettings(const SaverFiles& files, SaverSettings& settings);

// folder + the record's main movie name; empty when the record names none.
std::string mainMoviePath(const SaverFiles& files, const SaverSettings& settings);
