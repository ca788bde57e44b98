// Making a fresh library file of today's shape (the build step and test fixtures).
#pragma once

#include <string>

// Writes a new library file at path: every upgrade step of library_schema.h run on an empty file,
// so it carries today's tables, indexes and version. Goes through a temporary file that is renamed
// into place, so path never holds half a file. False with a reason in error. Any thread; blocks on
// disk I/O.
bool MakeLibraryFile(const std::string& path, std::string& error);
