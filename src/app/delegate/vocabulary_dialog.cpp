#include "app/delegate/vocabulary_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QDialog *openVocabularyDialog(const QString &words, std::function<void(const QString &)> save)
{
    auto *dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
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
    layout->addWidget(field);

    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *saveButton = buttons->addButton(QStringLiteral("Enregistrer"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    saveButton->setDefault(true);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(
        dialog, &QDialog::accepted, dialog, [field, save = std::move(save)] { save(field->toPlainText()); });

    showVocabularyDialog(*dialog);
    return dialog;
}

void showVocabularyDialog(QObject &dialog)
{
    auto *window = qobject_cast<QDialog *>(&dialog);
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}
