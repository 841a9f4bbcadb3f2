#pragma once

#include "platform/clock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <mutex>

namespace localbackend {

// The statistics rows of the local account: one row per device and day, as the sync uploads
// them, kept in a 0600 file ("stats.json"); each device reads the rows of the others.
class StatsRows {
public:
    // `clock` dates each stored row ("maj"); it must outlive the rows (any thread may read it).
    StatsRows(QString file, const platform::Clock &clock);

    // Stores the day of an upload body ("p_device_hash", "p_jour", "p_mots", …), replacing that
    // device's row of the day; of each hour only its "m", "d" and "s" are kept. The answer
    // body: {"ok": true}, or {"ok": false, "raison": …} with "jour", "quantite" or "heures" for
    // a row that can never be accepted, and "stockage" when it could not be kept (the client
    // tries again later).
    QJsonObject put(const QJsonObject &body);
    // The rows of every device but the one of the body's "p_device_hash".
    QJsonArray others(const QJsonObject &body) const;

private:
    QJsonArray load() const;

    QString file_;
    const platform::Clock &clock_;
    mutable std::mutex lock_;
};

} // namespace localbackend
