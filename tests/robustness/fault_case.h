#pragma once
// What the robustness tests and the program child they start agree on.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The case a child runs, by environment: a child is a whole program run, and its QtTest
// arguments pick only the kind of case.
inline constexpr char kFaultPathVariable[] = "TESSIK_FAULT_PATH";
inline constexpr char kFaultVariable[] = "TESSIK_FAULT";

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
