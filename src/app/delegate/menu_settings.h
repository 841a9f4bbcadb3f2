#pragma once

#include <QString>

// The settings the status menu writes, each as its item names it. They take effect at the
// next dictation, except the pill, which the delegate puts into its new rest phase at once.
namespace menu_settings {

// "language": the entry's code, the empty text for automatic detection.
void setLanguage(const QString &code);
// "translateTo": the entry's code, the empty text for no translation.
void setTranslation(const QString &code);
// "whisperMode": the opposite of its current value.
void toggleWhisper();
// "cleanupLevel": "medium" when it is "none", "none" at every other level.
void toggleCleanup();
// "showPill": the opposite of Prefs::showPill(); returns the new value.
bool togglePill();
// "vocabulary": the dialog's words on one line, joined by ", " (dictionary_words::lineOfTyped).
void setVocabulary(const QString &text);

} // namespace menu_settings
