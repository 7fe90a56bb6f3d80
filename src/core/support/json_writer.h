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

QByteArray write_json(const nlohmann::ordered_json& doc, int indent, bool crlf);

// A double in its shortest round-trip form with Python's repr layout: "1.0", "0.1", "1e-05", "1e+16",
// "Infinity", "-Infinity", "NaN".
std::string format_json_double(double value);

struct JsonReadResult {
    std::optional<nlohmann::ordered_json> doc;  // empty when the text is not valid JSON
    QString error;
};

// Parses UTF-8 JSON text. A leading byte-order mark makes the text invalid, as it does for the files'
// original reader.
JsonReadResult read_json(const QByteArray& text);

}  // namespace tarrowind
