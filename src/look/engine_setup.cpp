#include "look/engine_setup.h"

#include "look/fonts.h"
#include "look/keyboard_place.h"
#include "look/symbol_image_provider.h"

#include <QQmlEngine>

namespace look {

void prepareEngine(QQmlEngine &engine)
{
    // Qt 6.4 does not search the compiled-in module prefix by default.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    if (!engine.imageProvider(QStringLiteral("symbol")))
        engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    installFonts();
    KeyboardPlace::watchWindows();
}

} // namespace look
