#pragma once

#include "checks/check_table.h"

#include <QString>

#include <optional>

namespace checks {

class CommandLine;

// `--render-carte <file.png> [<picture>] [--jour] [--ouvert]`: the meeting offer card for
// "Discord", its glass over a zoomed and blurred picture (the bundled backdrop when none is
// given), 1640 × 760 pixels, the card 26 points from the left and bottom edges; the day look
// with `--jour`, the open card with `--ouvert`. Prints "OK : <file>" and ends with 0, or
// "Fond introuvable : <picture>" / "Rendu impossible" and ends with 1.
int runRenderCardCheck(CheckStart start);

enum class CardResult { Written, NoPicture, NoRender };
// The drawing itself, for the console run and the tests (a failed write is not reported).
CardResult renderMeetingCard(const QString &file, const QString &picture, bool day, bool open);
// The picture argument after the flag at `at` and its file: the next argument unless it is
// absent or a flag.
std::optional<QString> cardPicture(const CommandLine &line, qsizetype at);

} // namespace checks
