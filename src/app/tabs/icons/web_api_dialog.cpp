/*
 * Runs a modal form for the API host and application ID and hands back a new settings value,
 * leaving the caller's copy untouched and storing nothing itself.
 */
#include "app/tabs/icons/web_api_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarrowind {

std::optional<WebApiSettings> ask_web_api_settings(QWidget* parent, const WebApiSettings& current) {
    QDialog dialog(parent);
    dialog.setWindowTitle("Web API Settings");
    auto* box = new QVBoxLayout(&dialog);
    auto* intro = new QLabel(
        "The vehicle data comes from the game publisher's web API.\n"
        "Register an application at the publisher's developer room\n"
        "and enter its application ID here.",
        &dialog);
    box->addWidget(intro);
    auto* form = new QFormLayout;
    auto* host = new QLineEdit(current.host, &dialog);
    host->setPlaceholderText("api.worldoftanks.eu");
    host->setMinimumWidth(280);
    // The identifier is a credential: hidden until asked for, so a shared screen does not show it.
    auto* application_id = new QLineEdit(current.application_id, &dialog);
    application_id->setObjectName("application_id");
    application_id->setEchoMode(QLineEdit::Password);
    auto* show = new QPushButton("Show", &dialog);
    show->setObjectName("show_application_id");
    show->setCheckable(true);
    // Only the echo mode changes, so the typed text survives toggling. Naming the line edit as
    // context ends the connection when that field is destroyed.
    QObject::connect(show, &QPushButton::toggled, application_id, [application_id](bool shown) {
        application_id->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    auto* id_row = new QHBoxLayout;
    id_row->addWidget(application_id, 1);
    id_row->addWidget(show);
    form->addRow("Host:", host);
    form->addRow("Application ID:", id_row);
    box->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    box->addWidget(buttons);
    // exec() blocks in its own event loop until the dialog closes. The dialog lives on the stack,
    // so its fields can still be read below and are destroyed with it on return.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    WebApiSettings edited;
    edited.host = host->text().trimmed();
    // A host of blanks only is trimmed to nothing and then replaced by the default of
    // WebApiSettings. The application ID has no such fallback and may come back empty.
    if (edited.host.isEmpty()) edited.host = WebApiSettings{}.host;
    edited.application_id = application_id->text().trimmed();
    return edited;
}

}  // namespace tarrowind
