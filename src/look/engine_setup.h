#pragma once

class QQmlEngine;

namespace look {

// Makes an engine ready to load Parlio's QML modules: import path of the compiled-in
// modules, the "symbol" image provider (symbol_image_provider.h) and the Inter application
// font (fonts.h). Every engine of the application, the tests and the screen generator goes
// through here.
void prepareEngine(QQmlEngine &engine);

} // namespace look
