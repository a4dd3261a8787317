#include "ui/render_backend.h"

#include "log/log.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace corvale::ui {

namespace {

// Mesa's reading of a yes-or-no variable.
bool isTrue(const QByteArray &value)
{
    const QByteArray word = value.trimmed().toLower();
    return word == "1" || word == "true" || word == "yes" || word == "y";
}

} // namespace

RenderBackend chooseRenderBackend(const RenderFacts &facts)
{
    if (facts.chosenByUser)
        return RenderBackend::PlatformDefault;
    if (facts.softwareOpenGl || !facts.gpuDevice)
        return RenderBackend::Software;
    return RenderBackend::PlatformDefault;
}

RenderFacts systemRenderFacts()
{
    RenderFacts facts;
    // QMLSCENE_DEVICE is the older name Qt still reads for QT_QUICK_BACKEND.
    facts.chosenByUser = !qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")
        || !qEnvironmentVariableIsEmpty("QMLSCENE_DEVICE") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND");
    facts.softwareOpenGl = isTrue(qgetenv("LIBGL_ALWAYS_SOFTWARE"));
#if defined(Q_OS_LINUX)
    // A GPU driver shows as a card or render node under /dev/dri; NVIDIA's own driver without
    // its kernel mode setting part shows only its control node, and WSL's GPU only /dev/dxg.
    const QDir devices(QStringLiteral("/dev/dri"));
    facts.gpuDevice = !devices.entryList({QStringLiteral("card*"), QStringLiteral("renderD*")}, QDir::System).isEmpty()
        || QFileInfo::exists(QStringLiteral("/dev/nvidiactl")) || QFileInfo::exists(QStringLiteral("/dev/dxg"));
#endif
    return facts;
}

RenderBackend selectRenderBackend()
{
    const RenderBackend backend = chooseRenderBackend(systemRenderFacts());
    if (backend == RenderBackend::Software) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        CLOG_DEBUG("corvale_gui", QStringLiteral("drawing with the software renderer: no GPU to draw with"));
    }
    return backend;
}

} // namespace corvale::ui
