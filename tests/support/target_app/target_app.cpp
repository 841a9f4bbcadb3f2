// A small application for end-to-end tests: Parlio pastes into it, reads its selection and
// its labels through the accessibility bus, and learns from what is typed in it. It reports
// what it receives on standard output, one line per event, and takes commands on standard
// input, one per line. See target_app_driver.h for the command-line and line formats.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QFile *reportFile = nullptr;

QString quoted(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
}

void report(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    if (reportFile) {
        reportFile->write(bytes);
        reportFile->flush();
    }
}

// The key as a terminal user would name it: "ctrl+shift+v", "ctrl+c", "return".
QString chordOf(const QKeyEvent *event)
{
    QStringList parts;
    if (event->modifiers() & Qt::ControlModifier)
        parts << QStringLiteral("ctrl");
    if (event->modifiers() & Qt::ShiftModifier)
        parts << QStringLiteral("shift");
    if (event->modifiers() & Qt::AltModifier)
        parts << QStringLiteral("alt");
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        parts << QStringLiteral("return");
    else if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        parts << QString(QChar(u'a' + (event->key() - Qt::Key_A)));
    else
        parts << QStringLiteral("key%1").arg(event->key());
    return parts.join(u'+');
}

// A window that behaves like a terminal for the keys: it pastes on Ctrl+Shift+V, and
// Ctrl+C / Ctrl+V are keys for the program inside, reported as such.
class TerminalView final : public QWidget {
public:
    TerminalView()
    {
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("Terminal"));
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Control || event->key() == Qt::Key_Shift || event->key() == Qt::Key_Alt)
            return;
        report(QStringLiteral("key ") + chordOf(event));
        if (event->key() == Qt::Key_V && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))
            report(QStringLiteral("paste ") + quoted(QGuiApplication::clipboard()->text()));
    }
};

class TargetWindow final : public QWidget {
public:
    explicit TargetWindow(const QStringList &labels, bool terminal, bool password)
    {
        auto *layout = new QVBoxLayout(this);
        if (terminal) {
            view = new TerminalView;
            layout->addWidget(view);
            return;
        }
        for (const QString &text : labels) {
            auto *label = new QLabel(text);
            label->setObjectName(QStringLiteral("label"));
            layout->addWidget(label);
        }
        auto *form = new QFormLayout;
        editable = new QLineEdit;
        readOnly = new QLineEdit;
        readOnly->setReadOnly(true);
        form->addRow(QStringLiteral("Message"), editable);
        form->addRow(QStringLiteral("Référence"), readOnly);
        if (password) {
            secret = new QLineEdit;
            secret->setEchoMode(QLineEdit::Password);
            form->addRow(QStringLiteral("Mot de passe"), secret);
        }
        layout->addLayout(form);
        button = new QPushButton(QStringLiteral("Envoyer"));
        layout->addWidget(button);
        QObject::connect(editable, &QLineEdit::textChanged, editable,
            [](const QString &text) { report(QStringLiteral("text editable ") + quoted(text)); });
        QObject::connect(button, &QPushButton::clicked, button, [] { report(QStringLiteral("button")); });
    }

    QWidget *named(const QString &name) const
    {
        if (name == u"editable")
            return editable;
        if (name == u"readonly")
            return readOnly;
        if (name == u"button")
            return button;
        if (name == u"password")
            return secret;
        if (name == u"terminal")
            return view;
        return nullptr;
    }

    QLineEdit *editable = nullptr;
    QLineEdit *readOnly = nullptr;
    QLineEdit *secret = nullptr;
    QPushButton *button = nullptr;
    TerminalView *view = nullptr;
};

