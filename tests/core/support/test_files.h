#pragma once
// Reading and writing whole files in tests.

#include <QByteArray>
#include <QString>

namespace tarrowind::testing {

// The file's bytes, or nothing when it cannot be read.
QByteArray read_file(const QString& path);
// Writes the bytes, creating missing folders; a failure fails the running test.
void write_file(const QString& path, const QByteArray& bytes);
// Copies every file below `from` to the same place below `to`; false when one cannot be copied.
bool copy_tree(const QString& from, const QString& to);

}  // namespace tarrowind::testing
