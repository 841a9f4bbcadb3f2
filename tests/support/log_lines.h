#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

namespace test_support {

// The log lines of one category written while it lives, in order; Qt's message handler
// being one per process, so is a LogLines at a time.
class LogLines {
public:
    explicit LogLines(const char *category)
    {
        state().category = category;
        state().lines.clear();
        previous_
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
                  if (context.category && state().category == context.category)
                      state().lines.append(text);
              });
    }
    ~LogLines() { qInstallMessageHandler(previous_); }
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;

    const QStringList &lines() const { return state().lines; }

private:
    struct State {
        QByteArray category;
        QStringList lines;
    };
    static State &state()
    {
        static State kept;
        return kept;
    }

    QtMessageHandler previous_ = nullptr;
};

} // namespace test_support
