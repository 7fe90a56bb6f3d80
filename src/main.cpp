/*
 * Creates the Qt application, a main window and the application object working on it, applies a
 * theme named in the environment, and runs the event loop. An exception while the two are built
 * ends in a message box and exit code 1.
 */
#include <QMainWindow>
#include <QMessageBox>
#include <exception>
#include <memory>

#include "app/shell/main_application.h"

int main(int argc, char** argv) {
    tarrowind::TarrowindApplication app(argc, argv);
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<tarrowind::MainApplication> main_application;
    try {
        window = std::make_unique<QMainWindow>();
        main_application = std::make_unique<tarrowind::MainApplication>(window.get());
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, "Startup Error", QString::fromUtf8(error.what()));
        return 1;
    }
    // Screenshots and demos start in another theme through this variable; users pick themes in the header.
    const QString theme = qEnvironmentVariable("TARROWIND_THEME");
    if (!theme.isEmpty()) main_application->_change_theme(theme);
    window->show();
    const int status = app.exec();
    // Destroyed while the window still exists, since it was given the window's raw pointer.
    main_application.reset();
    return status;
}
