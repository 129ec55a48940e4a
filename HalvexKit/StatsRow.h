/*
 * Declares the row of meters, which holds its child widgets as plain pointers and the sampler as a
 * reference it does not own.
 */
#pragma once

#include <QColor>
#include <QWidget>

namespace orbel {
class KitLabel;
}

namespace orbel::halvex {

class SystemStats;
class UsageBar;

// Three small meters (CPU, memory, network). The sampler runs while the row is on screen.
class StatsRow : public QWidget {
    Q_OBJECT
public:
    // A share of 0…1, compared with both the CPU and the memory fraction.
    static constexpr double kHighUse = 0.85;

    StatsRow(SystemStats& stats, const QColor& tint, QWidget* parent = nullptr);
    ~StatsRow() override;

    KitLabel* cpuValue() const { return m_cpuValue; }
    UsageBar* cpuBar() const { return m_cpuBar; }
    KitLabel* memoryValue() const { return m_memoryValue; }
    UsageBar* memoryBar() const { return m_memoryBar; }
    KitLabel* downloadValue() const { return m_downloadValue; }
    KitLabel* uploadValue() const { return m_uploadValue; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void setViewing(bool viewing);

    SystemStats& m_stats;
    QColor m_tint;
    // True between a startViewing() and its matching stopViewing(), so this row counts as at most
    // one viewer.
    bool m_viewing = false;
    KitLabel* m_cpuValue;
    UsageBar* m_cpuBar;
    KitLabel* m_memoryValue;
    UsageBar* m_memoryBar;
    // Kept because refresh() renews the tooltip of the whole card, not only its label and bar.
    QWidget* m_memoryMeter;
    KitLabel* m_downloadValue;
    KitLabel* m_uploadValue;
};

} // namespace orbel::halvex
