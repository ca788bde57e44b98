// The database control kinds of the window layouts, and the guard that lets a worker use the main
// window's controls safely.
#pragma once

#include <memory>

class DatabaseConnection;
class Form;
class Recordset;

// Registers the kinds "database connection" and "recordset": each window gets its own
// DatabaseConnection and Recordset, named as in its layout. UI thread, before any window loads.
void RegisterLibraryControlKinds();

// Whether the main window's database controls still exist. Read and written only under LibraryLock:
// the window's destruction marks it gone (holding the lock) before its controls are deleted, so a
// worker that finds it alive under the lock may use them until it releases the lock.
struct LibraryControlsLife {
    bool alive = true;
};

// The life of the main window's database controls; null for any other window, or one without
// such controls. UI thread.
std::shared_ptr<const LibraryControlsLife> LibraryControlsLifeOf(const Form* window);

// The main window's database controls, by the names of ui/main_window_names.h: the favourites
// add's connection, the recorder's, and the recordset both use. nullptr while the main window or
// the control is gone. UI thread.
DatabaseConnection* FavouritesConnection();
DatabaseConnection* HistoryConnection();
Recordset* MainWindowRecordset();
