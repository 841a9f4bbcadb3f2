#include "account/confirmation_code.h"

#include <QList>

namespace confirmation_code {

QString digits(const QString &typed)
{
    QString kept;
    for (const char32_t point : typed.toUcs4()) {
        // Decimal digits only (category Nd): superscripts, fractions and Roman numerals are
        // numbers too, but no code is typed with them.
        if (!QChar::isDigit(point))
            continue;
        const int value = QChar::digitValue(point);
        if (value >= 0 && value <= 9)
            kept.append(QChar(u'0' + value));
    }
    return kept;
}

QString fieldText(const QString &typed)
{
    return digits(typed).left(length);
}

} // namespace confirmation_code
