#pragma once

// What a launch puts right in Parlio's files, once, before the run uses them: the meetings'
// scratch folders that killed runs left (a live transcript's slices, an end-of-meeting run's
// gap extracts), the temporaries of writes a kill interrupted beside the files written
// whole ("meetings.json.XXXXXX"…), and the files and folders that older versions left with
// wider modes (recordings, meetings, statistics, settings: 0600 files, 0700 folders, on the
// store's writer thread). In the data, settings and state folders, which may be the user's
// own links to a folder holding other files of the user's, only the folder itself and the
// entries Parlio writes there are narrowed; everything else keeps its mode. Folders that are
// refused (a link, another user's) are not looked into; a folder of a running program (a
// check beside the application) is left.
namespace launch_tidy {

// Main thread, at launch.
void run();

} // namespace launch_tidy
