#pragma once

#include "meeting/meeting.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A meeting's transcript lines that pass the search, in stored order, for the lazily built
// list of the detail: a line passes when its text holds the query, whatever the case (the
// speaker is not searched, the query is used as typed; an empty query lets every line pass).
class MeetingLinesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by MeetingDetailModel")

public:
    enum Role { TimeRole = Qt::UserRole + 1, WhoRole, TextRole, MineRole };

    explicit MeetingLinesModel(QObject *parent = nullptr);

    // Keeps the shown rows when the lines are the same (a tick elsewhere in the meeting).
    void setLines(const QList<MeetingLine> &lines);
    void setQuery(const QString &query);
    int total() const { return int(lines_.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void refilter();

    QList<MeetingLine> lines_;
    QString query_;
    // Positions in lines_ of the lines that pass.
    QList<int> shown_;
};
