#pragma once

#include "checks/check_table.h"

#include <QString>

namespace checks {

// `--commandfilm <folder> [--snippets | --dictionnaire] [--jour]`: one of the hub's
// demonstration scenes drawn frame by frame at 15 frames a second into f0000.png,
// f0001.png, … (two pixels per point). Ends with 0.
int runCommandFilm(CheckStart start);

// Which film, from the sub-flags: the snippets win over the dictionary, else the commands.
enum class Film { commands, snippets, dictionary };
Film chosenFilm(const CommandLine &commandLine);

// The frames of a film, drawn into `folder`; the number of frames counted (written or not).
int renderFilm(Film film, const QString &folder);

// `--mesure <folder>`: times the loading of a copy of the folder's history and statistics
// and the drawing of the hub's first four tabs, seven times each; prints the figures.
int runMeasure(CheckStart start);

// The median of seven times: the fourth smallest.
qint64 medianOfSeven(QList<qint64> times);

} // namespace checks
