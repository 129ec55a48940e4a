// Instant desktop switching on a real X server: a desktop key sent through XTest until another
// client sees _NET_CURRENT_DESKTOP change. The program's Space tool switches where it takes a
// sliding desktop's keys over: a GNOME-like session (GNOME's workspace schema compiled into the
// scratch home, its values in a keyfile), whose Super+Page Down and Super+Page Up the tool takes;
// beside openbox's own GoToDesktop key binding (Ctrl+Alt+arrows) in the same run. Run inside
// scripts/with-x11: the benchmark replaces its window manager with openbox on four desktops.
#include "support/ScratchHome.h"
#include "support/Statistics.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <benchmark/benchmark.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

constexpr int kDesktops = 4;

const char kOpenboxConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <desktops><number>4</number><popupTime>0</popupTime></desktops>
  <keyboard>
    <keybind key="C-A-Left"><action name="GoToDesktop"><to>left</to><wrap>no</wrap></action></keybind>
    <keybind key="C-A-Right"><action name="GoToDesktop"><to>right</to><wrap>no</wrap></action></keybind>
  </keyboard>
  <mouse></mouse>
</openbox_config>
)";

// Another client of the display: sends keys through XTest and watches the root's desktop.
class Desktop {
public:
    Desktop() {
        m_connection = xcb_connect(nullptr, nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_current = atom("_NET_CURRENT_DESKTOP");
        m_symbols = xcb_key_symbols_alloc(m_connection);
        xcb_flush(m_connection);
    }
    ~Desktop() {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }

    int current() {
        auto* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_root, m_current, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        int desktop = -1;
        if (reply && xcb_get_property_value_length(reply) >= 4)
            desktop = int(*static_cast<std::uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return desktop;
    }

    // Presses the chord and answers the seconds until the desktop changed, or nullopt after 2 s:
    // GNOME's Super+Page Down/Up through the tool, or openbox's Ctrl+Alt+arrows.
    std::optional<double> switchBy(bool right, bool openboxKeys) {
        drain();
        std::vector<xcb_keycode_t> chord;
        if (openboxKeys)
            chord = {keycode(XK_Control_L), keycode(XK_Alt_L), keycode(right ? XK_Right : XK_Left)};
        else
            chord = {keycode(XK_Super_L), keycode(right ? XK_Next : XK_Prior)};
        QElapsedTimer timer;
        timer.start();
        for (xcb_keycode_t key : chord)
            xcb_test_fake_input(m_connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
        std::optional<double> seconds;
        while (!seconds && timer.elapsed() < 2000) {
            xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
            if (!event) {
                QThread::usleep(100);
                continue;
            }
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == m_current)
                seconds = double(timer.nsecsElapsed()) / 1e9;
            std::free(event);
        }
        for (auto key = chord.rbegin(); key != chord.rend(); ++key)
            xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
        return seconds;
    }

private:
    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }
    xcb_keycode_t keycode(xcb_keysym_t symbol) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, symbol);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    }
    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_current = XCB_ATOM_NONE;
    xcb_key_symbols_t* m_symbols = nullptr;
};

// openbox with the test's configuration and the program with only its Space tool on, for the run.
struct Session {
    QTemporaryDir home;
    QProcess openbox;
    QProcess program;
    Desktop desktop;

    Session() {
        orbel::bench::useScratchHome(home);
        const QString config = home.path() + "/.config/tavrin-orbel";
        QDir().mkpath(config);
        QString flags = "<key>hasLaunched</key><true/>";
        for (const char* tool : {"vistrel", "ambrix", "awake", "halvex", "newfile", "colorpicker", "browser",
                                 "windows", "presentation"})
            flags += QString("<key>enabled.%1</key><false/>").arg(tool);
        QFile settings(config + "/br.com.tavrin.orbel.plist");
        settings.open(QIODevice::WriteOnly);
        settings.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + flags +
                        "</dict></plist>")
                           .toUtf8());
        settings.close();
        // GNOME's workspace keys, so that the tool has a sliding desktop's keys to take over.
        const QString schemas = home.path() + "/schemas";
        QDir().mkpath(schemas);
        QFile::copy("/usr/share/glib-2.0/schemas/org.gnome.desktop.wm.keybindings.gschema.xml",
                    schemas + "/org.gnome.desktop.wm.keybindings.gschema.xml");
        QProcess::execute("glib-compile-schemas", {schemas});
        qputenv("GSETTINGS_SCHEMA_DIR", schemas.toUtf8());
        qputenv("GSETTINGS_BACKEND", "keyfile");
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        QFile rc(home.path() + "/rc.xml");
        rc.open(QIODevice::WriteOnly);
        rc.write(kOpenboxConfig);
        rc.close();
        openbox.start("openbox", {"--replace", "--config-file", rc.fileName()});
        openbox.waitForStarted();
        for (int i = 0; i < 100 && desktopCount() != kDesktops; ++i)
            QThread::msleep(50);
        program.start(ORBEL_PROGRAM, {});
        program.waitForStarted();
        // Ready once the tool takes Super+Page Down.
        for (int i = 0; i < 50 && !desktop.switchBy(true, false); ++i)
            QThread::msleep(200);
    }
    ~Session() {
        program.terminate();
        program.waitForFinished(5000);
        openbox.terminate();
        openbox.waitForFinished(5000);
    }
    int desktopCount() {
        QProcess xprop;
        xprop.start("xprop", {"-root", "_NET_NUMBER_OF_DESKTOPS"});
        xprop.waitForFinished();
        return xprop.readAll().trimmed().split(' ').last().toInt();
    }
};

Session& session() {
    static Session running;
    return running;
}

void measure(benchmark::State& state, bool openboxKeys) {
    Desktop& desktop = session().desktop;
    std::vector<double> samples;
    bool right = desktop.current() < kDesktops - 1;
    for (auto _ : state) {
        const int now = desktop.current();
        if (now <= 0)
            right = true;
        else if (now >= kDesktops - 1)
            right = false;
        const auto seconds = desktop.switchBy(right, openboxKeys);
        if (!seconds) {
            state.SkipWithError("the desktop did not change within 2 s");
            return;
        }
        state.SetIterationTime(*seconds);
        samples.push_back(*seconds * 1000);
    }
    state.counters["p50_ms"] = orbel::bench::quantile(samples, 0.5);
    state.counters["p95_ms"] = orbel::bench::quantile(samples, 0.95);
}

void BM_GnomeKeyThroughTheSpaceTool(benchmark::State& state) {
    measure(state, false);
}
BENCHMARK(BM_GnomeKeyThroughTheSpaceTool)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_OpenboxGoToDesktopBinding(benchmark::State& state) {
    measure(state, true);
}
BENCHMARK(BM_OpenboxGoToDesktopBinding)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
