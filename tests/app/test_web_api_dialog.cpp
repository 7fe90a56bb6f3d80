// The web API settings dialog: the application identifier is masked until the user asks to see it, and
// the stored value comes back unchanged either way.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "app/tabs/icons/web_api_dialog.h"

using namespace tarrowind;

// Drives the modal web API settings dialog from within its own event loop, then checks what it
// returned. The test starts a polling timer before it opens the dialog, because the opening call
// comes back only once the dialog has closed. The timer's callback runs the checks and presses OK,
// which lets that call return. Echo modes and text gathered meanwhile land in the test's local
// variables and are compared afterwards.
class TestWebApiDialog : public QObject {
    Q_OBJECT
  private slots:
    void masksTheIdentifierUntilShown();
};

namespace {

// Runs `check` on the dialog once it is up, then presses OK.
void when_shown(const std::function<void(QDialog&)>& check) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    // Both captures are copies, because when_shown returns before the timer first fires.
    QObject::connect(poll, &QTimer::timeout, [poll, check] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll->stop();
        // The timer is the sender of the running callback, so it is deleted later and not on the
        // spot.
        poll->deleteLater();
        check(*dialog);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    poll->start();
}

}  // namespace

void TestWebApiDialog::masksTheIdentifierUntilShown() {
    WebApiSettings current;
    current.host = "api.example.eu";
    current.application_id = "0123456789abcdef0123456789abcdef";
    QList<QLineEdit::EchoMode> modes;
    QString shown_text;
    when_shown([&](QDialog& dialog) {
        auto* id = dialog.findChild<QLineEdit*>("application_id");
        auto* show = dialog.findChild<QPushButton*>("show_application_id");
        // A failure here leaves only the lambda; OK is still pressed, so the test does not hang.
        QVERIFY(id && show);
        QCOMPARE(show->text(), QString("Show"));
        modes << id->echoMode();
        show->click();
        modes << id->echoMode();
        shown_text = id->displayText();
        show->click();
        modes << id->echoMode();
    });
    const std::optional<WebApiSettings> edited = ask_web_api_settings(nullptr, current);
    QCOMPARE(modes,
             (QList<QLineEdit::EchoMode>{QLineEdit::Password, QLineEdit::Normal, QLineEdit::Password}));
    QCOMPARE(shown_text, current.application_id);
    QVERIFY(edited);
    QCOMPARE(edited->application_id, current.application_id);
    QCOMPARE(edited->host, current.host);
}

QTEST_MAIN(TestWebApiDialog)
#include "test_web_api_dialog.moc"
