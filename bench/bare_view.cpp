// The baseline for start-up figures: one 1000 × 585 web view showing a given address and
// nothing else. Prints the milliseconds from main() to the window's first paint and to the
// page's load, then stays until it is killed. With --tick-ms N it also runs an N-ms timer with
// an empty slot: the reference for what a program's own short timer costs when idle. With
// --software it composites through Qt Quick's software renderer, as tessik does where the OpenGL
// driver draws on the CPU: what the engine alone costs there.
#include <QApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEngineView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
const auto kStart = std::chrono::steady_clock::now();

// One step on the same timeline as tessik's own (its TESSIK_STARTUP_TRACE lines): the monotonic
// clock, on standard error, so the benchmark lays both on its own clock.
void Step(const char* step)
{
    const double ms = std::chrono::duration<double, std::milli>(
        std::chrono::steady_clock::now().time_since_epoch())
                          .count();
    std::fprintf(stderr, "tessik: startup %.3f %s\n", ms, step);
}

double MsSinceStart()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStart)
        .count();
}

// Reports the first paint of any widget of the window: the view paints through a child.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window)
        : m_window(window)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window) {
            m_seen = true;
            std::printf("painted %.1f\n", MsSinceStart());
            std::fflush(stdout);
        }
        return false;
    }

private:
    QWidget* m_window;
    bool m_seen = false;
};
}

int main(int argc, char** argv)
{
    Step("main");
    int tickMs = 0;
    bool software = false;
    const char* address = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tick-ms") == 0 && i + 1 < argc)
            tickMs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--software") == 0)
            software = true;
        else
            address = argv[i];
    }
    if (!address) {
        std::fprintf(stderr, "usage: bench_bare_view [--tick-ms N] [--software] URL\n");
        return 2;
    }
    // Chromium's sandbox cannot start as root; for every other user it stays on.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    Step("application made");
    if (software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    QWebEngineView view;
    Step("view made");
    view.setWindowTitle(u"bare view"_s);
    view.setGeometry(50, 50, 1000, 585);
    FirstPaint firstPaint(&view);
    app.installEventFilter(&firstPaint);
    QObject::connect(&view, &QWebEngineView::loadStarted, &view, [] { Step("load started"); });
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [](bool ok) {
        std::printf("loaded %.1f %s\n", MsSinceStart(), ok ? "ok" : "failed");
        std::fflush(stdout);
    });
    QTimer tick;
    if (tickMs > 0) {
        tick.setInterval(tickMs);
        QObject::connect(&tick, &QTimer::timeout, &view, [] {});
        tick.start();
    }
    view.setUrl(QUrl(QString::fromLocal8Bit(address)));
    Step("navigates");
    view.show();
    Step("shown");
    return app.exec();
}
