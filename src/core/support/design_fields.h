#pragma once
// Reading the members of a saved or imported design with the checks every kind needs. An absent member
// keeps the tab's default, a member of the wrong kind or out of range is refused with a message that names
// it, and so is a member no kind knows: a misspelt setting must not pass silently for a default.

#include <QSet>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace tarrowind {

class DesignFields {
  public:
    // `where` names the object in messages ("mark 2", "edge"); empty for the design itself.
    DesignFields(const nlohmann::ordered_json& object, const QString& where);

    // Each reader gives the member's value, or nothing when it is absent or refused (the first refusal
    // is kept as the error).
    std::optional<int> integer(const char* key, int low, int high);
    std::optional<bool> flag(const char* key);
    std::optional<QString> choice(const char* key, const QStringList& options);
    std::optional<QString> colour(const char* key);  // "#rrggbb" in either case
    // Null or absent: no picture (an empty optional inside); a picture reference: its usable path.
    std::optional<std::optional<QString>> picture(const char* key, const QString& app_dir);
    // The member as it stands, for values of their own shape; null when absent.
    const nlohmann::ordered_json* member(const char* key);

    void refuse(const QString& why);
    // The first problem, unknown members included; empty when the object can be used.
    QString finish();

  private:
    QString name(const char* key) const;

    const nlohmann::ordered_json& object_;
    QString where_;
    QSet<QString> read_;
    QString error_;
};

// The "#rrggbb" text's check, shared by every colour of a design.
bool is_hex_colour(const QString& text);
// A picture member's value: a reference, or null for none.
nlohmann::ordered_json picture_or_null(const QString& app_dir, const std::optional<QString>& path);

}  // namespace tarrowind
