/*
 * Makes the private, held scratch folders for live transcripts and for end-of-meeting gap
 * extracts, and removes abandoned ones at launch. Both makers check the scratch folder first; gap
 * folders sit one level deeper, under their own parent.
 */
#include "meeting/meeting_scratch.h"

#include "platform/folders.h"

namespace meeting_scratch {

namespace {

// These prefixes are shared by the makers and the sweep, so the sweep finds the folders the makers
// name.
const QString livePrefix = QStringLiteral("parlio-direct-");
const QString gapParent = QStringLiteral("parlio-trous");
const QString gapPrefix = QStringLiteral("trous-");

} // namespace

std::unique_ptr<platform::HeldFolder> liveFolder(const QString &scratch)
{
    if (scratch.isEmpty() || !platform::folders::ensurePrivateDir(scratch))
        return nullptr;
    return platform::HeldFolder::make(scratch, livePrefix);
}

std::unique_ptr<platform::HeldFolder> gapFolder(const QString &scratch)
{
    if (scratch.isEmpty() || !platform::folders::ensurePrivateDir(scratch))
        return nullptr;
    const QString parent = scratch + u'/' + gapParent;
    // The parent must be private too; otherwise no run folder is made and the caller gets null.
    if (!platform::folders::ensurePrivateDir(parent))
        return nullptr;
    return platform::HeldFolder::make(parent, gapPrefix);
}

int sweepLeftovers(const QString &scratch)
{
    if (scratch.isEmpty())
        return 0;
    // The sum counts both kinds of removed folders.
    return platform::sweepAbandonedFolders(scratch, livePrefix)
        + platform::sweepAbandonedFolders(scratch + u'/' + gapParent, gapPrefix);
}

} // namespace meeting_scratch
