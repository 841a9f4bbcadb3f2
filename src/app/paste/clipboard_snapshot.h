#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

class ClipboardWatch;

// Everything the clipboard held at one moment: each format with its bytes, in the order
// the owner offered them. Formats whose data could not be read are left out.
struct ClipboardSnapshot {
    QList<std::pair<QString, QByteArray>> formats;
    bool isEmpty() const { return formats.isEmpty(); }
    friend bool operator==(const ClipboardSnapshot &, const ClipboardSnapshot &) = default;
};

namespace clipboard_snapshot {

// A single format larger than this is not kept: a copied film must not fill the memory.
constexpr qsizetype maxFormatBytes = qsizetype{32} * 1024 * 1024;

// Copies every format of the clipboard, skipping the X selection's own meta-targets.
ClipboardSnapshot take(const ClipboardWatch &watch);
// Writes a snapshot back and tells the watch; when `wasUserCopy`, the restored contents
// still count as the user's own copy (with the time it was first seen). An empty
// snapshot restores nothing.
void restore(ClipboardWatch &watch, const ClipboardSnapshot &snapshot, bool wasUserCopy);

} // namespace clipboard_snapshot
