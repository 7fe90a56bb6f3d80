// tarrowind-cli make-demo-data OUT_DIR [--app-dir DIR]: writes the demo data: two game-like GUI packages
// with tank icons and mark textures, the matching vehicle list, the sample pictures and a small fake game
// folder to install packages into: the game was just updated (version.xml names 1.27.1.0, which has no
// folder yet), two icon packages wait in mods/1.27.0.0/, and res/packages holds the GUI packages.

#include <zip.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/demo_data.h"
#include "core/image/image_io.h"
#include "core/image/image_ops.h"
#include "core/insignia/insignia_mod.h"
#include "core/packaging/dds_converter.h"
#include "core/packaging/zip_writer.h"
#include "core/support/file_read.h"

namespace tarrowind {

namespace {

const QString ICON_FOLDER = "gui/maps/icons/vehicle/x380x304/";
const QString INSIGNIA_FOLDER = "gui/maps/vehicles/decals/insignia/";
const QString CUSTOM_SET = "demo_star";
const QString GAME_FOLDER = "game";

// Laid out like the game's own version.xml, whose `version` element names the mods/ folder it loads.
const QByteArray GAME_VERSION_XML =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<version.xml>\n"
    "\t<appname>WoT</appname>\n"
    "\t<version>\tv.1.27.1.0 #1301</version>\n"
    "</version.xml>\n";

// One archive entry: its path inside the package and its uncompressed content.
struct Member {
    QString name;
    QByteArray bytes;
};

// A deflated ZIP archive, as the game's packages are. Fixed times keep the files identical between runs.
QString write_package(const QString& path, const std::vector<Member>& members) {
    // Holds errors from before an archive exists; once it is open, messages come from the archive
    // handle instead.
    zip_error_t error;
    zip_error_init(&error);
    // UTF-16 on Windows: its 8-bit names are those of the ANSI code page, which cannot spell most letters.
#ifdef _WIN32
    const std::wstring name = path.toStdWString();
    zip_source_t* file = zip_source_win32w_create(name.c_str(), 0, -1, &error);
#else
    zip_source_t* file = zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, &error);
#endif
    // A successful open hands the file source over to the archive. After a failed one it still
    // belongs to this function and has to be freed here.
    zip_t* zip = file ? zip_open_from_source(file, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    if (!zip) {
        if (file) zip_source_free(file);
        // The text is copied into a QString before zip_error_fini releases the storage behind it.
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return QString("cannot create %1: %2").arg(path, reason);
    }
    zip_error_fini(&error);
    for (const Member& m : members) {
        // The last argument, 0, tells libzip not to free the bytes. It doesn't copy them either
        // and reads them only in zip_close, so the members must stay alive and unchanged until
        // then.
        zip_source_t* source = zip_source_buffer(zip, m.bytes.constData(), m.bytes.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(zip, m.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        // An entry that could not be added leaves its source with the caller, while an added one
        // belongs to the archive. Discarding the archive then drops everything without writing the
        // package.
        if (index < 0) {
            if (source) zip_source_free(source);
            const QString error = QString::fromUtf8(zip_strerror(zip));
            zip_discard(zip);
            return QString("cannot add %1: %2").arg(m.name, error);
        }
        zip_set_file_compression(zip, index, ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(zip, index, 1767225600, 0);  // 2026-01-01
    }
    // Compression and writing happen here, so a full disk, for example, shows up only now. A
    // failed close leaves the archive open, and it still has to be discarded, after its message
    // has been copied.
    if (zip_close(zip) != 0) {
        const QString error = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        return QString("cannot write %1: %2").arg(path, error);
    }
    return {};
}

// Creates missing parent folders first, so callers can name a file in a folder that does not exist
// yet. Returns an empty text on success, as the other writers here do.
QString write_file(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (const QString error = write_whole_file(bytes, path); !error.isEmpty())
        return QString("cannot write %1: %2").arg(path, error);
    return {};
}

// Renders one mark level and converts it the way the DDS set export does.
QString convert_insignia(const QString& app_dir, const QString& work_dir, const QString& design,
                         const QString& file_stem, int level, QByteArray& dds) {
    // The PNG is only a step on the way, since the converter works from a file; it stays in the
    // work folder and goes away with it.
    const QString png = QDir(work_dir).filePath(file_stem + ".png");
    if (QString error = save_png(demo::draw_insignia(design, level), png); !error.isEmpty()) return error;
    const DdsConversionResult converted =
        convert_png_to_dds(app_dir, png, work_dir, "dxt5", 9, QStringList{"--separate-alpha"});
    if (!converted.success) return converted.error;
    QFile file(converted.dds_path);
    if (!file.open(QIODevice::ReadOnly)) return "cannot read " + converted.dds_path;
    // Read into memory because the converted file lies in the temporary folder, while the packages
    // are put together later from bytes.
    dds = file.readAll();
    return {};
}

// A stored package as the generators write them, with fixed times.
QString write_mod_package(const QString& path, const std::vector<Member>& members) {
    ZipWriter zip;
    if (QString error = zip.open(path); !error.isEmpty()) return error;
    // The same moment as in write_package, given in UTC so the local time zone does not shift it.
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
    for (const Member& m : members) {
        // The writer takes its content from a device, so the bytes are wrapped in a buffer, which
        // has to be open for reading before the call.
        QBuffer buffer;
        buffer.setData(m.bytes);
        buffer.open(QIODevice::ReadOnly);
        if (QString error = zip.add_entry(m.name, buffer, m.bytes.size(), time); !error.isEmpty()) {
            // Gives up the half-written package; finish() is reached only when each entry went in.
            zip.abandon();
            return error;
        }
    }
    return zip.finish();
}

// The packages of the game's previous version: two small icon packages, made before the update added
// vehicles, which both hold the first three vehicles' icons (a conflict once both are installed).
QString write_old_version_folder(const QDir& game) {
    const auto& vehicles = demo::demo_vehicles();
    const QString folder = "res/" + ICON_FOLDER;
    std::vector<Member> gold, steel;
    for (size_t k = 0; k < vehicles.size(); ++k) {
        const Image icon = thumbnail(demo::draw_tank_icon(vehicles[k]), 95, 76);
        // Leaves out the last five vehicles, which play the ones the update added. With 12
        // vehicles, indexes 0 to 6 go in here, and 0 to 2 also go into the steel package below,
        // which makes the overlap.
        if (k < vehicles.size() - 5) gold.push_back({folder + vehicles[k].tag + ".png", encode_png(icon)});
        if (k < 3) steel.push_back({folder + vehicles[k].tag + ".png", encode_png(icon)});
    }
    const QString old_mods = game.filePath("mods/1.27.0.0");
    if (!QDir().mkpath(old_mods)) return "cannot create " + old_mods;
    // The pairs hold pointers, so the encoded icons are not copied just to loop over the two
    // packages.
    for (const auto& [name, members] :
         {std::pair{"ICONS-Gold_Old.wotmod", &gold}, std::pair{"ICONS-Steel_Few.wotmod", &steel}})
        if (QString error = write_mod_package(QDir(old_mods).filePath(name), *members); !error.isEmpty())
            return error;
    return {};
}

// Prints the reason and returns 1, so a failing step can end the command in a single return. Wrong
// usage returns 2 instead.
int fail(const QString& error) {
    std::fprintf(stderr, "Error: %s\n", qUtf8Printable(error));
    return 1;
}

// Builds all package members in memory first, then writes the packages, the vehicle list, the game
// folder and the sample pictures. The first error ends the run, and files written before it stay
// in the output folder.
int make_demo_data(const QStringList& args) {
    QStringList positional;
    QString app_dir = QCoreApplication::applicationDirPath();
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--app-dir" && i + 1 < args.size())
            app_dir = args[++i];
        else if (args[i].startsWith("--")) {
            fail("Unknown option: " + args[i]);
            return 2;
        } else
            positional << args[i];
    }
    if (positional.size() != 1) {
        std::fputs("Usage: tarrowind-cli make-demo-data OUT_DIR [--app-dir DIR]\n", stderr);
        return 2;
    }
    const QDir out(positional[0]);
    if (!QDir().mkpath(out.absolutePath())) return fail("cannot create " + out.absolutePath());
    // Checked before any drawing, because each mark texture needs the converter and a missing one
    // would otherwise show up only after the icons were encoded.
    if (!texconv_present(app_dir))
        return fail("the texture converter was not found at " + get_texconv_path(app_dir));

    // Icons are split over both packages so extraction has to walk more than one.
    std::vector<Member> part1, part2;
    const auto& vehicles = demo::demo_vehicles();
    for (size_t k = 0; k < vehicles.size(); ++k) {
        // The first half, rounded down, goes into part 1: of 9 vehicles, indexes 0 to 3 land there
        // and 4 to 8 in part 2. The mark textures below all join part 2.
        Member m{ICON_FOLDER + vehicles[k].tag + ".png", encode_png(demo::draw_tank_icon(vehicles[k]))};
        (k < vehicles.size() / 2 ? part1 : part2).push_back(std::move(m));
    }

    // Qt replaces the XXXXXX with a unique ending and deletes the folder when this object goes out
    // of scope, on the early error returns too.
    QTemporaryDir work(out.filePath(".demo-work-XXXXXX"));
    if (!work.isValid()) return fail("cannot create a work folder in " + out.absolutePath());
    // Three mark levels for each nation, named like gun_NATION_1.dds. A member joins the package
    // only after its conversion succeeded, so none goes in empty.
    for (const QString& nation : MOE_NATIONS)
        for (int level = 1; level <= 3; ++level) {
            const QString stem = QString("gun_%1_%2").arg(nation).arg(level);
            Member m{INSIGNIA_FOLDER + stem + ".dds", {}};
            if (QString error = convert_insignia(app_dir, work.path(), nation, stem, level, m.bytes);
                !error.isEmpty())
                return fail(error);
            part2.push_back(std::move(m));
        }
    // The custom set is drawn with the "custom" design but filed under its own name, giving
    // custom/demo_star_1.dds to custom/demo_star_3.dds.
    for (int level = 1; level <= 3; ++level) {
        const QString stem = QString("%1_%2").arg(CUSTOM_SET).arg(level);
        Member m{INSIGNIA_FOLDER + "custom/" + stem + ".dds", {}};
        if (QString error = convert_insignia(app_dir, work.path(), "custom", stem, level, m.bytes);
            !error.isEmpty())
            return fail(error);
        part2.push_back(std::move(m));
    }

    // Points at the two member lists instead of copying them, as the same packages are written
    // twice: into the output folder here and into the game folder further down. The lists must not
    // change in between.
    const std::pair<QString, const std::vector<Member>*> packages[] = {{"gui-part1.pkg", &part1},
                                                                       {"gui-part2.pkg", &part2}};
    for (const auto& [name, members] : packages) {
        if (QString error = write_package(out.filePath(name), *members); !error.isEmpty()) return fail(error);
        std::printf("%s: %zu entries\n", qUtf8Printable(out.filePath(name)), members->size());
    }
    if (QString error = write_file(out.filePath("vehicle.json"), demo::vehicle_json()); !error.isEmpty())
        return fail(error);
    std::printf("%s: %zu vehicles\n", qUtf8Printable(out.filePath("vehicle.json")), vehicles.size());

    const QDir game(out.filePath(GAME_FOLDER));
    if (QString error = write_file(game.filePath("version.xml"), GAME_VERSION_XML); !error.isEmpty())
        return fail(error);
    if (QString error = write_old_version_folder(game); !error.isEmpty()) return fail(error);
    // write_package does not create folders, so this one has to exist before the loop below.
    if (!QDir().mkpath(game.filePath("res/packages")))
        return fail("cannot create " + game.filePath("res/packages"));
    for (const auto& [name, members] : packages)
        if (QString error = write_package(game.filePath("res/packages/" + name), *members); !error.isEmpty())
            return fail(error);
    std::printf(
        "%s: a game folder updated to 1.27.1.0, with two packages in mods/1.27.0.0/ and the GUI "
        "packages in res/packages/\n",
        qUtf8Printable(game.path()));

    const auto pictures = demo::sample_pictures();
    // Each picture carries a path relative to the output folder, whose subfolders are created as
    // needed.
    for (const auto& [relative, picture] : pictures) {
        const QString path = out.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (QString error = save_png(picture, path); !error.isEmpty()) return fail(error);
    }
    std::printf("%s: %zu sample pictures\n", qUtf8Printable(out.filePath("images")), pictures.size());
    return 0;
}

// Registers the command before main runs, so nothing else has to mention it.
const CliCommandRegistration demo_data_registration({"make-demo-data",
                                                     "make-demo-data OUT_DIR [--app-dir DIR]",
                                                     make_demo_data});

}  // namespace
}  // namespace tarrowind
