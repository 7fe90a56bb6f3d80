/*
 * Shrinks a picture into a mip chain, compresses the levels to BC1 or BC3 blocks and wraps them in
 * a DDS file. dds_file works out the total size first, writes the header, then has compress_level
 * fill each level's share of the same buffer. Large levels are split by block rows among threads
 * that write to separate ranges, so they need no lock. The size calculation and the compressor
 * must agree on bytes per block, or levels would overlap or leave gaps.
 */
#include "texture_encoder.h"

#include <algorithm>
#include <thread>

// The one translation unit that holds the block compressor's implementation.
#define STB_DXT_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include "stb_dxt.h"
#pragma GCC diagnostic pop

namespace tarrowind::texconv {

namespace {

constexpr uint32_t DDSD_CAPS_HEIGHT_WIDTH_PIXELFORMAT = 0x1007;
constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDSD_LINEARSIZE = 0x80000;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDSCAPS_TEXTURE = 0x1000;
constexpr uint32_t DDSCAPS_COMPLEX_MIPMAP = 0x400008;
constexpr uint32_t DXGI_BC1_UNORM_SRGB = 72;
constexpr uint32_t DXGI_BC3_UNORM_SRGB = 78;
constexpr uint32_t DIMENSION_TEXTURE2D = 3;
// Below this many blocks (512x512 pixels) a level is compressed on the calling thread: extra threads
// cost more in start-up and memory-map bookkeeping than they save.
constexpr int PARALLEL_MIN_BLOCKS = 16384;

// Appends the lowest byte first whatever the host's byte order, as DDS expects: 0x1007 becomes 07
// 10 00 00.
void put32(QByteArray& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

int block_bytes(BlockFormat format) {
    return format == BlockFormat::Bc1 ? 8 : 16;
}

// Sides round up to whole blocks: 5x3 in BC3 is 2 * 1 * 16 = 32 bytes. The cast comes first so
// that the product is computed in qsizetype and not in int.
qsizetype level_size(int w, int h, BlockFormat format) {
    return qsizetype(std::max(1, (w + 3) / 4)) * std::max(1, (h + 3) / 4) * block_bytes(format);
}

// A side that is already 1 stays 1 and is sampled once, so n is 4, 2 or 1 and no read leaves the
// image. For an odd side the last row or column is not sampled: width 5 gives 2, read from columns
// 0 to 3.
Image half_size(const Image& src, bool separate_alpha) {
    const int w = std::max(1, src.width() / 2), h = std::max(1, src.height() / 2);
    const int sx = src.width() > 1 ? 2 : 1, sy = src.height() > 1 ? 2 : 1;
    const int n = sx * sy;
    Image dst(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t* out = dst.row(y);
        for (int x = 0; x < w; ++x, out += 4) {
            int sum[4] = {0, 0, 0, 0}, weighted[3] = {0, 0, 0};
            for (int dy = 0; dy < sy; ++dy) {
                const uint8_t* p = src.row(y * sy + dy) + x * sx * 4;
                for (int dx = 0; dx < sx; ++dx, p += 4) {
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                    for (int c = 0; c < 3; ++c) weighted[c] += p[c] * p[3];
                }
            }
            const int alpha_sum = sum[3];
            // With one opaque texel of 200 and three transparent ones of 0, the weighted branch
            // gives (51000 + 127) / 255 = 200, the straight one (200 + 2) / 4 = 50. A fully
            // transparent group takes the straight branch too, which avoids dividing by zero.
            // Adding half the divisor rounds to nearest.
            for (int c = 0; c < 3; ++c) {
                if (separate_alpha || alpha_sum == 0)
                    out[c] = uint8_t((sum[c] + n / 2) / n);
                else
                    out[c] = uint8_t((weighted[c] + alpha_sum / 2) / alpha_sum);
            }
            out[3] = uint8_t((alpha_sum + n / 2) / n);
        }
    }
    return dst;
}

// Handles block rows from first_row up to but not including end_row. out must already point at the
// first block of first_row, since it is only advanced from there.
void compress_rows(const Image& level, BlockFormat format, int first_row, int end_row, uint8_t* out) {
    const int w = level.width(), h = level.height();
    const int bw = (w + 3) / 4;
    // This flag makes stb_dxt write 16 bytes per block instead of 8, so it has to match
    // block_bytes.
    const int alpha = format == BlockFormat::Bc3 ? 1 : 0;
    uint8_t block[64];
    for (int by = first_row; by < end_row; ++by) {
        for (int bx = 0; bx < bw; ++bx) {
            for (int y = 0; y < 4; ++y) {
                const uint8_t* row = level.row(std::min(by * 4 + y, h - 1));
                for (int x = 0; x < 4; ++x) {
                    // Clamping repeats the last texel: at width 5 the second block reads columns
                    // 4, 4, 4, 4.
                    const uint8_t* p = row + std::min(bx * 4 + x, w - 1) * 4;
                    std::copy(p, p + 4, block + (y * 4 + x) * 4);
                }
            }
            stb_compress_dxt_block(out, block, alpha, STB_DXT_HIGHQUAL);
            out += block_bytes(format);
        }
    }
}

}  // namespace

// Following the longer side is enough, because half_size holds the shorter one at 1 once it gets
// there. 256x64 takes eight halvings, so 9 levels.
int full_mip_count(int width, int height) {
    int levels = 1;
    for (int side = std::max(width, height); side > 1; side /= 2) ++levels;
    return levels;
}

// Nothing here stops at 1x1: a count above full_mip_count appends further 1x1 images.
std::vector<Image> build_mip_chain(Image top, int levels, bool separate_alpha) {
    std::vector<Image> chain;
    chain.reserve(levels);
    chain.push_back(std::move(top));
    while (static_cast<int>(chain.size()) < levels) chain.push_back(half_size(chain.back(), separate_alpha));
    return chain;
}

void compress_level(const Image& level, BlockFormat format, uint8_t* dst) {
    const int bw = (level.width() + 3) / 4, bh = (level.height() + 3) / 4;
    const qsizetype row_bytes = qsizetype(bw) * block_bytes(format);
    // hardware_concurrency may return 0, hence the lower bound of 1; the upper bound gives each
    // thread at least one block row. A 512x512 level has exactly 16384 blocks and is already
    // split.
    const int threads =
        bw * bh < PARALLEL_MIN_BLOCKS ? 1 : std::clamp(int(std::thread::hardware_concurrency()), 1, bh);
    if (threads == 1) {
        compress_rows(level, format, 0, bh, dst);
        return;
    }
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // Each range starts where the previous one ended, so no row is skipped or done twice: 128
        // rows on 6 threads split at 21, 42, 64, 85 and 106.
        const int first = bh * t / threads, end = bh * (t + 1) / threads;
        workers.emplace_back(compress_rows, std::cref(level), format, first, end, dst + first * row_bytes);
    }
    // The workers use level by reference and write into dst, so all must finish before returning;
    // destroying an unjoined thread would also end the process.
    for (std::thread& w : workers) w.join();
}

// levels must not be empty and must run from largest to smallest, as build_mip_chain returns them.
QByteArray dds_file(const std::vector<Image>& levels, BlockFormat format, bool srgb) {
    const Image& top = levels.front();
    const uint32_t count = static_cast<uint32_t>(levels.size());
    // The 128 bytes are the 4-byte magic and the 124-byte header; the sRGB extension adds five
    // 32-bit fields, 20 bytes.
    qsizetype total = 128 + (srgb ? 20 : 0);
    for (const Image& level : levels) total += level_size(level.width(), level.height(), format);
    QByteArray file;
    file.reserve(total);
    file.append("DDS ");
    put32(file, 124);
    put32(file, DDSD_CAPS_HEIGHT_WIDTH_PIXELFORMAT | DDSD_MIPMAPCOUNT | DDSD_LINEARSIZE);
    put32(file, top.height());
    put32(file, top.width());
    put32(file, static_cast<uint32_t>(level_size(top.width(), top.height(), format)));
    put32(file, 1);  // depth
    put32(file, count);
    for (int i = 0; i < 11; ++i) put32(file, 0);
    put32(file, 32);  // pixel format size
    put32(file, DDPF_FOURCC);
    // The legacy codes cannot express sRGB, so that case writes DX10 and names the real format in
    // the extension below.
    file.append(srgb ? "DX10" : format == BlockFormat::Bc1 ? "DXT1" : "DXT5", 4);
    for (int i = 0; i < 5; ++i) put32(file, 0);  // bit count and masks
    put32(file, DDSCAPS_TEXTURE | (count > 1 ? DDSCAPS_COMPLEX_MIPMAP : 0));
    for (int i = 0; i < 4; ++i) put32(file, 0);  // caps2..4, reserved
    if (srgb) {
        put32(file, format == BlockFormat::Bc1 ? DXGI_BC1_UNORM_SRGB : DXGI_BC3_UNORM_SRGB);
        put32(file, DIMENSION_TEXTURE2D);
        put32(file, 0);  // misc flags
        put32(file, 1);  // array size
        put32(file, 0);  // misc flags 2
    }
    // The levels are compressed straight into the file's buffer, which holds the whole file from the start.
    qsizetype offset = file.size();
    // offset was read before this call, so it marks the end of the header, 128 or 148, and not the
    // end of the file.
    file.resize(total);
    for (const Image& level : levels) {
        compress_level(level, format, reinterpret_cast<uint8_t*>(file.data()) + offset);
        offset += level_size(level.width(), level.height(), format);
    }
    return file;
}

}  // namespace tarrowind::texconv
