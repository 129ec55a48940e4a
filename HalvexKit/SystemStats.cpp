/*
 * Reads processor, memory and network counters from the platform and turns them into figures for
 * the views. CPU load and rates are differences between two samples, so the last counters are kept
 * in m_lastCPU and m_lastNet, while memory is used as read. A viewer count drives one shared
 * timer: the first startViewing() starts it and the last stopViewing() ends it and clears what
 * depends on a previous sample.
 */
#include "SystemStats.h"

#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QPointer>

#include <algorithm>

namespace orbel::halvex {

namespace {
platform::SystemStatistics& statistics() {
    return platform::service<platform::SystemStatistics>();
}
} // namespace

SystemStats::SystemStats() : m_memoryTotal(statistics().physicalMemory()) {}

// Emits after each single field, so one sample can send several signals and a slot may see new CPU
// beside old rates.
template <typename T> void SystemStats::assign(T& field, const T& value) {
    if (field == value)
        return;
    field = value;
    emit changed();
}

void SystemStats::startViewing() {
    ++m_viewers;
    if (m_timer.isActive())
        return;
    // Sampling here fills in memory at once and stores the first counters; CPU and rates need the
    // second sample, about a second later.
    sample();
    m_timer = platform::service<platform::Scheduler>().every(
        platform::Duration(kSampleSeconds),
        [self = QPointer(this)] {
            if (self)
                self->sample();
        },
        platform::Duration(kSampleTolerance));
}

void SystemStats::stopViewing() {
    // Held at 0, so a surplus stop cannot cancel out a later start.
    m_viewers = std::max(0, m_viewers - 1);
    if (m_viewers > 0)
        return;
    m_timer.release();
    // Dropping the counters keeps the next viewing from averaging over the whole pause. The
    // figures go back to empty, but the memory figure stays.
    m_lastCPU.reset();
    m_lastNet.reset();
    assign(m_cpu, std::optional<double>());
    assign(m_download, std::optional<double>());
    assign(m_upload, std::optional<double>());
}

void SystemStats::sample() {
    sampleCPU();
    sampleMemory();
    sampleNetwork();
}

void SystemStats::sampleCPU() {
    const auto ticks = statistics().cpuTicks();
    if (!ticks)
        return;
    if (m_lastCPU) {
        // Unsigned subtraction wraps, so a counter that passed 2^32 still gives a small step.
        const double user = quint32(ticks->user - m_lastCPU->user);
        const double system = quint32(ticks->system - m_lastCPU->system);
        const double idle = quint32(ticks->idle - m_lastCPU->idle);
        const double nice = quint32(ticks->nice - m_lastCPU->nice);
        const double busy = user + system + nice;
        // Steps of 30 user, 10 system, 0 nice and 60 idle give busy 40 of 100, a load of 0.4.
        // Without any step the old figure stays.
        const double total = busy + idle;
        if (total > 0)
            assign(m_cpu, std::optional(busy / total));
    }
    m_lastCPU = ticks;
}

void SystemStats::sampleMemory() {
    if (const auto used = statistics().memoryUsed())
        assign(m_memoryUsed, *used);
}

void SystemStats::sampleNetwork() {
    const auto interfaces = statistics().interfaces();
    // Leaves m_lastNet alone, so the next good sample divides its bytes by the longer gap.
    if (!interfaces || interfaces->empty())
        return;
    NetSample now;
    for (const platform::InterfaceCounters& counters : *interfaces) {
        if (!counters.up || counters.loopback)
            continue;
        now.received += counters.received;
        now.sent += counters.sent;
    }
    now.at = platform::service<platform::Scheduler>().uptime();
    if (m_lastNet) {
        // 1000 bytes after 0.05 s are divided by 0.2 s: 5000 per second, not 20000.
        const double elapsed = std::max(kShortestInterval, now.at - m_lastNet->at);
        // A counter that went backwards (reset or wrapped) gives 0 for this sample.
        auto rate = [elapsed](quint64 current, quint64 previous) {
            return current >= previous ? double(current - previous) / elapsed : 0.0;
        };
        assign(m_download, std::optional(rate(now.received, m_lastNet->received)));
        assign(m_upload, std::optional(rate(now.sent, m_lastNet->sent)));
    }
    m_lastNet = now;
}

} // namespace orbel::halvex
