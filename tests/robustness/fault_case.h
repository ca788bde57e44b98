#pragma once
// What the robustness tests and the program child they start agree on.

#include "remote/gbk.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

// The case a child runs, by environment: a child is a whole program run, and its QtTest
// arguments pick only the kind of case.
inline constexpr char kFaultPathVariable[] = "TESSIK_FAULT_PATH";
inline constexpr char kFaultVariable[] = "TESSIK_FAULT";
// A program directory the parent has made (and may have damaged); the child makes its own
// when none is given.
inline constexpr char kProgramDirectoryVariable[] = "TESSIK_FAULT_PROGRAM_DIRECTORY";

// Every line a child prints for the parent to pass on starts so.
inline constexpr char kReportPrefix[] = "robustness: ";
// Printed just before the close label is pressed: an exit code 0 without it came from elsewhere.
inline constexpr char kClosingLine[] = "robustness: closing";

// Deterministic binary junk: every byte value but '@' and '!', so that no separator of the
// published texts turns up by chance.
inline QByteArray JunkBytes(int size)
{
    QByteArray junk(size, Qt::Uninitialized);
    quint32 state = 0x2545f491u;
    for (char& byte : junk) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
        if (byte == '@' || byte == '!')
            byte = char(byte ^ 0x80);
    }
    return junk;
}

// A film detail page of the site and the title it carries, for each film-page case.
struct FilmPage {
    QByteArray page; // GBK, as the site serves it
    QString title;
    QString name; // as the library stores and lists it
};

inline FilmPage FilmPageFor(const QString& kind)
{
    auto gbk = [](const QString& text) { return EncodeGbk(text); };
    const QByteArray head = "<html><head><meta charset=\"gbk\">";
    FilmPage film;
    if (kind == QStringLiteral("20 MB page")) {
        // The title comes after the 20 MB, inside a comment the browser skips over quickly.
        film.title = QStringLiteral("大页");
        QByteArray filler = gbk(QStringLiteral("影片简介，")).repeated(2 * 1024 * 1024);
        film.page = head + "</head><body><!-- " + filler + " --><title>" + gbk(film.title)
            + "</title><p>" + gbk(film.title) + "</p></body></html>";
    } else if (kind == QStringLiteral("1 MB title")) {
        // Every line different, so a title cut short or shifted anywhere shows.
        QString title;
        qsizetype bytes = 0;
        for (int part = 0; bytes < 1024 * 1024; ++part) {
            const QString piece = QStringLiteral("第%1集「长片名」 ").arg(part);
            title += piece;
            bytes += EncodeGbk(piece).size();
        }
        film.title = title;
        // Named by its first 256 characters, so every row and every list entry stays short.
        film.name = title.left(256);
        film.page = head + "<title>" + gbk(title) + "</title></head><body>"
            + gbk(QStringLiteral("长片名")) + "</body></html>";
    } else {
        // Quotes, a statement of its own, a comment, LIKE wildcards and a backslash: a title is a
        // value, never part of a statement.
        film.title = QStringLiteral(
            "片' OR '1'='1\"; DROP TABLE 历史记录; DELETE FROM 我的收藏; -- %_\\ 完");
        film.page = head + "<title>" + gbk(film.title) + "</title></head><body>"
            + gbk(QStringLiteral("片")) + "</body></html>";
    }
    if (film.name.isEmpty())
        film.name = film.title;
    return film;
}

// A child that did not end through the close label: its whole output, which a test message
// would cut short.
inline void DumpFailedChild(
    const QByteArray& output, bool finished, QProcess::ExitStatus status, int exitCode)
{
    if (finished && status == QProcess::NormalExit && exitCode == 0
        && output.contains(kClosingLine))
        return;
    std::fprintf(stderr, "---- the child's output ----\n%s\n---- end of the child's output ----\n",
        output.constData());
    std::fflush(stderr);
}

// The report lines of a child's output, for the parent's log.
inline QStringList ReportLines(const QByteArray& output)
{
    QStringList lines;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith(kReportPrefix))
            lines << QString::fromUtf8(line.mid(qsizetype(sizeof kReportPrefix) - 1));
    }
    return lines;
}
