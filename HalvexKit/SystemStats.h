#pragma once

#include "Platform/Handle.h"
#include "Platform/SystemStatistics.h"

#include <QObject>

#include <optional>

namespace orbel::halvex {

// CPU load, memory in use and network rates, sampled once a second only while some view shows
// them: views register with startViewing() and leave with stopViewing().
class SystemStats : public QObject {
    Q_OBJECT
public:
    static constexpr double kSampleSeconds = 1;
    static constexpr double kSampleTolerance = 0.2;
    // A shorter gap between two network samples would inflate the rates.
    static constexpr double kShortestInterval = 0.2;

    SystemStats();

    // Share of processor time in use since the previous sample, 0…1.
    const std::optional<double>& cpu() const { return m_cpu; }
    quint64 memoryUsed() const { return m_memoryUsed; }
    quint64 memoryTotal() const { return m_memoryTotal; }
    // Bytes per second over every interface that is up and not the loopback.
    const std::optional<double>& download() const { return m_download; }
    const std::optional<double>& upload() const { return m_upload; }
    bool isSampling() const { return m_timer.isActive(); }

    void startViewing();
    void stopViewing();

signals:
    // Only when a figure really changed.
    void changed();

private:
    struct NetSample {
        quint64 received = 0;
        quint64 sent = 0;
        double at = 0;
    };

    void sample();
    void sampleCPU();
    void sampleMemory();
    void sampleNetwork();
    template <typename T> void assign(T& field, const T& value);

    std::optional<double> m_cpu;
    quint64 m_memoryUsed = 0;
    quint64 m_memoryTotal = 0;
    std::optional<double> m_download;
    std::optional<double> m_upload;
    platform::Handle m_timer;
    int m_viewers = 0;
    std::optional<platform::CpuTicks> m_lastCPU;
    std::optional<NetSample> m_lastNet;
};

} // namespace orbel::halvex
