/*
 * A QObject bound to one page widget for its lifetime.
 */
#pragma once
#include <QObject>
#include <QWidget>

namespace tarrowind {

class NewCapCircleGenerator : public QObject {
    Q_OBJECT
public:
    explicit NewCapCircleGenerator(QWidget* page);

private:
    // Borrowed, never deleted here.
    QWidget* page_;
};

}  // namespace tarrowind
