/*
 * Renders the onboarding scene animations frame by frame, optionally writing each frame as a PNG.
 * chosenFilm picks the film from the flags. reelsOf splits it into reels, each with a QML row
 * type, a frame count and a function giving the row's state at a time. renderFilm builds one scene
 * per reel inside a single frameless window, sets each frame's state, lets the event loop settle,
 * passes the scene to the watch and saves a grab. Frame numbers run on across reels, so the files
 * form one sequence. runCommandFilm sets up offscreen drawing, the application and a frozen theme,
 * in that order, before it renders.
 */
#include "checks/film_checks.h"

#include "checks/png_writer.h"
#include "checks/snapshot_run.h"
#include "checks/window_appearance.h"

#include "look/engine_setup.h"
#include "look/theme.h"
#include "onboarding/command_timeline.h"
#include "onboarding/dictionary_scene_state.h"
#include "onboarding/scene_films.h"
#include "onboarding/snippet_scene_state.h"
#include "store/taught_key.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <functional>
#include <memory>

namespace checks {

namespace {

// Frame i is shown at time i / 15 s, so the 144 frames of a command reel cover 9.6 s.
constexpr int framesPerSecond = 15;
constexpr double width = 1180;
constexpr int commandFrames = 144;

// The row on the window's background, 24 points in from every edge. The key it teaches is
// given once it is made (renderFilm).
QByteArray sceneSource(const char *row)
{
    // The root's aliases expose the row and its frame, so renderFilm can set "frame" on the scene
    // itself and reach the row through the "row" property; with "SnippetSceneRow" the row fills
    // the background less 24 points on each side.
    return QByteArray("import QtQuick\nimport Parlio.Look\nimport Parlio.Onboarding\n"
                      "Rectangle {\n    property alias frame: row.frame\n    property alias row: row\n"
                      "    color: UI.bg\n    ")
        + row + " { id: row; anchors.fill: parent; anchors.margins: 24 }\n}\n";
}

// Runs a nested event loop for 10 ms, so the bindings and drawing triggered by a new frame state
// happen before the scene is watched or grabbed.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
}

// One stretch of a film: its row, its frame count and the state at a time.
struct Reel {
    const char *row;
    int frames;
    std::function<QVariant(double)> at;
    QString example;
};

// Snippets and dictionary are one reel each, with duration × 15 frames truncated to an int; the
// commands film is two reels of 144 frames each (288 in all), and each state function builds its
// own SceneFilms for its captured id.
QList<Reel> reelsOf(Film film)
{
    switch (film) {
    case Film::snippets:
        return {{"SnippetSceneRow", int(SnippetSceneState::duration() * framesPerSecond),
            [](double t) { return QVariant::fromValue(SnippetSceneState::at(t)); }, {}}};
    case Film::dictionary:
        return {{"DictionarySceneRow", int(DictionarySceneState::duration * framesPerSecond),
            [](double t) { return QVariant::fromValue(DictionarySceneState::at(t)); }, {}}};
    case Film::commands:
        break;
    }
    // "Traduire", then "Résumer".
    QList<Reel> reels;
    for (const QString &id : {QStringLiteral("translate"), QStringLiteral("summary")}) {
        reels.append({"CommandStageRow", commandFrames,
            [id](double t) { return QVariant::fromValue(SceneFilms().commandAt(t, id)); }, id});
    }
    return reels;
}

} // namespace

// When both flags are given, --snippets wins; with neither, the commands film is chosen.
Film chosenFilm(const CommandLine &commandLine)
{
    if (commandLine.has(QStringLiteral("--snippets")))
        return Film::snippets;
    if (commandLine.has(QStringLiteral("--dictionnaire")))
        return Film::dictionary;
    return Film::commands;
}

// An empty folder writes nothing and only feeds the watch. The count returned also includes the
// frames of a reel whose scene failed to create, because the loop header still advances the
// counter on continue; the file numbering then has a gap.
int renderFilm(Film film, const QString &folder, const FrameWatch &watch)
{
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    // The window is 1180 × 400 for the commands film and 1180 × 300 for the others.
    const double height = film == Film::commands ? 400 : 300;
    QQmlEngine engine;
    look::prepareEngine(engine);
    // The look module registers the window's appearance when it is first imported.
    QQmlComponent warmUp(&engine);
    warmUp.setData("import Parlio.Look\nimport QtQml\nQtObject {}\n", QUrl());
    // The object is created and deleted at once; only the import's side effect is kept.
    delete warmUp.create();
    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    window.resize(QSize(int(width), int(height)));
    applyRunAppearance(window);
    PngWriter writer;
    int counter = 0;
    for (const Reel &reel : reelsOf(film)) {
        QQmlComponent component(&engine);
        component.setData(sceneSource(reel.row), QUrl(QStringLiteral("qrc:/parlio-film/Scene.qml")));
        // The scene is owned here and destroyed at the end of its reel, before the next reel's
        // scene is parented to the same content item; it is declared after the window, so it also
        // goes before the window.
        std::unique_ptr<QQuickItem> scene(qobject_cast<QQuickItem *>(component.create()));
        if (scene) {
            scene->setParentItem(window.contentItem());
            scene->setSize({width, height});
            if (auto *row = scene->property("row").value<QQuickItem *>()) {
                // The first dictation key that fires here, as the hub's page teaches it.
                row->setProperty("key", taught_key::label());
                // Only command reels carry an example id.
                if (!reel.example.isEmpty())
                    row->setProperty("example", SceneFilms().commandExample(reel.example));
            }
        }
        for (int i = 0; i < reel.frames; ++i, ++counter) {
            if (!scene)
                continue;
            // Frame 30 of a reel gets the state at 30 / 15 = 2.0 s.
            scene->setProperty("frame", reel.at(double(i) / framesPerSecond));
            settle();
            if (watch)
                watch(*scene, counter);
            // The counter is zero-padded to four digits, so frame 150 of the whole film is written
            // as f0150.png.
            if (!folder.isEmpty())
                writer.write(
                    window.grabWindow(), QDir(folder).filePath(QString::asprintf("f%04d.png", counter)));
        }
    }
    // Called once, after the last frame of the last reel.
    writer.finish();
    return counter;
}

// The folder is the argument right after the flag and is made absolute against the current
// directory. --jour selects day mode, otherwise night. The exit code is 0 whatever the number of
// frames rendered.
int runCommandFilm(CheckStart start)
{
    const QString folder = args().arguments().at(start.at + 1);
    prepareOffscreenDrawing();
    QApplication app(start.argc, start.argv);
    QApplication::setApplicationName(QStringLiteral("Parlio"));
    QApplication::setOrganizationDomain(QStringLiteral("fr.lunafab.parlio"));
    look::Theme::setPreviewMode(
        args().has(QStringLiteral("--jour")) ? look::Theme::Mode::Day : look::Theme::Mode::Night);
    look::Theme::setFrozen(true);
    look::Theme::applyAppearance();
    renderFilm(chosenFilm(args()), QDir::current().absoluteFilePath(folder));
    return 0;
}

} // namespace checks
