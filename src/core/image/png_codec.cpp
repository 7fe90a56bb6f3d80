/*
 * Decodes and encodes 8-bit PNGs without a general PNG library. Decoding walks the chunks, joins
 * the image data, inflates it into one buffer of filtered rows, then reverses the filters from top
 * to bottom, as each row is predicted from the finished one above. Its result has three outcomes:
 * no value for a layout left to another decoder, a result with an error, or a result with an
 * image. Encoding goes the other way with a single filter and always writes RGBA. The SSE2 helpers
 * give the same bytes as the scalar loops.
 */
#include "core/image/png_codec.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarrowind {

namespace {

constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// PNG integers are big-endian. The casts come before the shifts so that a high first byte can't
// reach the sign bit of an int.
uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void put_be32(QByteArray& out, uint32_t v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

#if defined(__SSE2__)
// The copy through memcpy allows any alignment, which matters because row data starts one byte
// after the filter byte.
__m128i load4(const unsigned char* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}

void store4(unsigned char* p, __m128i v) {
    const int32_t out = _mm_cvtsi128_si32(v);
    std::memcpy(p, &out, 4);
}

// Paeth for four bytes per pixel, one pixel per step in 16-bit lanes (the predictor needs the pixel just
// decoded, so pixels cannot be done side by side).
void unpaeth4(unsigned char* row, const unsigned char* prior, size_t length) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = zero, c = zero;
    for (size_t i = 0; i < length; i += 4) {
        const __m128i b = _mm_unpacklo_epi8(load4(prior + i), zero);
        const __m128i x = _mm_unpacklo_epi8(load4(row + i), zero);
        // With p = a + b - c, the distance p - a is b - c and p - b is a - c, so p itself is never
        // computed. The third distance, p - c, is the sum of these two. Sums reach 510 either way,
        // hence the 16-bit lanes.
        const __m128i pa_s = _mm_sub_epi16(b, c), pb_s = _mm_sub_epi16(a, c);
        // SSE2 has no 16-bit absolute value, so the larger of x and -x stands in for it.
        const __m128i pa = _mm_max_epi16(pa_s, _mm_sub_epi16(zero, pa_s));
        const __m128i pb = _mm_max_epi16(pb_s, _mm_sub_epi16(zero, pb_s));
        const __m128i pc_s = _mm_add_epi16(pa_s, pb_s);
        const __m128i pc = _mm_max_epi16(pc_s, _mm_sub_epi16(zero, pc_s));
        // a when pa <= pb and pa <= pc, else b when pb <= pc, else c
        const __m128i not_a = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
        const __m128i not_b = _mm_cmpgt_epi16(pb, pc);
        const __m128i b_or_c = _mm_or_si128(_mm_and_si128(not_b, c), _mm_andnot_si128(not_b, b));
        const __m128i predictor = _mm_or_si128(_mm_and_si128(not_a, b_or_c), _mm_andnot_si128(not_a, a));
        // The filter adds modulo 256. Without the mask the saturating pack below would turn a sum
        // of 300 into 255 instead of 44.
        a = _mm_and_si128(_mm_add_epi16(x, predictor), _mm_set1_epi16(0xff));
        // The pixel above this one is the upper-left neighbour of the next.
        c = b;
        store4(row + i, _mm_packus_epi16(a, zero));
    }
}

// `a` carries the pixel just decoded, so each step depends on the last. The length must be a
// multiple of four, or the final load would run past the row.
void unsub4(unsigned char* row, size_t length) {
    __m128i a = _mm_setzero_si128();
    for (size_t i = 0; i < length; i += 4) {
        a = _mm_add_epi8(load4(row + i), a);
        store4(row + i, a);
    }
}

// Up, sixteen bytes per step.
void unup(unsigned char* row, const unsigned char* prior, size_t length) {
    size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        const __m128i sum = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), sum);
    }
    // Takes what is left after the 16-byte blocks: a 20-byte row leaves 4 bytes. Up never looks
    // left, so this works for any pixel size.
    for (; i < length; ++i) row[i] = uint8_t(row[i] + prior[i]);
}

