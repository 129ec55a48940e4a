/*
 * Reads and writes lists of accelerators through one GSettings object, held by Private from open()
 * until destruction. open() builds an instance only once the settings exist, so the other methods
 * use d->settings unchecked. Pass them only key names the schema is known to hold, such as those
 * given to open(): GLib ends the program on an unknown one. set() and reset() return before the
 * change is stored, and sync() waits for it.
 */
#include "GnomeScreenshotKeys.h"

#include "GSettingsStrings.h"

// GIO names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace orbel::platform::linuxbackend {

namespace {
constexpr char kSchema[] = "org.gnome.shell.keybindings";

// The array from g_variant_get_strv is ours to free, but its strings belong to `value`. They are
// therefore copied here, before the caller unrefs it, and only the array is freed.
QStringList toStringList(GVariant* value) {
    QStringList list;
    if (!value)
        return list;
    gsize count = 0;
    const gchar** strings = g_variant_get_strv(value, &count);
    for (gsize i = 0; i < count; ++i)
        list << QString::fromUtf8(strings[i]);
    g_free(strings);
    return list;
}
} // namespace

// Owns the reference handed over by openGSettings() and drops it on destruction.
struct GnomeScreenshotKeys::Private {
    GSettings* settings = nullptr;
    ~Private() {
        if (settings)
            g_object_unref(settings);
    }
};

std::unique_ptr<GnomeScreenshotKeys> GnomeScreenshotKeys::open(const Options& options) {
    std::vector<const char*> names;
    for (const Key& key : kKeys)
        names.push_back(key.name);
    return open(options, kSchema, names);
}

std::unique_ptr<GnomeScreenshotKeys> GnomeScreenshotKeys::open(const Options& options, const char* schemaId,
                                                               const std::vector<const char*>& keys) {
    QStringList names;
    for (const char* key : keys)
        names << QString::fromUtf8(key);
    // Without a real settings store (no dconf), changes would never reach the desktop.
    GSettings* settings = openGSettings(schemaId, names, options.schemaFolder, options.keyfile, true);
    if (!settings)
        return nullptr;
    auto d = std::make_unique<Private>();
    d->settings = settings;
    return std::unique_ptr<GnomeScreenshotKeys>(new GnomeScreenshotKeys(std::move(d)));
}

GnomeScreenshotKeys::GnomeScreenshotKeys(std::unique_ptr<Private> d) : d(std::move(d)) {}
// Defaulted here because unique_ptr can delete Private only where the type is complete.
GnomeScreenshotKeys::~GnomeScreenshotKeys() = default;

QStringList GnomeScreenshotKeys::accelerators(const char* name) const {
    GVariant* value = g_settings_get_value(d->settings, name);
    const QStringList list = toStringList(value);
    g_variant_unref(value);
    return list;
}

// Looks for a stored user value and does not compare contents: a list set to exactly the default
// still gives false until reset() removes it.
bool GnomeScreenshotKeys::isDefault(const char* name) const {
    GVariant* user = g_settings_get_user_value(d->settings, name);
    if (!user)
        return true;
    g_variant_unref(user);
    return false;
}

// `strings` only points into `bytes`, so `bytes` must be complete before the pointers are taken
// and must live until the call returns.
void GnomeScreenshotKeys::set(const char* name, const QStringList& accelerators) {
    std::vector<QByteArray> bytes;
    for (const QString& accelerator : accelerators)
        bytes.push_back(accelerator.toUtf8());
    std::vector<const gchar*> strings;
    for (const QByteArray& each : bytes)
        strings.push_back(each.constData());
    // GLib finds the end of the array by this null. An empty list becomes just the null and is
    // stored as an empty array, which switches the key off.
    strings.push_back(nullptr);
    g_settings_set_strv(d->settings, name, strings.data());
}

void GnomeScreenshotKeys::reset(const char* name) {
    g_settings_reset(d->settings, name);
}

void GnomeScreenshotKeys::sync() {
    g_settings_sync();
}

QString GnomeScreenshotKeys::storeFile() const {
    return gsettingsStoreFile(d->settings);
}

} // namespace orbel::platform::linuxbackend
