#include "store/key_label.h"

namespace {

QString modifierName(QChar symbol)
{
    switch (symbol.unicode()) {
    case 0x2303: // ⌃
        return QStringLiteral("Ctrl");
    case 0x2325: // ⌥
        return QStringLiteral("Alt");
    case 0x21E7: // ⇧
        return QStringLiteral("Maj");
    case 0x2318: // ⌘
        return QStringLiteral("Super");
    default:
        return {};
    }
}

} // namespace

QString shownKeyLabel(const QString &stored)
{
    QString shown;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QString name = modifierName(stored.at(i));
        if (name.isEmpty()) {
            shown += stored.mid(i);
            break;
        }
        shown += name;
        // A symbol held in a combo joins the next key with "+"; "⌥ droite" keeps its space.
        if (i + 1 < stored.size() && !stored.at(i + 1).isSpace())
            shown += u'+';
    }
    return shown;
}
