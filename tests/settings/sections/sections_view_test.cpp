// The dictation, meetings and permissions sections drawn offscreen on a page state, with the
// system's answers given by the test: what they show and what their controls store.
#include "account/backend.h"
#include "audio/local/model_status.h"
#include "audio/system_audio.h"
#include "look/theme.h"
#include "platform/accessibility_bus.h"
#include "platform/folders.h"
#include "platform/output_mute.h"
#include "settings/settings_meetings.h"
#include "settings/settings_page_sources.h"
#include "settings/settings_page_state.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "fake_local_whisper.h"
#include "fakes/fake_accessibility_bus.h"
#include "fakes/fake_audio_sources.h"
#include "fakes/fake_output_mute.h"
#include "support/printers.h"
#include "support/views/drawn_size.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QTest>

#include <gtest/gtest.h>

using State = LocalWhisper::State;
using test_support::named;
using test_support::showsText;
using test_support::ViewLoader;

namespace {

// The system as the page sees it: no trust, a USB microphone, and the model the test gives.
class Sources final : public hub::SettingsSources {
public:
    // trusted() returns this. Left false, the page starts untrusted.
    bool trust = false;
    // localWhisper() hands this to the page. Left null, the dictation section shows the on-device
    // row as unavailable and hides its switch.
    LocalWhisper *model = nullptr;
    bool trusted() const override { return trust; }
    bool microphoneAllowed() const override { return true; }
    bool screenAllowed() const override { return true; }
    QList<hub::InputDevice> inputs() const override { return devices; }
    // inputs() returns this list, and tests may replace it before opening a section. Its one entry
    // matches the fake server's microphone: id usb, named Yeti.
    QList<hub::InputDevice> devices{{QStringLiteral("usb"), QStringLiteral("Yeti")}};
    hub::UpdateStatus *updater() const override { return nullptr; }
    LocalWhisper *localWhisper() const override { return model; }
};

// Before any section loads, each test installs a fresh Sources and a fake sound server holding one
// default USB microphone. The sections then read the test's system, not the real one.
class SectionsView : public ::testing::Test {
protected:
    SectionsView()
    {
        // The installer takes ownership. The raw pointer kept here lets tests change devices or
        // the model afterwards.
        auto owned = std::make_unique<Sources>();
        sources = owned.get();
        hub::SettingsSources::install(std::move(owned));
        auto server = std::make_unique<fakes::FakeAudioSources>();
        server->list = {fakes::FakeAudioSources::mic(1, QStringLiteral("usb"), QStringLiteral("Yeti"))};
        // Makes usb the server's default, so a mic row with nothing chosen names Yeti.
        server->defaultName = QStringLiteral("usb");
        platform::AudioSources::install(std::move(server));
    }

    // Loads the section type in a 720 by 900 view, with a new page state as its page property. A
    // failed load adds a non-fatal failure carrying the loader's warnings and returns null, so
    // callers wrap it in ASSERT_TRUE.
    QQuickItem *open(const QString &type)
    {
        page = std::make_unique<hub::SettingsPageState>();
        section = loader.load(type, {{QStringLiteral("page"), QVariant::fromValue<QObject *>(page.get())}},
            {720, 900}, ViewLoader::Sizing::Width);
        EXPECT_NE(section, nullptr) << loader.warningText();
        return section;
    }
    QQuickItem *part(const char *name) const { return named(section, QString::fromLatin1(name)); }
    QString detailOf(const char *row) const
    {
        QQuickItem *detail = named(part(row), QStringLiteral("rowDetail"));
        return detail ? detail->property("text").toString() : QStringLiteral("<none>");
    }
    // Invokes the item's action method by name, which is how these tests flip toggles without
    // pointer events.
    static void act(QQuickItem *item) { QMetaObject::invokeMethod(item, "action"); }

