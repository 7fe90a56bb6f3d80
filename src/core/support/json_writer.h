#pragma once
// JSON text in exactly the form the settings and manifest files have always had: the pretty-printed layout
// of Python's json.dumps(doc, indent=N) with ASCII-only output (\u escapes), optional CR LF line ends and
// no line break after the last bracket. Member order is the document's insertion order.

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tarrowind {

// Any depth: the writer keeps its own stack.
QByteArray write_json(const nlohmann::ordered_json& doc, int indent, bool crlf);

// A double in its shortest round-trip form with Python's repr layout: "1.0", "0.1", "1e-05", "1e+16",
// "Infinity", "-Infinity", "NaN".
std::string format_json_double(double value);

struct JsonReadResult {
    std::optional<nlohmann::ordered_json> doc;  // empty when the text is not valid JSON
    QString error;
};

// No file this program reads nests more than a few levels.
constexpr int MAX_JSON_DEPTH = 100;

// Parses UTF-8 JSON text, skipping a leading byte-order mark. Text nested deeper than MAX_JSON_DEPTH and
// numbers out of the range of a double are invalid; no exception leaves this function.
JsonReadResult read_json(const QByteArray& text);

}  // namespace tarrowind
