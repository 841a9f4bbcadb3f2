#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Asks the user where to save a file. Returns at once; `done` is called later on the main
// thread with the chosen path, or with nothing when the user cancelled, unless `context`
// went first.
class SavePicker {
public:
    virtual ~SavePicker() = default;

    // `name`: the name proposed in the dialog; `filter`: its one file type ("Markdown (*.md)").
    virtual void ask(const QString &name, const QString &filter, QObject *context,
        std::function<void(std::optional<QString>)> done)
        = 0;

    static SavePicker &shared();
    static void install(std::unique_ptr<SavePicker> picker);
};

// Qt's save dialog, which is the desktop's own where the desktop offers one (through its
// platform theme or the portal). Shown window-modal to nothing and non-blocking: the main
// thread keeps running while it is open. Without a QApplication there is no dialog and the
// answer is nothing.
class DesktopSavePicker final : public SavePicker {
public:
    void ask(const QString &name, const QString &filter, QObject *context,
        std::function<void(std::optional<QString>)> done) override;
};