    Sources *sources = nullptr;
    // Outlives the view, whose bindings read it until the end.
    std::unique_ptr<hub::SettingsPageState> page;
    ViewLoader loader{{QStringLiteral("Parlio.Settings")}};
    QQuickItem *section = nullptr;
};

TEST_F(SectionsView, DictationWithNothingStored)
{
    ASSERT_TRUE(open(QStringLiteral("SettingsDictationSection")));
    EXPECT_EQ(part("languagePicker")->property("selection"), QStringLiteral("fr"));
    EXPECT_EQ(part("micPicker")->property("currentText"), QStringLiteral("Par défaut du système"));
    EXPECT_EQ(part("translatePicker")->property("currentText"), QStringLiteral("Désactivée"));
    EXPECT_EQ(part("cleanupPicker")->property("selection"), QStringLiteral("medium"));
    EXPECT_EQ(
        part("cleanupOutput")->property("text"), QStringLiteral("Nimbo écrit : Je te rappelle lundi matin."));
    EXPECT_FALSE(part("muteToggle")->property("isOn").toBool());
    EXPECT_FALSE(part("whisperToggle")->property("isOn").toBool());
    EXPECT_TRUE(part("learnToggle")->property("isOn").toBool());
    EXPECT_TRUE(part("readScreenToggle")->property("isOn").toBool());
    // With nothing stored, the row names the server's default input.
    EXPECT_EQ(detailOf("micRow"), QStringLiteral("Nimbo écoute Yeti"));
    // No speech model in this program yet: the row says so and offers no switch.
    EXPECT_EQ(detailOf("localRow"), QStringLiteral("Indisponible sur cet ordinateur"));
    EXPECT_FALSE(part("localToggle")->isVisible());
    // Any QML warning raised while loading or binding fails the test.
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

// Every row title, in a section and in the shortcuts pane, is drawn at 13.5 pixels, not rounded
// to the next whole size.
TEST_F(SectionsView, HalfSizesAreDrawnAtTheirSize)
{
    ASSERT_TRUE(open(QStringLiteral("SettingsDictationSection")));
    // Every item named rowTitle in the section is checked, so a new row with a rounded size fails
    // here too.
    const QList<QQuickItem *> titles = test_support::allNamed(section, QStringLiteral("rowTitle"));
    ASSERT_FALSE(titles.isEmpty());
    for (QQuickItem *title : titles) {
        EXPECT_NEAR(test_support::drawnPixelSize(title), 13.5, 0.01)
            << title->property("text").toString().toStdString();
    }

    QQuickItem *pane
        = loader.load(QStringLiteral("ShortcutsPaneView"), {}, {720, 900}, ViewLoader::Sizing::Width);
    ASSERT_NE(pane, nullptr) << loader.warningText();
    // The pane's titles are found by their text rather than by an object name.
    for (const QString &title : {QStringLiteral("Maintenir pour dicter"), QStringLiteral("Mains libres")}) {
        QQuickItem *text = test_support::textItem(pane, title);
        ASSERT_NE(text, nullptr) << title.toStdString();
        EXPECT_NEAR(test_support::drawnPixelSize(text), 13.5, 0.01) << title.toStdString();
    }
}

TEST_F(SectionsView, DropDownsWearTheKitsLookAtNight)
{
    // Night is set before opening, so the pickers are created with the night palette from the
    // start.
    look::Theme::setMode(look::Theme::Mode::Night);
    ASSERT_TRUE(open(QStringLiteral("SettingsDictationSection")));
    for (const char *name : {"micPicker", "translatePicker"}) {
        QQuickItem *picker = part(name);
        ASSERT_NE(picker, nullptr) << name;
        // A rounded box in the palette's night tints, not the style's white square.
        auto *box = picker->property("background").value<QQuickItem *>();
        ASSERT_NE(box, nullptr) << name;
        const QColor fill = box->property("color").value<QColor>();
        ASSERT_TRUE(fill.isValid()) << name;
        // Lightness is weighted by alpha, so a translucent light fill can still pass, while an
        // opaque white fill (1 × 1) fails the 0.3 bound.
        EXPECT_LT(fill.lightnessF() * fill.alphaF(), 0.3) << name;
        EXPECT_GE(box->property("radius").toDouble(), 6) << name;
        // The shown choice in the application's own font and ink.
        auto *text = picker->property("contentItem").value<QQuickItem *>();
        ASSERT_NE(text, nullptr) << name;
        EXPECT_EQ(text->property("font").value<QFont>().family(), QStringLiteral("Inter")) << name;
        // Light ink above 0.7, to read against the dark box.
        EXPECT_GT(text->property("color").value<QColor>().lightnessF(), 0.7) << name;
    }
    // Its list names every choice.
    part("translatePicker")->property("popup").value<QObject *>()->setProperty("visible", true);
    // Showing the popup is not instant, so the test polls until a translation choice appears in
    // the window.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return showsText(loader.window().contentItem(), QStringLiteral("Anglais")); }));
}

TEST_F(SectionsView, TheOpenMicrophoneListShowsLongNamesThatBeginAlikeWhole)
{
    // Two inputs of one device whose names share far more than the box shows, and one name
    // longer than the window, holding markup that must be drawn as it is.
    const QString common = QStringLiteral("Microphone de conférence USB Jabra Speak2 75 - ");
    // Guards the test's premise that the shared prefix is longer than the closed box can show.
    ASSERT_GE(common.size(), 40);
    const QString analog = common + QStringLiteral("entrée analogique stéréo");
    const QString digital = common + QStringLiteral("entrée numérique mono");
    // Eight repeats make the third name longer than the window. Its <b> tags must show as
    // characters, not as bold.
    sources->devices = {{QStringLiteral("a"), analog}, {QStringLiteral("b"), digital},
        {QStringLiteral("c"), QStringLiteral("Casque <b>Bluetooth</b> ").repeated(8)}};
    ASSERT_TRUE(open(QStringLiteral("SettingsDictationSection")));
    auto *list = part("micPicker")->property("popup").value<QObject *>();
    ASSERT_NE(list, nullptr);
    list->setProperty("visible", true);

    QQuickItem *scene = loader.window().contentItem();
    const QRectF window(QPointF(0, 0), loader.window().size());
    QHash<QString, QQuickItem *> rows;
    // Each poll settles the view and rebuilds a map of the shown entry texts, keyed by text. Four
    // rows means the system default entry plus the three devices.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        loader.settle();
        rows.clear();
        for (QQuickItem *text : test_support::allNamed(scene, QStringLiteral("dropDownEntryText"))) {
            if (test_support::isShown(text))
                rows.insert(text->property("text").toString(), text);
        }
        return rows.size() == 4;
    })) << rows.size();
    for (const QString &name : {analog, digital}) {
        QQuickItem *row = rows.value(name);
        ASSERT_NE(row, nullptr) << name.toStdString();
        // Neither shared-prefix name is cut, and each lies wholly inside the window, so the two
        // inputs can be told apart.
        EXPECT_FALSE(row->property("truncated").toBool()) << name.toStdString();
        EXPECT_TRUE(window.contains(row->mapRectToScene(QRectF(0, 0, row->width(), row->height()))))
            << name.toStdString();
    }
    // The longest name is shortened at the window's edge, the list kept inside the window.
    QQuickItem *longest = rows.value(sources->devices.at(2).name);
    ASSERT_NE(longest, nullptr);
    EXPECT_TRUE(longest->property("truncated").toBool());
    EXPECT_TRUE(window.contains(longest->mapRectToScene(QRectF(0, 0, longest->width(), longest->height()))));
    auto *frame = list->property("background").value<QQuickItem *>();
    ASSERT_NE(frame, nullptr);
    // The popup's frame must stay inside the window as well, not just its entries.
    EXPECT_TRUE(window.contains(frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()))));

    // Resting the pointer on the shortened name shows it whole in a tooltip, its markup drawn
    // as the characters it is made of.
    QTest::mouseMove(&loader.window(), longest->mapToScene(QPointF(20, longest->height() / 2)).toPoint());
    const QString longestName = sources->devices.at(2).name;
    // Once the tooltip is up, two items hold the full name: the shortened entry and the tooltip.
    // The wait lasts up to 3000 ms.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return test_support::textsShowing(scene, longestName).size() == 2; }, 3000));
    for (QQuickItem *shown : test_support::textsShowing(scene, longestName))
        EXPECT_EQ(shown->property("textFormat").toInt(), 0) << "drawn as plain text";
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

