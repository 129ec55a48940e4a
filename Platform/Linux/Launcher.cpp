// The command the desktop runs (`tavrin-orbel [--verbose] [link…]`). While an instance runs it
// hands the links over (a reopen request without any) with one call on the session bus and ends;
// otherwise it becomes the program, tavrin-orbel-app beside it, with the same arguments and
// process. A hand-over thus loads libdbus alone, not the program's two hundred libraries.
#include <dbus/dbus.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <climits>
#include <csignal>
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

// `problem` says why a hand-over failed.
HandOver handOver(const std::vector<const char*>& links, std::string& problem) {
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
            problem = dbus_error_is_set(&error) ? error.message : "sem memória";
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

// Only web links are opened: http and https, with a host (the program's own rule, which it applies
// again). The scheme of any other, lower-cased and cut short, for the reason given; empty for a
// web link.
std::string refusedScheme(const char* link) {
    std::string scheme;
    const char* at = link;
    while (*at && *at != ':' && (std::isalnum(static_cast<unsigned char>(*at)) || std::strchr("+-.", *at)))
        scheme += char(std::tolower(static_cast<unsigned char>(*at++)));
    const bool web = *at == ':' && (scheme == "http" || scheme == "https") &&
                     std::strncmp(at, "://", 3) == 0 && at[3] != '\0' && !std::strchr("/?#", at[3]);
    if (web)
        return {};
    if (*at != ':' || scheme.empty() || scheme == "http" || scheme == "https")
        return "sem esquema da web";
    return scheme.substr(0, 24) + ":";
}

// The program's arguments for opening `links` in the fallback browser and ending.
std::vector<char*> fallbackArguments(char* name, const std::vector<const char*>& links) {
    std::vector<char*> arguments{name, const_cast<char*>("--open-in-fallback")};
    for (const char* link : links)
        arguments.push_back(const_cast<char*>(link));
    arguments.push_back(nullptr);
    return arguments;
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
    // A stop (a logout's SIGTERM, Ctrl+C, a closed terminal) that comes while the program is still
    // loading its libraries waits, blocked, for its handler: the mask and pending signals survive
    // execv, and the program unblocks them once its handler is in place. Any other way out of
    // here gives the stop back first.
    sigset_t quitSignals;
    sigset_t previous;
    sigemptyset(&quitSignals);
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&quitSignals, number);
    sigprocmask(SIG_BLOCK, &quitSignals, &previous);
    auto end = [&previous](int status) {
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        return status;
    };

    std::vector<const char*> links;
    std::size_t refused = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verbose") == 0)
            continue;
        links.push_back(argv[i]);
        const std::string scheme = refusedScheme(argv[i]);
        if (!scheme.empty()) {
            std::fprintf(stderr, "Tavrin Orbel: link recusado (%s), só links http e https abrem\n",
                         scheme.c_str());
            ++refused;
        }
    }
    const bool allRefused = !links.empty() && refused == links.size();
    const std::string program = programPath();
    std::string problem;
    if (allText(links)) {
        switch (handOver(links, problem)) {
        case HandOver::handed:
            // The instance is given them all, so that it tells the user of those it refuses.
            return end(refused > 0 ? 2 : 0);
        case HandOver::failed:
            if (links.empty() || allRefused) {
                std::fprintf(stderr, "Tavrin Orbel: a instância em execução não respondeu (%s)\n",
                             problem.c_str());
                return end(allRefused ? 2 : 1);
            }
            // The links are not lost: the program opens them in the fallback browser and ends.
            std::fprintf(stderr,
                         "Tavrin Orbel: a instância em execução não respondeu (%s); o link abre no navegador "
                         "reserva\n",
                         problem.c_str());
            execv(program.c_str(), fallbackArguments(argv[0], links).data());
            std::fprintf(stderr, "Tavrin Orbel: não foi possível iniciar %s: %s\n", program.c_str(),
                         std::strerror(errno));
            return end(1);
        case HandOver::noInstance:
            break;
        }
    }
    // Nothing to open: nothing starts.
    if (allRefused)
        return end(2);
    // The same process and arguments, its name among them, so that the desktop knows the
    // program's windows by the command's name.
    execv(program.c_str(), argv);
    std::fprintf(stderr, "Tavrin Orbel: não foi possível iniciar %s: %s\n", program.c_str(),
                 std::strerror(errno));
    return end(1);
}
