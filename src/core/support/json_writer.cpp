#include "core/support/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tarrowind {

namespace {

using Json = nlohmann::ordered_json;

constexpr char HEX_DIGITS[] = "0123456789abcdef";

void append_u_escape(std::string& out, uint32_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += HEX_DIGITS[(unit >> shift) & 0xF];
}

// Decodes one UTF-8 sequence starting at s[i]; malformed input yields U+FFFD and consumes one byte.
uint32_t next_code_point(const std::string& s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int length = 0;
    uint32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += length;
    return cp;
}

void append_string(std::string& out, const std::string& s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        const uint32_t cp = next_code_point(s, i);
        switch (cp) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '\b':
                out += "\\b";
                continue;
            case '\f':
                out += "\\f";
                continue;
            default:
                break;
        }
        if (cp >= 0x20 && cp < 0x7F) {
            out += static_cast<char>(cp);
        } else if (cp < 0x10000) {
            append_u_escape(out, cp);
        } else {
            const uint32_t v = cp - 0x10000;
            append_u_escape(out, 0xD800 | (v >> 10));
            append_u_escape(out, 0xDC00 | (v & 0x3FF));
        }
    }
    out += '"';
}

struct Writer {
    int indent;
    const char* newline;
    std::string out;

    void line_break(int depth) {
        out += newline;
        out.append(static_cast<size_t>(indent) * depth, ' ');
    }

    void value(const Json& v, int depth) {
        switch (v.type()) {
            case Json::value_t::object:
                if (v.empty()) {
                    out += "{}";
                    return;
                }
                out += '{';
                {
                    bool first = true;
                    for (auto it = v.begin(); it != v.end(); ++it) {
                        if (!first) out += ',';
                        first = false;
                        line_break(depth + 1);
                        append_string(out, it.key());
                        out += ": ";
                        value(it.value(), depth + 1);
                    }
                }
                line_break(depth);
                out += '}';
                return;
            case Json::value_t::array:
                if (v.empty()) {
                    out += "[]";
                    return;
                }
                out += '[';
                for (size_t k = 0; k < v.size(); ++k) {
                    if (k) out += ',';
                    line_break(depth + 1);
                    value(v[k], depth + 1);
                }
                line_break(depth);
                out += ']';
                return;
            case Json::value_t::string:
                append_string(out, v.get_ref<const std::string&>());
                return;
            case Json::value_t::boolean:
                out += v.get<bool>() ? "true" : "false";
                return;
            case Json::value_t::number_integer:
                out += std::to_string(v.get<int64_t>());
                return;
            case Json::value_t::number_unsigned:
                out += std::to_string(v.get<uint64_t>());
                return;
            case Json::value_t::number_float:
                out += format_json_double(v.get<double>());
                return;
            default:
                out += "null";
                return;
        }
    }
};

}  // namespace

std::string format_json_double(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";

    // Shortest round-trip digits in scientific form, e.g. "-1.2345e-05", then laid out like repr().
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const size_t e_pos = sci.find('e');
    std::string mantissa = sci.substr(0, e_pos);
    const int exponent = std::atoi(sci.c_str() + e_pos + 1);

    std::string sign;
    if (!mantissa.empty() && mantissa[0] == '-') {
        sign = "-";
        mantissa.erase(0, 1);
    }
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    // value = 0.d1d2d3... * 10^decpt
    const int decpt = exponent + 1;
    const int n = static_cast<int>(digits.size());

    std::string out = sign;
    if (decpt <= -4 || decpt > 16) {
        out += digits[0];
        if (n > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        const int e = decpt - 1;
        out += e < 0 ? "e-" : "e+";
        const int abs_e = std::abs(e);
        if (abs_e < 10) out += '0';
        out += std::to_string(abs_e);
    } else if (decpt <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-decpt), '0');
        out += digits;
    } else if (decpt >= n) {
        out += digits;
        out.append(static_cast<size_t>(decpt - n), '0');
        out += ".0";
    } else {
        out.append(digits, 0, decpt);
        out += '.';
        out.append(digits, decpt, std::string::npos);
    }
    return out;
}

QByteArray write_json(const nlohmann::ordered_json& doc, int indent, bool crlf) {
    Writer w{indent, crlf ? "\r\n" : "\n", {}};
    w.value(doc, 0);
    return QByteArray::fromStdString(w.out);
}

JsonReadResult read_json(const QByteArray& text) {
    JsonReadResult result;
    if (text.startsWith("\xEF\xBB\xBF")) {
        result.error = QStringLiteral("Unexpected UTF-8 byte-order mark");
        return result;
    }
    try {
        result.doc = nlohmann::ordered_json::parse(text.constBegin(), text.constEnd());
    } catch (const nlohmann::json::exception& e) {
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

}  // namespace tarrowind
