#pragma once

#include <QString>

#include <optional>

namespace orbel::vistrel {

// The folder of drag copies: each drag out of the varal carries a file of its own, so that the
// varal can replace or delete its export while the receiving application still reads the copy.
// Copies are kept for a day. Main thread only.
class DragStaging {
public:
    static constexpr double kKeepSeconds = 24 * 60 * 60;

    explicit DragStaging(QString folder) : m_folder(std::move(folder)) {}

    const QString& folder() const { return m_folder; }

    // A hard link to `source` (a copy where no link can be made) in a new folder of its own, under
    // the source's name; the source itself when nothing can be staged; nullopt when there is no
    // file at `source`, so that no drag of nothing starts.
    std::optional<QString> stage(const QString& source);
    // Deletes every staged folder created more than `ageSeconds` ago (by the platform's clock).
    void clean(double ageSeconds);

private:
    QString m_folder;
};

} // namespace orbel::vistrel
