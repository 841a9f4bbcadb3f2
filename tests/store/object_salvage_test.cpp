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

QByteArray repeated(const QByteArray &part, int times)
{
    return part.repeated(times);
}

const SalvageCase salvageCases[] = {
    {"commas, brackets and escaped quotes inside texts",
        R"({"a": "x,}\"y\\", "b": [1, {"c": "]"}], "d": 2, bad})",
        R"({"a": "x,}\"y\\", "b": [1, {"c": "]"}], "d": 2})"},
    {"an invalid UTF-8 byte in a key", "{\"a\xff\": 1, \"b\": 2}", R"({"b": 2})"},
    {"a missing colon", R"({"a" 1, "b": 2})", R"({"b": 2})"},
    {"a stray bracket costs its member alone", R"({"a": [1}, "b": 2, "c": [3]})", R"({"b": 2, "c": [3]})"},
    // A closing brace before the end of the text may be a stray one: it ends nothing.
    {"a closing brace before the end", R"( {"a": 1} {"b": 2})", R"({"a": 1, "b": 2})"},
    {"a comma turned into a closing brace", R"({"a":1}"b":2,"c":3})", R"({"a":1, "b":2, "c":3})"},
    {"cut inside an escape", R"({"a": 1, "b": "x\)", R"({"a": 1})"},
    {"cut after a closed list", R"({"a": 1, "b": [2, 3] )", R"({"a": 1, "b": [2, 3]})"},
    {"cut after a word", R"({"a": "x", "b": true)", R"({"a": "x"})"},
    {"cut inside a nested object", R"({"a": {"b": 1}, "c": {"d": 2)", R"({"a": {"b": 1}})"},
    {"nested beyond what the reader takes", "{\"a\": 1, \"b\": " + deeplyNested(100000) + ", \"c\": 3}",
        R"({"a": 1, "c": 3})"},
    {"opened and never closed", "{\"a\": 1, \"b\": " + QByteArray(100000, '{'), R"({"a": 1})"},
    {"not an object", R"([{"a": 1}])", "{}"},
    {"an opening brace turned into a bracket", R"(["a": 1, "b": 2})", R"({"a": 1, "b": 2})"},
    // After a member that does not read, the next member that does.
    {"a stray bracket in a nested object", R"({"a":{"b":1]},"language":"en"})", R"({"language":"en"})"},
    {"a list that lost its end", R"({"a":[1,2,"language":"en"})", R"({"language":"en"})"},
    {"a stray quote in a text",
        R"({"displayName":"Ca"ille","onboardingDone":true,"askedTrust":true,"language":"en"})",
        R"({"onboardingDone":true,"askedTrust":true,"language":"en"})"},
    {"a list of texts that lost its end",
        R"({"history":["un","deux","onboardingDone":true,"askedTrust":true,"language":"en"})",
        R"({"onboardingDone":true,"askedTrust":true,"language":"en"})"},
    {"a bracket inside data",
        R"({"hotkeys":{"$data":"W3sia2luZCI6"]},"onboardingDone":true,"language":"en"})",
        R"({"onboardingDone":true,"language":"en"})"},
    {"a separator lost between two members", R"({"a":1 "b":2,"c":3})", R"({"b":2,"c":3})"},
    // As a JSON reader takes it, whether the members read together or one by one.
    {"a key met twice keeps its last value", "{\"a\": 1, \"b\": \"\xff\", \"a\": 2, bad}", R"({"a": 2})"},
    {"a key met twice among members that read", R"({"a": 1, "a": [2], bad})", R"({"a": [2]})"},
    // A key nested in a damaged value never becomes a member.
    {"the keys of a damaged object", R"({"a":{]"b":1,"c":2},"language":"en"})", R"({"language":"en"})"},
    {"the keys of an object the text ends inside", R"({"a": {"b": {"c": 1, "d": 2})", "{}"},
    {"the keys of an object the text ends after", R"({"a": {"b": {"c": 1})", "{}"},
    // Without the layout a brace lost inside a value cannot be told from one lost at the end:
    // the value takes what follows, and nothing is kept that may be nested.
    {"a nested closing brace lost without the layout", R"({"a":{"x":1,"b":2})", R"({"a":{"x":1,"b":2}})"},
    // An escaped quote stands inside a string: no member begins there.
    {"a nested key after an escaped quote", R"({"showPill":true,"a":[{"x\"":1,"showPill":false})",
        R"({"showPill":true})"},
    // A brace in place of a nested number's last digit ends the object value early; what follows
    // it up to the stray brace may be that object's own.
    {"the members after an object value ended early", R"({"a":{"x":1},"b":2},"c":3})",
        R"({"a":{"x":1},"c":3})"},
    // In the writer's layout, or any other one member a line, each member's line tells where
    // it begins.
    {"a lost comma in a layout of two spaces",
        "{\n  \"language\": \"en\",\n  \"pillPosition\": {\n    \"x\": 120.5,\n    \"y\": 40\n  },\n"
        "  \"showPill\": false\n  \"translateTo\": \"de\",\n  \"vocabulary\": \"Nimbo, Parlio\"\n}\n",
        R"({"language": "en", "pillPosition": {"x": 120.5, "y": 40}, "showPill": false,
            "translateTo": "de", "vocabulary": "Nimbo, Parlio"})"},
    {"a nested closing brace lost in a layout of tabs", "{\n\t\"a\": {\n\t\t\"x\": 1\n\t,\n\t\"b\": 2\n}\n",
        R"({"b": 2})"},
    {"a nested closing brace lost in the layout",
        "{\n    \"a\": {\n        \"x\": 1\n    ,\n    \"b\": 2\n}\n", R"({"b": 2})"},
    {"a stray quote in the layout",
        "{\n    \"a\": \"Ca\"ille\",\n    \"b\": [\n        \"un\"\n    ],\n    \"c\": true\n}\n",
        R"({"b": ["un"], "c": true})"},
    {"a nested key on a member's line", "{\n    \"a\": {\n    \"x\": 1\n    },\n    \"b\": 2\n}\n",
        R"({"b": 2})"},
    // Where the first member's line and the last indented line disagree, the indentation other
    // lines share is the members'.
    {"a brace for a blank of the last line in a layout of two spaces",
        "{\n  \"a\": {\n    \"x\": 1\n  },\n  \"c\": 3,\n  \"b\": {\n    \"y\": 2\n }}\n}\n",
        R"({"a": {"x": 1}, "c": 3})"},
    // A value left open on the opening line holds the lines below: they are read in turn.
    {"a value opened on the opening line of a layout", "{\"a\": {\n    \"x\": 1,\n    \"y\": 2\n}, \"b\": 3",
        R"({"a": {"x": 1, "y": 2}})"},
    {"members on the opening line of a layout", "{\"a\": 1,\n    \"b\": 2,\n    \"c\": [\n}\n",
        R"({"a": 1, "b": 2})"},
    {"cut inside the last member of a layout", "{\n    \"a\": 1,\n    \"b\": 23", R"({"a": 1})"},
    {"the closing line lost in a layout", "{\n    \"a\": 1,\n    \"b\": 23\n", R"({"a": 1, "b": 23})"},
    // Hostile texts stay linear: each of these would take hours if every start were read to its end.
    {"many keys in a damaged list", "{\"a\":[" + repeated("\"k\":", 200000) + "}", "{}"},
    {"many escaped quotes in a damaged text",
        "{\"a\":1 \"" + repeated("\\\"k\\\":1,", 200000) + "\", \"b\": 2}", R"({"b": 2})"},
    {"many unclosed objects after a damaged member", "{\"a\":1 " + repeated("\"k\":{", 200000), "{}"},
    {"many nested lines that lost a tab in a layout",
        "{\n" + repeated("\t\"k\": {\n\t\"x\": 1,\n\t\t\"y\": 2\n\t},\n", 50000) + "\t\"z\": 1\n}\n",
        R"({"z": 1})"},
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
