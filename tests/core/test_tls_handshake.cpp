// The TLS backend the program downloads with: a real handshake with a local server (openssl s_server on
// 127.0.0.1 with a certificate made for the test, or the one on TARROWIND_TLS_PORT) reaches certificate
// checking, is refused there only for want of trust in the self-made certificate, and carries data once that
// certificate is accepted.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCipher>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {

// Built on first use and kept until the process ends. argc and argv are static because
// QCoreApplication keeps references to them for its whole life.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "test_tls_handshake";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// Gives an empty string when no such program is on the search path, which the suite setup asserts
// against.
QString openssl() {
    return QStandardPaths::findExecutable(QStringLiteral("openssl"));
}

class TlsHandshake : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        app();
        // Under Wine the lane runs the server (Wine starts a Linux program but cannot wait for it).
        const QString given = qEnvironmentVariable("TARROWIND_TLS_PORT");
        // With a port given, dir_ and server_ stay null, so the teardown has nothing to stop or
        // remove.
        if (!given.isEmpty()) {
            port_ = given.toUShort();
            return;
        }
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(dir_->isValid());
        ASSERT_FALSE(openssl().isEmpty()) << "no openssl to run the server";
        QProcess req;
        req.setWorkingDirectory(dir_->path());
        // The -nodes option leaves the key without a passphrase, so the server can load it with
        // nobody there to type one. The common name localhost is the one both handshake tests
        // verify against.
        req.start(openssl(), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                              "/CN=localhost", "-keyout", "key.pem", "-out", "cert.pem"});
        ASSERT_TRUE(req.waitForFinished(60000)) << req.errorString().toStdString();
        ASSERT_EQ(req.exitCode(), 0) << req.readAllStandardError().toStdString();

        QTcpServer probe;  // a free port
        // Port 0 lets the system choose a free number. The probe has to be closed before the
        // server can bind that same number.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port_ = probe.serverPort();
        probe.close();
        server_ = new QProcess;
        server_->setWorkingDirectory(dir_->path());
        // The -www option makes the server answer a GET with a status page, which the data test
        // reads.
        server_->start(openssl(), {"s_server", "-accept", QStringLiteral("127.0.0.1:%1").arg(port_), "-cert",
                                   "cert.pem", "-key", "key.pem", "-www"});
        ASSERT_TRUE(server_->waitForStarted(30000)) << server_->errorString().toStdString();
        QByteArray said;
        // The server prints ACCEPT once it is listening. Output can come in pieces, so it is
        // gathered until the word is complete, the process ends or 30 s pass in silence.
        while (!said.contains("ACCEPT") && server_->waitForReadyRead(30000))
            said += server_->readAllStandardOutput();
        ASSERT_TRUE(said.contains("ACCEPT"))
            << said.toStdString() << server_->readAllStandardError().toStdString();
    }
    static void TearDownTestSuite() {
        // An early return from the setup leaves this null. The process is stopped and waited for
        // before its folder is deleted.
        if (server_) {
            server_->kill();
            server_->waitForFinished(30000);
        }
        delete server_;
        delete dir_;
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline QProcess* server_ = nullptr;
    static inline quint16 port_ = 0;
};

TEST_F(TlsHandshake, TheBackendLoads) {
    EXPECT_TRUE(QSslSocket::supportsSsl()) << QSslSocket::activeBackend().toStdString();
#ifdef Q_OS_WIN
    EXPECT_EQ(QSslSocket::activeBackend(), QStringLiteral("schannel"));
#endif
}

TEST_F(TlsHandshake, SelfMadeCertificateFailsOnlyOnTrust) {
    QSslSocket socket;
    QSignalSpy refused(&socket, &QSslSocket::sslErrors);
    QSignalSpy failed(&socket, &QAbstractSocket::errorOccurred);
    // The connection goes to an IP address but the certificate names localhost. Without this the
    // host name check would add an error of its own.
    socket.setPeerVerifyName(QStringLiteral("localhost"));
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port_);
    ASSERT_TRUE(refused.wait(60000)) << socket.errorString().toStdString();
    const auto errors = refused.first().first().value<QList<QSslError>>();
    ASSERT_FALSE(errors.isEmpty());
    // Several codes are accepted because TLS backends report the same missing trust differently. A
    // code outside the set, such as an expired date or a wrong host name, fails the test.
    for (const QSslError& error : errors) {
        EXPECT_TRUE(error.error() == QSslError::SelfSignedCertificate ||
                    error.error() == QSslError::CertificateUntrusted ||
                    error.error() == QSslError::UnableToGetLocalIssuerCertificate ||
                    error.error() == QSslError::UnableToVerifyFirstCertificate)
            << error.errorString().toStdString();
        EXPECT_EQ(error.certificate().subjectInfo(QSslCertificate::CommonName), QStringList{"localhost"});
    }
    // Nobody called ignoreSslErrors(), so the handshake must not have completed.
    EXPECT_FALSE(socket.isEncrypted());
}

TEST_F(TlsHandshake, AcceptedCertificateCarriesData) {
    QSslSocket socket;
    // ignoreSslErrors() has to run while sslErrors is being emitted, so the handler is connected
    // directly and before the connection starts.
    QObject::connect(&socket, &QSslSocket::sslErrors, &socket, [&socket] { socket.ignoreSslErrors(); });
    QSignalSpy encrypted(&socket, &QSslSocket::encrypted);
    socket.setPeerVerifyName(QStringLiteral("localhost"));
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port_);
    ASSERT_TRUE(encrypted.wait(60000)) << socket.errorString().toStdString();
    socket.write("GET / HTTP/1.0\r\n\r\n");
    QByteArray reply;
    while (!reply.contains("200 ok") && socket.waitForReadyRead(30000)) reply += socket.readAll();
    EXPECT_TRUE(reply.startsWith("HTTP/1.0 200 ok")) << reply.left(200).toStdString();
    EXPECT_FALSE(socket.sessionCipher().isNull());
}

}  // namespace
