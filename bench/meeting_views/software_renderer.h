#pragma once

#include <QQuickWindow>

// The application draws through the software renderer where no GPU is offered; so do these
// benchmarks. Before the first window.
inline void useSoftwareRenderer()
{
    static const bool done = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    (void)done;
}
