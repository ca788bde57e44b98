// Whether a library file holds names stored before titles were cleaned.
#pragma once

#include "library/library_schema.h"

#include <QString>

#include <optional>

class Recordset;

// Whether table of the library file at path may hold a name that shows otherwise than it is
// stored (CleanTitle), so that a title must be looked up by the name rows are shown under, through
// the whole table, rather than through the name index. Looked up once per file and table in a run,
// on recordset, whose connection is open on path (what it held is dropped): the program itself
// stores only clean names. True when the look-up fails. Any thread, one recordset at a time; blocks
// on disk I/O for the first look-up of a file.
bool MayHoldUncleanNames(Recordset& recordset, const QString& path, ListTable table);

// What MayHoldUncleanNames has found for table of the file at path in this run; nothing before
// it has looked. Any thread; never blocks on the file.
std::optional<bool> KnownUncleanNames(const QString& path, ListTable table);

// Has MayHoldUncleanNames look table of the file at path up on a worker of its own, on a
// connection of its own, so that an operation on the UI thread later finds the answer known
// instead of scanning the table there. When the file cannot be read, or no thread starts, the
// first operation looks it up itself. Any thread; returns at once.
void LookUpUncleanNamesAhead(const QString& path, ListTable table);
