// libFuzzer target for our PNG codec: any byte string gives "not a plain PNG", a picture or an error, never
// a read outside the buffer or a picture above the size limit; a decoded picture encodes and decodes back
// to the same pixels. Run under AddressSanitizer and UndefinedBehaviorSanitizer (run_fuzz.sh png_codec).
#include <zlib.h>

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "core/image/png_codec.h"

namespace {

uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// A mutation almost never keeps a chunk's CRC right, so the decoder would stop at "damaged chunk" before
// the inflate and the row filters; this copy has every CRC recomputed.
QByteArray with_fixed_crcs(QByteArray bytes) {
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    const size_t size = size_t(bytes.size());
    for (size_t pos = 8; pos + 12 <= size;) {
        const uint32_t length = be32(data + pos);
        if (length > size - pos - 12) break;
        const uint32_t crc = uint32_t(crc32(0, data + pos + 4, uInt(length + 4)));
        for (int i = 0; i < 4; ++i) data[pos + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
        pos += 12 + length;
    }
    return bytes;
}

void check(const QByteArray& bytes) {
    using namespace tarrowind;
    const std::optional<ImageLoadResult> r = decode_plain_png(bytes, QStringLiteral("fuzz.png"));
    if (!r) return;
    if (r->ok() == r->image.is_null()) std::abort();  // a picture exactly when there is no error
    if (!r->ok()) return;
    if (int64_t(r->image.width()) * r->image.height() > MAX_DECODED_PIXELS) std::abort();
    const std::optional<ImageLoadResult> again = decode_plain_png(encode_plain_png(r->image, 1), "again.png");
    if (!again || !again->ok() || !(again->image == r->image)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    check(bytes);
    check(with_fixed_crcs(bytes));  // writing to the copy detaches it from the raw data
    return 0;
}
