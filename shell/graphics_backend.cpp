#include "shell/graphics_backend.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#include <array>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// Drivers that rasterise on the CPU: Mesa's llvmpipe, softpipe and swrast (also reported as
// "Software Rasterizer"), Google's SwiftShader. There, Qt Quick's OpenGL path adds a second CPU
// rasteriser and its buffers on top of the engine's own compositing.
constexpr std::array kSoftwareRasterizers {
    u"llvmpipe",
    u"softpipe",
    u"swrast",
    u"software rasterizer",
    u"swiftshader",
};

bool IsSoftwareRasterizer(const QString& renderer)
{
    for (const char16_t* name : kSoftwareRasterizers) {
        if (renderer.contains(QString::fromUtf16(name), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString ProbeGlRenderer()
{
    // The engine has the application make a shared context at start: reading its renderer costs
    // no second driver load.
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    QOpenGLContext own;
    QOpenGLContext* context = shared;
    if (!context || !context->isValid()) {
        if (!own.create())
            return {};
        context = &own;
    }
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface))
        return {};
    const auto* name
        = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
    const QString renderer = name ? QString::fromLatin1(name) : QString();
    context->doneCurrent();
    return renderer;
}
}

CompositingChoice ChooseCompositing(
    const QString& glRenderer, const CompositingEnvironment& environment)
{
    if (!environment.quickBackend.isEmpty())
        return { Compositing::UserChoice,
            u"as QT_QUICK_BACKEND=%1 asks"_s.arg(environment.quickBackend) };
    if (!environment.rhiBackend.isEmpty())
        return { Compositing::UserChoice,
            u"as QSG_RHI_BACKEND=%1 asks"_s.arg(environment.rhiBackend) };
    if (glRenderer.trimmed().isEmpty())
        return { Compositing::Software,
            u"with Qt Quick's software renderer: no OpenGL context could be made"_s };
    if (IsSoftwareRasterizer(glRenderer))
        return { Compositing::Software,
            u"with Qt Quick's software renderer: the OpenGL driver \"%1\" draws on the CPU"_s.arg(
                glRenderer.trimmed()) };
    return { Compositing::OpenGl,
        u"with OpenGL: the driver \"%1\" draws on a GPU"_s.arg(glRenderer.trimmed()) };
}

void ApplyCompositingChoice()
{
    const CompositingEnvironment environment { qEnvironmentVariable("QT_QUICK_BACKEND"),
        qEnvironmentVariable("QSG_RHI_BACKEND") };
    const bool userChose = !environment.quickBackend.isEmpty() || !environment.rhiBackend.isEmpty();
    const CompositingChoice choice
        = ChooseCompositing(userChose ? QString() : ProbeGlRenderer(), environment);
    // OpenGL is Qt Quick's own default here: only the software renderer needs asking for.
    if (choice.compositing == Compositing::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    std::fprintf(stderr, "tessik: compositing %s\n", qPrintable(choice.reason));
}
