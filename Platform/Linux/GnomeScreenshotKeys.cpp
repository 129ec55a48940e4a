#include "GnomeScreenshotKeys.h"

// GIO names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#pragma pop_macro("signals")

namespace orbel::platform::linuxbackend {

namespace {
constexpr char kSchema[] = "org.gnome.shell.keybindings";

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
    GSettingsSchemaSource* source = nullptr;
    if (options.schemaFolder.isEmpty()) {
        source = g_settings_schema_source_get_default();
        if (source)
            g_settings_schema_source_ref(source);
    } else {
        source = g_settings_schema_source_new_from_directory(options.schemaFolder.toUtf8().constData(),
                                                             nullptr, FALSE, nullptr);
    }
    if (!source)
        return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    g_settings_schema_source_unref(source);
    if (!schema)
        return nullptr;
    bool complete = true;
    for (const char* key : keys)
        complete = complete && g_settings_schema_has_key(schema, key);
    if (!complete) {
        g_settings_schema_unref(schema);
        return nullptr;
    }
    GSettingsBackend* backend =
        options.keyfile.isEmpty()
            ? g_settings_backend_get_default()
            : g_keyfile_settings_backend_new(options.keyfile.toUtf8().constData(), "/", nullptr);
    // Without a real settings store (no dconf), changes would never reach the desktop.
    if (g_strcmp0(G_OBJECT_TYPE_NAME(backend), "GMemorySettingsBackend") == 0) {
        g_object_unref(backend);
        g_settings_schema_unref(schema);
        return nullptr;
    }
    auto d = std::make_unique<Private>();
    d->settings = g_settings_new_full(schema, backend, nullptr);
    g_object_unref(backend);
    g_settings_schema_unref(schema);
    return std::unique_ptr<GnomeScreenshotKeys>(new GnomeScreenshotKeys(std::move(d)));
}

GnomeScreenshotKeys::GnomeScreenshotKeys(std::unique_ptr<Private> d) : d(std::move(d)) {}
GnomeScreenshotKeys::~GnomeScreenshotKeys() = default;

QStringList GnomeScreenshotKeys::accelerators(const char* name) const {
    GVariant* value = g_settings_get_value(d->settings, name);
    const QStringList list = toStringList(value);
    g_variant_unref(value);
    return list;
}

bool GnomeScreenshotKeys::isDefault(const char* name) const {
    GVariant* user = g_settings_get_user_value(d->settings, name);
    if (!user)
        return true;
    g_variant_unref(user);
    return false;
}

void GnomeScreenshotKeys::set(const char* name, const QStringList& accelerators) {
    std::vector<QByteArray> bytes;
    for (const QString& accelerator : accelerators)
        bytes.push_back(accelerator.toUtf8());
    std::vector<const gchar*> strings;
    for (const QByteArray& each : bytes)
        strings.push_back(each.constData());
    strings.push_back(nullptr);
    g_settings_set_strv(d->settings, name, strings.data());
}

void GnomeScreenshotKeys::reset(const char* name) {
    g_settings_reset(d->settings, name);
}

void GnomeScreenshotKeys::sync() {
    g_settings_sync();
}

} // namespace orbel::platform::linuxbackend
