/*
 * Lays out which programs are compared and how each is launched, without starting any.
 * ProgramsToCompare builds the ordered list; RunEnvironment and RunArguments then turn one entry
 * and a data directory into the environment and command line of a run. Profile, cache and settings
 * paths all hang off that directory, so a fresh one gives a cold start.
 */
#include "programs.h"

#include "options.h"

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace StartupBench {
QList<Program> ProgramsToCompare(const Options& options, const QString& home)
{
    QList<Program> programs {
        { Kind::Floor, u"floor"_s, options.bareView, { u"--software"_s, home } },
        { Kind::Bare, u"bare"_s, options.bareView, { home } },
        { Kind::Tessik, u"tessik"_s, options.tessik, {} },
        { Kind::BareTick, u"bare+1ms"_s, options.bareView, { u"--tick-ms"_s, u"1"_s, home } },
        { Kind::TessikGl, u"tessik-gl"_s, options.tessik, {} },
    };
    if (!options.chromium.isEmpty()) {
        QStringList flags { u"--app="_s + home, u"--window-size=1000,585"_s,
            u"--window-position=50,50"_s, u"--no-first-run"_s, u"--no-default-browser-check"_s,
            u"--disable-background-networking"_s, u"--disable-component-update"_s,
            u"--disable-sync"_s, u"--disable-quic"_s, u"--disable-default-apps"_s,
            u"--password-store=basic"_s, u"--proxy-server=127.0.0.1:9"_s };
        // Chromium's sandbox cannot start as root; for every other user it stays on.
        if (::geteuid() == 0)
            flags << u"--no-sandbox"_s;
        programs.append({ Kind::Chromium, u"chromium"_s, options.chromium, flags });
    }
    for (const QString& variant : options.variants) {
        // "gl:A=1,B=2" becomes the label gl with the settings A=1 and B=2. Only the first colon
        // divides, so a value may hold a colon but not a comma.
        programs.append({ Kind::TessikVariant, variant.section(u':', 0, 0), options.tessik, {},
            variant.section(u':', 1).split(u',', Qt::SkipEmptyParts) });
    }
    // Filtered last, so that Chromium and the variants can be picked by label too. The list keeps
    // its own order, whatever the order given to --only.
    if (!options.only.isEmpty())
        programs.removeIf([&](const Program& p) { return !options.only.contains(p.label); });
    return programs;
}

QProcessEnvironment RunEnvironment(
    const Program& program, const QString& dataHome, const Options& options)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_DATA_HOME"_s, dataHome + u"/data"_s);
    env.insert(u"XDG_CACHE_HOME"_s, dataHome + u"/cache"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, dataHome + u"/config"_s);
    // Anything but loopback goes to a dead local port.
    QString engineFlags = u"--proxy-server=127.0.0.1:9"_s;
    if (IsTessik(program.kind) && !options.engineFlags.isEmpty())
        engineFlags += u' ' + options.engineFlags;
    env.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_s, engineFlags);
    if (::geteuid() == 0)
        env.insert(u"QTWEBENGINE_DISABLE_SANDBOX"_s, u"1"_s);
    if (IsTessik(program.kind)) {
        env.insert(u"TESSIK_STARTUP_TRACE"_s, u"1"_s);
        // Cleared so that a backend set in the caller's shell does not decide for tessik; the
        // settings applied below may still put one back.
        env.remove(u"QT_QUICK_BACKEND"_s);
        env.remove(u"QSG_RHI_BACKEND"_s);
        // Later entries replace earlier ones, so a program's own value wins over --tessik-env. For
        // A=b=c the name is A and the value b=c.
        for (const QString& setting : options.tessikEnvironment + program.environment)
            env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    }
    // Comes after the loop, so opengl holds even when --tessik-env names another backend.
    if (program.kind == Kind::TessikGl)
        env.insert(u"QSG_RHI_BACKEND"_s, u"opengl"_s);
    return env;
}

QStringList RunArguments(const Program& program, const QString& dataHome)
{
    QStringList arguments = program.arguments;
    if (program.kind == Kind::Chromium)
        arguments.prepend(u"--user-data-dir="_s + dataHome + u"/chromium"_s);
    return arguments;
}
}
