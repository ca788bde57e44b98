// Where the library file lies.
#include "library/library_paths.h"

#include "ui/program_directory.h"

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
    if (!QFileInfo::exists(directory)) {
        // Run as root with another user's HOME, the program must leave nothing of root's there:
        // the folder would shut that user out of their own library later.
        const QString existing = NearestExistingFolder(directory);
        if (!OwnedByUser(existing)) {
            problem = existing + u" belongs to another user"_s;
            return false;
        }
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

// Copies through a temporary file that is linked into place: target never holds half a file, and
// a copy that another start made meanwhile is never replaced.
bool CopyShippedLibrary(const QString& shipped, const QString& target, QString& problem)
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
    if (::link(QFile::encodeName(temporary.fileName()).constData(),
            QFile::encodeName(target).constData())
            != 0
        && errno != EEXIST) {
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

LibraryPlace ChooseLibraryFile(const QString& programDirectory, const QString& userDirectory)
{
    const QString beside = programDirectory + kLibraryFileName;
    if (OwnWritable(beside, S_IFREG) && OwnWritable(programDirectory, S_IFDIR))
        return { beside, true, {} };

    LibraryPlace place;
    if (userDirectory.isEmpty()) {
        place.problem = u"the user has no data folder"_s;
        return place;
    }
    place.file = userDirectory + kLibraryFileName;
    if (!MakeUserDirectory(userDirectory, place.problem))
        return place;
    const QFileInfo file(place.file);
    if (!file.exists() && !file.isSymLink()
        && !CopyShippedLibrary(beside, place.file, place.problem))
        return place;
    if (!OwnedByUser(place.file)) {
        place.problem = place.file + u" belongs to another user"_s;
        return place;
    }
    if (!QFileInfo(place.file).isFile()) {
        place.problem = place.file + u" is not a file"_s;
        return place;
    }
    place.usable = true;
    return place;
}

void UseLibraryPlace(const LibraryPlace& place)
{
    QMutexLocker lock(&g_placeMutex);
    g_place = place;
    g_placeChosen = true;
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

bool OwnedByUser(const QString& path)
{
    struct stat info { };
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0
        && info.st_uid == geteuid();
}
