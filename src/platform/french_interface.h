#pragma once

namespace platform {

// Parlio's interface speaks French whatever the system's locale says: every number, date and
// time it shows is written the French way ("1 000 mots", "14:05", "lundi 3 mars"), so that a
// screen does not change with LANG. Sets the default locale (what QLocale(), Qt.locale() and
// the Qt Quick controls use) to French (France). Console lines and files do not follow it:
// they format with QLocale::c(). Call on the main thread before any view is made.
void useFrenchFormats();

// Qt's own texts (the file dialog's "Enregistrer" and "Annuler", its labels, the standard
// buttons) in French whatever LANG says, from Qt's French catalogues in its translations
// folder, installed into the running application. False when none could be loaded (Debian's
// qt6-translations-l10n is missing): those texts then stay in English. Call once the
// application object exists; the catalogues live as long as it does.
bool loadQtFrenchTexts();

} // namespace platform
