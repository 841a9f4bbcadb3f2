#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Everything the status menu shows, read whenever it may have changed: the account, a pending
// update, the key hints, the words dictated, the meeting notes, the accessibility access and
// the dictation settings. The menu is built from this value alone, so a test can give it any
// combination without touching the services behind it.
struct StatusMenuState {
    bool signedIn = false;
    std::optional<QString> pendingVersion;
    QString hotkeyHint;
    // The translate key's label and its target language's name; none without that key.
    std::optional<QString> translateHotkeyLabel;
    QString translateTargetName;
    qint64 wordsDictated = 0;
    qint64 minutesSaved = 0;
    bool meetingRecording = false;
    bool trusted = false;
    QString language;
    QString translateTo;
    QList<std::pair<QString, QString>> translateOptions; // code, title
    bool whisperMode = false;
    QString cleanupLevel;
    bool showPill = true;

    friend bool operator==(const StatusMenuState &, const StatusMenuState &) = default;

    // The settings as stored now, with the account, update manager, store and accessibility
    // bus and meeting notes of this run.
    static StatusMenuState current();
};
