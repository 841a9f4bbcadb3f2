#pragma once

#include "meeting/meeting_store.h"
#include "pages/meeting_lines_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Everything a meeting's detail shows and does, for MeetingDetail.qml: the record with id
// `meetingId`, read again from `store` at each change of the store (a tick, a finished
// summary, a new status), the view's own states (picked tab, copied mark, search) and the
// actions (copy, tick, export). The views' states start afresh with each detail.
//
// The shown tab is "report" while the meeting has no transcript line, else the picked one;
// copy and export act on the shown tab's Markdown.
class MeetingDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString meetingId READ meetingId WRITE setMeetingId NOTIFY meetingIdChanged)
    // The controller's step texts by meeting id (its `steps`).
    Q_PROPERTY(QVariantMap steps READ steps WRITE setSteps NOTIFY stepsChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)

    Q_PROPERTY(QString tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(QString shownTab READ shownTab NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(QString copyLabel READ copyLabel NOTIFY changed)
    Q_PROPERTY(QString exportProblem READ exportProblem NOTIFY exportProblemChanged)

    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString meta READ meta NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool processing READ processing NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool showsNote READ showsNote NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY changed)
    Q_PROPERTY(bool reportEmpty READ reportEmpty NOTIFY changed)
    Q_PROPERTY(QStringList summary READ summary NOTIFY changed)
    Q_PROPERTY(QStringList decisions READ decisions NOTIFY changed)
    // The user's own action items and the others', each a list of { index, what, done }.
    Q_PROPERTY(QVariantList userActions READ userActions NOTIFY changed)
    Q_PROPERTY(QVariantList otherActions READ otherActions NOTIFY changed)
    // "N lignes": every line of the meeting, whatever the search.
    Q_PROPERTY(QString lineCount READ lineCount NOTIFY changed)
    Q_PROPERTY(MeetingLinesModel *lines READ lines CONSTANT)

public:
    explicit MeetingDetailModel(QObject *parent = nullptr);

    // The tab a new detail opens on: "lines" unless the screen generator asks for "report".
    static QString initialTab();
    static void setInitialTab(const QString &tab);

    MeetingStore *store() const { return store_; }
    void setStore(MeetingStore *store);
    QString meetingId() const { return meetingId_; }
    void setMeetingId(const QString &id);
    QVariantMap steps() const { return steps_; }
    void setSteps(const QVariantMap &steps);
    QString query() const { return query_; }
    void setQuery(const QString &query);

    QString tab() const { return tab_; }
    QString shownTab() const;
    bool copied() const { return copied_; }
    QString copyLabel() const;
    QString exportProblem() const { return exportProblem_; }

    bool found() const { return meeting_.has_value(); }
    QString title() const;
    QString meta() const;
    QString status() const;
    bool processing() const;
    bool failed() const;
    QString note() const;
    bool showsNote() const;
    QString progressText() const;
    bool hasContent() const;
    bool reportEmpty() const;
    QStringList summary() const;
    QStringList decisions() const;
    QVariantList userActions() const { return actionGroup(true); }
    QVariantList otherActions() const { return actionGroup(false); }
    QString lineCount() const;
    MeetingLinesModel *lines() { return &lines_; }

    // The Markdown of the shown tab, which copy and export take.
    QString shownText() const;
    // The name the export proposes for the shown tab.
    QString exportName() const;

    // Picks a tab; a pick that changes the shown tab plays the tick and ends the copied mark.
    Q_INVOKABLE void pickTab(const QString &key);
    // Puts the shown tab's Markdown on the clipboard, as plain text, and reads "Copié" for
    // 1.5 s (on platform::Timeline).
    Q_INVOKABLE void copy();
    // Ticks or unticks the action item at `index` of the meeting's actions; saved at once.
    Q_INVOKABLE void toggleAction(int index);
    // Asks where to save the shown tab (SavePicker), then exports there.
    Q_INVOKABLE void askExport();
    // Writes the shown tab's Markdown to `path` in UTF-8, whole and atomically, then shows it
    // in the file manager. A write that fails shows the problem and reveals nothing.
    Q_INVOKABLE bool exportTo(const QString &path);
    // Deletes the meeting from the store, for a detail shown without a controller (which
    // otherwise deletes, with its rule for a meeting being recorded).
    Q_INVOKABLE void removeFromStore();

Q_SIGNALS:
    void storeChanged();
    void meetingIdChanged();
    void stepsChanged();
    void queryChanged();
    void tabChanged();
    void copiedChanged();
    void exportProblemChanged();
    void changed();

private:
    void reload();
    void setCopied(bool copied);
    void setExportProblem(const QString &problem);
    QVariantList actionGroup(bool users) const;

    QPointer<MeetingStore> store_;
    QMetaObject::Connection storeItems_;
    QString meetingId_;
    QVariantMap steps_;
    QString query_;
    QString tab_;
    bool copied_ = false;
    QString exportProblem_;
    std::optional<Meeting> meeting_;
    MeetingLinesModel lines_;
};
