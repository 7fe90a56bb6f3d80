#pragma once
// Hand-made ZIP archives for tests of the readers: every header field is written as given, so a member
// can lie about its size or its CRC-32.

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace tarrowind::testing {

struct RawZipMember {
    QByteArray name;
    QByteArray data;            // the member's stored bytes (compressed when `method` is 8)
    uint16_t method = 0;        // 0 stored, 8 deflated
    uint32_t crc = 0;           // written as given
    uint64_t uncompressed = 0;  // written as given
    bool zip64 = false;         // sizes in a ZIP64 extra field
};

// A member whose headers tell the truth about `content`, stored or deflated.
RawZipMember honest_member(const QByteArray& name, const QByteArray& content, bool deflate = false);

// Raw deflate (no zlib header) of the bytes.
QByteArray raw_deflate(const QByteArray& content);
uint32_t crc_of(const QByteArray& content);

// The archive: local headers and data in order, the central directory, the end record.
QByteArray build_zip(const std::vector<RawZipMember>& members);

}  // namespace tarrowind::testing
