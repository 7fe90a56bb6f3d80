// The main window as the program starts it, timed from the launch of the process to the end of the
// window's first paint. The launching script passes its clock reading at launch in TARROWIND_LAUNCH_NS
// (nanoseconds since the epoch); this prints the milliseconds since then and quits.
//   bench_startup APP_DIR        (see bench/startup_time.sh)

#include <QMainWindow>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>

#include "app/common/app_folder.h"
#include "app/shell/main_application.h"

using namespace tarrowind;

namespace {

// Reports the end of the first paint of any widget of the window and stops the event loop.
class FirstPaint : public QObject {
  public:
    FirstPaint(QWidget* window, long long launch_ns) : window_(window), launch_ns_(launch_ns) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            done_ = true;
            // Runs once the paint that is under way, and the rest of this round of painting, are over.
            QTimer::singleShot(0, [this] {
                const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count();
                std::printf("%.1f\n", static_cast<double>(now - launch_ns_) / 1e6);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

  private:
    QWidget* window_;
    long long launch_ns_;
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    TarrowindApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: bench_startup APP_DIR\n", stderr);
        return 2;
    }
    set_application_folder_override(QString::fromLocal8Bit(argv[1]));
    auto window = std::make_unique<QMainWindow>();
    auto main_application = std::make_unique<MainApplication>(window.get());
    FirstPaint first_paint(window.get(), qEnvironmentVariable("TARROWIND_LAUNCH_NS").toLongLong());
    app.installEventFilter(&first_paint);
    window->show();
    const int status = app.exec();
    app.removeEventFilter(&first_paint);
    main_application.reset();
    return status;
}
