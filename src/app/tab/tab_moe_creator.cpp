/*
 * Stacks one titled group box on the page it is given and keeps the caller's callback; run_frame
 * is left empty for others to fill.
 */
#include "app/tab/tab_moe_creator.h"

#include <QVBoxLayout>

namespace tarrowind {

ImagePreviewGenerator::ImagePreviewGenerator(QWidget* page,
                                             std::function<void(const QString&)> on_dds_set_created)
    : page_(page), on_dds_set_created_(std::move(on_dds_set_created)) {
    auto* layout = new QVBoxLayout(page_);
    run_frame = new QGroupBox("Create Mod from Selected Set", page_);
    layout->addWidget(run_frame);
}

}  // namespace tarrowind