TEST_F(SectionsView, PickingAMicrophoneStoresItsIdentifierAndName)
{
    ASSERT_TRUE(open(QStringLiteral("SettingsDictationSection")));
    // Index 1 is the first input after the system default entry, here the usb microphone.
    QMetaObject::invokeMethod(part("micPicker"), "activated", Q_ARG(int, 1));
    EXPECT_EQ(Prefs::d().text(QStringLiteral("micUID")), QStringLiteral("usb"));
    EXPECT_EQ(Prefs::d().text(QStringLiteral("micName")), QStringLiteral("Yeti"));
    EXPECT_EQ(part("micPicker")->property("currentText"), QStringLiteral("Yeti"));
    // Picking a cleanup level changes the example at once and stores the level.
    QMetaObject::invokeMethod(part("cleanupPicker"), "pick", Q_ARG(QString, QStringLiteral("light")));
    EXPECT_EQ(part("cleanupOutput")->property("text"),
        QStringLiteral("Nimbo écrit : Je te rappelle demain, non pardon, lundi matin."));
    EXPECT_EQ(Prefs::d().text(QStringLiteral("cleanupLevel")), QStringLiteral("light"));
}

TEST_F(SectionsView, TheOnDeviceRowFollowsTheModel)
{
    // The model starts out downloading and the switch is stored as on, so the row opens
    // mid-download with the progress bar shown.
    FakeLocalWhisper model;
    model.current = State::Downloading;
    sources->model = &model;
    Prefs::d().setValue(QStringLiteral("localTranscription"), true);
    ASSERT_TRUE(open(QStringLiteral("SettingsDictationSection")));
    EXPECT_EQ(detailOf("localRow"), QStringLiteral("Téléchargement 0 % (650 Mo) : en ligne en attendant"));
    EXPECT_TRUE(part("downloadBar")->isVisible());

    model.current = State::Ready;
    // The row rereads the model on stateChanged. Here it moves from download progress to the ready
    // wording, and the bar hides.
    Q_EMIT model.stateChanged();
    EXPECT_EQ(detailOf("localRow"),
        QStringLiteral("Allumé : ta voix reste sur cet ordinateur. Seul le texte part en ligne, pour le "
                       "nettoyer ou le traduire"));
    EXPECT_FALSE(part("downloadBar")->isVisible());

    // The first action turns the stored switch off without starting anything. The second turns it
    // back on and starts the model once.
    act(part("localToggle"));
    EXPECT_EQ(Prefs::d().boolean(QStringLiteral("localTranscription")), false);
    EXPECT_EQ(model.starts, 0) << "turning it off starts nothing";
    act(part("localToggle"));
    EXPECT_EQ(model.starts, 1);
}

