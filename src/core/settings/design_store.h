#pragma once
// Named designs of the MOE creator, the cap circle and the damage stickers, kept in the settings document
// as one member added at its end: "designs": {"moe": {name: design}, "capcircle": {...}, "stickers":
// {...}}. A design is whatever JSON object its tab makes of its settings; the store only names it. The
// questions and messages follow the icon builder's configurations.

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/support/interaction.h"

namespace tarrowind {

enum class DesignKind { Moe, CapCircle, Stickers };
inline const QString NO_DESIGNS_SAVED = QStringLiteral("No designs saved");

// "moe", "capcircle", "stickers": the member names and the "kind" of an exported file.
QString design_kind_key(DesignKind kind);
std::optional<DesignKind> design_kind_from_key(const QString& key);

// Why a name cannot name a design (empty, the characters < > : " / \ | ? *, "..", control characters or
// more than 100 characters), as the "Invalid Name" text; empty for a good name.
QString design_name_problem(const QString& name);

// Sorted by code point; empty without designs or when the file cannot be read (nothing is shown).
QStringList design_names(const QString& app_dir, DesignKind kind);
// The stored design, or absent (the reason shown) when there is none of that name.
std::optional<nlohmann::ordered_json> load_design(const QString& app_dir, DesignKind kind,
                                                  const QString& name, Interaction& ui);

// Asks for a name (`proposed` filled in), refuses bad names, stores the design (replacing one of that
// name in its place) and reports it; the name saved, or absent.
std::optional<QString> save_design(const QString& app_dir, DesignKind kind,
                                   const nlohmann::ordered_json& design, const QString& proposed,
                                   Interaction& ui);
// Stores the current design under the selected name or an asked new one (asking before replacing
// another design).
std::optional<QString> update_design(const QString& app_dir, DesignKind kind, const QString& selected,
                                     const nlohmann::ordered_json& design, Interaction& ui);
// Gives the selected design an asked new name, keeping its content.
std::optional<QString> rename_design(const QString& app_dir, DesignKind kind, const QString& selected,
                                     Interaction& ui);
bool delete_design(const QString& app_dir, DesignKind kind, const QString& selected, Interaction& ui);

// Stores without asking for a name; asks before replacing an existing design of that name unless
// `replace` says so. False after a refusal, a "no" or a failed write (the reason shown).
bool store_design(const QString& app_dir, DesignKind kind, const QString& name,
                  const nlohmann::ordered_json& design, bool replace, Interaction& ui);

}  // namespace tarrowind
