// The programs the benchmark starts and compares, and the environment each one runs in.
#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace StartupBench {
struct Options;

// Floor: the bare view composited through Qt Quick's software renderer, as tessik composites
// where the OpenGL driver draws on the CPU. Bare: the same view with the engine's default OpenGL
// compositing. BareTick: the bare view with an empty 1-ms timer. TessikGl: tessik with the user's
// variable asking for OpenGL, as it composited before it chose. TessikVariant: tessik with an
// environment of its own (--variant).
enum class Kind { Bare, Floor, BareTick, Tessik, TessikGl, Chromium, TessikVariant };

inline bool IsBare(Kind kind) { return kind == Kind::Bare || kind == Kind::Floor; }
inline bool IsTessik(Kind kind)
{
    return kind == Kind::Tessik || kind == Kind::TessikGl || kind == Kind::TessikVariant;
}

struct Program {
    Kind kind;
    QString label;
    QString path;
    QStringList arguments;
    QStringList environment = {}; // NAME=VALUE, a variant's own
};

// Every program of a round, in the order they run, each shown the home page; Chromium only when
// options.chromium names one.
QList<Program> ProgramsToCompare(const Options& options, const QString& home);

// The environment of one run: fresh XDG folders under dataHome, nothing but loopback, and for
// tessik the remedies tried from the command line; the compositing variables only as the kind
// asks.
QProcessEnvironment RunEnvironment(
    const Program& program, const QString& dataHome, const Options& options);

// The arguments of one run: Chromium gets a fresh profile under dataHome.
QStringList RunArguments(const Program& program, const QString& dataHome);
}
