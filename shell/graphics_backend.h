#pragma once
// How the panes' pages are composited: OpenGL, or Qt Quick's own software renderer where the
// OpenGL driver itself draws on the CPU.

#include <QString>

enum class Compositing { OpenGl, Software, UserChoice };

struct CompositingChoice {
    Compositing compositing = Compositing::OpenGl;
    // One line for standard error: what was chosen and why.
    QString reason;
};

// The scene-graph variables a user may set; empty when unset.
struct CompositingEnvironment {
    QString quickBackend; // QT_QUICK_BACKEND
    QString rhiBackend; // QSG_RHI_BACKEND
};

// Pure: the choice for an OpenGL driver that names itself glRenderer (empty: no OpenGL context
// could be made). The user's own variables always win.
CompositingChoice ChooseCompositing(
    const QString& glRenderer, const CompositingEnvironment& environment);

// Probes the OpenGL driver, applies the choice and reports it once on standard error. UI thread,
// after the application object exists and before the first web view; blocks for one context
// made current (a few milliseconds).
void ApplyCompositingChoice();
