#pragma once

#include "pages/tour_navigation.h"
#include "pages/tour_target.h"
#include "pages/tour_timer.h"

#include "hub/types/tour_starter.h"
#include "hub/types/tutorial_status.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tour {

class SidebarTourAttached;

// The guided walk through the hub's sidebar: one step per hub tab in sidebar order, then the
// account row; the hub switches to each step's tab while a bubble explains it. It starts by
// itself once (the hub asks when it comes on screen and "sidebarTourDone" is still false),
// after the tutorial when it closes with the tour, and again from the settings.
//
// Three kinds of instance: the shared one the application uses (SidebarTour::shared(), in
// QML `SidebarTour.shared`); an inactive preview, which never starts; and a preview showing
// one step (previewAt). A preview never touches the navigation nor stores the done flag.
//
// States: Idle → start(after) → Scheduled → (delay over; tutorial on screen → Idle)
// → Showing step 0 → next() … → next() on the last step or end() → Idle, flag stored.
// A request while Scheduled is ignored; one while Showing restarts at step 0 after its delay.
// The hub view starts it through its `hub::TourStarter` face. Main thread only.
class SidebarTour : public hub::TourStarter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use SidebarTour.shared, or a preview made in C++")
    QML_ATTACHED(tour::SidebarTourAttached)
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(bool scheduled READ scheduled NOTIFY scheduledChanged)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)
    Q_PROPERTY(bool lastStep READ lastStep NOTIFY indexChanged)
    // The current step's target key ("home" … "dictionary", "settings"), title and text.
    Q_PROPERTY(QString targetKey READ targetKey NOTIFY indexChanged)
    Q_PROPERTY(QString title READ title NOTIFY indexChanged)
    Q_PROPERTY(QString text READ text NOTIFY indexChanged)
    // "1 sur 9".
    Q_PROPERTY(QString counter READ counter NOTIFY indexChanged)
    // "Suivant", or "Terminer" on the last step.
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY indexChanged)
    // The mascot's mood in the bubble: proud on the last step.
    Q_PROPERTY(QString mood READ mood NOTIFY indexChanged)

public:
    // The settings key of the flag the tour stores when it ends.
    static const QString doneKey;

    // A working tour. `navigation` may be null: the tour then only moves its own state.
    SidebarTour(std::unique_ptr<TourTimer> timer, std::unique_ptr<TourNavigation> navigation,
        QObject *parent = nullptr);
    ~SidebarTour() override;

    static SidebarTourAttached *qmlAttachedProperties(QObject *object);

    // Previews: inactive, or already showing step `index` (kept within the steps).
    static std::unique_ptr<SidebarTour> inactivePreview();
    static std::unique_ptr<SidebarTour> previewAt(int index);

    // The application's tour, made on first use with the real timer and the hub's shared
    // navigation. A test may install its own first.
    static SidebarTour &shared();
    static void installShared(std::unique_ptr<SidebarTour> tour);
    // The tutorial, whose being on screen holds the tour back; whoever makes the tour and the
    // tutorial hands it in (the tutorial lives in a module this one does not link). None, or
    // one that went: never on screen.
    void setTutorial(hub::TutorialStatus *tutorial) { tutorial_ = tutorial; }

    bool active() const { return active_; }
    int index() const { return index_; }
    bool preview() const override { return preview_; }
    bool scheduled() const { return scheduled_; }
    int stepCount() const;
    bool lastStep() const { return index_ == stepCount() - 1; }
    TourTarget target() const;
    QString targetKey() const { return target().key(); }
    QString title() const { return target().title(); }
    QString text() const { return target().text(); }
    QString counter() const;
    QString primaryLabel() const;
    QString mood() const;

    // Whether "sidebarTourDone" is stored true in the current settings store.
    Q_INVOKABLE static bool done();

    // Requests a tour that begins `seconds` from now. Ignored on a preview, in demo mode
    // and while a start is already pending. The done flag is not consulted.
    void start(double seconds) override;
    // What the hub view does each time it comes on screen: unless this is a preview, the
    // flag is stored or the tutorial is on screen, start(0.8).
    Q_INVOKABLE void hubAppeared();
    // "Suivant" / "Terminer": the next step, or end() on the last one.
    Q_INVOKABLE void next();
    // "Passer": stores the flag, hides the tour and returns the hub to home. Nothing on a preview.
    Q_INVOKABLE void end();

Q_SIGNALS:
    void activeChanged();
    void indexChanged();
    void scheduledChanged();

private:
    explicit SidebarTour(bool preview);
    void begin();
    void show();
    void setActive(bool on);
    void setIndex(int index);
    void setScheduled(bool on);
    bool tutorialActive() const;

    std::unique_ptr<TourTimer> timer_;
    QPointer<hub::TutorialStatus> tutorial_;
    std::unique_ptr<TourNavigation> navigation_;
    bool active_ = false;
    int index_ = 0;
    bool preview_ = false;
    bool scheduled_ = false;
};

// `SidebarTour.shared` in QML.
class SidebarTourAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(tour::SidebarTour *shared READ shared CONSTANT)
public:
    using QObject::QObject;
    SidebarTour *shared() const;
};

} // namespace tour
