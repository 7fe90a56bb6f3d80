#pragma once
// Small widget helpers shared by the files that build the tank icon builder page.

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

namespace tarrowind::tib {

inline QFrame* separator(QFrame::Shape shape) {
    auto* line = new QFrame;
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

inline void add_hseparator(QVBoxLayout* box, int above_below) {
    box->addSpacing(above_below);
    box->addWidget(separator(QFrame::HLine));
    box->addSpacing(above_below);
}

inline QPushButton* button(const QString& caption, QWidget* parent = nullptr) {
    return new QPushButton(caption, parent);
}

// Two or three equal buttons side by side.
inline QHBoxLayout* button_row(const std::vector<QPushButton*>& buttons, int spacing) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (QPushButton* b : buttons) {
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        b->setMinimumWidth(b->sizeHint().width());
        row->addWidget(b, 1);
    }
    return row;
}

inline int chars(const QWidget* w, int n) {
    return w->fontMetrics().averageCharWidth() * n;
}

}  // namespace tarrowind::tib
