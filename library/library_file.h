// Making a fresh library file from the schema text (build step and test fixtures; the program never
// does this).
#pragma once

#include <string>

// Writes a new library file at path holding the schema's tables, through a temporary file that is
// renamed into place, so path never holds half a file. False with a reason in error. Any thread;
// blocks on disk I/O.
bool MakeLibraryFile(const std::string& schemaSql, const std::string& path, std::string& error);
