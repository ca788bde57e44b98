// What the library benchmarks share: a temporary program directory with a fresh library file,
// the main window without its browser panes, and medians.
#pragma once

#include "library/library_file.h"
#include "library/side_panels.h"
#include "runtime/runtime_settings.h"
#include "tests/support/inert_handlers.h"
#include "ui/program_directory.h"
#include "ui/window_loader.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// A program directory holding a fresh sddc.cee; the program is pointed at it.
class BenchProgramDirectory {
public:
    BenchProgramDirectory()
    {
        std::string error;
        m_valid = m_directory.isValid()
            && MakeLibraryFile(QFile::encodeName(LibraryFile()).toStdString(), error);
        if (!m_valid)
            std::fprintf(stderr, "no library file: %s\n", error.c_str());
        RuntimeSettings settings = CurrentRuntimeSettings();
        settings.programDirectory = m_directory.path();
        SetRuntimeSettings(settings);
    }
    bool IsValid() const { return m_valid; }
    QString LibraryFile() const { return m_directory.path() + QStringLiteral("/sddc.cee"); }

private:
    QTemporaryDir m_directory;
    bool m_valid = false;
};

// The main window as the program makes it, but without browser panes: what is measured is the
// library's own work, not a web engine's.
inline Form* LoadBenchMainWindow()
{
    WindowDef def = BuiltInDefinition(QStringLiteral("main"));
    def.controls.removeIf(
        [](const ControlDef& c) { return c.kind == QStringLiteral("browser pane"); });
    Handlers handlers = InertHandlers(def);
    handlers.actions[QStringLiteral("ShowHistoryPanel")] = ShowHistoryPanel;
    handlers.actions[QStringLiteral("ShowFavouritesPanel")] = ShowFavouritesPanel;
    return LoadWindow(def, handlers);
}

// Drops the widget layer's notes about handlers a benchmark does not bind.
inline void QuietUnboundHandlers()
{
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (message.startsWith(QStringLiteral("no handler"))
                || message.contains(QStringLiteral("does not support")))
                return;
            previous(type, context, message);
        });
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline void UseOffscreenUnlessToldOtherwise()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
