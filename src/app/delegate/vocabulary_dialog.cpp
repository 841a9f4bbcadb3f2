/*
 * Builds the vocabulary dialog on the heap: a bold title, a hint, a fixed-size text field and two
 * buttons. It shows the dialog without blocking, and the dialog deletes itself when closed. Saving
 * always goes through QDialog::accept, reached from "Enregistrer" or from Return in the field
 * through an event filter. The dialog's accepted signal then hands the field's text to the
 * caller's callback.
 */
#include "app/delegate/vocabulary_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Return in the field presses "Enregistrer", as in a one-line field; Shift+Return still
// breaks the line, which the saved setting joins back with commas.
class ReturnSaves final : public QObject {
public:
    ReturnSaves(QDialog &dialog, QObject *parent)
        : QObject(parent)
        , dialog_(dialog)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key presses are looked at; every other event goes on to the field unchanged.
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<const QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad flag is masked out so the keypad's Enter acts as Return; Shift, Ctrl or any
        // other modifier leaves the key to the field.
        const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::KeypadModifier;
        if (!enter || others != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        dialog_.accept();
        // Returning true keeps the key from the field, so no line break is added to the text being
        // saved.
        return true;
    }

private:
    QDialog &dialog_;
};

} // namespace

QDialog *openVocabularyDialog(const QString &words, std::function<void(const QString &)> save)
{
    // The dialog has no parent. It lives on its own until closed, and then WA_DeleteOnClose frees
    // it.
    auto *dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Nothing else of Parlio answers while the words are being edited.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setWindowTitle(QStringLiteral("Mots à bien écrire"));
    dialog->setObjectName(QStringLiteral("vocabularyDialog"));

    auto *layout = new QVBoxLayout(dialog);
    auto *message = new QLabel(QStringLiteral("Mots à bien écrire"), dialog);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    layout->addWidget(message);
    layout->addWidget(
        new QLabel(QStringLiteral("Noms de marques, prénoms, jargon. Sépare-les par des virgules."), dialog));

    auto *field = new QPlainTextEdit(words, dialog);
    field->setObjectName(QStringLiteral("vocabularyField"));
    field->setFixedSize(360, 60);
    // The filter is a child of the field, so it goes with it.
    field->installEventFilter(new ReturnSaves(*dialog, field));
    // A word list has no use for tab characters: Tab goes on to the buttons.
    field->setTabChangesFocus(true);
    layout->addWidget(field);

    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *saveButton = buttons->addButton(QStringLiteral("Enregistrer"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    saveButton->setDefault(true);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The callback reads the field only when the dialog is accepted. Rejecting or closing never
    // calls it.
    QObject::connect(
        dialog, &QDialog::accepted, dialog, [field, save = std::move(save)] { save(field->toPlainText()); });

    showVocabularyDialog(*dialog);
    return dialog;
}

void showVocabularyDialog(QObject &dialog)
{
    // Anything that is not a QDialog is ignored.
    auto *window = qobject_cast<QDialog *>(&dialog);
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}
