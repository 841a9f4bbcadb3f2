#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the meeting panel's views compute rather than draw: the recording clock, the live
// lines' times, the finished meeting's title, the offer's icon and the live text's overflow.
class MeetingPanelText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The offer card's hover state when it appears: the card renderer's "--ouvert" draws the
    // open card without a pointer.
    Q_PROPERTY(bool previewHover READ previewHover CONSTANT)

public:
    static bool previewHover();
    static void setPreviewHover(bool hover);

    // The recording clock: "07:05" under an hour, "1:02:03" from an hour on (seconds
    // truncated).
    Q_INVOKABLE static QString clock(double seconds);
    // A live line's time from the meeting's start: minutes keep counting past 59 ("75:03").
    Q_INVOKABLE static QString lineTime(double seconds);
    // The title the store gives the meeting `meetingId`; empty when the store does not hold it.
    Q_INVOKABLE static QString meetingTitle(const QString &meetingId);
    // The icon of the call application on the offer: the running one's, else the installed
    // entry of that name; empty when none (the card then shows its placeholder).
    Q_INVOKABLE static QString iconPath(const QString &appName, const QString &appPath);
    // The offer draws the chat service's own mark for exactly this name.
    Q_INVOKABLE static bool drawsDiscordMark(const QString &appName);
    // Whether the live lines (`contentHeight` tall) outgrow the area that shows them; a
    // negative height counts as not reported.
    Q_INVOKABLE static bool overflowing(double contentHeight, double visibleHeight);
};