// Example for one byte: left 3 and above 4 average to 4 rounded up, their lowest bits differ, so 1
// comes off and the predictor is 3.
void unaverage4(unsigned char* row, const unsigned char* prior, size_t length) {
    const __m128i one = _mm_set1_epi8(1);
    __m128i a = _mm_setzero_si128();
    for (size_t i = 0; i < length; i += 4) {
        const __m128i b = load4(prior + i);
        // floor((a + b) / 2): the rounding-up average minus the bit it rounded in
        const __m128i average = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
        a = _mm_add_epi8(load4(row + i), average);
        store4(row + i, a);
    }
}
#endif

// Picks the neighbour (a left, b above, c upper left) closest to a + b - c. For 10, 20, 12 the
// estimate is 18, the distances are 8, 2 and 6, and 20 wins. Ties go to a, then b; another order
// would decode wrong pixels.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Reverses the row filter in place; `prior` is the previous unfiltered row (zeros for the first).
bool unfilter_row(int filter, unsigned char* row, const unsigned char* prior, size_t length, int bpp) {
    switch (filter) {
        case 0:
            return true;
        case 1:
#if defined(__SSE2__)
            if (bpp == 4) {
                unsub4(row, length);
                return true;
            }
#endif
            // The first pixel has no left neighbour and is stored as it is, so the loop starts at
            // the second.
            for (size_t i = bpp; i < length; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
            return true;
        case 2:
#if defined(__SSE2__)
            unup(row, prior, length);
#else
            for (size_t i = 0; i < length; ++i) row[i] = uint8_t(row[i] + prior[i]);
#endif
            return true;
        case 3:
#if defined(__SSE2__)
            if (bpp == 4) {
                unaverage4(row, prior, length);
                return true;
            }
#endif
            // The sum is formed as an int, so no carry is lost before halving: 200 and 100 give
            // 150.
            for (size_t i = 0; i < length; ++i)
                row[i] = uint8_t(row[i] + ((i >= size_t(bpp) ? row[i - bpp] : 0) + prior[i]) / 2);
            return true;
        case 4:
#if defined(__SSE2__)
            if (bpp == 4) {
                unpaeth4(row, prior, length);
                return true;
            }
#endif
            // For the first pixel, left and upper left count as zero, and Paeth then always picks
            // the byte above.
            for (size_t i = 0; i < size_t(bpp); ++i) row[i] = uint8_t(row[i] + prior[i]);
            for (size_t i = bpp; i < length; ++i)
                row[i] = uint8_t(row[i] + paeth(row[i - bpp], prior[i], prior[i - bpp]));
            return true;
        default:
            return false;
    }
}

ImageLoadResult failure(const QString& name, const QString& reason) {
    ImageLoadResult r;
    r.error = QString("Cannot decode %1: %2").arg(name, reason);
    return r;
}

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
struct FreeCompressor {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// Inflates the raw deflate stream into exactly out_size bytes; false when it does not yield exactly that.
bool inflate_exact(const unsigned char* in, size_t in_size, unsigned char* out, size_t out_size) {
    // Passing a null pointer for the produced size makes libdeflate report an error when the
    // output comes out shorter than out_size.
    const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> d(libdeflate_alloc_decompressor());
    return d &&
           libdeflate_deflate_decompress(d.get(), in, in_size, out, out_size, nullptr) == LIBDEFLATE_SUCCESS;
}

// zlib's streaming inflate, which names what is wrong with a stream and, as libpng does, ignores image data
// past the last row.
std::optional<QString> inflate_checked(const unsigned char* in, size_t in_size, unsigned char* out,
                                       size_t out_size) {
    z_stream z{};
    // Negative window bits select raw deflate with a 32 KB window, matching a caller that has
    // already skipped the zlib header.
    if (inflateInit2(&z, -15) != Z_OK) return QString("out of memory");
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(in_size);
    z.next_out = out;
    z.avail_out = static_cast<uInt>(out_size);
    const int status = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // A full output buffer with stream still to come is the surplus case and passes. Input that
    // runs out before the buffer is full ends here as damaged.
    if (status != Z_STREAM_END && !(status == Z_BUF_ERROR && z.avail_out == 0))
        return QString("damaged image data");
    // Reached when the stream ended properly but held fewer bytes than the rows need.
    if (z.avail_out != 0) return QString("truncated image data");
    return std::nullopt;
}

}  // namespace

std::optional<ImageLoadResult> decode_plain_png(const QByteArray& bytes, const QString& name_for_errors) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const size_t size = static_cast<size_t>(bytes.size());
    // 33 bytes are the signature (8) plus a whole IHDR chunk: length, type, 13 bytes of body and
    // checksum. The fixed offsets below rely on it.
    if (size < 33 || std::memcmp(data, SIGNATURE, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const uint32_t width = be32(data + 16), height = be32(data + 20);
    const int depth = data[24], colour = data[25], interlace = data[28];
    // Only the plain layouts are handled here; palettes, grey, 16 bits and interlacing go the general way.
    if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0 || width == 0 || height == 0 ||
        width > 16384 || height > 16384)
        return std::nullopt;
    // Comes before the pixel buffers are allocated, so a refused size costs no memory.
    if (QString problem = decoded_size_problem(width, height, name_for_errors); !problem.isEmpty()) {
        ImageLoadResult refused;
        refused.error = std::move(problem);
        return refused;
    }
    const int bpp = colour == 6 ? 4 : 3;

    QByteArray idat;
    // Starts at IHDR again, so its checksum is verified like that of other critical chunks.
    size_t pos = 8;
    bool ended = false;
    while (pos + 12 <= size) {
        const uint32_t length = be32(data + pos);
        // The loop condition keeps the right side from going below zero. Adding the length to
        // `pos` instead might wrap where size_t is 32 bits.
        if (length > size - pos - 12) return failure(name_for_errors, "truncated file");
        const unsigned char* type = data + pos + 4;
        const unsigned char* body = data + pos + 8;
        // Bit 5 of the first letter is its lower-case bit: IDAT is critical, tEXt is not, and a
        // bad checksum in the latter is ignored.
        const bool critical = !(type[0] & 0x20);
        if (critical && crc32(crc32(0, type, 4), body, length) != be32(body + length))
            return failure(name_for_errors, "damaged chunk");
        if (std::memcmp(type, "tRNS", 4) == 0 || std::memcmp(type, "PLTE", 4) == 0)
            return std::nullopt;  // a transparent colour needs the general path
        // The deflate stream may be split at any byte across several IDAT chunks, so they are
        // joined before inflating.
        if (std::memcmp(type, "IDAT", 4) == 0) idat.append(reinterpret_cast<const char*>(body), length);
        pos += 12 + length;
        if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
            break;
        }
    }
    // Leaving the loop without IEND means the chunks stopped early, even if all image data was
    // there.
    if (!ended || idat.isEmpty()) return failure(name_for_errors, "truncated file");

    // Each stored row is one filter byte plus `stride`. At the 16384 limit with four bytes per
    // pixel the total is 65537 * 16384, which still fits the 32-bit counters of zlib.
    const size_t stride = size_t(width) * bpp;
    // Filled completely by the inflate below, so left uninitialised.
    const size_t raw_size = (stride + 1) * height;
    const auto raw = std::make_unique_for_overwrite<unsigned char[]>(raw_size);
    // The chunk checksums already guard the data, so the stream is inflated raw, without its own
    // Adler-32 check (a few per cent of an icon's time).
    const auto* stream = reinterpret_cast<const unsigned char*>(idat.constData());
    // Checks the two-byte zlib header: method 8 is deflate, the pair read big-endian must divide
    // by 31 (0x789C is 30876, or 31 * 996), and the 0x20 bit asks for a preset dictionary, which
    // PNG doesn't allow.
    if (idat.size() < 2 || (stream[0] & 0x0f) != 8 || ((stream[0] << 8) | stream[1]) % 31 != 0 ||
        (stream[1] & 0x20))
        return failure(name_for_errors, "damaged image data");
    // The exact-size inflate is the fast way; a stream it refuses goes through zlib, which accepts surplus
    // data or says what is wrong.
    const unsigned char* deflated = stream + 2;
    const size_t deflated_size = static_cast<size_t>(idat.size()) - 2;
    // The slow path writes `raw` again from the start, so nothing the failed attempt left behind
    // is kept.
    if (!inflate_exact(deflated, deflated_size, raw.get(), raw_size)) {
        if (const std::optional<QString> problem =
                inflate_checked(deflated, deflated_size, raw.get(), raw_size))
            return failure(name_for_errors, *problem);
    }

    ImageLoadResult result;
    result.image = Image::uninitialised(static_cast<int>(width), static_cast<int>(height));
    // The first row has no row above; the format treats it as zeros.
    std::vector<unsigned char> zeros(stride, 0);
    const unsigned char* prior = zeros.data();
    for (uint32_t y = 0; y < height; ++y) {
        unsigned char* line = raw.get() + y * (stride + 1);
        // Unfiltering happens in place, so `prior` must point at a row already restored. That
        // rules out handling rows in another order.
        if (!unfilter_row(line[0], line + 1, prior, stride, bpp))
            return failure(name_for_errors, "unknown row filter");
        prior = line + 1;
        uint8_t* out = result.image.row(static_cast<int>(y));
        if (bpp == 4) {
            std::memcpy(out, line + 1, stride);
        } else {
            // RGB is widened to RGBA with full opacity. The source index starts at 1 to step over
            // the filter byte: pixel 2 reads bytes 7, 8 and 9.
            for (uint32_t x = 0; x < width; ++x) {
                out[x * 4 + 0] = line[1 + x * 3];
                out[x * 4 + 1] = line[2 + x * 3];
                out[x * 4 + 2] = line[3 + x * 3];
                out[x * 4 + 3] = 255;
            }
        }
    }
    return result;
}

