#pragma once

#include "platform/held_folder.h"

#include <QString>

#include <memory>

// The meetings' folders in the private scratch folder: one per live transcript
// ("parlio-direct-XXXXXX", its slices) and one per end-of-meeting run inside "parlio-trous"
// ("trous-XXXXXX", its gap extracts). Each is held while its owner lives and removed by it;
// what a killed run left is nobody's, and sweepLeftovers() removes it at the next launch.
namespace meeting_scratch {

// A live transcript's folder under `scratch`; null when none can be made.
std::unique_ptr<platform::HeldFolder> liveFolder(const QString &scratch);
// An end-of-meeting run's folder under `scratch`/parlio-trous; null when none can be made.
std::unique_ptr<platform::HeldFolder> gapFolder(const QString &scratch);

// Removes from `scratch` the folders of both kinds that no running program holds; those
// of a running Parlio (or of a check running beside it) stay. Returns how many went.
int sweepLeftovers(const QString &scratch);

} // namespace meeting_scratch
