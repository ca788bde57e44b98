// The database control kinds of the window layouts.
#include "library/library_controls.h"

#include "library/library_lock.h"
#include "library/recordset.h"
#include "ui/form.h"
#include "ui/main_window_names.h"
#include "ui/window_loader.h"

#include <mutex>

using namespace Qt::StringLiterals;

namespace {
template <class Kind> Kind* MainWindowControl(const QString& name)
{
    Form* window = MainWindow();
    return window ? window->Get<Kind>(name) : nullptr;
}

// A child of the window made before its first database control. Children are deleted in the
// order they were made, so this one goes first and marks the controls gone, under the lock, while
// they still exist.
class LibraryControlsGuard : public QObject {
    Q_OBJECT

public:
    explicit LibraryControlsGuard(Form* window)
        : QObject(window)
        , m_life(std::make_shared<LibraryControlsLife>())
    {
    }
    ~LibraryControlsGuard() override
    {
        const std::lock_guard lock(LibraryLock);
        m_life->alive = false;
    }
    std::shared_ptr<const LibraryControlsLife> Life() const { return m_life; }

private:
    std::shared_ptr<LibraryControlsLife> m_life;
};

LibraryControlsGuard* GuardOf(const Form* window)
{
    return window ? window->findChild<LibraryControlsGuard*>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

// Only the main window's controls are used off the UI thread (by the recorder); a panel's
// closing never has to wait for the lock.
void GuardControlsOf(Form* window)
{
    if (window && window->DefinitionName() == MainWindowNames().window && !GuardOf(window))
        new LibraryControlsGuard(window);
}

} // namespace

void RegisterLibraryControlKinds()
{
    RegisterControlKind(u"database connection"_s, [](Form* window) -> QObject* {
        GuardControlsOf(window);
        return new DatabaseConnection(window);
    });
    RegisterControlKind(u"recordset"_s, [](Form* window) -> QObject* {
        GuardControlsOf(window);
        return new Recordset(window);
    });
}

std::shared_ptr<const LibraryControlsLife> LibraryControlsLifeOf(const Form* window)
{
    const LibraryControlsGuard* guard = GuardOf(window);
    return guard ? guard->Life() : nullptr;
}

DatabaseConnection* FavouritesConnection()
{
    return MainWindowControl<DatabaseConnection>(MainWindowNames().favouritesConnection);
}
DatabaseConnection* HistoryConnection()
{
    return MainWindowControl<DatabaseConnection>(MainWindowNames().historyConnection);
}
Recordset* MainWindowRecordset()
{
    return MainWindowControl<Recordset>(MainWindowNames().recordset);
}

#include "library_controls.moc"
