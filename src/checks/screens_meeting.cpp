#include "checks/screens_meeting.h"

#include "checks/demo_apps.h"
#include "checks/demo_data.h"
#include "checks/screen_renderer.h"

#include "audio/relay/relay_failure.h"
#include "meeting/meeting_controller.h"
#include "meeting/views/meeting_panel_ui.h"

#include <QColor>

#include <optional>

namespace checks {

namespace {

MeetingLine line(double t, const char *who, const QString &text)
{
    return {t, QString::fromUtf8(who), text};
}

MeetingLine line(double t, const char *who, const char *text)
{
    return line(t, who, QString::fromUtf8(text));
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

} // namespace

ViewRecipe meetingPanelView(MeetingController &controller, MeetingPanelUI &ui)
{
    return {QStringLiteral("Parlio.Meeting"), QStringLiteral("MeetingPanelView"),
        {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(&controller)},
            {QStringLiteral("ui"), QVariant::fromValue<QObject *>(&ui)}}};
}

QString longestMeetingFailure()
{
    // As the end-of-meeting work words a transcription that this computer's model refused
    // (the causes that say what to mend are the longest), with the remark on the other
    // participants' sound on its own line.
    using Cause = RelayFailure::LocalCause;
    QString longest;
    for (const Cause cause : {Cause::NoModel, Cause::ModelLoading, Cause::ModelUnreadable, Cause::Busy,
             Cause::NoAnswer, Cause::NotRunning}) {
        const QString reason = QStringLiteral("Transcription impossible : ")
            + RelayFailure::local(cause).message() + QStringLiteral(". Relance la rédaction.");
        if (reason.size() > longest.size())
            longest = reason;
    }
    return longest + u'\n' + MeetingController::participantsNote();
}

QList<MeetingLine> demoLiveLines()
{
    return {
        line(102, "Toi",
            QStringLiteral("Salut ") + demo_names::colleague()
                + QStringLiteral(", on fait le point sur le planning de la semaine ?")),
        line(108, "Participants", "Oui. J'ai ajouté deux rendez-vous clients jeudi matin."),
        line(121, "Toi", "Parfait. Je bloque aussi une heure vendredi pour préparer la présentation."),
        line(135, "Participants", "Très bien. Tu peux m'envoyer le lien de la réunion d'équipe ?"),
        line(146, "Toi", "Je te l'envoie juste après l'appel."),
        line(158, "Participants",
            QStringLiteral("Merci ! Invite aussi ") + demo_names::otherColleague()
                + QString::fromUtf8(" à la revue de jeudi, c'est lui qui a les chiffres du mois.")),
        line(177, "Toi", "C'est noté, je m'en occupe."),
    };
}

MeetingPhase demoCallOffer()
{
    // The call list names a running application by its desktop entry, which the offer's icon
    // is looked up by: the demonstration's own Discord entry, whose icon the run draws.
    return MeetingPhase::prompt(
        QString::fromUtf8(demo_apps::discord.name), QString::fromUtf8(demo_apps::discord.entry));
}

void renderMeetingPanelScreens(ScreenRenderer &renderer, MeetingController &controller)
{
    {
        controller.setPhase(demoCallOffer());
        MeetingPanelUI ui;
        // Alone, without a backdrop: transparent around the card, as the panel's window is on a
        // composited desktop, like the other rounded panels' screens.
        renderer.renderPanel(QStringLiteral("13-alerte-reunion.png"), meetingPanelView(controller, ui));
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
    const QList<MeetingLine> lines = demoLiveLines();
    for (const RecordingScreen &screen : recording) {
        controller.setPhase(MeetingPhase::recording());
        controller.previewElapsed(187);
        const QString issue = QString::fromUtf8(screen.issue);
        controller.previewLive(lines.mid(0, screen.lines),
            issue.isEmpty() ? std::nullopt : std::optional<QString>(issue), screen.liveOn);
        MeetingPanelUI ui;
        ui.setHoverNow(screen.panel.hover);
        ui.setExpanded(screen.panel.expanded);
        ui.setH(screen.panel.h);
        ui.setV(screen.panel.v);
        renderer.shootFramed(QString::fromLatin1(screen.name), meetingPanelView(controller, ui),
            backdropMargin, backdrop, ScreenRenderer::defaultSettleMs);
    }

    {
        controller.previewLive({}, std::nullopt, false);
        controller.setPhase(MeetingPhase::processing());
        controller.previewStep(QStringLiteral("partie 2 sur 4"));
        MeetingPanelUI ui;
        renderer.shootFramed(QStringLiteral("48-reunion-resume-en-parties.png"),
            meetingPanelView(controller, ui), backdropMargin, backdrop, 300);
    }

    controller.previewStep(std::nullopt);
    {
        // The end card with the longest reason it can give: every word of it shown, on as
        // many lines as it takes.
        controller.setPhase(MeetingPhase::failed(longestMeetingFailure()));
        MeetingPanelUI ui;
        renderer.shootFramed(QStringLiteral("49-reunion-echec.png"), meetingPanelView(controller, ui),
            backdropMargin, backdrop, 300);
    }

    controller.previewElapsed(0);
    controller.setPhase(MeetingPhase::idle());
}

} // namespace checks
