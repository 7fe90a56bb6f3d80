#pragma once
// Runs the command line program of the build as a test sees it: its exit code, its two outputs as text
// (Windows consoles end lines with CR LF; the tests compare LF) and whether it crashed.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tarrowind::testing {

struct CliRun {
    int code = -1;
    QString out, err;
    bool crashed = false;
};

inline CliRun cli(const QStringList& args,
                  const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QString(TARROWIND_APP_DIR) + "/tarrowind-cli", args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).replace("\r\n", "\n"),
            QString::fromUtf8(p.readAllStandardError()).replace("\r\n", "\n"),
            p.exitStatus() != QProcess::NormalExit};
}

}  // namespace tarrowind::testing
