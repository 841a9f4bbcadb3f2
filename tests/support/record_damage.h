#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <gtest/gtest.h>

#include <ostream>

namespace test_support {

// One way a record in a file of records gets damaged: a text replaced inside it, every time it
// occurs, or the record cut short just before a text.
struct RecordDamage {
    const char *name;
    QByteArray from;
    QByteArray to;
    QByteArray cutBefore; // when set, the record ends just before this instead

    // `record` with the damage done; a test whose record lacks the text it names fails.
    QByteArray appliedTo(QByteArray record) const
    {
        if (!cutBefore.isEmpty()) {
            EXPECT_TRUE(record.contains(cutBefore)) << record.toStdString();
            record.truncate(record.indexOf(cutBefore));
        } else {
            EXPECT_TRUE(record.contains(from)) << record.toStdString();
            record.replace(from, to);
        }
        return record;
    }
};

inline void PrintTo(const RecordDamage &damage, std::ostream *os)
{
    *os << damage.name;
}

} // namespace test_support
