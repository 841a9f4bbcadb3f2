/*
 * Holds the process-wide save picker, which is a DesktopSavePicker made on first use unless
 * another was installed before, and implements that desktop picker. Its ask() opens a parentless
 * Qt save dialog without blocking and answers through `done` once the dialog finishes.
 */
#include "pages/save_picker.h"

#include "platform/shared_slot.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>

namespace {

platform::SharedSlot<SavePicker> savePickerSlot;

} // namespace

SavePicker &SavePicker::shared()
{
    return savePickerSlot.get([] { return std::make_unique<DesktopSavePicker>(); });
}

void SavePicker::install(std::unique_ptr<SavePicker> picker)
{
    savePickerSlot.install(std::move(picker));
}

void DesktopSavePicker::ask(const QString &name, const QString &filter, QObject *context,
    std::function<void(std::optional<QString>)> done)
{
    // A process with only a QCoreApplication cannot show widgets, so `done` gets nothing at once,
    // before ask() returns.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        done(std::nullopt);
        return;
    }
    auto *dialog = new QFileDialog(nullptr, QString(), QDir(QDir::homePath()).filePath(name), filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("md"));
    // The dialog has no parent to own it, so WA_DeleteOnClose frees it after it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::finished, dialog,
        [dialog, context = QPointer<QObject>(context), done = std::move(done)](int result) {
            // The caller's context died while the dialog was open, so `done` is dropped without
            // being called.
            if (!context)
                return;
            const QStringList chosen = dialog->selectedFiles();
            if (result == QDialog::Accepted && !chosen.isEmpty())
                done(chosen.first());
            else
                done(std::nullopt);
        });
    dialog->open();
}
