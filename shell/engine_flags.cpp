// The web engine's command-line flags.
#include "shell/engine_flags.h"

#include <QList>
#include <QtGlobal>

namespace {
// The engine's MPRIS player for whatever media plays, with its media-key handling. Its
// screen-saver inhibition ("Video Wake Lock") does not depend on it.
constexpr char kEnginePlayerFeature[] = "HardwareMediaKeyHandling";

// "--name=" or "-name=": the engine takes either.
bool IsSwitch(const QByteArray& flag, const QByteArray& name)
{
    return flag.startsWith("--" + name + '=') || flag.startsWith('-' + name + '=');
}

QList<QByteArray> FeatureList(const QByteArray& flag)
{
    return flag.mid(flag.indexOf('=') + 1).split(',');
}
}

QByteArray EngineFlags(const QByteArray& userFlags)
{
    // The engine splits the variable at spaces, and of a switch given twice takes the last.
    QList<QByteArray> flags = userFlags.split(' ');
    flags.removeAll(QByteArray());
    qsizetype lastDisable = -1;
    for (qsizetype i = 0; i < flags.size(); ++i) {
        if (IsSwitch(flags.at(i), "enable-features")
            && FeatureList(flags.at(i)).contains(kEnginePlayerFeature))
            return userFlags;
        if (IsSwitch(flags.at(i), "disable-features"))
            lastDisable = i;
    }
    if (lastDisable < 0) {
        flags.append(QByteArray("--disable-features=") + kEnginePlayerFeature);
    } else if (!FeatureList(flags.at(lastDisable)).contains(kEnginePlayerFeature)) {
        QByteArray& flag = flags[lastDisable];
        flag += (flag.endsWith('=') ? "" : ",") + QByteArray(kEnginePlayerFeature);
    }
    return flags.join(' ');
}

void ApplyEngineFlags()
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", EngineFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
}
