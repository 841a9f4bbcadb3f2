#include "checks/screens_meeting.h"

#include "checks/meeting_panel_preview.h"
#include "checks/screen_renderer.h"

#include "meeting/views/meeting_panel_ui.h"

#include <QColor>

#include <optional>

namespace checks {

namespace {

QVariantMap line(double t, const char *who, const char *text)
{
    return {{QStringLiteral("t"), t}, {QStringLiteral("who"), QString::fromUtf8(who)},
        {QStringLiteral("text"), QString::fromUtf8(text)}};
}

struct PanelState {
    bool hover = false;
    bool expanded = false;
    int h = -1;
    int v = -1;
};

struct RecordingScreen {
    const char *name;
    int lines; // how many of the demonstration lines
    const char *issue;
    bool liveOn;
    PanelState panel;
};

// The grey the recording screens put around the panel, 14 points wide.
constexpr double backdropMargin = 14;
const QColor backdrop = QColor::fromRgbF(0.8f, 0.8f, 0.8f);

ViewRecipe panelView(MeetingPanelPreview &controller, MeetingPanelUI &ui)
{
    return {QStringLiteral("Parlio.Meeting"), QStringLiteral("MeetingPanelView"),
        {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(&controller)},
            {QStringLiteral("ui"), QVariant::fromValue<QObject *>(&ui)}}};
}

void setLive(MeetingPanelPreview &controller, QVariantList lines, const QString &issue, bool on)
{
    controller.liveLines = std::move(lines);
    controller.liveIssue = issue;
    controller.liveOn = on;
    Q_EMIT controller.changed();
}

} // namespace

QVariantList demoLiveLines()
{
    return {
        line(102, "Toi", "Salut Camille, on fait le point sur le planning de la semaine ?"),
        line(108, "Participants", "Oui. J'ai ajouté deux rendez-vous clients jeudi matin."),
        line(121, "Toi", "Parfait. Je bloque aussi une heure vendredi pour préparer la présentation."),
        line(135, "Participants", "Très bien. Tu peux m'envoyer le lien de la réunion d'équipe ?"),
        line(146, "Toi", "Je te l'envoie juste après l'appel."),
        line(158, "Participants",
            "Merci ! Invite aussi Julien à la revue de jeudi, c'est lui qui a les chiffres du mois."),
        line(177, "Toi", "C'est noté, je m'en occupe."),
    };
}

void renderMeetingPanelScreens(ScreenRenderer &renderer, MeetingPanelPreview &controller)
{
    {
        controller.phase = QStringLiteral("prompt");
        controller.promptAppName = QStringLiteral("Discord");
        controller.promptAppPath = QStringLiteral("/Applications/Discord.app");
        Q_EMIT controller.changed();
        MeetingPanelUI ui;
        renderer.shootFitting(QStringLiteral("13-alerte-reunion.png"), panelView(controller, ui), 300);
    }

    const RecordingScreen recording[] = {
        {"40-reunion-compact", 0, "", true, {false, false, -1, -1}},
        {"41-reunion-compact-survol", 0, "", true, {true, false, -1, -1}},
        {"42-reunion-deplie", 7, "", true, {false, true, -1, -1}},
        {"43-reunion-deplie-ecoute", 0, "", true, {false, true, -1, -1}},
        {"44-reunion-deplie-haut-droite", 7, "", true, {false, true, 1, 1}},
        {"45-reunion-compact-droite-survol", 0, "", true, {true, false, 1, -1}},
        {"46-reunion-deplie-indisponible", 3, "Texte en direct indisponible", true, {false, true, -1, -1}},
        {"47-reunion-deplie-coupe", 0, "", false, {false, true, -1, -1}},
    };
    const QVariantList lines = demoLiveLines();
    for (const RecordingScreen &screen : recording) {
        controller.phase = QStringLiteral("recording");
        controller.elapsed = 187;
        setLive(controller, lines.mid(0, screen.lines), QString::fromUtf8(screen.issue), screen.liveOn);
        MeetingPanelUI ui;
        ui.setHoverNow(screen.panel.hover);
        ui.setExpanded(screen.panel.expanded);
        ui.setH(screen.panel.h);
        ui.setV(screen.panel.v);
        renderer.shootFramed(QString::fromLatin1(screen.name), panelView(controller, ui), backdropMargin,
            backdrop, ScreenRenderer::defaultSettleMs);
    }

    {
        setLive(controller, {}, QString(), false);
        controller.phase = QStringLiteral("processing");
        controller.processingStep = QStringLiteral("partie 2 sur 4");
        Q_EMIT controller.changed();
        MeetingPanelUI ui;
        renderer.shootFramed(QStringLiteral("48-reunion-resume-en-parties.png"), panelView(controller, ui),
            backdropMargin, backdrop, 300);
    }

    controller.processingStep.clear();
    controller.elapsed = 0;
    controller.phase = QStringLiteral("idle");
    controller.promptAppName.clear();
    controller.promptAppPath.clear();
    Q_EMIT controller.changed();
}

} // namespace checks
