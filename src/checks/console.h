#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What the console checks share: their printing, their verdict lines and their waits.
namespace checks {

// Prints one line on standard output (UTF-8), at once: a check may end the process right
// after, and a reader follows a long check as it goes.
void printLine(const QString &line);
// Where printLine() sends its lines instead of standard output (tests); null restores
// standard output.
void setLineSink(std::function<void(const QString &)> sink);

// Prints the items joined with one blank.
void say(const QStringList &items);

// "OK     " or "ÉCHEC  " (seven columns each, so the labels line up) and the label; a false
// condition adds one to `failures`.
void check(bool condition, const QString &label, int &failures);

// The last line of a check with verdict lines: "TOUT EST BON" when nothing failed, else the
// count followed by " ÉCHEC(S)"; returns the exit code, 0 or 1.
int verdict(int failures);

// Turns the main event loop for that many seconds, so that timers, device callbacks and
// queued work go on while the check waits.
void spin(double seconds);

// A time position as minutes and seconds with one decimal: 65.3 gives "01:05.3".
QString t(double seconds);

// A stand-in voice at 16 kHz: sin(i × 0.06) × 0.3, far above the quiet threshold.
std::vector<float> tone(double seconds);

// A number in the shortest form that reads back the same, a whole number keeping one
// decimal: 6.25, 8.0.
QString number(double value);
// The same for a single-precision value, in its own shortest form (0.3, not 0.30000001).
QString number(float value);
// "OK" or "ÉCHEC", the first word of a verdict line that a check prints itself.
QString verdictWord(bool ok);
// "true" or "false".
QString truth(bool value);
// ["a", "b"]: each text between double quotes, comma and blank between them.
QString listLiteral(const QStringList &texts);

} // namespace checks
