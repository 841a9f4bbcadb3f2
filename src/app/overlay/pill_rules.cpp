#include "app/overlay/pill_rules.h"

#include <cmath>

QString PillRules::mood(const QString &phase)
{
    if (phase == u"info" || phase == u"done")
        return QStringLiteral("fier");
    if (phase == u"error")
        return QStringLiteral("inquiet");
    if (phase == u"idle")
        return QStringLiteral("endormi");
    return QStringLiteral("content");
}

double PillRules::horizontal(const QString &phase, bool slow)
{
    return phase == u"thinking" && !slow ? 14 : 12;
}

double PillRules::barHeight(double level, int index)
{
    if (index < 0 || index >= int(barWeights.size()))
        return 3;
    return level * 15 * barWeights.at(size_t(index)) + 3;
}

double PillRules::dotOpacity(double seconds, int index)
{
    return 0.3 + 0.6 * (0.5 + 0.5 * std::sin(5 * seconds - 0.9 * index));
}

double PillRules::fillOpacity(const QString &phase)
{
    return phase == u"idle" ? 0.78 : 0.94;
}
