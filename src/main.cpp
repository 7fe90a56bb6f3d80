#include <QMainWindow>
#include <QMessageBox>
#include <cstring>
#include <exception>
#include <memory>

#include "app/shell/main_application.h"
#include "core/support/file_read.h"

namespace {

// Qt's GDI font engine crashes in font fallback for emoji and draws no text in spin boxes and line edits
// where "Segoe UI" is missing (both seen under Wine); DirectWrite, Windows' modern engine, has neither
// fault. A platform the user names, on the command line or in QT_QPA_PLATFORM, is kept.
void prefer_directwrite([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef Q_OS_WIN
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return;
    qputenv("QT_QPA_PLATFORM", "windows:fontengine=directwrite");
#endif
}

}  // namespace

int main(int argc, char** argv) {
    tarrowind::report_oversized_writes_as_errors();
    prefer_directwrite(argc, argv);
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
    main_application.reset();
    return status;
}
