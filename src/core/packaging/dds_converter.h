#pragma once
// Locating the texture converter and running it to turn a PNG into a DDS texture. The converter is an
// external program run as a separate process; on Windows the shipped Texconv.exe, elsewhere our texconv.

#include <QString>
#include <QStringList>

namespace tarrowind {

struct DdsConversionResult {
    bool success = false;
    QString dds_path;  // absolute path of the new DDS file on success
    QString error;     // what went wrong otherwise
    // The converter could not be started at all (access denied, not executable): the caller reports
    // `error` as an execution error rather than as a failed conversion.
    bool launch_failed = false;
};

// The converter to run: the copy in the application folder first, then the first one on PATH; when
// neither exists, the application folder's candidate all the same (so the presence test fails).
QString get_texconv_path(const QString& app_dir);

// True when a file exists at get_texconv_path(app_dir).
bool texconv_present(const QString& app_dir);

// Runs `<converter> -f fmt -m mipmaps -o out_dir extra_args... png_path` and waits for it. The converter
// names its output after the input (foo.png -> out_dir/foo.dds). Blocks the calling thread.
DdsConversionResult convert_png_to_dds(const QString& app_dir, const QString& png_path,
                                       const QString& out_dir, const QString& fmt = "dxt5", int mipmaps = 1,
                                       const QStringList& extra_args = {});

}  // namespace tarrowind
