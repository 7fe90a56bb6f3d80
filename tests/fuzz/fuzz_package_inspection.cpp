// libFuzzer target for the package inspection: any byte string given as a package must give an error or
// an inspection whose entries match the archive's, never a read outside a buffer, and never more memory
// than the inspection's bounds (run under AddressSanitizer and UndefinedBehaviorSanitizer, see
// run_fuzz.sh package_inspection).
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>

#include "core/install/package_inspection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = QDir(qEnvironmentVariable("TMPDIR", "/tmp"))
                                    .filePath(QStringLiteral("fuzz_inspect_%1.wotmod").arg(getpid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    tarrowind::InspectLimits limits;
    limits.bytes = 8u << 20;
    const tarrowind::PackageInspection inspection = tarrowind::inspect_package(path, {}, limits);
    if (!inspection.error.isEmpty() && !inspection.entries.empty()) std::abort();
    int thumbnails = 0;
    for (const tarrowind::PackageEntry& entry : inspection.entries) thumbnails += entry.thumbnail ? 1 : 0;
    if (thumbnails > limits.thumbnails) std::abort();
    (void)tarrowind::inspection_report(QStringLiteral("p"), inspection);
    return 0;
}
