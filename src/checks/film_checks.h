#pragma once

#include "checks/check_table.h"

#include <QString>

#include <functional>

class QQuickItem;

namespace checks {

// `--commandfilm <folder> [--snippets | --dictionnaire] [--jour]`: one of the hub's
// demonstration scenes drawn frame by frame at 15 frames a second into f0000.png,
// f0001.png, … (two pixels per point). Ends with 0.
int runCommandFilm(CheckStart start);

// Which film, from the sub-flags: the snippets win over the dictionary, else the commands.
enum class Film { commands, snippets, dictionary };
Film chosenFilm(const CommandLine &commandLine);

// Told of each frame of a film once it is drawn: the scene and the frame's number.
using FrameWatch = std::function<void(QQuickItem &scene, int frame)>;

// The frames of a film, drawn into `folder` (none written when it is empty); the number of
// frames counted (written or not). `watch`, when given, sees each frame before it is written.
int renderFilm(Film film, const QString &folder, const FrameWatch &watch = {});

// `--mesure <folder>`: times the loading of a copy of the folder's history and statistics
// and the drawing of the hub's first four tabs, seven times each; prints the figures.
int runMeasure(CheckStart start);

// The median of seven times: the fourth smallest.
qint64 medianOfSeven(QList<qint64> times);

} // namespace checks