// X grants the clipboard only to a request at least as recent as the last change of owner,
// and an owner refuses to hand out its contents to a request older than its ownership; Qt
// stamps both with the time of the last event it saw. A command read from standard input
// comes with no event, so first get one: a property change on our own window brings a
// PropertyNotify with the server's present time.
void freshenServerTime(QWidget &window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t *c = x11->connection();
    static const xcb_atom_t atom = [c] {
        const char name[] = "_PARLIO_TEST_TIME";
        xcb_intern_atom_reply_t *reply
            = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }();
    xcb_change_property(
        c, XCB_PROP_MODE_APPEND, xcb_window_t(window.winId()), atom, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QByteArray md5(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

// Commands from standard input; each answers "ok <command>" or "error <command>".
void run(TargetWindow &window, const QString &line)
{
    const QString command = line.section(u' ', 0, 0);
    const QString rest = line.section(u' ', 1);
    bool ok = true;
    if (command.startsWith(u"clipboard"))
        freshenServerTime(window);
    if (command == u"focus") {
        window.activateWindow();
        window.raise();
        QWidget *widget = window.named(rest);
        ok = widget != nullptr;
        if (widget)
            widget->setFocus(Qt::OtherFocusReason);
    } else if (command == u"set") {
        const QString name = rest.section(u' ', 0, 0);
        auto *field = qobject_cast<QLineEdit *>(window.named(name));
        ok = field != nullptr;
        if (field)
            field->setText(rest.section(u' ', 1));
    } else if (command == u"select") {
        const QStringList words = rest.split(u' ');
        auto *field = qobject_cast<QLineEdit *>(window.named(words.value(0)));
        ok = field && words.size() == 3;
        if (ok)
            field->setSelection(words.at(1).toInt(), words.at(2).toInt());
    } else if (command == u"text") {
        ok = window.editable != nullptr;
        if (ok)
            report(QStringLiteral("text editable ") + quoted(window.editable->text()));
    } else if (command == u"clipboard-text") {
        QGuiApplication::clipboard()->setText(rest);
    } else if (command == u"clipboard-secret") {
        auto *data = new QMimeData;
        data->setText(rest);
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
        QGuiApplication::clipboard()->setMimeData(data);
    } else if (command == u"clipboard-image") {
        QImage image(24, 16, QImage::Format_ARGB32);
        image.fill(QColor(200, 40, 90));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        auto *data = new QMimeData;
        data->setData(QStringLiteral("image/png"), png);
        QGuiApplication::clipboard()->setMimeData(data);
        report(QStringLiteral("clipboard-image ") + QString::fromLatin1(md5(png)));
    } else if (command == u"clipboard") {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        const QStringList formats = data ? data->formats() : QStringList();
        for (const QString &format : formats) {
            const QByteArray bytes = data->data(format);
            report(QStringLiteral("clipboard %1 %2 %3")
                       .arg(format)
                       .arg(bytes.size())
                       .arg(QString::fromLatin1(md5(bytes))));
        }
        report(QStringLiteral("clipboard-text ") + quoted(QGuiApplication::clipboard()->text()));
    } else if (command == u"quit") {
        report(QStringLiteral("ok quit"));
        QCoreApplication::quit();
        return;
    } else {
        ok = false;
    }
    report((ok ? QStringLiteral("ok ") : QStringLiteral("error ")) + command);
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool terminal = args.contains(QStringLiteral("--terminal"));
    if (!args.contains(QStringLiteral("--no-accessibility")))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    // WM_CLASS: the instance comes from RESOURCE_NAME, the class from the application name.
    const QString wmClass = args.contains(QStringLiteral("--class"))
        ? args.value(args.indexOf(QStringLiteral("--class")) + 1)
        : terminal ? QStringLiteral("xterm")
                   : QStringLiteral("parlio-test-target");
    qputenv("RESOURCE_NAME", wmClass.toLocal8Bit());
    QApplication::setApplicationName(wmClass);
    QApplication app(argc, argv);

    QFile file;
    QStringList labels;
    QString title = terminal ? QStringLiteral("Terminal de test") : QStringLiteral("Cible de test");
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--label" && i + 1 < args.size())
            labels << args.at(++i);
        else if (args.at(i) == u"--title" && i + 1 < args.size())
            title = args.at(++i);
        else if (args.at(i) == u"--report" && i + 1 < args.size()) {
            file.setFileName(args.at(++i));
            if (file.open(QIODevice::WriteOnly | QIODevice::Append))
                reportFile = &file;
        }
    }

    TargetWindow window(labels, terminal, args.contains(QStringLiteral("--password")));
    window.setWindowTitle(title);
    window.resize(480, 320);
    window.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, got);
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            run(window, line);
        }
    });

    // Ready once the window is mapped and has taken the keyboard focus (a bare X server
    // has no window manager to give it).
    QTimer focusWait;
    focusWait.setInterval(20);
    QObject::connect(&focusWait, &QTimer::timeout, &window, [&] {
        if (!window.isActiveWindow()) {
            window.activateWindow();
            return;
        }
        focusWait.stop();
        const QString first = terminal ? QStringLiteral("terminal") : QStringLiteral("editable");
        window.named(first)->setFocus();
        report(QStringLiteral("ready %1 %2").arg(window.winId()).arg(QCoreApplication::applicationPid()));
    });
    focusWait.start();
    return app.exec();
}
