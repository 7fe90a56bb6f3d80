/*
 * Keeps named designs inside the application's data document, under "designs", then the kind's
 * key, then the design's name. Each change follows one path: load the whole document, edit it in
 * memory, save it whole, and show a success message only after the save, except in store_design,
 * which leaves that to its caller. Nothing is cached between calls, so each operation starts from
 * the document as loaded at that moment. Lookups through find_stored_design leave the document as
 * it is, while designs_of_kind adds missing levels and is meant for edits about to be saved.
 */
#include "core/settings/design_store.h"

#include "core/settings/file_manager_tables.h"

namespace tarrowind {

namespace {

const char* const DESIGNS_KEY = "designs";
// Both the test and the warning text in design_name_problem are built from this string, so a
// character added here appears in both.
const QString DESIGN_NAME_FORBIDDEN = QStringLiteral("<>:\"/\\|?*");
constexpr int MAX_NAME_LENGTH = 100;

// Listing the names happens while menus are built; a broken file is reported by the next real operation.
class DesignListingInteraction : public Interaction {
  public:
    // Swallows messages and declines each question, so loading through this object cannot open a
    // dialog or get consent to anything.
    void message(Kind, const QString&, const QString&) override {}
    bool ask_yes_no(const QString&, const QString&) override { return false; }
    std::optional<QString> ask_folder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> ask_text(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
};

// JSON keys and strings are UTF-8, which is what toStdString produces; names go through here
// before they are used as keys.
std::string design_utf8(const QString& s) {
    return s.toStdString();
}

// The document, or absent after the reason was shown. A "designs" member of the wrong shape is refused
// rather than replaced, so a hand edit is never lost.
std::optional<OrderedJson> read_designs_document(const QString& app_dir, Interaction& ui) {
    DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc) {
        ui.error(QStringLiteral("Error"), QStringLiteral("Failed to read data file:\n") + load.error);
        return std::nullopt;
    }
    const auto it = load.doc->find(DESIGNS_KEY);
    // A missing member is fine, as designs_of_kind creates it on the first save.
    if (it != load.doc->end() && !it->is_object()) {
        ui.error(QStringLiteral("Error"),
                 QStringLiteral("Failed to read data file:\n\"designs\" is not an object"));
        return std::nullopt;
    }
    // The document is a member of `load`, which a plain return would copy; the move avoids
    // duplicating the whole document.
    return std::move(load.doc);
}

// The kind's object inside the document, made when missing.
OrderedJson& designs_of_kind(OrderedJson& doc, DesignKind kind) {
    // operator[] adds a missing member as null, and the is_object test then turns it into an empty
    // object. The returned reference points into `doc` and lasts only until members are added to
    // or removed from the levels above it.
    OrderedJson& designs = doc[DESIGNS_KEY];
    if (!designs.is_object()) designs = OrderedJson::object();
    OrderedJson& of_kind = designs[design_utf8(design_kind_key(kind))];
    if (!of_kind.is_object()) of_kind = OrderedJson::object();
    return of_kind;
}

// Does not insert anything, unlike designs_of_kind. The pointer leads into `doc` and ends with it
// or with the next change to it. The value may be of any JSON type, so a caller that needs an
// object must test for that.
const OrderedJson* find_stored_design(const OrderedJson& doc, DesignKind kind, const QString& name) {
    const auto designs = doc.find(DESIGNS_KEY);
    if (designs == doc.end() || !designs->is_object()) return nullptr;
    const auto of_kind = designs->find(design_utf8(design_kind_key(kind)));
    if (of_kind == designs->end() || !of_kind->is_object()) return nullptr;
    const auto it = of_kind->find(design_utf8(name));
    return it == of_kind->end() ? nullptr : &*it;
}

// An empty list may hand over the NO_DESIGNS_SAVED text as its selection, so that text counts as
// nothing selected.
bool no_design_selected(const QString& selected) {
    return selected.isEmpty() || selected == NO_DESIGNS_SAVED;
}

// An asked name that may be used, or absent after the warning.
std::optional<QString> ask_design_name(const QString& title, const QString& prompt, const QString& initial,
                                       const QString& empty_warning, Interaction& ui) {
    // A cancelled dialog becomes an empty name here, so cancelling and entering only spaces end in
    // the same warning.
    const QString name = ui.ask_text(title, prompt, initial).value_or(QString()).trimmed();
    if (name.isEmpty()) {
        ui.warning(QStringLiteral("Warning"), empty_warning);
        return std::nullopt;
    }
    if (const QString problem = design_name_problem(name); !problem.isEmpty()) {
        ui.warning(QStringLiteral("Invalid Name"), problem);
        return std::nullopt;
    }
    return name;
}

// Asks only when the name is taken, so a true result means either a free name or the user's
// consent.
bool may_replace_design(const OrderedJson& doc, DesignKind kind, const QString& name, Interaction& ui) {
    if (!find_stored_design(doc, kind, name)) return true;
    return ui.ask_yes_no(QStringLiteral("Overwrite Existing Design?"),
                         QStringLiteral("A design named '%1' already exists. Overwrite it?").arg(name));
}

// Removes `old_name` (if given) and adds the design under `name` at the end, then writes.
bool put_design(const QString& app_dir, OrderedJson& doc, DesignKind kind, const QString& old_name,
                const QString& name, const OrderedJson& design, Interaction& ui) {
    // `design` must not refer into `doc`, because the erasures below would shift or destroy it.
    OrderedJson& of_kind = designs_of_kind(doc, kind);
    if (!old_name.isEmpty()) of_kind.erase(design_utf8(old_name));
    // An ordered object keeps a known key in its old place on assignment; erasing it first is what
    // moves the design to the end.
    of_kind.erase(design_utf8(name));
    of_kind[design_utf8(name)] = design;
    return _save_data_file(app_dir, doc, ui);
}

}  // namespace

// The key names the kind both in the data document and in exported design files, so changing one
// would leave designs saved under the old key unfound.
QString design_kind_key(DesignKind kind) {
    switch (kind) {
        case DesignKind::Moe:
            return QStringLiteral("moe");
        case DesignKind::CapCircle:
            return QStringLiteral("capcircle");
        case DesignKind::Stickers:
            return QStringLiteral("stickers");
    }
    return {};
}

std::optional<DesignKind> design_kind_from_key(const QString& key) {
    // Searches through design_kind_key, so each key is spelled in one place only. A new kind has
    // to be added to this list too, or its key will not be recognised.
    for (const DesignKind kind : {DesignKind::Moe, DesignKind::CapCircle, DesignKind::Stickers})
        if (design_kind_key(kind) == key) return kind;
    return std::nullopt;
}

// Returns the first problem as text for the user, or an empty string for a usable name. Spaces are
// trimmed only for the emptiness test, so callers that want a trimmed name do that themselves.
QString design_name_problem(const QString& name) {
    if (name.trimmed().isEmpty()) return QStringLiteral("Design name cannot be empty.");
    // Control characters such as tab and newline are refused too, although the message lists only
    // the visible characters.
    for (const QChar c : name)
        if (DESIGN_NAME_FORBIDDEN.contains(c) || c.category() == QChar::Other_Control) {
            QString listed;
            for (const QChar f : DESIGN_NAME_FORBIDDEN) listed += QLatin1Char(' ') + f;
            return QStringLiteral("Design name cannot contain:") + listed;
        }
    // Single dots are fine: "v1.5" passes and "v1..5" does not.
    if (name.contains(QStringLiteral(".."))) return QStringLiteral("Design name cannot contain '..'.");
    // Counts UTF-16 units, so a character outside the basic plane takes two of the 100.
    if (name.size() > MAX_NAME_LENGTH)
        return QStringLiteral("Design name cannot be longer than %1 characters.").arg(MAX_NAME_LENGTH);
    return {};
}

QStringList design_names(const QString& app_dir, DesignKind kind) {
    QStringList names;
    DesignListingInteraction silent;
    const DataFileLoad load = _load_data_file(app_dir, silent);
    // A load failure, a missing level or a level of the wrong type all give an empty list without
    // a message.
    if (!load.doc) return names;
    const auto designs = load.doc->find(DESIGNS_KEY);
    if (designs == load.doc->end() || !designs->is_object()) return names;
    const auto of_kind = designs->find(design_utf8(design_kind_key(kind)));
    if (of_kind == designs->end() || !of_kind->is_object()) return names;
    // Lists only entries that are objects, the same condition load_design sets, so a listed name
    // can be loaded.
    for (auto it = of_kind->begin(); it != of_kind->end(); ++it)
        if (it.value().is_object()) names << QString::fromStdString(it.key());
    sort_by_code_point(names);
    return names;
}

std::optional<OrderedJson> load_design(const QString& app_dir, DesignKind kind, const QString& name,
                                       Interaction& ui) {
    const std::optional<OrderedJson> doc = read_designs_document(app_dir, ui);
    if (!doc) return std::nullopt;
    const OrderedJson* design = find_stored_design(*doc, kind, name);
    if (!design || !design->is_object()) {
        ui.warning(QStringLiteral("Warning"), QStringLiteral("Design '%1' not found.").arg(name));
        return std::nullopt;
    }
    // Returns a copy, since the document it was found in ends with this function.
    return *design;
}

std::optional<QString> save_design(const QString& app_dir, DesignKind kind, const OrderedJson& design,
                                   const QString& proposed, Interaction& ui) {
    // The name comes first, so a cancelled dialog ends the save before the document is loaded.
    const std::optional<QString> name =
        ask_design_name(QStringLiteral("Save Design"), QStringLiteral("Enter a name for this design:"),
                        proposed, QStringLiteral("Design name cannot be empty. Save cancelled."), ui);
    if (!name) return std::nullopt;
    std::optional<OrderedJson> doc = read_designs_document(app_dir, ui);
    if (!doc) return std::nullopt;
    // Assigns directly instead of using put_design, whose erase would move an existing design to
    // the end.
    OrderedJson& of_kind = designs_of_kind(*doc, kind);
    of_kind[design_utf8(*name)] = design;  // an existing design of that name is replaced in its place
    if (!_save_data_file(app_dir, *doc, ui)) return std::nullopt;
    ui.info(QStringLiteral("Saved"), QStringLiteral("Design '%1' saved.").arg(*name));
    return name;
}

std::optional<QString> update_design(const QString& app_dir, DesignKind kind, const QString& selected,
                                     const OrderedJson& design, Interaction& ui) {
    if (no_design_selected(selected)) {
        ui.warning(QStringLiteral("Warning"), QStringLiteral("No design is currently selected to update."));
        return std::nullopt;
    }
    const std::optional<QString> name =
        ask_design_name(QStringLiteral("Update Design"), QStringLiteral("Enter a new name for the design:"),
                        selected, QStringLiteral("Update cancelled. Design name cannot be empty."), ui);
    if (!name) return std::nullopt;
    std::optional<OrderedJson> doc = read_designs_document(app_dir, ui);
    if (!doc) return std::nullopt;
    // Keeping the selected name needs no question, since replacing that design is the purpose;
    // only a different name that is taken does.
    if (*name != selected && !may_replace_design(*doc, kind, *name, ui)) return std::nullopt;
    // `selected` is not looked up before. If it has gone from the document meanwhile, its erase
    // does nothing and the design is stored all the same.
    if (!put_design(app_dir, *doc, kind, selected, *name, design, ui)) return std::nullopt;
    ui.info(QStringLiteral("Saved"), QStringLiteral("Design '%1' updated.").arg(*name));
    return name;
}

std::optional<QString> rename_design(const QString& app_dir, DesignKind kind, const QString& selected,
                                     Interaction& ui) {
    if (no_design_selected(selected)) {
        ui.warning(QStringLiteral("Warning"), QStringLiteral("No design selected to rename."));
        return std::nullopt;
    }
    // Loaded before the name is asked, so a design that no longer exists is reported without a
    // pointless dialog.
    std::optional<OrderedJson> doc = read_designs_document(app_dir, ui);
    if (!doc) return std::nullopt;
    const OrderedJson* found = find_stored_design(*doc, kind, selected);
    if (!found) {
        ui.warning(QStringLiteral("Warning"), QStringLiteral("Design '%1' not found.").arg(selected));
        return std::nullopt;
    }
    // put_design erases the old entry before it inserts the new one, so the content must be copied
    // out of the document first.
    const OrderedJson design = *found;
    const std::optional<QString> name =
        ask_design_name(QStringLiteral("Rename Design"), QStringLiteral("Enter a new name for the design:"),
                        selected, QStringLiteral("Rename cancelled. Design name cannot be empty."), ui);
    // An unchanged name ends quietly with nothing written, and the caller gets the same absent
    // result as for a cancelled rename.
    if (!name || *name == selected) return std::nullopt;
    if (!may_replace_design(*doc, kind, *name, ui)) return std::nullopt;
    if (!put_design(app_dir, *doc, kind, selected, *name, design, ui)) return std::nullopt;
    ui.info(QStringLiteral("Renamed"), QStringLiteral("Design '%1' renamed to '%2'.").arg(selected, *name));
    return name;
}

bool delete_design(const QString& app_dir, DesignKind kind, const QString& selected, Interaction& ui) {
    if (no_design_selected(selected)) {
        ui.warning(QStringLiteral("Warning"), QStringLiteral("No design selected to delete."));
        return false;
    }
    std::optional<OrderedJson> doc = read_designs_document(app_dir, ui);
    if (!doc) return false;
    // Presence is enough here, so an entry that is not an object can be deleted although
    // design_names does not list it.
    if (!find_stored_design(*doc, kind, selected)) {
        ui.warning(QStringLiteral("Warning"), QStringLiteral("Design '%1' not found.").arg(selected));
        return false;
    }
    if (!ui.ask_yes_no(QStringLiteral("Confirm Delete"),
                       QStringLiteral("Are you sure you want to delete '%1'?").arg(selected)))
        return false;
    // The lookup above proved that both levels exist, so designs_of_kind creates nothing here.
    designs_of_kind(*doc, kind).erase(design_utf8(selected));
    if (!_save_data_file(app_dir, *doc, ui)) return false;
    ui.info(QStringLiteral("Deleted"), QStringLiteral("Design '%1' deleted.").arg(selected));
    return true;
}

bool store_design(const QString& app_dir, DesignKind kind, const QString& name, const OrderedJson& design,
                  bool replace, Interaction& ui) {
    // The name comes from the caller and not from ask_design_name, so it is checked here, before
    // the document is loaded.
    if (const QString problem = design_name_problem(name); !problem.isEmpty()) {
        ui.warning(QStringLiteral("Invalid Name"), problem);
        return false;
    }
    std::optional<OrderedJson> doc = read_designs_document(app_dir, ui);
    if (!doc) return false;
    // `replace` set to true skips the question; import_design passes false, so the user decides.
    if (!replace && !may_replace_design(*doc, kind, name, ui)) return false;
    OrderedJson& of_kind = designs_of_kind(*doc, kind);
    of_kind[design_utf8(name)] = design;
    // Shows no success message of its own; import_design adds one after a true result.
    return _save_data_file(app_dir, *doc, ui);
}

}  // namespace tarrowind
