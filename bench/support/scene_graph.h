// The name of the scene graph's drawing interface, as the window benches print it.
#pragma once

#include <QSGRendererInterface>

namespace bench {

inline const char *graphicsApiName(QSGRendererInterface::GraphicsApi api)
{
    switch (api) {
    case QSGRendererInterface::Software:
        return "software";
    case QSGRendererInterface::OpenGL:
        return "OpenGL";
    case QSGRendererInterface::Vulkan:
        return "Vulkan";
    default:
        return "other";
    }
}

} // namespace bench
