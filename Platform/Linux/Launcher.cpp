// The command the desktop runs (`tavrin-orbel [--verbose] [link…]`). While an instance runs it
// hands the links over (a reopen request without any) with one call on the session bus and ends;
// otherwise it becomes the program, tavrin-orbel-app beside it, with the same arguments and
// process. A hand-over thus loads libdbus alone, not the program's two hundred libraries.
#include <dbus/dbus.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <climits>
#include <unistd.h>

namespace {

constexpr int kCallDeadlineMs = 5000;
constexpr const char* kObjectPath = "/br/com/tavrin/orbel";
constexpr const char* kInterface = "br.com.tavrin.orbel.Application";

enum class HandOver { handed, noInstance, failed };

// The bus refuses text that is not UTF-8; such a link is left to the program, which reads it
// as the locale's text.
bool allText(const std::vector<const char*>& links) {
    for (const char* link : links) {
        if (!dbus_validate_utf8(link, nullptr))
            return false;
    }
    return true;
}

HandOver handOver(const std::vector<const char*>& links) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!bus) {
        dbus_error_free(&error);
        return HandOver::noInstance;
    }
    dbus_connection_set_exit_on_disconnect(bus, false);
    HandOver result = HandOver::noInstance;
    if (dbus_bus_name_has_owner(bus, ORBEL_BUNDLE_ID, &error)) {
        DBusMessage* call = dbus_message_new_method_call(ORBEL_BUNDLE_ID, kObjectPath, kInterface,
                                                         links.empty() ? "Reopen" : "Open");
        bool built = call != nullptr;
        if (built && !links.empty()) {
            DBusMessageIter arguments;
            DBusMessageIter array;
            dbus_message_iter_init_append(call, &arguments);
            built = dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING,
                                                     &array);
            for (const char* link : links)
                built = built && dbus_message_iter_append_basic(&array, DBUS_TYPE_STRING, &link);
            built = built && dbus_message_iter_close_container(&arguments, &array);
        }
        DBusMessage* reply =
            built ? dbus_connection_send_with_reply_and_block(bus, call, kCallDeadlineMs, &error) : nullptr;
        if (reply) {
            result = HandOver::handed;
            dbus_message_unref(reply);
        } else if (dbus_error_is_set(&error) && (dbus_error_has_name(&error, DBUS_ERROR_SERVICE_UNKNOWN) ||
                                                 dbus_error_has_name(&error, DBUS_ERROR_NAME_HAS_NO_OWNER))) {
            // The instance ended in between: this start becomes it.
            result = HandOver::noInstance;
        } else {
            std::fprintf(stderr, "Tavrin Orbel: a instância em execução não respondeu (%s)\n",
                         dbus_error_is_set(&error) ? error.message : "sem memória");
            result = HandOver::failed;
        }
        if (call)
            dbus_message_unref(call);
    }
    dbus_error_free(&error);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return result;
}

// The program beside this command, as the kernel knows this command's file.
std::string programPath() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    std::string path(self, static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/') + 1) + "tavrin-orbel-app";
}

} // namespace

int main(int argc, char* argv[]) {
    std::vector<const char*> links;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verbose") != 0)
            links.push_back(argv[i]);
    }
    if (allText(links)) {
        switch (handOver(links)) {
        case HandOver::handed:
            return 0;
        case HandOver::failed:
            return 1;
        case HandOver::noInstance:
            break;
        }
    }
    // The same process and arguments, its name among them, so that the desktop knows the
    // program's windows by the command's name.
    const std::string program = programPath();
    execv(program.c_str(), argv);
    std::fprintf(stderr, "Tavrin Orbel: não foi possível iniciar %s: %s\n", program.c_str(),
                 std::strerror(errno));
    return 1;
}
