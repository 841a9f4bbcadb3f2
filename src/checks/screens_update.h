#pragma once

#include <QString>

namespace checks {

class ScreenRenderer;
struct DemoData;

// What the user sees of a new version: the hub's home with the update card of a pending
// version, then the mandatory update pop-up, which lists key points, over release notes
// with a list and over a single paragraph.
void renderUpdateScreens(ScreenRenderer &renderer, const DemoData &demo);

// The version the screens offer as new: the next minor version after `installed` (1.0.0
// gives 1.1.0), a major update by the pop-up's rule.
QString offeredVersion(const QString &installed);

// The release notes the pop-up screens and the update check read: a style element, a bold
// heading, four list items (the fourth must never show), two entities, bold inside an
// item and a closing paragraph.
QString sampleReleaseNotes();

} // namespace checks
