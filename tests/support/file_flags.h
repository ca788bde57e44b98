#pragma once
// Making a file unwritable even for root (the immutable flag), and asking whether it is writable.

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Sets or clears the file's immutable flag; false where the file system or the caller cannot.
inline bool SetImmutable(const QString& path, bool immutable)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// Whether this process can open the file for writing.
inline bool IsWritable(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}
