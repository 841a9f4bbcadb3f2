// The save dialog the meeting export opens is Qt's own where the desktop offers none: with
// Qt's French catalogues loaded as the application loads them (for French whatever LANG
// says), its title, buttons and labels are French.
#include "pages/save_picker.h"
#include "platform/french_interface.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Searches the top-level widgets for a visible QFileDialog and returns nullptr if there is none;
// the test calls it right after ask(), so the dialog must already be showing by then.
QFileDialog *openSaveDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Removes every '&' so that an accelerator-marked "&Enregistrer" compares equal to "Enregistrer".
QString withoutAccelerator(QString text)
{
    return text.remove(u'&');
}

TEST(SaveDialogFrench, TheExportsSaveDialogSpeaksFrench)
{
    ASSERT_TRUE(platform::loadQtFrenchTexts()) << "Debian's qt6-translations-l10n is missing";

    DesktopSavePicker picker;
    QObject context;
    // The outer optional records whether the callback has run; the inner one holds the chosen path
    // and is empty on cancel.
    std::optional<std::optional<QString>> answer;
    picker.ask(QStringLiteral("Point hebdo.md"), QStringLiteral("Markdown (*.md)"), &context,
        [&](std::optional<QString> chosen) { answer = chosen; });
    QFileDialog *dialog = openSaveDialog();
    ASSERT_NE(dialog, nullptr);
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Save), nullptr);
    EXPECT_EQ(
        withoutAccelerator(buttons->button(QDialogButtonBox::Save)->text()), QStringLiteral("Enregistrer"));
    EXPECT_EQ(
        withoutAccelerator(buttons->button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Annuler"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Enregistrer sous"));
    QStringList labels;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        labels << withoutAccelerator(label->text());
    // If a label is missing, the message lists every label text found, joined by '|'.
    for (const char *label : {"Voir dans :", "Nom de fichier :", "Fichiers de type :"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(label))) << labels.join(u'|').toStdString();

    // qWaitFor spins the event loop until the callback has run; a cancel must deliver an empty
    // inner optional.
    buttons->button(QDialogButtonBox::Cancel)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->has_value());
}

} // namespace
