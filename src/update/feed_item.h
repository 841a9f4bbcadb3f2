#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// One release of the update feed, as the update manager reads it.
struct FeedItem {
    QString displayVersion;
    // The release notes, an HTML fragment; absent when the feed gives none.
    std::optional<QString> notes;
    // The feed marks the release as needed to keep dictating.
    bool critical = false;
    // Where the release is downloaded from: installing opens this page.
    QUrl page;
};
