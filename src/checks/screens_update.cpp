/*
 * Draws the update screens. First it gives the shared Updater a pending version for preview,
 * shoots the hub's home page with the update card, and clears the pending version again. Because
 * Updater::shared() is process-wide state, that order keeps other screens free of the card. It
 * then draws the mandatory pop-up twice, once over the sample release notes and once over a single
 * paragraph.
 */
#include "checks/screens_update.h"

#include "checks/demo_data.h"
#include "checks/hub_scene.h"
#include "checks/screen_renderer.h"

#include "store/app_info.h"
#include "store/store.h"
#include "update/release_notes.h"
#include "update/updater.h"

#include <QStringList>

namespace checks {

QString sampleReleaseNotes()
{
    return QStringList{
        QStringLiteral("<style>body{font:13px -apple-system,sans-serif}</style>"),
        QString::fromUtf8("<p><strong>Nouveautés</strong></p>"),
        QStringLiteral("<ul>"),
        QString::fromUtf8(
            "<li>Les grosses mises à jour s'annoncent dès leur sortie, sans te couper dans ta dictée.</li>"),
        QString::fromUtf8("<li>Nimbo retient tes mots difficiles d&#39;une dictée à l&apos;autre.</li>"),
        QString::fromUtf8("<li><strong>Plus rapide</strong> : le texte arrive en moins d'une seconde.</li>"),
        QString::fromUtf8("<li>Un quatrième point qui ne doit pas s'afficher.</li>"),
        QStringLiteral("</ul>"),
        QStringLiteral("<p>Et plusieurs corrections.</p>"),
    }
        .join(u'\n');
}

// Example: "1.0.0" gives a minor of 0 and returns "1.1.0". The input "2" has no minor, so toInt
// fails and the result is "2.1.0". An empty string gives "0.1.0".
QString offeredVersion(const QString &installed)
{
    const QStringList numbers = installed.split(u'.');
    bool ok = false;
    // value(1) returns an empty string when there is no second part, and toInt then sets ok to
    // false.
    const int minor = numbers.value(1).toInt(&ok);
    const QString major = numbers.value(0).isEmpty() ? QStringLiteral("0") : numbers.value(0);
    return major + u'.' + QString::number(ok ? minor + 1 : 1) + QStringLiteral(".0");
}

void renderUpdateScreens(ScreenRenderer &renderer, const DemoData &demo)
{
    Updater &updater = Updater::shared();
    // The card, the pop-up and the settings' installed version tell one story: the version
    // offered follows the one installed.
    const QString version = offeredVersion(AppInfo::version());
    // Whether the version counts as major is decided against the installed version, by the same
    // rule the pop-up uses.
    updater.setPendingForPreview(version, Updater::isMajor(version, AppInfo::version()));
    {
        // The inner block destroys the scene before the pending version is cleared.
        HubScene scene(hub::HubTab::Home);
        renderer.shoot(QStringLiteral("30-maj-disponible.png"), scene.view(*demo.store), {1060, 1180});
    }
    updater.setPendingForPreview(std::nullopt, false);

    const std::pair<const char *, QString> popups[] = {
        {"31-maj-pop-up", sampleReleaseNotes()},
        {"31b-maj-pop-up-sans-notes", QStringLiteral("<p>Corrections.</p>")},
    };
    // Only the mandatory card lists the key points: these two screens, which show how the
    // key points come out of the release notes, draw that card.
    for (const auto &[name, notes] : popups) {
        const ViewRecipe view{QStringLiteral("Parlio.Update"), QStringLiteral("UpdatePopupView"),
            {{QStringLiteral("version"), version},
                {QStringLiteral("highlights"), UpdatePopupView::highlights(notes, 3)},
                {QStringLiteral("mandatory"), true}}};
        renderer.renderPanel(QString::fromLatin1(name), view);
    }
}

} // namespace checks
