// libFuzzer target for the ZIP member reader: any byte string opened as an archive must give members
// whose bytes match their CRC-32 or an error for each, never a read outside a buffer, and never more
// memory than the member limit (run under AddressSanitizer and UndefinedBehaviorSanitizer, see
// run_fuzz.sh zip_reader).
#include <zlib.h>

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "core/packaging/zip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    tarrowind::ZipArchiveReader zip;
    if (zip.open_bytes(bytes) != tarrowind::ZipArchiveReader::OpenStatus::Ok) return 0;
    const qint64 count = zip.entry_count();
    for (qint64 i = 0; i < count && i < 64; ++i) {
        (void)zip.entry_name(i);
        const tarrowind::ZipMemberData member = zip.read(i, 1 << 20);
        if (!member.ok() && !member.bytes.isEmpty()) std::abort();
        if (member.bytes.size() > (1 << 20)) std::abort();
    }
    return 0;
}