// With this computer's own backend nothing goes online: the section says where a model comes
// from, where a file can be put by hand, and that the numbers stay here.
TEST_F(SectionsView, WithThisComputersBackendNothingIsSaidToLeaveIt)
{
    // Points the app at a local backend. resetForTesting at the end undoes this for the following
    // tests.
    Backend::configure(BackendConfig{QUrl(QStringLiteral("http://127.0.0.1:54321")), "local"});
    // The backend-local folder is created under the support directory before the section opens.
    ASSERT_TRUE(QDir().mkpath(platform::folders::supportDir() + QStringLiteral("/backend-local")));
    FakeLocalWhisper model;
    sources->model = &model;
    ASSERT_TRUE(open(QStringLiteral("SettingsDictationSection")));

    const QString off = detailOf("localRow");
    EXPECT_TRUE(off.startsWith(QStringLiteral("Coupé : aucun modèle installé, donc pas de dictée.")))
        << off.toStdString();
    // The off text embeds the exact place for a hand-placed file, whose name is checked on the
    // next line.
    EXPECT_TRUE(off.contains(audio::local::placeForModelFile())) << off.toStdString();
    EXPECT_TRUE(audio::local::placeForModelFile().endsWith(QStringLiteral("/ggml-large-v3-turbo-q5_0.bin")));
    EXPECT_EQ(detailOf("statisticsRow"),
        QStringLiteral(
            "Mots, dictées et temps parlé restent sur cet ordinateur : son service local les garde, "
            "rien ne part en ligne."));
    // Neither row may use the online wording "en ligne, c'est" with this backend.
    for (const char *row : {"localRow", "statisticsRow"})
        EXPECT_FALSE(detailOf(row).contains(QStringLiteral("en ligne, c'est"))) << row;

    // A ready model with the switch turned on: with this backend, the text stays on the computer
    // too.
    model.current = State::Ready;
    act(part("localToggle"));
    EXPECT_EQ(
        detailOf("localRow"), QStringLiteral("Allumé : ta voix et ton texte restent sur cet ordinateur"));
    Backend::resetForTesting();
}

// The sound is muted only with a way to give it back after a crash: a state folder refused
// from the start keeps every dictation's sound on, and the muting row says so and why.
TEST_F(SectionsView, MuteRowSaysNoMuteWithoutWayBackInARefusedStateFolder)
{
    // A plain file at Parlio's state path makes that folder unusable before the section opens.
    // XDG_STATE_HOME is expected to be set by the test environment.
    const QString place = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Parlio");
    QFile file(place);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // a file at the folder's name
    file.close();
    ASSERT_TRUE(open(QStringLiteral("SettingsDictationSection")));
    // The row quotes the refused place and says it is not a folder.
    EXPECT_EQ(detailOf("muteRow"),
        QStringLiteral("Impossible pour l'instant : le son n'est coupé que si Parlio peut noter comment le "
                       "rendre après un arrêt brutal, et son dossier « %1 » est refusé (pas un dossier).")
            .arg(place));
}

