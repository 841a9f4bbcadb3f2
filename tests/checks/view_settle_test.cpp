// The wait before a capture: it lets a view's pending one-off work run, then ends well before
// its longest length; a view that never stops moving gets the whole wait.
#include "checks/view_settle.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Case {
    const char *what;
    const char *qml;
    bool done; // what the view waited for happened before the capture
    bool whole; // the wait lasted its whole length
};

TEST(SettleView, WaitsForPendingWorkAndNoLonger)
{
    const Case cases[] = {
        {"nothing pending", "Item { property bool done: true }", true, false},
        {"a one-off timer",
            "Item { id: v; property bool done: false\n"
            "Timer { interval: 150; running: true; onTriggered: v.done = true } }",
            true, false},
        {"a zero-delay call",
            "Item { id: v; property bool done: false\n"
            "Component.onCompleted: Qt.callLater(() => v.done = true) }",
            true, false},
        {"a repeating timer",
            "Item { id: v; property bool done: false; property int ticks: 0\n"
            "Timer { interval: 10; repeat: true; running: true; onTriggered: { v.ticks++; v.done = v.ticks > "
            "3 } } }",
            true, true},
    };
    constexpr int longest = 1500;
    for (const Case &c : cases) {
        QQmlEngine engine;
        QQuickWindow window;
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\n") + c.qml, QUrl(QStringLiteral("qrc:/settle.qml")));
        std::unique_ptr<QObject> made(component.create());
        auto *item = qobject_cast<QQuickItem *>(made.get());
        ASSERT_NE(item, nullptr) << c.what << component.errorString().toStdString();
        item->setParentItem(window.contentItem());

        QElapsedTimer clock;
        clock.start();
        checks::settleView(window, longest);
        const qint64 waited = clock.elapsed();
        EXPECT_EQ(item->property("done").toBool(), c.done) << c.what;
        if (c.whole)
            EXPECT_GE(waited, longest) << c.what;
        else
            EXPECT_LT(waited, longest) << c.what;
        item->setParentItem(nullptr);
    }
}

} // namespace
