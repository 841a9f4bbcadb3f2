/*
 * Each function writes one preference through Prefs::d(); the toggles read the current value and
 * write its flip.
 */
#include "app/delegate/menu_settings.h"

#include "pages/dictionary_words.h"
#include "store/defaults.h"
#include "store/prefs.h"

namespace menu_settings {

void setLanguage(const QString &code)
{
    // Every entry carries its code; the automatic detection's is the empty text.
    Prefs::d().setValue(QStringLiteral("language"), code.isNull() ? QStringLiteral("") : code);
}

void setTranslation(const QString &code)
{
    // A null code is stored as the empty text, as for no translation.
    Prefs::d().setValue(QStringLiteral("translateTo"), code.isNull() ? QStringLiteral("") : code);
}

void toggleWhisper()
{
    // An unset key counts as off, so the first toggle turns whisper on.
    const bool on = Prefs::d().boolean(QStringLiteral("whisperMode")).value_or(false);
    Prefs::d().setValue(QStringLiteral("whisperMode"), !on);
}

void toggleCleanup()
{
    // Any level but "none", unknown ones included, turns clean-up off.
    const bool off = Prefs::cleanupLevel() == QStringLiteral("none");
    Prefs::d().setValue(
        QStringLiteral("cleanupLevel"), off ? QStringLiteral("medium") : QStringLiteral("none"));
}

bool togglePill()
{
    const bool on = !Prefs::showPill();
    Prefs::d().setValue(QStringLiteral("showPill"), on);
    return on;
}

void setVocabulary(const QString &text)
{
    Prefs::d().setValue(QStringLiteral("vocabulary"), dictionary_words::lineOfTyped(text));
}

} // namespace menu_settings
