#pragma once
// A small dialog for the two web API settings that the vehicle data download needs.

#include <QWidget>
#include <optional>

#include "core/settings/file_manager.h"

namespace tarrowind {

// Shows the host and the application identifier for editing (UI thread); the identifier is masked until
// the user presses "Show". Blanks around both are removed.
// Empty when cancelled.
std::optional<WebApiSettings> ask_web_api_settings(QWidget* parent, const WebApiSettings& current);

}  // namespace tarrowind
