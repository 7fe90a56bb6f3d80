// The writer must reproduce the pretty-printed files byte for byte; the expected files were produced by
// Python's json.dumps from the same document.

#include <gtest/gtest.h>

#include <QFile>
#include <limits>

#include "core/support/json_writer.h"

using namespace tarrowind;

namespace {

QByteArray read_fixture(const char* name) {
    QFile f(QStringLiteral(TARROWIND_TEST_DATA "/settings/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

}  // namespace

TEST(JsonWriter, MatchesReferenceOutputForMixedDocument) {
    const JsonReadResult input = read_json(read_fixture("json_cases_input.json"));
    ASSERT_TRUE(input.doc) << input.error.toStdString();
    EXPECT_EQ(write_json(*input.doc, 4, true), read_fixture("json_cases_expected.json"));
    EXPECT_EQ(write_json(*input.doc, 2, false), read_fixture("json_cases_expected_indent2_lf.json"));
}

TEST(JsonWriter, DoublesUseShortestRoundTripReprLayout) {
    const double inf = std::numeric_limits<double>::infinity();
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
    for (const auto& c : cases) EXPECT_EQ(format_json_double(c.value), c.text) << c.text;
}

TEST(JsonWriter, ScalarsAndEmptyCollectionsHaveNoLineBreaks) {
    EXPECT_EQ(write_json(nlohmann::ordered_json::object(), 4, true), "{}");
    EXPECT_EQ(write_json(nlohmann::ordered_json::array(), 4, true), "[]");
    EXPECT_EQ(write_json(nlohmann::ordered_json("a\xC3\xA9"), 4, true), "\"a\\u00e9\"");
    EXPECT_EQ(write_json(nlohmann::ordered_json(-3), 4, true), "-3");
}

TEST(JsonReader, RejectsByteOrderMarkAndMalformedText) {
    EXPECT_FALSE(read_json("\xEF\xBB\xBF{}").doc);
    EXPECT_FALSE(read_json("{\"a\": 1,}").doc);
    EXPECT_FALSE(read_json("").doc);
    const JsonReadResult ok = read_json("{\"b\": 1, \"a\": 2.0}");
    ASSERT_TRUE(ok.doc);
    EXPECT_EQ(ok.doc->begin().key(), "b");  // insertion order kept
    EXPECT_TRUE((*ok.doc)["a"].is_number_float());
}
