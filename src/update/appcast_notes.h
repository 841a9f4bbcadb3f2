#pragma once

#include <QString>
#include <QXmlStreamReader>

namespace appcast {

// The contents of the element the reader stands on (an item's `description`), read to its
// end, as the release notes' HTML fragment. Feeds write the notes as text (HTML escaped, or in
// CDATA), which is the fragment itself, or as elements (XHTML), which are written back as
// markup: tags without namespace prefixes or declarations, text and attribute values
// escaped, comments and processing instructions left out. After a fault the reader is left
// in error and the result means nothing.
QString readNotes(QXmlStreamReader &xml);

} // namespace appcast
