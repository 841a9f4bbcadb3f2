#pragma once

class QQmlEngine;

namespace look {

// Makes an engine ready to load Parlio's QML modules: import path of the compiled-in
// modules, the "symbol" image provider (symbol_image_provider.h), the Inter application
// font (fonts.h), and the keyboard's place in every window as the pointer takes over
// (keyboard_place.h). Every engine of the application, the tests and the screen generator goes
// through here.
void prepareEngine(QQmlEngine &engine);

} // namespace look
