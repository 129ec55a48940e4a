#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orbel {

// The two privacy permissions the tools depend on, named as the system names them.
class SystemPermission {
public:
    enum Kind { accessibility, screenRecording };

    constexpr SystemPermission(Kind kind) : m_kind(kind) {}

    static QList<SystemPermission> allCases();
    static std::optional<SystemPermission> fromRawValue(const QString& rawValue);

    Kind kind() const { return m_kind; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    // The title the running system's version shows for it.
    QString title() const;
    // Why the application needs it.
    QString usage() const;
    // The privacy pane of the system settings where the user grants it.
    QString settingsPaneURL() const;

    // Asked fresh on every call; shows nothing.
    bool isGranted() const;
    // Accessibility: prompt, then always open its pane. Screen recording: ask, and open its
    // pane only when the answer is no.
    void request() const;

    friend bool operator==(SystemPermission a, SystemPermission b) { return a.m_kind == b.m_kind; }

private:
    static void open(const QString& url);

    Kind m_kind;
};

} // namespace orbel
