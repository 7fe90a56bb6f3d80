#pragma once
#include <QObject>
#include <QWidget>

namespace tarrowind {

class TankIconBuilderTab : public QObject {
    Q_OBJECT
public:
    explicit TankIconBuilderTab(QWidget* page);

    // Qt::Key_Right steps to the next image of the folder, Qt::Key_Left to the previous one.
    void handle_key(int key);
    // Stops the icon folder watcher, waiting at most one second for its thread.
    void _stop_watchdog();

private:
    QWidget* page_;
};

}  // namespace tarrowind
