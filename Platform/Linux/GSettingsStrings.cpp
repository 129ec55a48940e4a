/*
 * Opens GSettings schemas with every check done beforehand, since GLib ends the program when a
 * missing schema or key is used. openGSettings() looks up the schema, checks its keys and picks
 * the backend; readGSettingsStrings() uses it for a single read and lets go of the settings again.
 * gsettingsStoreFile() works back from open settings to the file behind their backend. References
 * are released by hand, so an added early return has to unref what is held by then.
 */
#include "GSettingsStrings.h"

// GIO names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#pragma pop_macro("signals")

namespace orbel::platform::linuxbackend {

GSettings* openGSettings(const char* schemaId, const QStringList& keys, const QString& schemaFolder,
                         const QString& keyfile, bool realStoreOnly) {
    GSettingsSchemaSource* source = nullptr;
    if (schemaFolder.isEmpty()) {
        source = g_settings_schema_source_get_default();
        // The default source is only borrowed, while one made from a folder is owned. The extra
        // reference lets the single unref below serve both.
        if (source)
            g_settings_schema_source_ref(source);
    } else {
        source = g_settings_schema_source_new_from_directory(schemaFolder.toUtf8().constData(), nullptr,
                                                             FALSE, nullptr);
    }
    if (!source)
        return nullptr;
    // TRUE searches parent sources too; a source made from `schemaFolder` was given no parent, so
    // there the desktop's schemas are not found.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    g_settings_schema_source_unref(source);
    if (!schema)
        return nullptr;
    for (const QString& key : keys) {
        if (!g_settings_schema_has_key(schema, key.toUtf8().constData())) {
            g_settings_schema_unref(schema);
            return nullptr;
        }
    }
    GSettingsBackend* backend =
        keyfile.isEmpty() ? g_settings_backend_get_default()
                          : g_keyfile_settings_backend_new(keyfile.toUtf8().constData(), "/", nullptr);
    GSettings* settings = nullptr;
    // GLib falls back to the memory backend when it finds no better one. Only callers that need
    // changes to last refuse it; a plain read still gets the schema's defaults from it.
    if (!realStoreOnly || g_strcmp0(G_OBJECT_TYPE_NAME(backend), "GMemorySettingsBackend") != 0)
        settings = g_settings_new_full(schema, backend, nullptr);
    // The settings hold their own references to backend and schema, so ours are dropped whether or
    // not settings were made.
    g_object_unref(backend);
    g_settings_schema_unref(schema);
    return settings;
}

QString gsettingsStoreFile(GSettings* settings) {
    GSettingsBackend* backend = nullptr;
    // g_object_get hands out a new reference, which is released at the end.
    g_object_get(settings, "backend", &backend, nullptr);
    if (!backend)
        return {};
    QString file;
    if (g_strcmp0(G_OBJECT_TYPE_NAME(backend), "DConfSettingsBackend") == 0) {
        // The database of dconf's default profile, where the desktop's own settings are written.
        file = QString::fromUtf8(g_get_user_config_dir()) + "/dconf/user";
    } else if (g_object_class_find_property(G_OBJECT_GET_CLASS(backend), "filename")) {
        gchar* name = nullptr;
        g_object_get(backend, "filename", &name, nullptr);
        file = QString::fromUtf8(name);
        g_free(name);
    }
    g_object_unref(backend);
    return file;
}

// A key whose value is not a string, such as a boolean, is left out of the map rather than failing
// the read, so callers must expect fewer entries than keys.
std::optional<std::map<QString, QString>> readGSettingsStrings(const char* schemaId, const QStringList& keys,
                                                               const QString& schemaFolder,
                                                               const QString& keyfile) {
    GSettings* settings = openGSettings(schemaId, keys, schemaFolder, keyfile, false);
    if (!settings)
        return std::nullopt;
    std::map<QString, QString> values;
    for (const QString& key : keys) {
        GVariant* value = g_settings_get_value(settings, key.toUtf8().constData());
        // Enumerations read as their nicks, strings as they are.
        if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
            values[key] = QString::fromUtf8(g_variant_get_string(value, nullptr));
        if (value)
            g_variant_unref(value);
    }
    g_object_unref(settings);
    return values;
}

} // namespace orbel::platform::linuxbackend
