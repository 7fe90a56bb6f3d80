/*
 * Ties a QObject to the page widget passed at construction.
 */
#pragma once
#include <QObject>
#include <QWidget>

namespace tarrowind {

class DamageStickerGenerator : public QObject {
    Q_OBJECT
public:
    explicit DamageStickerGenerator(QWidget* page);

private:
    // Not owned; the page's parent widget deletes it.
    QWidget* page_;
};

}  // namespace tarrowind
