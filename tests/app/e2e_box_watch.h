#pragma once
// Message boxes of a road as they open: each one's title and buttons, and a No to the next replace
// questions. It works on the box's Show event, before any answering timer can press a button.

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QStringList>

namespace e2e {

class BoxWatch : public QObject {
  public:
    QStringList boxes;       // "title [button|button]" of every box, in order
    int refuse_replace = 0;  // replace questions still to be answered No

    BoxWatch() { qApp->installEventFilter(this); }
    ~BoxWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr;
        if (!box) return false;
        // Without its Yes the answerer presses the box's other button, No.
        if (box->windowTitle() == "Replace" && refuse_replace > 0 && box->button(QMessageBox::Yes)) {
            --refuse_replace;
            box->removeButton(box->button(QMessageBox::Yes));
        }
        QStringList captions;
        for (QAbstractButton* button : box->buttons()) captions << QString(button->text()).remove('&');
        boxes << box->windowTitle() + " [" + captions.join('|') + "]";
        return false;
    }
};

}  // namespace e2e
