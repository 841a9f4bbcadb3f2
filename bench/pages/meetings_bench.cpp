// The meetings pages at their sizes of use: the first frame of a two-hour meeting's detail
// (2,400 lines) in the real hub, one search keystroke over that transcript drawn again, the
// meetings list of a hundred meetings (against none: the hub's own share), and the export of
// the transcript.
#include "hub/hub_nav.h"
#include "look/engine_setup.h"
#include "look/theme.h"
#include "meeting/meeting_store.h"
#include "pages/meeting_detail_model.h"
#include "platform/file_reveal.h"
#include "store/store.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A file reveal that does nothing; the export benchmark installs it for its run and removes it
// afterwards.
class NoReveal final : public platform::FileReveal {
public:
    void reveal(const QString &) override { }
};

// Line i starts at 3·i seconds, so the last of the 2,400 starts at 7197 s, inside the 7200 s
// meeting. Speakers alternate: even lines are "Toi", odd ones "Participants". Every line holds
// "budget", the word the search keystrokes spell out.
Meeting twoHours()
{
    Meeting m;
    m.status = QStringLiteral("done");
    m.title = QStringLiteral("Atelier de deux heures");
    m.appName = QStringLiteral("Zoom");
    m.seconds = 7200;
    for (int i = 0; i < 2400; ++i)
        m.lines.append({i * 3.0, i % 2 ? QStringLiteral("Participants") : QStringLiteral("Toi"),
            QStringLiteral("Ligne %1 : on reprend le budget du trimestre et les dates de livraison.")
                .arg(i)});
    m.summary = {QStringLiteral("Le budget tient.")};
    return m;
}

// The real hub on the meetings tab of `meetings` (the open meeting as `nav` says), drawn once.
class Hub {
public:
    // The view is made from inline QML under a qrc URL, with tour and trustPoll passed as null. If
    // the view cannot be made, view_ stays null, ok() returns false and draw() grabs an empty
    // window.
    Hub(QQmlEngine &engine, MeetingStore &meetings, hub::HubNav &nav)
    {
        window_.resize(1440, 810);
        QQmlComponent component(&engine);
        component.setData(
            "import Parlio.Hub\nHubView {}\n", QUrl(QStringLiteral("qrc:/pages-bench/Hub.qml")));
        view_.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("store"), QVariant::fromValue<QObject *>(&Store::shared())},
                {QStringLiteral("meetings"), QVariant::fromValue<QObject *>(&meetings)},
                {QStringLiteral("nav"), QVariant::fromValue<QObject *>(&nav)},
                {QStringLiteral("tour"), QVariant::fromValue<QObject *>(nullptr)},
                {QStringLiteral("trustPoll"), QVariant::fromValue<QObject *>(nullptr)}})));
        if (view_) {
            view_->setParentItem(window_.contentItem());
            view_->setSize({1440, 810});
        }
    }
    // The view is detached from the window's content item here. view_ is declared after window_,
    // so it is destroyed before the window.
    ~Hub()
    {
        if (view_)
            view_->setParentItem(nullptr);
    }
    bool ok() const { return view_ != nullptr; }
    // Renders one frame synchronously and throws the image away.
    void draw() { window_.grabWindow(); }
    QQuickItem *view() const { return view_.get(); }

private:
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> view_;
};

// One engine for the whole process, made on first use and never deleted. The theme is frozen
// before the engine is prepared. Hubs made later reuse what earlier ones compiled.
QQmlEngine &engine()
{
    static QQmlEngine *made = [] {
        look::Theme::setFrozen(true);
        auto *e = new QQmlEngine;
        look::prepareEngine(*e);
        return e;
    }();
    return *made;
}

// Depth-first search through the child items. It returns the detailState of the first item named
// "meetingDetail", which is null if that property holds no MeetingDetailModel. It returns nullptr
// when no such item exists.
MeetingDetailModel *detailIn(QQuickItem *root)
{
    if (!root)
        return nullptr;
    if (root->objectName() == QLatin1String("meetingDetail"))
        return root->property("detailState").value<MeetingDetailModel *>();
    for (QQuickItem *child : root->childItems()) {
        if (MeetingDetailModel *found = detailIn(child))
            return found;
    }
    return nullptr;
}

