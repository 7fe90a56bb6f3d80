// libFuzzer target for the DDS decoder: any byte string must give an image or an error, never a read
// outside the buffer (run under AddressSanitizer and UndefinedBehaviorSanitizer, run_fuzz.sh dds_reader).
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "core/image/dds_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const tarrowind::ImageLoadResult r = tarrowind::decode_dds(bytes, QStringLiteral("fuzz.dds"));
    if (r.ok() == r.image.is_null()) std::abort();  // an image exactly when there is no error
    if (r.ok() && r.image.byte_size() != size_t(r.image.width()) * r.image.height() * 4) std::abort();
    return 0;
}
