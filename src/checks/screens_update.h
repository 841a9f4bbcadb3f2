#pragma once

#include <QString>

namespace checks {

class ScreenRenderer;
struct DemoData;

// What the user sees of a new version: the hub's home with the update card of a pending
// version, then the update pop-up over release notes with a list and over a single
// paragraph.
void renderUpdateScreens(ScreenRenderer &renderer, const DemoData &demo);

// The release notes the pop-up screens and the update check read: a style element, a bold
// heading, four list items (the fourth must never show), two entities, bold inside an
// item and a closing paragraph.
QString sampleReleaseNotes();

} // namespace checks
