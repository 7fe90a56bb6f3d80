// libFuzzer target for our PNG codec: any byte string gives "not a plain PNG", a picture or an error, never
// a read outside the buffer or a picture above the size limit; a decoded picture encodes and decodes back
// to the same pixels. Run under AddressSanitizer and UndefinedBehaviorSanitizer (run_fuzz.sh png_codec).
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "core/image/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarrowind;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<ImageLoadResult> r = decode_plain_png(bytes, QStringLiteral("fuzz.png"));
    if (!r) return 0;
    if (r->ok() == r->image.is_null()) std::abort();  // a picture exactly when there is no error
    if (!r->ok()) return 0;
    if (int64_t(r->image.width()) * r->image.height() > MAX_DECODED_PIXELS) std::abort();
    const std::optional<ImageLoadResult> again = decode_plain_png(encode_plain_png(r->image, 1), "again.png");
    if (!again || !again->ok() || !(again->image == r->image)) std::abort();
    return 0;
}
