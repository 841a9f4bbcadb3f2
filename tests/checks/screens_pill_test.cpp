// The pill's screens of the generator: the fourteen files, each the pill's own size plus a
// 12-point margin at two pixels per point, badges only where the table puts them.
#include "checks/screen_renderer.h"
#include "checks/screens_pill.h"

#include "look/engine_setup.h"
#include "look/theme.h"

#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PillScreens, WritesTheFourteenStatesAtThePillsOwnSize)
{
    static const bool software = (QQuickWindow::setGraphicsApi(QSGRendererInterface::Software), true);
    Q_UNUSED(software);
    QQmlEngine engine;
    look::prepareEngine(engine);
    look::Theme::setFrozen(true);
    look::Theme::setPreviewMode(look::Theme::Mode::Night);
    QTemporaryDir out;
    checks::ScreenRenderer renderer(engine, out.path());
    checks::renderPillScreens(renderer);
    renderer.finish();

    QStringList expected = {QStringLiteral("0-repos.png"), QStringLiteral("1-ecoute.png"),
        QStringLiteral("2-ecrit.png"), QStringLiteral("3-fini.png"), QStringLiteral("4-erreur.png"),
        QStringLiteral("1b-ecoute-consigne.png"), QStringLiteral("1c-ecoute-traduction.png"),
        QStringLiteral("1d-ecoute-chut.png"), QStringLiteral("3b-carnet.png"),
        QStringLiteral("3c-tres-demande.png"), QStringLiteral("3d-tres-demande-traduction.png"),
        QStringLiteral("3e-fenetre-changee.png"), QStringLiteral("3f-traduction-impossible.png"),
        QStringLiteral("4b-erreur-mac.png")};
    QStringList written = QDir(out.path()).entryList(QDir::Files);
    expected.sort();
    written.sort();
    EXPECT_EQ(written, expected);

    const auto image
        = [&](const char *name) { return QImage(QDir(out.path()).filePath(QString::fromLatin1(name))); };
    for (const QString &name : std::as_const(written)) {
        const QImage picture(QDir(out.path()).filePath(name));
        // 28 points of pill and 12 of margin above and below, at two pixels per point.
        EXPECT_EQ(picture.height(), (28 + 24) * 2) << name.toStdString();
        // The margin stays transparent; the capsule's middle is drawn.
        EXPECT_EQ(qAlpha(picture.pixel(2, 2)), 0) << name.toStdString();
        EXPECT_GT(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 200)
            << name.toStdString();
    }
    // The rest and done pills hold only the mascot; listening with a badge is wider than
    // without; a notice is as wide as its text.
    EXPECT_EQ(image("0-repos.png").width(), image("3-fini.png").width());
    EXPECT_GT(image("1b-ecoute-consigne.png").width(), image("1-ecoute.png").width());
    EXPECT_GT(image("1d-ecoute-chut.png").width(), image("1-ecoute.png").width());
    EXPECT_GT(image("3d-tres-demande-traduction.png").width(), image("3-fini.png").width());
}

} // namespace
