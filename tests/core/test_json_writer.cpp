// The writer must reproduce the pretty-printed files byte for byte; the expected files were produced by
// Python's json.dumps from the same document.

#include <gtest/gtest.h>

#include <QFile>
#include <limits>

#include "core/support/json_writer.h"

using namespace tarrowind;

namespace {

// A failed open is only a non-fatal expectation, so the function still returns, with an empty
// array. The caller's own check then fails as well, and the fixture's name in the message points
// to the cause.
QByteArray read_fixture(const char* name) {
    QFile f(QStringLiteral(TARROWIND_TEST_DATA "/settings/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

}  // namespace

TEST(JsonWriter, MatchesReferenceOutputForMixedDocument) {
    // The ASSERT must come before the first dereference: on failure doc is empty and only the
    // error text is of use.
    const JsonReadResult input = read_json(read_fixture("json_cases_input.json"));
    ASSERT_TRUE(input.doc) << input.error.toStdString();
    EXPECT_EQ(write_json(*input.doc, 4, true), read_fixture("json_cases_expected.json"));
    EXPECT_EQ(write_json(*input.doc, 2, false), read_fixture("json_cases_expected_indent2_lf.json"));
}

TEST(JsonWriter, DoublesUseShortestRoundTripReprLayout) {
    const double inf = std::numeric_limits<double>::infinity();
    // The neighbours in the table pin where the layout switches: 0.0001 is written plainly but
    // 1e-05 with an exponent, and 1000000000000000.0 plainly but 1e+16 with an exponent. Whole
    // numbers keep ".0", and exponents carry a sign and at least two digits.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {0.1, "0.1"},
        {0.48, "0.48"},
        {48.0, "48.0"},
        {0.5731707317073171, "0.5731707317073171"},
        {1e-05, "1e-05"},
        {0.0001, "0.0001"},
        {1e+16, "1e+16"},
        {1000000000000000.0, "1000000000000000.0"},
        {1.2345678901234568e+17, "1.2345678901234568e+17"},
        {1.5e-07, "1.5e-07"},
        {5e-324, "5e-324"},
        {1.7976931348623157e+308, "1.7976931348623157e+308"},
        {-2.5, "-2.5"},
        {1e+22, "1e+22"},
        {0.00030000000000000003, "0.00030000000000000003"},
        {1.0 / 3.0, "0.3333333333333333"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    // Comparing text and not values is what makes the special rows count: -0.0 equals 0.0 as a
    // number, and NaN does not even equal itself.
    for (const auto& c : cases) EXPECT_EQ(format_json_double(c.value), c.text) << c.text;
}

TEST(JsonWriter, ScalarsAndEmptyCollectionsHaveNoLineBreaks) {
    EXPECT_EQ(write_json(nlohmann::ordered_json::object(), 4, true), "{}");
    EXPECT_EQ(write_json(nlohmann::ordered_json::array(), 4, true), "[]");
    // The two UTF-8 bytes C3 A9 are the one character U+00E9, which must come out as a
    // six-character ASCII escape, not as raw bytes.
    EXPECT_EQ(write_json(nlohmann::ordered_json("a\xC3\xA9"), 4, true), "\"a\\u00e9\"");
    EXPECT_EQ(write_json(nlohmann::ordered_json(-3), 4, true), "-3");
}

TEST(JsonReader, SkipsAByteOrderMarkAndRejectsMalformedText) {
    // The brace right after \xBF is no hex digit, so the escape ends there. Text starting with a
    // digit or a letter from a to f would be swallowed into it.
    const JsonReadResult bom = read_json("\xEF\xBB\xBF{\"a\": 1}");
    ASSERT_TRUE(bom.doc) << bom.error.toStdString();
    EXPECT_EQ((*bom.doc)["a"], 1);
    EXPECT_FALSE(read_json("{\"a\": 1,}").doc);
    EXPECT_FALSE(read_json("").doc);
    const JsonReadResult ok = read_json("{\"b\": 1, \"a\": 2.0}");
    ASSERT_TRUE(ok.doc);
    EXPECT_EQ(ok.doc->begin().key(), "b");  // insertion order kept
    // 2.0 must stay a floating-point value; read as an integer it would be written back as 2 and
    // the file would change.
    EXPECT_TRUE((*ok.doc)["a"].is_number_float());
}

// The reader's document equals the library's own parse, member order and repeated names included (a
// repeated name keeps its first place and takes the last value), in objects below and past the size at
// which the names get an index; the error texts are the library's too.
TEST(JsonReader, BuildsTheLibrarysDocument) {
    // Names count down from k<count> to k1, each member followed by a comma, so tail must hold at
    // least one member or the text ends in a trailing comma. In members(15, ...) the repeated k3
    // stays in 13th place and takes the value "again".
    const auto members = [](int count, const char* tail) {
        QByteArray text = "{";
        for (int i = count; i > 0; --i)
            text += "\"k" + QByteArray::number(i) + "\": " + QByteArray::number(i) + ",";
        return text + tail + "}";
    };
    // The first case holds the largest unsigned 64-bit number, which a signed read would spoil.
    // The last two have no object or array around them at all.
    const QByteArray cases[] = {
        "{\"b\": 1, \"a\": [true, null, -2, 18446744073709551615, 0.5, \"\\u00e9\"], \"c\": {}}",
        "{\"a\": 1, \"b\": 2, \"a\": 3}",
        "{\"a\": {\"x\": [1, {\"y\": 2}]}, \"b\": 2, \"a\": [4]}",
        "[{\"a\": 1, \"a\": {\"b\": 1, \"b\": 2}}, [], [[{}]], \"\"]",
        members(15, "\"k3\": \"again\""),
        members(16, "\"k16\": \"again\", \"k1\": [], \"new\": 0"),
        members(1000, "\"k500\": {\"k500\": 1, \"k500\": 2}, \"k1000\": null, \"k1\": 7"),
        "\"text\"",
        "-0.0",
    };
    for (const QByteArray& text : cases) {
        const JsonReadResult r = read_json(text);
        ASSERT_TRUE(r.doc) << text.constData() << ": " << r.error.toStdString();
        const auto expected = nlohmann::ordered_json::parse(text.constBegin(), text.constEnd());
        EXPECT_EQ(*r.doc, expected) << text.left(200).constData();
        // Equality alone is too lenient, since the library takes 1 and 1.0, or 0.0 and -0.0, as
        // equal. The written text tells them apart.
        EXPECT_EQ(write_json(*r.doc, 4, true), write_json(expected, 4, true)) << text.left(200).constData();
    }
    // The catch takes the library's base exception because the failures differ in type: bad syntax
    // is a parse error, while 1e400 is out of range.
    for (const char* text : {"{\"a\": 1,}", "[1 2]", "{\"a\": 1e400}", "[1] x", ""}) {
        std::string library_error;
        try {
            const auto doc = nlohmann::ordered_json::parse(text);
            ADD_FAILURE() << "valid: " << text;
        } catch (const nlohmann::json::exception& e) {
            library_error = e.what();
        }
        EXPECT_EQ(read_json(text).error.toStdString(), library_error) << text;
    }
}

// Hostile documents are refused with a message before anything deep is built; nothing throws.
TEST(JsonReader, HostileTextIsRefusedWithoutThrowing) {
    const auto nested = [](int depth, const char* open = "[", const char* close = "]") {
        return QByteArray(open).repeated(depth) + QByteArray(close).repeated(depth);
    };
    // The limit is tested on both sides, at 100 and 101 levels. The unclosed objects must be
    // refused for depth before their missing ends are noticed. The string case holds 1000 brackets
    // that must not count as levels, and its escaped quotes must not end the string. The names and
    // messages spell out 100, so a new MAX_JSON_DEPTH means editing them too.
    const struct {
        const char* name;
        QByteArray text;
        const char* error;  // nullptr: valid
    } cases[] = {
        {"100 levels", nested(MAX_JSON_DEPTH), nullptr},
        {"101 levels", nested(MAX_JSON_DEPTH + 1), "nested deeper than 100 levels"},
        {"100000 levels", nested(100000), "nested deeper than 100 levels"},
        {"100000 unclosed objects", QByteArray("{\"a\":").repeated(100000), "nested deeper than 100 levels"},
        {"brackets inside strings", "[\"" + QByteArray("[{\\\"").repeated(500) + "\"]", nullptr},
        {"number beyond a double", "{\"a\": 1e400}", "number overflow"},
        {"negative overflow", "[-1e400]", "number overflow"},
        {"invalid escape", "[\"\\x\"]", "parse error"},
    };
    for (const auto& c : cases) {
        JsonReadResult r;
        // r is declared outside because the macro runs its statement in a block of its own, and
        // the checks below need the result.
        ASSERT_NO_THROW(r = read_json(c.text)) << c.name;
        if (!c.error) {
            EXPECT_TRUE(r.doc) << c.name << ": " << r.error.toStdString();
        } else {
            EXPECT_FALSE(r.doc) << c.name;
            EXPECT_TRUE(r.error.contains(c.error)) << c.name << ": " << r.error.toStdString();
        }
    }
}

// The writer keeps its own stack: a document far deeper than any call stack allows is laid out whole.
TEST(JsonWriter, WritesAnyDepthWithoutRecursion) {
    constexpr int depth = 200000;
    nlohmann::ordered_json doc = 1;
    for (int i = 0; i < depth; ++i) {
        // Even steps wrap in an object and odd ones in an array, so the innermost level (0) is an
        // object and the outermost (199999) an array, as the start and end checks expect.
        nlohmann::ordered_json outer =
            i % 2 ? nlohmann::ordered_json::array() : nlohmann::ordered_json::object();
        if (i % 2)
            outer.push_back(std::move(doc));
        else
            outer["k"] = std::move(doc);
        // Moving keeps each step cheap; a copy would walk through all the levels built so far.
        doc = std::move(outer);
    }
    // Indent 0 keeps the text small: at 4 spaces a level, this depth would need about 160 GB of
    // blanks. Each level then adds two line breaks, one after its opening bracket and one before
    // its closing one.
    const QByteArray text = write_json(doc, 0, false);
    EXPECT_EQ(text.count('\n'), 2 * depth);
    EXPECT_TRUE(text.startsWith("[\n{\n\"k\": [\n{"));
    EXPECT_TRUE(text.contains("[\n{\n\"k\": 1\n}\n]\n}"));
    EXPECT_TRUE(text.endsWith("]\n}\n]\n}\n]"));
}
