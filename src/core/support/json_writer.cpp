#include "core/support/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <unordered_set>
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
    // The index must be below s.size() on entry. For the bytes C3 A9 the lead byte leaves 3 and
    // the loop gives (3 << 6) | 0x29 = 0xE9.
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
    // A sequence cut off by the end of the string still costs one byte, so a final E2 82 yields
    // two U+FFFD.
    if (i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            // Skipping just the lead byte lets the byte that broke the sequence be decoded afresh:
            // C3 41 gives U+FFFD and then "A".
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
    // The loop header has no increment because next_code_point advances the index by at least one
    // byte on each path.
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

    // Works once per Writer, since the buffer is moved out at the end. A scalar root leaves the
    // stack empty and skips the loop.
    std::string write(const Json& doc) {
        if (!open(doc)) scalar(doc);
        while (!stack_.empty()) {
            Frame& top = stack_.back();
            const int depth = static_cast<int>(stack_.size());
            // Both tests must hold, and each kind of container has one of them met from the start,
            // so the other alone decides when it ends.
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
                // Advance before open() below: its push_back may reallocate the stack and leave
                // "top" dangling. "child" points into the document and stays valid.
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
        // An empty container is written whole and gets no frame, yet returns true so that the
        // caller does not pass it to scalar().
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

    // The indent must not be negative, as it is cast to an unsigned size. With indent 2, depth 2
    // gives four spaces.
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
            // Kept apart from signed integers so that values above the int64_t maximum keep their
            // digits.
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
            // Stops at the first level beyond the limit, so the result is then MAX_JSON_DEPTH + 1
            // and not the full depth.
            if (deepest > MAX_JSON_DEPTH) return deepest;
        } else if (c == ']' || c == '}') {
            // A stray closer can take the count below zero; the parser reports an error no later
            // than that character.
            --depth;
        }
    }
    return deepest;
}

// Builds the document from the parser's events. The library's own builder looks a member name up in the
// order-keeping object by a linear search before every insert, which makes reading quadratic in the number
// of members; here an object past a few members gets a hashed index of its names while it is filled. A
// repeated name keeps its first place and takes the last value, as with the library's builder.
class OrderedBuilder {
  public:
    using Object = Json::object_t;

    // The members in order; the object's own operator[] takes a name.
    static Object::Container& entries(Object& members) { return members; }
    static const Object::Container& entries(const Object& members) { return members; }

    explicit OrderedBuilder(Json& root) : root_(root) {}
    const std::string& error() const { return error_; }

    bool null() { return place(nullptr); }
    bool boolean(bool value) { return place(value); }
    bool number_integer(Json::number_integer_t value) { return place(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return place(value); }
    bool number_float(Json::number_float_t value, const std::string&) { return place(value); }
    bool string(std::string& value) { return place(std::move(value)); }
    bool binary(Json::binary_t& value) { return place(Json::binary(std::move(value))); }

    bool start_object(std::size_t) {
        open(Json::object());
        Object& members = *stack_.back()->get_ptr<Object*>();
        indices_.emplace_back(0, NameHash{&members}, NameEqual{&members});
        return true;
    }
    bool key(std::string& name) {
        Object& members = *stack_.back()->get_ptr<Object*>();
        Index& index = indices_.back();
        if (const std::optional<std::size_t> at = position_of(members, index, name)) {
            member_ = &entries(members)[*at].second;
            return true;
        }
        entries(members).emplace_back(std::move(name), nullptr);
        if (members.size() == INDEXED_FROM) {
            for (std::size_t i = 0; i < members.size(); ++i) index.insert(i);
        } else if (members.size() > INDEXED_FROM) {
            index.insert(members.size() - 1);
        }
        member_ = &members.back().second;
        return true;
    }
    bool end_object() {
        indices_.pop_back();
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        open(Json::array());
        return true;
    }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) {
        error_ = e.what();
        return false;
    }

  private:
    // Below this many members a linear search costs less than keeping an index.
    static constexpr std::size_t INDEXED_FROM = 16;

    // The index holds member positions; a name is hashed and compared through the object it indexes.
    struct NameHash {
        using is_transparent = void;
        const Object* members;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
        std::size_t operator()(std::size_t at) const {
            return (*this)(std::string_view(entries(*members)[at].first));
        }
    };
    struct NameEqual {
        using is_transparent = void;
        const Object* members;
        std::string_view name(std::size_t at) const { return entries(*members)[at].first; }
        bool operator()(std::size_t a, std::size_t b) const { return a == b; }
        bool operator()(std::string_view a, std::size_t b) const { return a == name(b); }
        bool operator()(std::size_t a, std::string_view b) const { return name(a) == b; }
    };
    using Index = std::unordered_set<std::size_t, NameHash, NameEqual>;

    static std::optional<std::size_t> position_of(const Object& members, const Index& index,
                                                  std::string_view name) {
        if (members.size() >= INDEXED_FROM) {
            const auto it = index.find(name);
            return it == index.end() ? std::nullopt : std::optional<std::size_t>(*it);
        }
        for (std::size_t i = 0; i < members.size(); ++i)
            if (entries(members)[i].first == name) return i;
        return std::nullopt;
    }

    // Puts a value where the document expects the next one and returns its place. The open containers
    // stay where they are: only the innermost one grows.
    Json* slot(Json&& value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.get_ptr<Json::array_t*>()->push_back(std::move(value));
            return &parent.get_ptr<Json::array_t*>()->back();
        }
        *member_ = std::move(value);
        return member_;
    }
    bool place(Json&& value) {
        slot(std::move(value));
        return true;
    }
    void open(Json&& container) { stack_.push_back(slot(std::move(container))); }

    Json& root_;
    std::vector<Json*> stack_;    // the open arrays and objects, innermost last
    std::vector<Index> indices_;  // one per open object
    Json* member_ = nullptr;      // the member named by the last key
    std::string error_;
};

}  // namespace

std::string format_json_double(double value) {
    // Handled first because to_chars writes no exponent for these values, and the code below
    // relies on finding an "e".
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
    // Scientific form starts at 1e-05 (decpt -4) and 1e+16 (decpt 17); 0.0001 and 1e15 are still
    // written out in full.
    if (decpt <= -4 || decpt > 16) {
        out += digits[0];
        if (n > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        const int e = decpt - 1;
        out += e < 0 ? "e-" : "e+";
        const int abs_e = std::abs(e);
        // Pads the exponent to at least two digits, as in 1e-05.
        if (abs_e < 10) out += '0';
        out += std::to_string(abs_e);
    } else if (decpt <= 0) {
        // For 0.0012 the digits are "12" and decpt is -2, so two zeros go in between.
        out += "0.";
        out.append(static_cast<size_t>(-decpt), '0');
        out += digits;
    } else if (decpt >= n) {
        // The ".0" keeps a whole number recognisable as floating point: 1500 has digits "15" and
        // decpt 4, giving 1500.0. Zero gives 0.0.
        out += digits;
        out.append(static_cast<size_t>(decpt - n), '0');
        out += ".0";
    } else {
        // The point falls inside the digits: "12345" with decpt 3 becomes 123.45.
        out.append(digits, 0, decpt);
        out += '.';
        out.append(digits, decpt, std::string::npos);
    }
    return out;
}

// The chosen line ending appears only between elements, because line breaks inside strings are
// escaped. No newline follows the last bracket.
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
    Json doc;
    OrderedBuilder builder(doc);
    if (Json::sax_parse(body.constBegin(), body.constEnd(), &builder))
        result.doc = std::move(doc);
    else
        result.error = QString::fromStdString(builder.error());
    return result;
}

}  // namespace tarrowind
