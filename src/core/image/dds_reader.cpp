/*
 * Turns the bytes of a DDS texture into an RGBA image in three stages: header checks, choice of
 * format, decoding of the pixels. decode_dds() lets format_from_dxgi() or
 * format_from_pixel_format() fill a Format, then compares the bytes that format needs with the
 * bytes left in the file. This comparison must stay ahead of decode_blocks() and decode_rgba32(),
 * which get a bare pointer and the image size and check no source bounds themselves. Data after
 * the top level is ignored.
 */
#include "core/image/dds_reader.h"

#include <cstdint>

#include "core/support/file_read.h"

namespace tarrowind {

namespace {

constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr int HEADER_END = 128;  // magic + 124-byte header
constexpr int DX10_HEADER_SIZE = 20;
// Larger than any texture the game or Direct3D uses; keeps the decoded image within reason.
constexpr uint32_t MAX_SIDE = 32768;

enum class Layout { Bc1, Bc2, Bc3, Rgba32 };

// Filled by one of the two format readers; `shift` is used for Rgba32 only.
struct Format {
    Layout layout = Layout::Bc3;
    // Byte offsets of R, G, B, A inside a 32-bit texel; alpha -1 means opaque.
    int shift[4] = {0, 1, 2, 3};
};

// Reads byte by byte, so neither alignment nor the host's byte order matters. The top byte is cast
// first because shifting a promoted int of 128 or more by 24 would overflow into its sign.
uint32_t u32_at(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t u16_at(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Packs the first character into the lowest byte, as u32_at() reads it from the file. The array
// type of 5 admits only four characters plus the terminator.
constexpr uint32_t fourcc(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) | (uint32_t(uint8_t(s[1])) << 8) | (uint32_t(uint8_t(s[2])) << 16) |
           (uint32_t(uint8_t(s[3])) << 24);
}

// Byte position (0..3) of a channel mask that covers exactly one byte, -1 for an empty mask, -2 otherwise.
int byte_of_mask(uint32_t mask) {
    // 0x00FF0000 gives 2; 0xFFFF covers two bytes and gives -2.
    if (mask == 0) return -1;
    for (int i = 0; i < 4; ++i)
        if (mask == (0xFFu << (8 * i))) return i;
    return -2;
}

QString format_from_dxgi(uint32_t dxgi, Format* f) {
    // Typeless, linear and sRGB variants of a format share one case, since their bytes are laid
    // out alike; no gamma conversion takes place.
    switch (dxgi) {
        case 70:
        case 71:
        case 72:
            f->layout = Layout::Bc1;
            return {};
        case 73:
        case 74:
        case 75:
            f->layout = Layout::Bc2;
            return {};
        case 76:
        case 77:
        case 78:
            f->layout = Layout::Bc3;
            return {};
        case 27:
        case 28:
        case 29:  // R8G8B8A8
            f->layout = Layout::Rgba32;
            f->shift[0] = 0, f->shift[1] = 1, f->shift[2] = 2, f->shift[3] = 3;
            return {};
        case 87:
        case 90:
        case 91:  // B8G8R8A8
            f->layout = Layout::Rgba32;
            // The bytes lie in the file as B, G, R, A, so red is fetched from byte 2 and blue from
            // byte 0.
            f->shift[0] = 2, f->shift[1] = 1, f->shift[2] = 0, f->shift[3] = 3;
            return {};
        case 88:
        case 92:
        case 93:  // B8G8R8X8
            f->layout = Layout::Rgba32;
            f->shift[0] = 2, f->shift[1] = 1, f->shift[2] = 0, f->shift[3] = -1;
            return {};
        default:
            return QStringLiteral("unsupported DXGI format %1").arg(dxgi);
    }
}

QString format_from_pixel_format(const uint8_t* pf, Format* f) {
    const uint32_t flags = u32_at(pf + 4);
    const uint32_t code = u32_at(pf + 8);
    if (flags & DDPF_FOURCC) {
        if (code == fourcc("DXT1"))
            f->layout = Layout::Bc1;
        else if (code == fourcc("DXT3"))
            f->layout = Layout::Bc2;
        else if (code == fourcc("DXT5"))
            f->layout = Layout::Bc3;
        else {
            // Bytes outside printable ASCII become '?', which keeps the message readable when the
            // code is garbage.
            QByteArray text(reinterpret_cast<const char*>(pf + 8), 4);
            for (char& c : text)
                if (c < 32 || c > 126) c = '?';
            return QStringLiteral("unsupported compression '%1'").arg(QString::fromLatin1(text));
        }
        return {};
    }
    if (!(flags & DDPF_RGB) || u32_at(pf + 12) != 32)
        return QStringLiteral("unsupported pixel format (only 32-bit RGBA/BGRA is read uncompressed)");
    f->layout = Layout::Rgba32;
    for (int c = 0; c < 4; ++c) {
        // Without the alpha flag the fourth mask is ignored, whatever it holds; the channel then
        // gets -1 and decodes as opaque.
        const uint32_t mask = (c == 3 && !(flags & DDPF_ALPHAPIXELS)) ? 0 : u32_at(pf + 16 + 4 * c);
        const int pos = byte_of_mask(mask);
        // An empty mask is acceptable for alpha only; a missing colour channel is an error.
        if (pos == -2 || (pos == -1 && c < 3))
            return QStringLiteral("unsupported channel masks (only 8-bit RGBA/BGRA is read uncompressed)");
        f->shift[c] = pos;
    }
    return {};
}

// Four RGBA colours of a BC1-style colour block; three plus transparent black when `punch_through`
// is allowed and the first endpoint is not greater than the second.
void colour_palette(const uint8_t* block, bool punch_through, uint8_t pal[4][4]) {
    const uint16_t c0 = u16_at(block), c1 = u16_at(block + 2);
    for (int i = 0; i < 2; ++i) {
        const uint16_t c = i == 0 ? c0 : c1;
        // The endpoints are 5-6-5 bit colours. Repeating the high bits below widens them to the
        // full byte range: 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
        const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
        pal[i][0] = uint8_t((r << 3) | (r >> 2));
        pal[i][1] = uint8_t((g << 2) | (g >> 4));
        pal[i][2] = uint8_t((b << 3) | (b >> 2));
        pal[i][3] = 255;
    }
    // The order of the endpoints selects the mode. With channel values 255 and 0 the four-colour
    // mode adds 170 and 85. BC2 and BC3 pass false, because they store alpha separately and use
    // four colours in either order.
    if (c0 > c1 || !punch_through) {
        for (int k = 0; k < 3; ++k) {
            pal[2][k] = uint8_t((2 * pal[0][k] + pal[1][k] + 1) / 3);
            pal[3][k] = uint8_t((pal[0][k] + 2 * pal[1][k] + 1) / 3);
        }
        pal[2][3] = pal[3][3] = 255;
    } else {
        for (int k = 0; k < 3; ++k) pal[2][k] = uint8_t((pal[0][k] + pal[1][k] + 1) / 2);
        pal[2][3] = 255;
        pal[3][0] = pal[3][1] = pal[3][2] = pal[3][3] = 0;
    }
}

void decode_colour_block(const uint8_t* block, bool punch_through, uint8_t out[16][4]) {
    uint8_t pal[4][4];
    colour_palette(block, punch_through, pal);
    // Two bits per texel, row by row, with the top left texel in the lowest bits.
    const uint32_t indices = u32_at(block + 4);
    for (int i = 0; i < 16; ++i) {
        const uint8_t* c = pal[(indices >> (2 * i)) & 3];
        out[i][0] = c[0], out[i][1] = c[1], out[i][2] = c[2], out[i][3] = c[3];
    }
}

void decode_bc3_alpha(const uint8_t* block, uint8_t out[16][4]) {
    const int a0 = block[0], a1 = block[1];
    uint8_t pal[8] = {uint8_t(a0), uint8_t(a1)};
    // Here too the endpoint order selects the mode: six steps between them, or four steps plus
    // exact 0 and 255. For 255 and 0 the first step is (6 * 255 + 3) / 7 = 219.
    if (a0 > a1) {
        for (int k = 1; k <= 6; ++k) pal[1 + k] = uint8_t(((7 - k) * a0 + k * a1 + 3) / 7);
    } else {
        for (int k = 1; k <= 4; ++k) pal[1 + k] = uint8_t(((5 - k) * a0 + k * a1 + 2) / 5);
        pal[6] = 0;
        pal[7] = 255;
    }
    // The 3-bit indices cross byte borders, so all 48 bits are gathered into one number first.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) out[i][3] = pal[(bits >> (3 * i)) & 7];
}

void decode_blocks(const uint8_t* src, Layout layout, Image& img) {
    const int w = img.width(), h = img.height();
    // Rounded up, since a partly used block is stored whole: a width of 5 takes 2 blocks.
    const int bw = (w + 3) / 4, bh = (h + 3) / 4;
    const int block_bytes = layout == Layout::Bc1 ? 8 : 16;
    uint8_t texels[16][4];
    for (int by = 0; by < bh; ++by) {
        for (int bx = 0; bx < bw; ++bx, src += block_bytes) {
            if (layout == Layout::Bc1) {
                decode_colour_block(src, true, texels);
            } else {
                // In 16-byte blocks alpha comes first and colour second. Colour is decoded first
                // all the same, because it sets alpha to 255 and the alpha step must overwrite
                // that.
                decode_colour_block(src + 8, false, texels);
                if (layout == Layout::Bc3) {
                    decode_bc3_alpha(src, texels);
                } else {
                    // Four bits per texel, the even one in the low half of the byte; times 17 maps
                    // 15 to 255 and 8 to 136.
                    for (int i = 0; i < 16; ++i)
                        texels[i][3] = uint8_t(((src[i / 2] >> (4 * (i & 1))) & 15) * 17);
                }
            }
            // Texels beyond the right or bottom edge are dropped: at width 5 the second block
            // gives one column.
            for (int y = 0; y < 4 && by * 4 + y < h; ++y) {
                uint8_t* row = img.row(by * 4 + y);
                for (int x = 0; x < 4 && bx * 4 + x < w; ++x) {
                    uint8_t* p = row + (bx * 4 + x) * 4;
                    const uint8_t* t = texels[y * 4 + x];
                    p[0] = t[0], p[1] = t[1], p[2] = t[2], p[3] = t[3];
                }
            }
        }
    }
}

void decode_rgba32(const uint8_t* src, const Format& f, Image& img) {
    const size_t count = size_t(img.width()) * img.height();
    uint8_t* dst = img.data();
    // Rows are taken as tightly packed; the pitch field of the header is not consulted.
    for (size_t i = 0; i < count; ++i, src += 4, dst += 4) {
        dst[0] = src[f.shift[0]];
        dst[1] = src[f.shift[1]];
        dst[2] = src[f.shift[2]];
        dst[3] = f.shift[3] < 0 ? 255 : src[f.shift[3]];
    }
}

}  // namespace

ImageLoadResult decode_dds(const QByteArray& bytes, const QString& name_for_errors) {
    ImageLoadResult result;
    auto fail = [&](const QString& why) {
        result.error = QStringLiteral("%1: %2").arg(name_for_errors, why);
        return result;
    };
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const uint64_t size = static_cast<uint64_t>(bytes.size());
    // The length test has to come first, as u32_at() reads four bytes unconditionally.
    if (size < 4 || u32_at(data) != fourcc("DDS ")) return fail(QStringLiteral("not a DDS file"));
    if (size < HEADER_END) return fail(QStringLiteral("truncated DDS header"));
    if (u32_at(data + 4) != 124 || u32_at(data + 76) != 32) return fail(QStringLiteral("corrupt DDS header"));

    const uint32_t height = u32_at(data + 12), width = u32_at(data + 16);
    if (width == 0 || height == 0) return fail(QStringLiteral("DDS texture has no pixels"));
    if (width > MAX_SIDE || height > MAX_SIDE)
        return fail(QStringLiteral("DDS texture too large (%1x%2)").arg(width).arg(height));
    // This check receives the name itself, so its text is passed on without the prefix fail()
    // would add.
    if (QString problem = decoded_size_problem(width, height, name_for_errors); !problem.isEmpty()) {
        result.error = std::move(problem);
        return result;
    }

    Format format;
    uint64_t data_offset = HEADER_END;
    const uint8_t* pf = data + 76;
    QString why;
    // "DX10" announces a second header that holds the real format. Left to
    // format_from_pixel_format(), it would be refused as an unknown compression.
    if ((u32_at(pf + 4) & DDPF_FOURCC) && u32_at(pf + 8) == fourcc("DX10")) {
        if (size < HEADER_END + DX10_HEADER_SIZE) return fail(QStringLiteral("truncated DX10 header"));
        const uint8_t* dx10 = data + HEADER_END;
        if (u32_at(dx10 + 4) != 3) return fail(QStringLiteral("only 2D DDS textures are supported"));
        why = format_from_dxgi(u32_at(dx10), &format);
        data_offset += DX10_HEADER_SIZE;
    } else {
        why = format_from_pixel_format(pf, &format);
    }
    if (!why.isEmpty()) return fail(why);

    // Sides are at most MAX_SIDE, so these products stay far below 2^64.
    const uint64_t needed = format.layout == Layout::Rgba32 ? uint64_t(width) * height * 4
                                                            : uint64_t((width + 3) / 4) * ((height + 3) / 4) *
                                                                  (format.layout == Layout::Bc1 ? 8u : 16u);
    // The header checks guarantee size >= data_offset, so the subtraction cannot wrap. A 5x5 BC1
    // texture needs 2 * 2 * 8 = 32 bytes; surplus bytes are allowed, since smaller mip levels may
    // follow.
    if (size - data_offset < needed) return fail(QStringLiteral("truncated DDS data"));

    Image img(static_cast<int>(width), static_cast<int>(height));
    if (format.layout == Layout::Rgba32)
        decode_rgba32(data + data_offset, format, img);
    else
        decode_blocks(data + data_offset, format.layout, img);
    result.image = std::move(img);
    return result;
}

ImageLoadResult load_dds(const QString& path) {
    FileRead file = read_regular_file(path, MAX_PICTURE_FILE_BYTES);
    if (!file.ok()) {
        ImageLoadResult result;
        result.error = std::move(file.error);
        return result;
    }
    return decode_dds(file.bytes, path);
}

}  // namespace tarrowind
