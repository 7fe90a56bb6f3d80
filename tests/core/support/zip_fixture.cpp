/*
 * Assembles ZIP archives in memory, field by field. honest_member describes a member truthfully;
 * build_zip writes whatever method, checksum and size a member claims, so a test can also describe
 * one that contradicts its data. One pass over the members fills two buffers, the local headers
 * with their data and the central directory, which are then joined and closed with the end record.
 */
#include "support/zip_fixture.h"

#include <zlib.h>

namespace tarrowind::testing {

namespace {

// ZIP numbers are stored low byte first, so 0x1234 becomes 34 12; the wider helpers keep that
// order by writing the low half first.
void put16(QByteArray& out, uint32_t v) {
    out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void put64(QByteArray& out, uint64_t v) {
    put32(out, uint32_t(v));
    put32(out, uint32_t(v >> 32));
}

}  // namespace

uint32_t crc_of(const QByteArray& content) {
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(content.constData()),
                          uInt(content.size())));
}

QByteArray raw_deflate(const QByteArray& content) {
    z_stream z{};
    // Window bits of -15 ask for raw deflate without zlib's header and trailer, the form ZIP
    // members use.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // Room for the worst case lets a single deflate call finish; the buffer is cut to the real
    // length afterwards.
    QByteArray out(int(deflateBound(&z, uLong(content.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.constData()));
    z.avail_in = uInt(content.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

RawZipMember honest_member(const QByteArray& name, const QByteArray& content, bool deflate) {
    return {name,
            deflate ? raw_deflate(content) : content,
            uint16_t(deflate ? 8 : 0),
            crc_of(content),
            uint64_t(content.size()),
            false};
}

QByteArray build_zip(const std::vector<RawZipMember>& members) {
    QByteArray out, central;
    for (const RawZipMember& m : members) {
        // Taken before the local header is written, because the central entry has to point to its
        // first byte.
        const uint32_t offset = uint32_t(out.size());
        QByteArray extra;
        // The extra field has id 1 and 16 bytes of content, the two sizes in 64 bits. The 32-bit
        // size fields then hold 0xFFFFFFFF, which sends a reader here.
        if (m.zip64) {
            put16(extra, 1);
            put16(extra, 16);
            put64(extra, m.uncompressed);
            put64(extra, uint64_t(m.data.size()));
        }
        const uint32_t comp = m.zip64 ? 0xFFFFFFFFu : uint32_t(m.data.size());
        const uint32_t uncomp = m.zip64 ? 0xFFFFFFFFu : uint32_t(m.uncompressed);
        const uint16_t version = m.zip64 ? 45 : 20;

        put32(out, 0x04034b50);
        put16(out, version);
        put16(out, 0);
        put16(out, m.method);
        put16(out, 0);
        // A fixed DOS date, 1 January 1980: month 1 shifted left by 5 plus day 1 is 0x21.
        put16(out, 0x21);
        put32(out, m.crc);
        put32(out, comp);
        put32(out, uncomp);
        put16(out, uint16_t(m.name.size()));
        put16(out, uint16_t(extra.size()));
        out.append(m.name).append(extra).append(m.data);

        put32(central, 0x02014b50);
        put16(central, version);
        put16(central, version);
        put16(central, 0);
        put16(central, m.method);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, m.crc);
        put32(central, comp);
        put32(central, uncomp);
        put16(central, uint16_t(m.name.size()));
        put16(central, uint16_t(extra.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central.append(m.name).append(extra);
    }
    // Read before the directory is appended, as the end record must say where it starts.
    const uint32_t cd_offset = uint32_t(out.size());
    out.append(central);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint16_t(members.size()));
    put16(out, uint16_t(members.size()));
    put32(out, uint32_t(central.size()));
    put32(out, cd_offset);
    put16(out, 0);
    return out;
}

}  // namespace tarrowind::testing
