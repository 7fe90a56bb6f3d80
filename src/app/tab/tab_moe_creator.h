#pragma once
#include <QGroupBox>
#include <QObject>
#include <QWidget>
#include <functional>

namespace tarrowind {

// The MOE creator page. Its titled group `run_frame` hosts the insignia set browser.
class ImagePreviewGenerator : public QObject {
    Q_OBJECT
public:
    ImagePreviewGenerator(QWidget* page, std::function<void(const QString&)> on_dds_set_created);

    QGroupBox* run_frame = nullptr;

private:
    QWidget* page_;
    std::function<void(const QString&)> on_dds_set_created_;
};

}  // namespace tarrowind
