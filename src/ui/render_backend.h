// How the window is drawn. Qt Quick draws by default through OpenGL (or the platform's own 3D
// interface), and then draws every frame whole. Without a GPU that is a software rasteriser:
// each frame costs the CPU the whole window (tens of milliseconds under Mesa's llvmpipe for a
// bar that moved one pixel), and the start pays for loading and warming the rasteriser. Qt
// Quick's software renderer repaints only what changed, so where there is no GPU it is the
// cheaper one by far; where there is a GPU the platform's default stays.
#pragma once

namespace corvale::ui {

enum class RenderBackend {
    // Qt Quick's default for the platform (OpenGL, Direct3D, Metal).
    PlatformDefault,
    // Qt Quick's software renderer, repainting only what changed.
    Software,
};

// What the choice rests on.
struct RenderFacts {
    // The user picked a backend through Qt's own variables (QT_QUICK_BACKEND or its older name
    // QMLSCENE_DEVICE, QSG_RHI_BACKEND).
    bool chosenByUser = false;
    // Mesa is told to draw OpenGL with its software rasteriser (LIBGL_ALWAYS_SOFTWARE).
    bool softwareOpenGl = false;
    // The machine has a GPU device to draw with (on Linux, a node under /dev/dri, NVIDIA's
    // control node or WSL's GPU); true where
    // that cannot be told cheaply.
    bool gpuDevice = true;
};

RenderBackend chooseRenderBackend(const RenderFacts &facts);

// The facts of this process and machine.
RenderFacts systemRenderFacts();

// Chooses the backend for this process from its facts and applies it. Call it once the
// application object exists and before the first window is made.
RenderBackend selectRenderBackend();

} // namespace corvale::ui
