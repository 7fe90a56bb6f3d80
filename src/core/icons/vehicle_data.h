#pragma once
// The vehicle catalogue of the game publisher's web API: its download into json/vehicle.json, the
// process-wide table built from that file, and the lookup of a tank icon's vehicle by its file name.
//
// Threads: download_vehicle_json runs on a worker thread (it spins its own event loop); load_vehicle_data
// may run on any thread; lookups run on the UI thread and on batch workers at the same time. The table is
// an immutable snapshot replaced as a whole, so a lookup sees either the old or the new table.

#include <QHash>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/support/interaction.h"

namespace tarrowind {

// The fields requested from the API. A default-constructed record stands for "no vehicle": every field
// then reads as absent (empty text, no tier) or false.
struct VehicleRecord {
    QString tag;
    bool is_premium = false;
    QString nation;
    QString type;
    std::optional<int> tier;
    QString short_name;

    bool empty() const { return tag.isEmpty(); }
};

// Lower-cased tag -> record, plus the index that makes the lookup blind to '_' versus '-'.
struct VehicleTable {
    QHash<QString, VehicleRecord> by_tag;
    QHash<QString, QString> by_underscored_tag;  // every '-' turned into '_' -> winning tag
    bool empty() const { return by_tag.isEmpty(); }
};

// The current snapshot (never null; empty until loaded) and its replacement.
std::shared_ptr<const VehicleTable> vehicle_data();
void set_vehicle_data(std::shared_ptr<const VehicleTable> table);

// Builds a table from records in file order; a later record with the same lower-cased tag wins.
std::shared_ptr<const VehicleTable> build_vehicle_table(const std::vector<VehicleRecord>& records);

QString vehicle_json_path(const QString& app_dir);

// Reads json/vehicle.json into the process-wide table, reporting a missing or broken file through `ui`.
// A failure leaves an empty table.
void load_vehicle_data(const QString& app_dir, Interaction& ui);

// The record of the vehicle whose tag appears in `file_name` (folders allowed), or an empty record.
VehicleRecord get_vehicle_info_by_filename(const QString& file_name);
VehicleRecord get_vehicle_info_by_filename(const VehicleTable& table, const QString& file_name);

// The tag part of an icon file name ("germany-G04_PzVI_Tiger_I.png" -> "germany-g04_pzvi_tiger_i"), or an
// empty text when the name has none.
QString tag_from_filename(const QString& file_name);

// How long the web API may stay silent, how long the whole download may take and how large its answer
// may be. Memory stays near `max_body_bytes` whatever the server sends: the socket is read through a
// bounded buffer and the transfer is aborted once more than that has been received.
struct WebApiLimits {
    int idle_timeout_ms = 30000;
    int overall_timeout_ms = 180000;
    qint64 max_body_bytes = qint64(64) << 20;
};

// Set by another thread to stop a running download; the window creates one per download, passes it in and
// sets it from its Cancel button. A cancelled download writes nothing, shows no message (the window tells
// the user) and returns false.
using DownloadCancel = std::shared_ptr<std::atomic<bool>>;

// Downloads the catalogue from `host` with `application_id`, writes json/vehicle.json, reloads the table
// and then calls `on_complete`. Every other outcome is reported through `ui`; no error text holds the
// identifier (a server may echo the query in its own). Returns true on success. An answer that is not a
// vehicle list (no `data` object of records) leaves the file as it was.
bool download_vehicle_json(const QString& app_dir, const QString& host, const QString& application_id,
                           Interaction& ui, const std::function<void()>& on_complete = {},
                           const WebApiLimits& limits = {}, const DownloadCancel& cancel = {});

// The same with the host and identifier of the web API settings of the settings store.
bool download_vehicle_json(const QString& app_dir, Interaction& ui,
                           const std::function<void()>& on_complete = {}, const DownloadCancel& cancel = {});

// The request URL for a host ("api.example.eu" means HTTPS; a scheme may be given) and an identifier.
QString vehicle_request_url(const QString& host, const QString& application_id);

}  // namespace tarrowind
