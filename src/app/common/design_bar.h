#pragma once
// A row of named designs for a tab: a menu of the stored names and Save, Update, Delete, Rename,
// Export... and Import... The bar knows designs only as JSON objects: `take` gives the tab's current
// design, `put` puts a design into the tab (choosing a name loads it).

#include <QWidget>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/settings/design_file.h"

class QComboBox;

namespace tarrowind {

class DesignBar : public QWidget {
    Q_OBJECT
  public:
    using Take = std::function<nlohmann::ordered_json()>;
    using Put = std::function<void(const nlohmann::ordered_json&)>;

    // `check` tells whether a design can be used by the tab (empty text when it can); `put` is given only
    // designs that pass it, stored or imported.
    DesignBar(const QString& app_dir, DesignKind kind, Take take, Put put, DesignCheck check = {},
              QWidget* parent = nullptr);

    QString selection() const;
    // Refills the menu and selects `name` when it is there; nothing is loaded.
    void refresh(const QString& name = {});

  private:
    void load_selected();
    void save();
    void update();
    void remove();
    void rename();
    void export_file();
    void import_file();

    QString app_dir_;
    DesignKind kind_;
    Take take_;
    Put put_;
    DesignCheck check_;
    QComboBox* names_ = nullptr;
};

}  // namespace tarrowind
