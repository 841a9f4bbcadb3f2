#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>

class QQmlEngine;
class QJSEngine;

// The drawing rules of the pill, for its views (QML singleton `PillRules`) and its tests.
class PillRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int barCount READ barCount CONSTANT)
    Q_PROPERTY(double pillHeight READ pillHeight CONSTANT)
    Q_PROPERTY(double itemSpacing READ itemSpacing CONSTANT)

public:
    // The level bars, left to right: the middle ones move most.
    static constexpr std::array<double, 9> barWeights = {0.35, 0.6, 0.85, 1.0, 0.8, 1.0, 0.85, 0.6, 0.35};
    static constexpr double height = 28;
    static constexpr double spacing = 8;

    static int barCount() { return int(barWeights.size()); }
    static double pillHeight() { return height; }
    static double itemSpacing() { return spacing; }

    static PillRules *create(QQmlEngine *, QJSEngine *) { return new PillRules; }

    // The mascot's mood for a phase (by name): proud after a notice or a delivered text,
    // worried after a failure, asleep at rest, content otherwise.
    Q_INVOKABLE static QString mood(const QString &phase);
    // The inner margin left and right: wider around the dots.
    Q_INVOKABLE static double horizontal(const QString &phase, bool slow);
    // The height of bar `index` at voice level `level` (0 to 1): 3 points at silence.
    Q_INVOKABLE static double barHeight(double level, int index);
    // The opacity of thinking dot `index` at `seconds` on the moving pictures' clock
    // (`Motion.seconds()`).
    Q_INVOKABLE static double dotOpacity(double seconds, int index);
    // The capsule's fill opacity: lighter at rest.
    Q_INVOKABLE static double fillOpacity(const QString &phase);
};
