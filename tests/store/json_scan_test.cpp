// Finding the whole objects a damaged JSON text still holds: braces inside strings fool nothing,
// a record cut short or holding what no JSON holds does not take the records after it along,
// and no nesting, however deep, crashes or stalls the search.
#include "store/json_scan.h"

#include "support/printers.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

namespace {

QList<QByteArray> wholeObjects(const QByteArray &text)
{
    QList<QByteArray> found;
    json_scan::forEachWholeObject(
        text, [&found](QByteArrayView object) { found.append(object.toByteArray()); });
    return found;
}

struct Text {
    const char *what;
    QByteArray text;
    QList<QByteArray> objects;
};

TEST(JsonScan, EveryWholeObjectIsFoundWhereverTheDamageLies)
{
    const Text cases[] = {
        {"braces and quotes inside strings", R"([{"a":"}{\"b\":1}"},{"b":"]["}])",
            {R"({"a":"}{\"b\":1}"})", R"({"b":"]["})"}},
        {"a value no JSON holds", R"([{"a":1},{"s":NaN},{"c":3}])", {R"({"a":1})", R"({"c":3})"}},
        // What a string or a number holds is the decoder's to judge, some accepting more.
        {"a string and a number strict JSON refuses", "[{\"s\":\"\\x\tb\",\"n\":.5},{\"c\":3}]",
            {"{\"s\":\"\\x\tb\",\"n\":.5}", R"({"c":3})"}},
        {"cut inside a string, the next record at once", R"([{"a":1},{"s":"tro{"c":3},{"d":4}])",
            {R"({"a":1})", R"({"c":3})", R"({"d":4})"}},
        {"cut inside a string, then a comma", R"([{"s":"tro,{"c":3}])", {R"({"c":3})"}},
        {"cut after a number", R"([{"s":12{"c":3},{"d":4}])", {R"({"c":3})", R"({"d":4})"}},
        {"cut where a value should be", R"([{"s":,{"c":3}])", {R"({"c":3})"}},
        // A cut that leaves a key waiting for its value makes the next record that value: the
        // object then never closes, and the record is found on its own.
        {"cut before a value, the next record read as it", R"([{"s":{"c":3},{"d":4}])",
            {R"({"c":3})", R"({"d":4})"}},
        {"records without commas or array", R"(x{"a":1}{"b":2} {"c":3})",
            {R"({"a":1})", R"({"b":2})", R"({"c":3})"}},
        {"an object inside a whole one is no record of its own", R"([{"x":{"c":3}},{"d":4}])",
            {R"({"x":{"c":3}})", R"({"d":4})"}},
        {"the objects a broken one holds are found", R"([{"l":[{"t":1}],"s":NaN},{"d":4}])",
            {R"({"t":1})", R"({"d":4})"}},
        {"nothing whole", R"([{"a":)", {}},
        {"not JSON at all", "Ceci n'est pas du JSON.", {}},
    };
    for (const Text &c : cases)
        EXPECT_EQ(wholeObjects(c.text), c.objects) << c.what;
}

TEST(JsonScan, HostileNestingIsFollowedWithoutCrashingOrStalling)
{
    constexpr int deep = 100000;
    // Never closed: every opening fails at the same byte, which is read once, not once per
    // opening.
    const QByteArray objects = "[{\"a\":1}," + QByteArray("{\"k\":[").repeated(deep) + ",{\"b\":2}]";
    EXPECT_EQ(wholeObjects(objects), (QList<QByteArray>{R"({"a":1})", R"({"b":2})"}));
    const QByteArray arrays = "{\"a\":" + QByteArray(deep, '[') + "}{\"b\":2}";
    EXPECT_EQ(wholeObjects(arrays), QList<QByteArray>{R"({"b":2})"});

    // Closed: a whole value, however deep.
    const QByteArray closed = QByteArray("{\"k\":[").repeated(deep) + "1" + QByteArray("]}").repeated(deep);
    EXPECT_EQ(json_scan::valueEnd(closed.constData(), closed.constData() + closed.size()),
        closed.constData() + closed.size());
    EXPECT_EQ(wholeObjects(closed), QList<QByteArray>{closed});
}

} // namespace
