/*
 * Works out from header fields alone how many bytes a BMP or TGA must hold and compares that with
 * the bytes present. The two checks answer false for anything they don't recognise, so false
 * doesn't mean the picture is complete. The text function at the end runs both and names the
 * format that failed.
 */
#include "core/image/picture_data_check.h"

#include <cstdint>

namespace tarrowind {

namespace {

// Little-endian reads with no bounds check, so callers compare `size` with the highest offset they
// need first.
struct Reader {
    const unsigned char* p;
    qsizetype size;
    uint32_t u8(qsizetype at) const { return p[at]; }
    uint32_t u16(qsizetype at) const { return uint32_t(p[at] | (p[at + 1] << 8)); }
    uint32_t u32(qsizetype at) const { return u16(at) | (u16(at + 2) << 16); }
};

Reader reader_of(const QByteArray& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size()};
}

}  // namespace

bool bmp_truncated(const QByteArray& bytes) {
    const Reader r = reader_of(bytes);
    if (r.size < 26 || r.p[0] != 'B' || r.p[1] != 'M') return false;
    const uint32_t offset = r.u32(10), header = r.u32(14);
    int64_t width = 0, height = 0;
    uint32_t bits = 0, compression = 0;
    // This header ends at byte 26, which the first size test covers; the longer one is read up to
    // byte 34.
    if (header == 12) {  // OS/2 core header
        width = r.u16(18), height = r.u16(20), bits = r.u16(24);
    } else if (header >= 40 && r.size >= 34) {
        width = int32_t(r.u32(18)), height = int32_t(r.u32(22)), bits = r.u16(28), compression = r.u32(30);
    } else {
        return false;
    }
    // Only the uncompressed layouts (BI_RGB, BI_BITFIELDS) have rows of a known size.
    if ((compression != 0 && compression != 3) || width <= 0 || bits == 0 || bits > 32) return false;
    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, which gives 12 bytes.
    const int64_t row = (width * bits + 31) / 32 * 4;
    // A negative height marks rows stored top-down; only the count matters here.
    const int64_t rows = height < 0 ? -height : height;
    return int64_t(offset) + row * rows > r.size;
}

bool tga_truncated(const QByteArray& bytes) {
    constexpr qsizetype HEADER = 18;
    const Reader r = reader_of(bytes);
    if (r.size < HEADER) return false;
    const uint32_t id_length = r.u8(0), colour_map = r.u8(1), type = r.u8(2);
    const uint32_t map_length = r.u16(5), map_bits = r.u8(7);
    const int64_t width = r.u16(12), height = r.u16(14);
    const uint32_t bits = r.u8(16);
    const bool rle = type >= 9 && type <= 11;
    // TGA has no signature at the start, so implausible fields are what rule out other files.
    if (colour_map > 1 || !((type >= 1 && type <= 3) || rle) || width == 0 || height == 0) return false;
    if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
    const int64_t pixel_bytes = (bits + 7) / 8;
    const int64_t data =
        HEADER + id_length + (colour_map == 1 ? int64_t(map_length) * ((map_bits + 7) / 8) : 0);
    const int64_t pixels = width * height;
    if (!rle) return data + pixels * pixel_bytes > r.size;

    // Run-length packets: a count byte, then one pixel for a run or count pixels for a raw packet.
    int64_t at = data, filled = 0;
    while (filled < pixels) {
        if (at >= r.size) return true;
        const uint32_t head = r.u8(at++);
        const int64_t count = (head & 0x7F) + 1;
        // With 3-byte pixels, 0x83 repeats one pixel four times and takes 3 bytes, while 0x03
        // takes 12.
        at += (head & 0x80) ? pixel_bytes : count * pixel_bytes;
        if (at > r.size) return true;
        filled += count;
    }
    return false;
}

QString picture_truncation_problem(const QByteArray& bytes, const QString& name_for_errors) {
    const char* format = bmp_truncated(bytes) ? "BMP" : tga_truncated(bytes) ? "TGA" : nullptr;
    if (!format) return {};
    return QStringLiteral("Cannot decode %1: the %2 data is truncated").arg(name_for_errors, format);
}

}  // namespace tarrowind
