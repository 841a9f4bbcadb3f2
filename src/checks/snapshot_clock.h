#pragma once

#include <QDateTime>

namespace checks {

// The moment a screen-generator run draws, read once at its start: the wall clock, or the
// ISO 8601 date with offset in PARLIO_SNAPSHOT_NOW (for instance
// "2026-09-27T19:00:00+02:00"), so that two runs can be compared picture for picture.
// A value that does not read as a date counts as absent.
QDateTime snapshotNow();

// While the run lasts, the moving pictures' clock (platform::AnimationClock) tells `now`
// (in seconds since 2001-01-01 UTC), so that nothing drawn depends on the moment the
// picture is taken.
void pinPictureClocks(const QDateTime &now);

} // namespace checks
