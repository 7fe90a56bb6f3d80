#pragma once
#include <QObject>
#include <QWidget>

namespace tarrowind {

// The insignia set browser, built into the MOE creator's run_frame.
class IngameInsignia : public QObject {
    Q_OBJECT
public:
    explicit IngameInsignia(QWidget* host_frame);

    void set_selected_by_name(const QString& base_filename);
    bool watcher_running() const;
    // Asks the folder watcher to stop and waits at most `wait_ms` for its thread.
    void stop_watcher(int wait_ms);

private:
    QWidget* host_;
};

}  // namespace tarrowind
