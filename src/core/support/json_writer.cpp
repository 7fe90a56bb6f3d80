#include "core/support/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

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

// Writes iteratively with a stack of open containers, so the depth of a document never depends on the
// size of the call stack.
class Writer {
  public:
    Writer(int indent, const char* newline) : indent_(indent), newline_(newline) {}

    std::string write(const Json& doc) {
        if (!open(doc)) scalar(doc);
        while (!stack_.empty()) {
            Frame& top = stack_.back();
            const int depth = static_cast<int>(stack_.size());
            if (top.object_it == top.container->end() && top.array_index >= top.container->size()) {
                line_break(depth - 1);
                out_ += top.container->is_object() ? '}' : ']';
                stack_.pop_back();
                continue;
            }
            if (!top.first) out_ += ',';
            top.first = false;
            line_break(depth);
            const Json* child;
            if (top.container->is_object()) {
                append_string(out_, top.object_it.key());
                out_ += ": ";
                child = &top.object_it.value();
                ++top.object_it;
            } else {
                child = &(*top.container)[top.array_index];
                ++top.array_index;
            }
            if (!open(*child)) scalar(*child);
        }
        return std::move(out_);
    }

  private:
    struct Frame {
        const Json* container;
        Json::const_iterator object_it;  // objects: the next member, arrays: end()
        size_t array_index;              // arrays: the next element, objects: size()
        bool first = true;
    };

    // Starts a non-empty container and returns true; writes nothing for anything else.
    bool open(const Json& v) {
        if (!v.is_object() && !v.is_array()) return false;
        if (v.empty()) {
            out_ += v.is_object() ? "{}" : "[]";
            return true;
        }
        out_ += v.is_object() ? '{' : '[';
        if (v.is_object())
            stack_.push_back({&v, v.begin(), v.size()});
        else
            stack_.push_back({&v, v.end(), 0});
        return true;
    }

    void line_break(int depth) {
        out_ += newline_;
        out_.append(static_cast<size_t>(indent_) * depth, ' ');
    }

    void scalar(const Json& v) {
        switch (v.type()) {
            case Json::value_t::string:
                append_string(out_, v.get_ref<const std::string&>());
                return;
            case Json::value_t::boolean:
                out_ += v.get<bool>() ? "true" : "false";
                return;
            case Json::value_t::number_integer:
                out_ += std::to_string(v.get<int64_t>());
                return;
            case Json::value_t::number_unsigned:
                out_ += std::to_string(v.get<uint64_t>());
                return;
            case Json::value_t::number_float:
                out_ += format_json_double(v.get<double>());
                return;
            default:
                out_ += "null";
                return;
        }
    }

    int indent_;
    const char* newline_;
    std::string out_;
    std::vector<Frame> stack_;
};

// The deepest nesting of arrays and objects in the text, counted outside strings. Parsing is refused
// above MAX_JSON_DEPTH before the parser builds anything: copying or destroying a deep document recurses
// once per level.
int nesting_depth(const QByteArray& text) {
    int depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > MAX_JSON_DEPTH) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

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
    return QByteArray::fromStdString(Writer(indent, crlf ? "\r\n" : "\n").write(doc));
}

JsonReadResult read_json(const QByteArray& text) {
    JsonReadResult result;
    // A byte-order mark is not part of the document; editors on Windows put one in front of UTF-8.
    const QByteArray body = text.startsWith("\xEF\xBB\xBF") ? text.sliced(3) : text;
    if (nesting_depth(body) > MAX_JSON_DEPTH) {
        result.error = QStringLiteral("the document is nested deeper than %1 levels").arg(MAX_JSON_DEPTH);
        return result;
    }
    try {
        result.doc = nlohmann::ordered_json::parse(body.constBegin(), body.constEnd());
    } catch (const nlohmann::json::exception& e) {
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

}  // namespace tarrowind
