#include "look/engine_setup.h"

#include <QQmlEngine>

namespace look {

void prepareEngine(QQmlEngine &engine)
{
    // Qt 6.4 does not search the compiled-in module prefix by default.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

} // namespace look
