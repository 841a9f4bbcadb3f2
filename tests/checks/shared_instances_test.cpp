// The last process-wide objects are replaceable like every other shared service: what a test
// installs is what the code and the views reach, and it is gone once the test is undone, so
// the next test sees none of it. The test main undoes each test in its own process under
// CTest, so the two tests here are two rounds of one case, undone in between exactly as the
// test main undoes a test.
#include "account/backend.h"
#include "checks/qml_modules.h"
#include "look/engine_setup.h"
#include "look/motion.h"
#include "look/theme.h"
#include "pages/tour_anchor.h"
#include "platform/injected_keys.h"
#include "platform/reset_registry.h"
#include "settings/settings_rows_pill_notice.h"
#include "store/file_writer.h"

#include "fakes/fake_desktop_color_scheme.h"
#include "fakes/fake_desktop_motion.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using Preference = platform::DesktopColorScheme::Preference;

// One test's own services: a desktop of its own for the theme and the motion, and the key it
// injects.
struct Round {
    Preference desktop;
    bool reduced;
    quint32 key;
};

// What a round installed, looked at after it was undone.
struct Installed {
    std::vector<std::pair<const char *, QPointer<QObject>>> objects;
    quint32 key = 0;
};

// The QML singletons as an engine hands them to a view, and an item the view marks for the
// tour. The engine goes before the round ends: the singletons must outlive it.
struct SeenByQml {
    QPointer<QObject> theme, motion, notice, anchors;
    bool marked = false;
    QString errors;
};

SeenByQml seenByQml(const tour::TourAnchors &anchors)
{
    QQmlEngine engine;
    look::prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Parlio.Look
        import Parlio.Pages
        import Parlio.Settings
        Item {
            property QtObject seenTheme: Theme
            property QtObject seenMotion: Motion
            property QtObject seenNotice: PillNotice
            property QtObject seenAnchors: TourAnchors
            Item { TourAnchor.target: "home" }
        }
    )",
        QUrl(QStringLiteral("qrc:/shared_instances_test.qml")));
    const std::unique_ptr<QObject> root(component.create());
    SeenByQml seen;
    if (!root) {
        seen.errors = component.errorString();
        return seen;
    }
    seen.theme = root->property("seenTheme").value<QObject *>();
    seen.motion = root->property("seenMotion").value<QObject *>();
    seen.notice = root->property("seenNotice").value<QObject *>();
    seen.anchors = root->property("seenAnchors").value<QObject *>();
    seen.marked = anchors.has(QStringLiteral("home"), qobject_cast<QQuickItem *>(root.get()));
    return seen;
}

TEST(SharedInstances, WhatATestInstallsIsWhatItsCodeAndViewsReachAndGoesWithTheTest)
{
    checks::useQmlModules();
    const Round rounds[] = {
        {Preference::Dark, true, 38},
        {Preference::Light, false, 39},
    };
    std::optional<Installed> before;
    for (const Round &round : rounds) {
        SCOPED_TRACE(round.key);
        if (before) {
            for (const auto &[name, object] : before->objects)
                EXPECT_TRUE(object.isNull()) << name << " of the round before is still there";
            EXPECT_FALSE(platform::InjectedKeys::shared().consume(before->key, true))
                << "the round before's injected key is still noted";
        }

        auto theme
            = std::make_unique<look::Theme>(std::make_unique<fakes::FakeDesktopColorScheme>(round.desktop));
        QPointer<look::Theme> myTheme = theme.get();
        look::Theme::install(std::move(theme));
        auto motion
            = std::make_unique<look::Motion>(std::make_unique<fakes::FakeDesktopMotion>(round.reduced));
        QPointer<look::Motion> myMotion = motion.get();
        look::Motion::install(std::move(motion));
        auto notice = hub::PillNotice::make();
        QPointer<hub::PillNotice> myNotice = notice.get();
        hub::PillNotice::install(std::move(notice));
        auto anchors = tour::TourAnchors::make();
        QPointer<tour::TourAnchors> myAnchors = anchors.get();
        tour::TourAnchors::install(std::move(anchors));
        auto net = std::make_unique<QNetworkAccessManager>();
        QPointer<QNetworkAccessManager> myNet = net.get();
        Backend::installNet(std::move(net));
        auto keys = std::make_unique<platform::InjectedKeys>();
        platform::InjectedKeys *myKeys = keys.get();
        platform::InjectedKeys::install(std::move(keys));
        auto writer = std::make_unique<store::FileWriter>();
        store::FileWriter *myWriter = writer.get();
        store::FileWriter::install(std::move(writer));

        // The code reaches them through the usual entry points.
        EXPECT_EQ(look::Theme::appDark(), round.desktop == Preference::Dark);
        EXPECT_EQ(look::Motion::reduced(), round.reduced);
        int posted = 0;
        QObject::connect(myNotice.data(), &hub::PillNotice::pillChanged, [&posted] { ++posted; });
        hub::PillNotice::shared().post();
        EXPECT_EQ(posted, 1);
        EXPECT_EQ(&Backend::net(), myNet.data());
        platform::InjectedKeys::shared().note(round.key, true);
        EXPECT_TRUE(myKeys->consume(round.key, true));
        platform::InjectedKeys::shared().note(round.key, true); // left for the next round to miss
        EXPECT_EQ(&store::FileWriter::shared(), myWriter);

        // So do the views.
        const SeenByQml seen = seenByQml(*myAnchors);
        ASSERT_TRUE(seen.errors.isEmpty()) << seen.errors.toStdString();
        EXPECT_EQ(seen.theme.data(), static_cast<QObject *>(myTheme.data()));
        EXPECT_EQ(seen.motion.data(), static_cast<QObject *>(myMotion.data()));
        EXPECT_EQ(seen.notice.data(), static_cast<QObject *>(myNotice.data()));
        EXPECT_EQ(seen.anchors.data(), static_cast<QObject *>(myAnchors.data()));
        EXPECT_TRUE(seen.marked) << "the view's mark went to another TourAnchors";

        const Installed installed{
            {{"Theme", myTheme.data()}, {"Motion", myMotion.data()}, {"PillNotice", myNotice.data()},
                {"TourAnchors", myAnchors.data()}, {"Backend::net()", myNet.data()}},
            round.key};
        // The engine is gone and left the shared singletons alone.
        for (const auto &[name, object] : installed.objects)
            EXPECT_FALSE(object.isNull()) << name << " went with an engine";
        before = installed;
        // What the test main does once a test has ended.
        platform::resets::undoAll();
    }
    for (const auto &[name, object] : before->objects)
        EXPECT_TRUE(object.isNull()) << name << " outlived its test";
}

} // namespace
