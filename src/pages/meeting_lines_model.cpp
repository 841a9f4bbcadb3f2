/*
 * Keeps all of a meeting's lines and, in shown_, the positions of those that pass the query.
 * setLines and setQuery each rebuild shown_ under a full model reset, and data() maps a row
 * through shown_ back into lines_.
 */
#include "pages/meeting_lines_model.h"

#include "pages/meeting_texts.h"

MeetingLinesModel::MeetingLinesModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void MeetingLinesModel::setLines(const QList<MeetingLine> &lines)
{
    // Equal lines skip the reset, so the list keeps its rows and position.
    if (lines == lines_)
        return;
    lines_ = lines;
    refilter();
}

void MeetingLinesModel::setQuery(const QString &query)
{
    if (query == query_)
        return;
    query_ = query;
    refilter();
}

void MeetingLinesModel::refilter()
{
    beginResetModel();
    shown_.clear();
    shown_.reserve(lines_.size());
    for (int i = 0; i < lines_.size(); ++i) {
        // For example, the query "budget" matches "Le Budget", and an empty query passes every
        // line.
        if (query_.isEmpty() || lines_.at(i).text.contains(query_, Qt::CaseInsensitive))
            shown_.append(i);
    }
    endResetModel();
}

int MeetingLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

QVariant MeetingLinesModel::data(const QModelIndex &index, int role) const
{
    // A row past the filtered list yields an empty QVariant.
    if (!index.isValid() || index.row() >= shown_.size())
        return {};
    const MeetingLine &line = lines_.at(shown_.at(index.row()));
    switch (role) {
    case TimeRole:
        return meeting_texts::lineTime(line.t);
    case WhoRole:
        return line.who;
    case TextRole:
        return line.text;
    case MineRole:
        // True only when the speaker is exactly "Toi".
        return line.who == QLatin1String("Toi");
    default:
        return {};
    }
}

QHash<int, QByteArray> MeetingLinesModel::roleNames() const
{
    return {{TimeRole, "time"}, {WhoRole, "who"}, {TextRole, "text"}, {MineRole, "mine"}};
}