// A mute refused while the section is open shows at once, and a mute that works again puts
// the row's usual words back.
TEST_F(SectionsView, MuteRowFollowsNoMuteWithoutWayBack)
{
    // The installer owns the fake. The reference kept here still drives it afterwards.
    auto owned = std::make_unique<fakes::FakeOutputMute>();
    fakes::FakeOutputMute &output = *owned;
    platform::OutputMute::install(std::move(owned));
    output.defaultName = QStringLiteral("speakers");
    // The default output exists and starts unmuted, so the row first shows its usual words.
    output.muted.insert(QStringLiteral("speakers"), false);
    ASSERT_TRUE(open(QStringLiteral("SettingsDictationSection")));
    const QString usual = QStringLiteral(
        "Nimbo écoute, l'ordinateur se tait. Le son revient tout seul. Jamais pendant une réunion");
    EXPECT_EQ(detailOf("muteRow"), usual);

    // While the fake refuses watchdogs, a mute has no way back. The open row switches to saying so
    // without being reopened.
    output.refuseWatchdogs = true;
    SystemAudio::mute();
    EXPECT_EQ(detailOf("muteRow"),
        QStringLiteral(
            "Impossible pour l'instant : le son n'est coupé que si un veilleur peut le rendre après "
            "un arrêt brutal, et ce veilleur (/bin/sh) n'a pas pu être lancé."));
    // Once watchdogs are allowed again, a fresh mute brings back the usual words.
    output.refuseWatchdogs = false;
    SystemAudio::mute();
    EXPECT_EQ(detailOf("muteRow"), usual);
    // Gives the sound back so that no muted state reaches later tests.
    SystemAudio::restore();
}

// A meeting that always reports recording and counts start and stop calls, so the test can see the
// toggles reach it.
class RecordingMeeting final : public MeetingLiveSwitch {
public:
    int starts = 0;
    int stops = 0;
    bool recording() const override { return true; }
    void startLive() override { ++starts; }
    void stopLive() override { ++stops; }
};

TEST_F(SectionsView, MeetingTogglesStoreAndReachTheRecording)
{
    RecordingMeeting meeting;
    // Installed by pointer; the meeting lives on this test's stack.
    MeetingLiveSwitch::install(&meeting);
    ASSERT_TRUE(open(QStringLiteral("SettingsMeetingsSection")));
    EXPECT_TRUE(part("detectToggle")->property("isOn").toBool());
    EXPECT_TRUE(part("liveTextToggle")->property("isOn").toBool());

    // Off stores false and stops the live text; on again starts it once.
    act(part("liveTextToggle"));
    EXPECT_EQ(Prefs::d().boolean(QStringLiteral("meetingLiveText")), false);
    EXPECT_EQ(meeting.stops, 1);
    act(part("liveTextToggle"));
    EXPECT_EQ(meeting.starts, 1);

    act(part("detectToggle"));
    // The detect switch is read back through Prefs::standard(), not Prefs::d().
    EXPECT_EQ(Prefs::standard().boolean(QStringLiteral("meetingDetect")), false);
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

TEST_F(SectionsView, PermissionsAskForAccessibilityAndShowTheRest)
{
    auto owned = std::make_unique<fakes::FakeAccessibilityBus>(false);
    fakes::FakeAccessibilityBus *bus = owned.get();
    platform::AccessibilityBus::install(std::move(owned));
    ASSERT_TRUE(open(QStringLiteral("SettingsPermissionsSection")));
    // Sources allows the microphone and the screen, so both rows show the granted mark.
    EXPECT_TRUE(named(part("micRow"), QStringLiteral("grantedMark"))->isVisible());
    EXPECT_TRUE(named(part("screenRow"), QStringLiteral("grantedMark"))->isVisible());
    QQuickItem *allow = named(part("trustedRow"), QStringLiteral("allowButton"));
    // The page starts untrusted, so the trusted row offers its allow button.
    ASSERT_TRUE(allow && allow->isVisible());

    // The session turns the bus on: the row shows it at once, without waiting for a refresh.
    QMetaObject::invokeMethod(part("trustedRow"), "fix");
    EXPECT_EQ(bus->enableRequests, 1);
    EXPECT_TRUE(page->trusted());
    EXPECT_FALSE(allow->isVisible());
    EXPECT_TRUE(named(part("trustedRow"), QStringLiteral("grantedMark"))->isVisible());
}

} // namespace
