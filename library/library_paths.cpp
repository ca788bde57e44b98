// Where the library file lies.
#include "library/library_paths.h"

#include "library/library_file_check.h"
#include "library/unclean_names.h"
#include "ui/program_directory.h"
#include "ui/ui_thread.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1StringView kLibraryFileName("/sddc.cee");
constexpr QLatin1StringView kTemplateFileName("/sddc-template.cee");
constexpr qint64 kCopyChunk = 64 * 1024;

QMutex g_placeMutex;
bool g_placeChosen = false;
LibraryPlace g_place;

// Of the given type, the user's own, and writable by its own permission bits: root's override
// does not count, so a shipped read-only file stays a template even for root. A read-only mount
// does not count either.
bool OwnWritable(const QString& path, mode_t type)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info { };
    return !path.isEmpty() && ::stat(native.constData(), &info) == 0
        && (info.st_mode & S_IFMT) == type && info.st_uid == geteuid()
        && (info.st_mode & S_IWUSR) != 0
        && ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) == 0;
}

QString NearestExistingFolder(QString path)
{
    while (!QFileInfo::exists(path)) {
        const QString up = QFileInfo(path).path();
        if (up == path)
            break;
        path = up;
    }
    return path;
}

bool MakeUserDirectory(const QString& directory, QString& problem)
{
    // Run as root with another user's HOME, the program must leave nothing of root's there:
    // the folder would shut that user out of their own library later.
    problem = WhyFolderNotOwn(directory);
    if (!problem.isEmpty())
        return false;
    if (!QFileInfo::exists(directory)) {
        const QString parent = QFileInfo(directory).path();
        // Private: the library is the user's viewing history.
        if (!QDir().mkpath(parent)
            || !QDir().mkdir(directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            if (!QFileInfo(directory).isDir()) {
                problem = u"cannot make the folder "_s + directory;
                return false;
            }
        }
    }
    if (!QFileInfo(directory).isDir()) {
        problem = directory + u" is not a folder"_s;
        return false;
    }
    if (!OwnedByUser(directory)) {
        problem = directory + u" belongs to another user"_s;
        return false;
    }
    return true;
}

enum class CopyOver { Never, EmptyFile };

// Copies through a temporary file that is linked into place: target never holds half a file, and
// a copy that another start made meanwhile is never replaced. With EmptyFile, an empty target
// (which holds nothing to lose) is replaced.
bool CopyShippedLibrary(
    const QString& shipped, const QString& target, CopyOver over, QString& problem)
{
    QFile source(shipped);
    if (!source.open(QIODevice::ReadOnly)) {
        problem = u"cannot read the shipped library "_s + shipped;
        return false;
    }
    QTemporaryFile temporary(target + u".XXXXXX"_s);
    if (!temporary.open()) {
        problem = u"cannot write in "_s + QFileInfo(target).path();
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kCopyChunk);
        if (chunk.isEmpty() || temporary.write(chunk) != chunk.size()) {
            problem = u"copying "_s + shipped + u" failed"_s;
            return false;
        }
    }
    if (!temporary.flush() || ::fsync(temporary.handle()) != 0) {
        problem = u"copying "_s + shipped + u" failed"_s;
        return false;
    }
    const QByteArray from = QFile::encodeName(temporary.fileName());
    const QByteArray to = QFile::encodeName(target);
    if (over == CopyOver::EmptyFile) {
        if (QFileInfo(target).size() == 0 && ::rename(from.constData(), to.constData()) != 0) {
            problem = u"cannot replace "_s + target + u": "_s
                + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        return true;
    }
    if (::link(from.constData(), to.constData()) != 0 && errno != EEXIST) {
        problem
            = u"cannot make "_s + target + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true; // the temporary name goes with the QTemporaryFile
}

} // namespace

QString UserLibraryDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString LibraryTemplateFile(const QString& programDirectory)
{
    return programDirectory + kTemplateFileName;
}

namespace {

LibraryPlace PlaceLibraryFile(const QString& programDirectory, const QString& userDirectory)
{
    const QString beside = programDirectory + kLibraryFileName;
    if (OwnWritable(beside, S_IFREG) && OwnWritable(programDirectory, S_IFDIR))
        return { beside, true, false, {} };

    LibraryPlace place;
    if (userDirectory.isEmpty()) {
        place.problem = u"the user has no data folder"_s;
        return place;
    }
    place.file = userDirectory + kLibraryFileName;
    if (!MakeUserDirectory(userDirectory, place.problem))
        return place;
    const QString shipped = LibraryTemplateFile(programDirectory);
    const QFileInfo file(place.file);
    if (!file.exists() && !file.isSymLink()
        && !CopyShippedLibrary(shipped, place.file, CopyOver::Never, place.problem))
        return place;
    if (!OwnedByUser(place.file)) {
        place.problem = place.file + u" belongs to another user"_s;
        return place;
    }
    if (!QFileInfo(place.file).isFile()) {
        place.problem = place.file + u" is not a file"_s;
        return place;
    }
    // An empty file holds no library at all (an interrupted copy of an older build, a file made
    // by hand): it is made anew, as a missing one is.
    if (QFileInfo(place.file).size() == 0
        && !CopyShippedLibrary(shipped, place.file, CopyOver::EmptyFile, place.problem))
        return place;
    place.usable = true;
    return place;
}

} // namespace

LibraryPlace ChooseLibraryFile(const QString& programDirectory, const QString& userDirectory)
{
    LibraryPlace place = PlaceLibraryFile(programDirectory, userDirectory);
    if (!place.usable)
        return place;
    const LibraryFileCheck check = CheckLibraryFile(place.file);
    place.usable = check.usable;
    place.readOnly = check.readOnly;
    place.problem = check.problem;
    return place;
}

void UseLibraryPlace(const LibraryPlace& place)
{
    QMutexLocker lock(&g_placeMutex);
    g_place = place;
    g_placeChosen = true;
}

LibraryPlace StartLibrary(const QString& programDirectory, const QString& userDirectory)
{
    const LibraryPlace place = ChooseLibraryFile(programDirectory, userDirectory);
    UseLibraryPlace(place);
    // The favourites add runs on the UI thread: the whole-table look-up it needs once is done on
    // a worker, long before the first add can come. Started from the event loop, so that a
    // second start, which hands over to the running program and ends before its loop, leaves no
    // worker behind among its static destructors.
    if (place.usable)
        PostToUiThread(
            [file = place.file] { LookUpUncleanNamesAhead(file, ListTable::Favourites); });
    if (!place.usable)
        qWarning().noquote() << u"tessik: working without a library:"_s << place.problem;
    else if (!place.problem.isEmpty())
        qWarning().noquote() << u"tessik:"_s << place.problem;
    return place;
}

QString LibraryFilePath()
{
    {
        QMutexLocker lock(&g_placeMutex);
        if (g_placeChosen)
            return g_place.usable ? g_place.file : QString();
    }
    return ProgramDirectory() + kLibraryFileName;
}

bool LibraryUsedReadOnly(const QString& path)
{
    QMutexLocker lock(&g_placeMutex);
    return g_placeChosen && g_place.usable && g_place.readOnly && !path.isEmpty()
        && path == g_place.file;
}

QString WhyFolderNotOwn(const QString& folder)
{
    if (folder.isEmpty())
        return u"no folder"_s;
    const QString existing = NearestExistingFolder(folder);
    if (!OwnedByUser(existing))
        return existing + u" belongs to another user"_s;
    if (!QFileInfo(existing).isDir())
        return existing + u" is not a folder"_s;
    return {};
}

bool OwnedByUser(const QString& path)
{
    struct stat info { };
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0
        && info.st_uid == geteuid();
}