// Each iteration makes a new nav and hub on the shared engine, so each one times loading the hub
// plus its first frame.
void BM_DetailFirstFrame2400Lines(benchmark::State &state)
{
    const Meeting m = twoHours();
    MeetingStore meetings(QList<Meeting>{m});
    for (auto _ : state) {
        hub::HubNav nav(hub::HubTab::Meetings);
        nav.setMeeting(m.id);
        Hub hub(engine(), meetings, nav);
        hub.draw();
        // The check comes after draw(), so an iteration that fails is still timed.
        if (!hub.ok())
            state.SkipWithError("the hub did not load");
    }
}
BENCHMARK(BM_DetailFirstFrame2400Lines)->Unit(benchmark::kMillisecond)->Iterations(7);

// The hub is built and drawn once, outside the measure; each iteration times only the query change
// and one redraw.
void BM_SearchKeystroke2400Lines(benchmark::State &state)
{
    const Meeting m = twoHours();
    MeetingStore meetings(QList<Meeting>{m});
    hub::HubNav nav(hub::HubTab::Meetings);
    nav.setMeeting(m.id);
    Hub hub(engine(), meetings, nav);
    hub.draw();
    MeetingDetailModel *detail = detailIn(hub.view());
    if (!detail) {
        state.SkipWithError("no detail");
        return;
    }
    // Iteration i uses keystrokes[i % 7], so after "budget " the cycle returns to "b" and the
    // query changes on every iteration.
    const QStringList keystrokes{QStringLiteral("b"), QStringLiteral("bu"), QStringLiteral("bud"),
        QStringLiteral("budg"), QStringLiteral("budge"), QStringLiteral("budget"), QStringLiteral("budget ")};
    int i = 0;
    for (auto _ : state) {
        detail->setQuery(keystrokes.at(i++ % keystrokes.size()));
        hub.draw();
    }
}
BENCHMARK(BM_SearchKeystroke2400Lines)->Unit(benchmark::kMillisecond);

// The meetings tab of the real hub with `state.range(0)` meetings: a hundred against none
// shows what the cards cost beyond the hub itself.
void BM_MeetingsList(benchmark::State &state)
{
    QList<Meeting> list;
    for (int i = 0; i < state.range(0); ++i) {
        Meeting m;
        m.status = QStringLiteral("done");
        m.appName = QStringLiteral("Zoom");
        m.seconds = 3600;
        m.summary = {QStringLiteral("Le budget tient.")};
        m.title = QStringLiteral("Réunion %1").arg(i);
        // Each meeting gets one action, marked true on even meetings and false on odd ones.
        m.actions = {{QStringLiteral("Toi"), QStringLiteral("Relire"), i % 2 == 0}};
        list.append(m);
    }
    MeetingStore meetings(list);
    // The application's engine has compiled the hub and the page before: so does this one.
    {
        hub::HubNav nav(hub::HubTab::Meetings);
        // This temporary hub is drawn and then destroyed at the end of the statement.
        Hub(engine(), meetings, nav).draw();
    }
    for (auto _ : state) {
        hub::HubNav nav(hub::HubTab::Meetings);
        Hub hub(engine(), meetings, nav);
        hub.draw();
    }
}
BENCHMARK(BM_MeetingsList)->Arg(100)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_ExportTranscript2400Lines(benchmark::State &state)
{
    // Installed before the export and reset to nullptr once the loop ends.
    platform::FileReveal::install(std::make_unique<NoReveal>());
    const Meeting m = twoHours();
    MeetingStore meetings(QList<Meeting>{m});
    MeetingDetailModel detail;
    detail.setStore(&meetings);
    detail.setMeetingId(Meeting::idText(m.id));
    // Every iteration writes to, and overwrites, the same export.md in the home directory.
    const QString path = QDir::home().filePath(QStringLiteral("export.md"));
    for (auto _ : state) {
        if (!detail.exportTo(path))
            state.SkipWithError("the export failed");
    }
    // The byte count is the UTF-8 size of shownText() times the iterations, not the size of the
    // written file.
    state.SetBytesProcessed(state.iterations() * detail.shownText().toUtf8().size());
    platform::FileReveal::install(nullptr);
}
BENCHMARK(BM_ExportTranscript2400Lines)->Unit(benchmark::kMillisecond);

} // namespace
