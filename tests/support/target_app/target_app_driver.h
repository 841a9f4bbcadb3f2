#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace test_support {

// Starts and drives the project's test application (`parlio_test_target`).
//
// Command line:
//   parlio_test_target [--terminal] [--class NAME] [--title TITLE] [--label TEXT]...
//                      [--password] [--no-accessibility] [--report FILE]
//   Default: a window "Cible de test" (WM_CLASS "parlio-test-target") with the labels, an
//   editable field "Message", a read-only field "Référence", an optional password field
//   "Mot de passe" and a button "Envoyer"; accessibility is on unless --no-accessibility.
//   --terminal: a window "Terminal de test" (WM_CLASS "xterm") that reports its keys and
//   pastes on Ctrl+Shift+V, as a terminal does.
//
// Lines it writes (standard output, and --report FILE):
//   ready <window id> <pid>          the window is mapped and has the keyboard focus
//   text editable ["<text>"]         the editable field's text, at each change
//   key <chord>                      terminal: a key press ("ctrl+shift+v", "ctrl+c")
//   paste ["<text>"]                 terminal: what Ctrl+Shift+V pasted
//   button                           the button was pressed
//   clipboard <format> <size> <md5>  one per format, for the "clipboard" command
//   clipboard-text ["<text>"]        after those lines
//   clipboard-image <md5>            the PNG that "clipboard-image" put on the clipboard
//   ok <command> / error <command>   after each command
//
// Commands (standard input, one per line):
//   focus <editable|readonly|button|password|terminal>   activate the window, focus a widget
//   set <editable|readonly|password> <text>             replace a field's text
//   select <editable|readonly> <start> <length>         select part of a field
//   text                                                report the editable field's text
//   clipboard-text <text> | clipboard-secret <text>     copy text (secret: marked by a
//                                                       password manager)
//   clipboard-image                                     copy a small PNG image
//   clipboard                                           report the clipboard's formats
//   quit
class TargetApp {
public:
    TargetApp() = default;
    ~TargetApp();
    TargetApp(const TargetApp &) = delete;
    TargetApp &operator=(const TargetApp &) = delete;

    // Starts the application and waits for its "ready" line. Extra environment entries
    // ("NAME=value") are added to this process's own.
    bool start(const QStringList &arguments = {}, const QStringList &environment = {}, int timeoutMs = 10000);
    void stop();

    quint64 windowId() const { return windowId_; }
    qint64 pid() const { return process_.processId(); }

    // Sends a command and waits for its "ok"/"error" line; true on "ok".
    bool command(const QString &line, int timeoutMs = 5000);
    // Waits (running this process's event loop, so that its clipboard keeps answering) for
    // a line that the predicate accepts; returns it.
    std::optional<QString> waitFor(const std::function<bool(const QString &)> &accept, int timeoutMs = 5000);
    std::optional<QString> waitForPrefix(const QString &prefix, int timeoutMs = 5000);
    // Every line read so far.
    const QStringList &lines() const { return lines_; }
    // The latest text of the editable field that the application reported.
    QString editableText() const;

    // The text inside a ["…"] line.
    static QString unquote(const QString &line);

private:
    void readAvailable();

    QProcess process_;
    QByteArray partial_;
    QStringList lines_;
    qsizetype consumed_ = 0;
    quint64 windowId_ = 0;
};

} // namespace test_support
