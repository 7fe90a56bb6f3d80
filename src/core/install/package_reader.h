#pragma once
// Reading a ZIP archive member by member with every read bounded: the central directory is listed as it
// stands (so an inspection sees folder entries, compression and duplicate names), and a member's bytes
// are only read up to a size cap and checked against the CRC-32 its header gives.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarrowind {

struct ZipMemberInfo {
    QString name;  // as stored, decoded as UTF-8
    uint64_t size = 0;
    uint16_t method = 0;  // 0 = stored
    uint32_t crc = 0;
    bool is_folder() const { return name.endsWith('/') || name.endsWith('\\'); }
    bool is_stored() const { return method == 0; }
};

class PackageReader {
  public:
    PackageReader();
    ~PackageReader();
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    // Opens the archive; an empty string, or the reason it cannot be read (not_a_zip() says whether the
    // file simply is no ZIP archive).
    QString open(const QString& path);
    bool not_a_zip() const { return not_a_zip_; }

    const std::vector<ZipMemberInfo>& members() const { return members_; }

    // The whole member, refused when it is larger than `cap` bytes, and checked against its CRC-32.
    // Returns an empty string or the reason.
    QString read(size_t index, uint64_t cap, QByteArray* out) const;

  private:
    struct Archive;
    std::unique_ptr<Archive> archive_;
    std::vector<ZipMemberInfo> members_;
    bool not_a_zip_ = false;
};

}  // namespace tarrowind
