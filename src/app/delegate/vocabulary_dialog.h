#pragma once

#include <QString>

#include <functional>

class QDialog;
class QObject;

// The "Mots à bien écrire" dialog: the words the transcription should spell right, in one
// text field holding `words`. "Enregistrer" hands the field's text, unchanged, to `save`;
// "Annuler" or closing saves nothing; Return in the field saves too (Shift+Return breaks the
// line). Modal to the whole application, it still opens without blocking the event loop and
// deletes itself when closed; the pointer returned lets the caller bring an open one forward.
QDialog *openVocabularyDialog(const QString &words, std::function<void(const QString &)> save);
void showVocabularyDialog(QObject &dialog);