// Gives empty bytes for a null image or when compression fails, so callers must test for that.
QByteArray encode_plain_png(const Image& img, int zlib_level) {
    if (img.is_null()) return {};
    const size_t stride = size_t(img.width()) * 4;
    const size_t raw_size = (stride + 1) * img.height();
    const auto raw = std::make_unique_for_overwrite<unsigned char[]>(raw_size);
    for (int y = 0; y < img.height(); ++y) {
        unsigned char* line = raw.get() + y * (stride + 1);
        const uint8_t* src = img.row(y);
        line[0] = 1;  // Sub: cheap, and it turns the icons' smooth shading into small numbers
        std::memcpy(line + 1, src, 4);
        // Differences are taken from the untouched source and wrap modulo 256: red values 200,
        // 203, 201 are stored as 200, 3, 254.
        for (size_t i = 4; i < stride; ++i) line[1 + i] = uint8_t(src[i] - src[i - 4]);
    }
    const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
        libdeflate_alloc_compressor(zlib_level));
    if (!compressor) return {};
    // The bound is the worst case for this input size, so the buffer has room even for pixels that
    // don't compress.
    const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), raw_size);
    const auto packed = std::make_unique_for_overwrite<unsigned char[]>(bound);
    const size_t packed_size =
        libdeflate_zlib_compress(compressor.get(), raw.get(), raw_size, packed.get(), bound);
    if (packed_size == 0) return {};

    QByteArray out;
    // The signature, three chunk frames of 12 bytes and the 13-byte header add up to 57, so 64
    // avoids a reallocation.
    out.reserve(static_cast<qsizetype>(packed_size + 64));
    out.append(reinterpret_cast<const char*>(SIGNATURE), 8);
    auto chunk = [&out](const char* type, const unsigned char* body, size_t length) {
        put_be32(out, static_cast<uint32_t>(length));
        // Kept as an offset, because the appends may move the buffer. The checksum covers type and
        // body but not the length field.
        const qsizetype start = out.size();
        out.append(type, 4);
        if (length) out.append(reinterpret_cast<const char*>(body), static_cast<qsizetype>(length));
        const auto* crc_from = reinterpret_cast<const Bytef*>(out.constData() + start);
        put_be32(out, static_cast<uint32_t>(crc32(0, crc_from, static_cast<uInt>(length + 4))));
    };
    // The last three bytes stay zero: deflate compression, the standard filter set and no
    // interlacing.
    unsigned char header[13] = {};
    const uint32_t w = static_cast<uint32_t>(img.width()), h = static_cast<uint32_t>(img.height());
    for (int i = 0; i < 4; ++i) {
        header[i] = uint8_t(w >> (24 - 8 * i));
        header[4 + i] = uint8_t(h >> (24 - 8 * i));
    }
    header[8] = 8;  // bits per channel
    header[9] = 6;  // RGBA
    chunk("IHDR", header, sizeof header);
    chunk("IDAT", packed.get(), packed_size);
    chunk("IEND", nullptr, 0);
    return out;
}

}  // namespace tarrowind
