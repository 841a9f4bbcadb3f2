#pragma once

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Has the screen reader say a sentence at once, whatever has the focus: an invisible alert
// whose text changes and which reports itself shown, the form screen readers on this
// desktop speak at once (Qt 6.4 has no announcement request of its own).
//
//     ScreenReaderNotice { id: notice }
//     ...
//     notice.say(page.announcement)
class ScreenReaderNotice : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
public:
    explicit ScreenReaderNotice(QQuickItem *parent = nullptr);

    QString text() const { return text_; }
    Q_INVOKABLE void say(const QString &text);

Q_SIGNALS:
    void textChanged();

private:
    QString text_;
};
