// Files of the working directory. Each call opens its file, writes or reads
// it whole and closes it before it returns, so what a routine wrote is
// complete on disk when it returns. A failure names the file and the
// system's reason and ends the program (exit status 2).
#pragma once

#include <string>
#include <string_view>

// Creates the file empty, replacing any file of that name.
void CreateEmptyFile(const std::string& path);

// Replaces the file with `content`.
void WriteTextFile(const std::string& path, std::string_view content);

// Appends `content`, creating the file if it is missing.
void AppendToFile(const std::string& path, std::string_view content);

// True when a regular file of that name exists.
bool FileExists(const std::string& path);
