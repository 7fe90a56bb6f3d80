#pragma once
// Pictures whose pixel data runs past the end of the file. Readers of BMP and TGA fill the missing rows
// (with zeros, or whatever they have) and report success, so a cut file is caught from the headers' own
// sizes before it is decoded.

#include <QByteArray>
#include <QString>

namespace tarrowind {

// Whether the bytes are an uncompressed BMP whose rows do not fit the file.
bool bmp_truncated(const QByteArray& bytes);

// Whether the bytes are a TGA (plain or run-length encoded) whose pixels do not fit the file. Bytes whose
// header is no TGA header give false.
bool tga_truncated(const QByteArray& bytes);

// "Cannot decode {name}: the BMP data is truncated" (or TGA), or an empty text.
QString picture_truncation_problem(const QByteArray& bytes, const QString& name_for_errors);

}  // namespace tarrowind
