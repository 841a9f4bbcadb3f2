#include "store/object_salvage.h"

#include "support/case_names.h"
#include "support/printers.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

struct SalvageCase {
    const char *name;
    QByteArray text;
    QByteArray kept; // the members kept, as one JSON object
};

QByteArray deeplyNested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

const SalvageCase salvageCases[] = {
    {"commas, brackets and escaped quotes inside texts",
        R"({"a": "x,}\"y\\", "b": [1, {"c": "]"}], "d": 2, bad})",
        R"({"a": "x,}\"y\\", "b": [1, {"c": "]"}], "d": 2})"},
    {"an invalid UTF-8 byte in a key", "{\"a\xff\": 1, \"b\": 2}", R"({"b": 2})"},
    {"a missing colon", R"({"a" 1, "b": 2})", R"({"b": 2})"},
    {"a stray bracket costs its member alone", R"({"a": [1}, "b": 2, "c": [3]})", R"({"b": 2, "c": [3]})"},
    {"what follows the object's end", R"( {"a": 1} {"b": 2})", R"({"a": 1})"},
    {"cut inside an escape", R"({"a": 1, "b": "x\)", R"({"a": 1})"},
    {"cut after a closed list", R"({"a": 1, "b": [2, 3] )", R"({"a": 1, "b": [2, 3]})"},
    {"cut after a word", R"({"a": "x", "b": true)", R"({"a": "x"})"},
    {"cut inside a nested object", R"({"a": {"b": 1}, "c": {"d": 2)", R"({"a": {"b": 1}})"},
    {"nested beyond what the reader takes", "{\"a\": 1, \"b\": " + deeplyNested(100000) + ", \"c\": 3}",
        R"({"a": 1, "c": 3})"},
    {"opened and never closed", "{\"a\": 1, \"b\": " + QByteArray(100000, '{'), R"({"a": 1})"},
    {"not an object", R"([{"a": 1}])", "{}"},
};

class ObjectSalvage : public ::testing::TestWithParam<SalvageCase> { };

TEST_P(ObjectSalvage, KeepsTheMembersThatReadWhole)
{
    const SalvageCase &c = GetParam();
    const QJsonDocument expected = QJsonDocument::fromJson(c.kept);
    ASSERT_TRUE(expected.isObject()) << c.kept.toStdString();
    EXPECT_EQ(QJsonDocument(store::wholeMembers(c.text)).toJson(), expected.toJson());
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectSalvage, ::testing::ValuesIn(salvageCases), test_support::byCaseName);

} // namespace
