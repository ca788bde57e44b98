#pragma once
// Reading the program's own sources as text: which files make up the product, and the string
// literals each spells. For checks that a name is written in one place only.

#include <QDir>
#include <QDirIterator>
#include <QString>
#include <QStringList>

// The .cpp and .h files of the product folders under root, as paths relative to it.
inline QStringList ProductSources(const QString& root)
{
    QStringList paths;
    for (const QString& folder : { QStringLiteral("library"), QStringLiteral("media"),
             QStringLiteral("shell"), QStringLiteral("browse"), QStringLiteral("ui"),
             QStringLiteral("remote"), QStringLiteral("runtime") }) {
        QDirIterator it(root + u'/' + folder, { QStringLiteral("*.cpp"), QStringLiteral("*.h") },
            QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << QDir(root).relativeFilePath(it.next());
    }
    paths.sort();
    return paths;
}

// Whether the character at i stands inside a number: the token it ends starts with a digit.
inline bool InNumber(const QString& source, qsizetype i)
{
    qsizetype start = i;
    while (start > 0) {
        const QChar before = source.at(start - 1);
        if (!before.isLetterOrNumber() && before != u'_' && before != u'\'' && before != u'.')
            break;
        --start;
    }
    return start < i && source.at(start).isDigit();
}

// The string literals of a C++ source, comments left out.
inline QStringList StringLiterals(const QString& source)
{
    QStringList literals;
    qsizetype i = 0;
    const qsizetype n = source.size();
    while (i < n) {
        const QChar c = source.at(i);
        if (c == u'/' && i + 1 < n && source.at(i + 1) == u'/') {
            i = source.indexOf(u'\n', i);
            if (i < 0)
                break;
        } else if (c == u'/' && i + 1 < n && source.at(i + 1) == u'*') {
            i = source.indexOf(QStringLiteral("*/"), i + 2);
            if (i < 0)
                break;
            i += 2;
        } else if (c == u'\'' && InNumber(source, i)) {
            // A digit separator (1'000), not the start of a character literal.
            ++i;
        } else if (c == u'\'') {
            // A character literal; '"' must not start a string.
            ++i;
            while (i < n && source.at(i) != u'\'') {
                if (source.at(i) == u'\\')
                    ++i;
                ++i;
            }
            ++i;
        } else if (c == u'R' && i + 1 < n && source.at(i + 1) == u'"') {
            const qsizetype open = source.indexOf(u'(', i + 2);
            if (open < 0)
                break;
            const QString end = u')' + source.mid(i + 2, open - i - 2) + u'"';
            const qsizetype close = source.indexOf(end, open);
            if (close < 0)
                break;
            literals << source.mid(open + 1, close - open - 1);
            i = close + end.size();
        } else if (c == u'"') {
            QString literal;
            ++i;
            while (i < n && source.at(i) != u'"') {
                if (source.at(i) == u'\\' && i + 1 < n)
                    literal += source.at(i++);
                literal += source.at(i++);
            }
            ++i;
            literals << literal;
        } else {
            ++i;
        }
    }
    return literals;
}
