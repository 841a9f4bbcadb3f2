// The result panel's screens and the translating pill's: four files, the panels at the
// card's own size (the chat excerpt taller than the one-line reply), the pills at their
// own size with the Spanish badge.
#include "checks/screen_renderer.h"
#include "checks/screens_transform.h"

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

TEST(TransformScreens, WritesThePanelsAtTheirOwnSizeAndTheSpanishPills)
{
    static const bool software = (QQuickWindow::setGraphicsApi(QSGRendererInterface::Software), true);
    Q_UNUSED(software);
    QQmlEngine engine;
    look::prepareEngine(engine);
    look::Theme::setFrozen(true);
    look::Theme::setPreviewMode(look::Theme::Mode::Night);
    QTemporaryDir out;
    checks::ScreenRenderer renderer(engine, out.path());
    checks::renderTransformScreens(renderer, engine);
    renderer.finish();

    QStringList written = QDir(out.path()).entryList(QDir::Files);
    written.sort();
    EXPECT_EQ(written,
        QStringList({QStringLiteral("16-transform.png"), QStringLiteral("50-reponse-pl.png"),
            QStringLiteral("51-ecoute-es.png"), QStringLiteral("52-ecrit-es.png")}));

    const auto image
        = [&](const char *name) { return QImage(QDir(out.path()).filePath(QString::fromLatin1(name))); };
    const QImage chat = image("16-transform.png");
    const QImage reply = image("50-reponse-pl.png");
    // Two pixels per point.
    EXPECT_EQ(chat.width(), 1200);
    EXPECT_EQ(reply.width(), 1200);
    // Three turns of conversation against one line: the result decides the height.
    EXPECT_GT(chat.height(), reply.height() + 80);
    // The card is drawn in the dark ink inside its 10-point margin.
    const QColor middle = reply.pixelColor(600, reply.height() - 120);
    EXPECT_LT(middle.lightness(), 80);
    EXPECT_EQ(middle.alpha(), 255);
    // Outside the rounded corners nothing is painted, as on a composited desktop.
    for (const QImage &panel : {chat, reply}) {
        for (const QPoint corner : {QPoint(0, 0), QPoint(panel.width() - 1, 0), QPoint(0, panel.height() - 1),
                 QPoint(panel.width() - 1, panel.height() - 1)})
            EXPECT_EQ(qAlpha(panel.pixel(corner)), 0) << corner.x() << ',' << corner.y();
    }

    for (const char *pill : {"51-ecoute-es.png", "52-ecrit-es.png"}) {
        const QImage picture = image(pill);
        EXPECT_EQ(picture.height(), (28 + 24) * 2) << pill;
        EXPECT_EQ(qAlpha(picture.pixel(2, 2)), 0) << pill;
    }
    // The badge widens the listening pill beyond the writing one.
    EXPECT_GT(image("51-ecoute-es.png").width(), image("52-ecrit-es.png").width());
}

} // namespace
