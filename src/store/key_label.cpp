#include "store/key_label.h"

#include <QStringList>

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
    // A combo is stored as "fn " (when held), the modifier symbols, a blank and the key's name
    // ("⌃⌥ K"); older labels have no blank ("⌃⌥K"). A modifier key alone keeps its side
    // ("⌥ droite").
    QStringList names;
    QString rest = stored;
    if (rest.startsWith(QStringLiteral("fn ")) && rest.size() > 3) {
        names.append(QStringLiteral("fn"));
        rest = rest.mid(3);
    }
    qsizetype i = 0;
    for (; i < rest.size(); ++i) {
        const QString name = modifierName(rest.at(i));
        if (name.isEmpty())
            break;
        names.append(name);
    }
    const QString key = rest.mid(i);
    const QString side = key.trimmed();
    if (names.size() == 1 && (side == QStringLiteral("droite") || side == QStringLiteral("gauche")))
        return names.first() + u' ' + side;
    if (names.isEmpty())
        return stored.trimmed();
    if (!side.isEmpty())
        names.append(side);
    return names.join(u'+');
}
