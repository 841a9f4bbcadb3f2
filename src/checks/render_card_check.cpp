#include "checks/card_checks.h"

#include "checks/card_backdrop.h"
#include "checks/command_line.h"
#include "checks/console.h"
#include "checks/screen_renderer.h"
#include "checks/snapshot_run.h"

#include "look/engine_setup.h"
#include "look/theme.h"
#include "meeting/call_apps.h"
#include "meeting/meeting_controller.h"
#include "meeting/views/meeting_panel_text.h"
#include "platform/clock.h"
#include "store/prefs.h"

#include <QApplication>
#include <QPainter>
#include <QQmlEngine>

#include <memory>

namespace checks {

namespace {

// The card's canvas in points; the picture has two pixels a point.
constexpr QSizeF canvas(820, 380);
constexpr QSize canvasPixels(1640, 760);
// The card's bar from the canvas's left and bottom edges; the view has a transparent margin
// of 10 points around its bar.
constexpr double cardInset = 26;
constexpr double cardMargin = 10;
constexpr QSizeF cardView(380, 56);

QImage drawCard(ScreenRenderer &renderer, MeetingController &controller, const QString &mode)
{
    const ViewRecipe view{QStringLiteral("Parlio.Meeting"), QStringLiteral("MeetingPromptCard"),
        {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(&controller)},
            {QStringLiteral("appName"), QStringLiteral("Discord")},
            {QStringLiteral("appPath"), CallApps::iconPath(QStringLiteral("Discord"), QString())},
            {QStringLiteral("glassRender"), mode}}};
    const QPointF at(cardInset - cardMargin, canvas.height() - cardInset - cardView.height() + cardMargin);
    return renderer.drawTransparent(view, canvas, at);
}

} // namespace

std::optional<QString> cardPicture(const CommandLine &line, qsizetype at)
{
    const QString next = line.arguments().value(at + 2);
    if (next.isEmpty() || next.startsWith(QStringLiteral("--")))
        return std::nullopt;
    return next;
}

CardResult renderMeetingCard(const QString &file, const QString &picture, bool day, bool open)
{
    look::Theme::setPreviewMode(day ? look::Theme::Mode::Day : look::Theme::Mode::Night);
    MeetingPanelText::setPreviewHover(open);
    const CardBackdrop backdrop = cardBackdrop(picture, canvasPixels);
    if (backdrop.sharp.isNull())
        return CardResult::NoPicture;

    QQmlEngine engine;
    look::prepareEngine(engine);
    ScreenRenderer renderer(engine, QString());
    const auto controller
        = std::make_unique<MeetingController>(MeetingParts::still(platform::Clock::system()));
    controller->setPhase(MeetingPhase::prompt(QStringLiteral("Discord"), QString()));
    const QImage shape = drawCard(renderer, *controller, QStringLiteral("shape"));
    const QImage clear = drawCard(renderer, *controller, QStringLiteral("clear"));
    if (shape.size() != canvasPixels || clear.size() != canvasPixels)
        return CardResult::NoRender;

    // The blurred picture only where the card is: the card's silhouette as its mask.
    QImage glass = backdrop.blurred.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter mask(&glass);
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        mask.drawImage(0, 0, shape);
    }
    QImage card(canvasPixels, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&card);
        painter.drawImage(0, 0, backdrop.sharp);
        painter.drawImage(0, 0, glass);
        painter.drawImage(0, 0, clear);
    }
    card.save(file, "PNG");
    return CardResult::Written;
}

int runRenderCardCheck(CheckStart start)
{
    const CommandLine &line = args();
    const QString file = line.arguments().at(start.at + 1);
    const QString picture = cardPicture(line, start.at).value_or(QStringLiteral(":/checks/fond-carte.png"));
    prepareOffscreenDrawing();
    QApplication app(start.argc, start.argv);
    QApplication::setApplicationName(QStringLiteral("Parlio"));
    QApplication::setOrganizationDomain(QStringLiteral("fr.lunafab.parlio"));
    Prefs::useDemoDefaults();
    switch (renderMeetingCard(
        file, picture, line.has(QStringLiteral("--jour")), line.has(QStringLiteral("--ouvert")))) {
    case CardResult::NoPicture:
        printLine(QStringLiteral("Fond introuvable : ") + picture);
        return 1;
    case CardResult::NoRender:
        printLine(QStringLiteral("Rendu impossible"));
        return 1;
    case CardResult::Written:
        break;
    }
    printLine(QStringLiteral("OK : ") + file);
    return 0;
}

} // namespace checks
