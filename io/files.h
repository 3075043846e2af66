// Files of the working directory. Each call opens its file, writes or reads
// it whole and closes it before it returns, so what a routine wrote is
// complete on disk when it returns. A failure names the file and the
// system's reason and ends the program (exit status 2). Nothing is waited
// on: a name that is a FIFO is refused rather than opened. Symbolic links
// are followed; devices such as /dev/null are written in place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Empties the file in place, creating it if it is missing: the start of a
// file that then grows record by record (the samples, the trajectories).
void CreateEmptyFile(const std::string& path);

// Starts the file with `content`, in place: for files that then grow record
// by record (the report, the measurement log).
void WriteTextFile(const std::string& path, std::string_view content);

// Replaces a file that is written whole (a table) with `content` at once:
// written beside it under another name, then renamed over it, so a failed
// write leaves the previous file as it was and no partial file behind. A
// target that is no regular file (a device) is written in place.
void ReplaceFile(const std::string& path, std::string_view content);

// Appends `content`, creating the file if it is missing; but a file that
// CreateEmptyFile or WriteTextFile started and that was removed since ends
// the program (exit status 2) rather than grow again without its beginning.
void AppendToFile(const std::string& path, std::string_view content);

// True when this program started or replaced the file (CreateEmptyFile,
// WriteTextFile, ReplaceFile).
bool StartedByThisProgram(const std::string& path);

// The bytes that the regular files this program started hold now.
std::uintmax_t StartedFilesBytes();

// The bytes a program without special rights may still write on the disk of
// the working folder; nothing where the system cannot say (or reports a
// disk of no size).
std::optional<std::uintmax_t> WorkingFolderFreeBytes();

// True when a regular file of that name exists.
bool FileExists(const std::string& path);

// Takes the working folder for this program until it ends, before any file
// is changed, so that two programs never write into one folder. Another
// program holding it ends this one (exit status 2). False where the folder
// cannot be locked (a file system without locks): the run goes unguarded.
bool LockWorkingFolder();

// Removes, with a note each, the temporaries of the files written whole
// (FilesReplacedWhole, "NAME.partial-PID") that a program killed while it
// wrote one left in the working folder: under the folder's lock, and only
// where no process of that number runs (one working in another folder may
// write its temporary here, beside the target of a link).
void RemoveLeftoverTemporaries();
