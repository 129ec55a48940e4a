#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <memory>

namespace orbel::bench {

// CopyQ, the clipboard manager measured beside ours, run with a scratch home, runtime folder and
// session bus of its own so that nothing of the user's is read or changed, and driven through
// its command line.
class CopyQPeer {
public:
    explicit CopyQPeer(const QString& home);
    ~CopyQPeer();
    CopyQPeer(const CopyQPeer&) = delete;
    CopyQPeer& operator=(const CopyQPeer&) = delete;

    static bool installed();
    // Starts its server and waits until it answers; false with `problem()` set otherwise.
    bool start();
    // Fills its history with `count` entries mixed like ours: texts up to 200,000 characters,
    // links, PNG images, files and colours.
    bool fill(int count, const QByteArray& png);
    // Runs one command to its end; its standard output, or empty with `problem()` set.
    std::optional<QByteArray> run(const QStringList& arguments, const QByteArray& input = {},
                                  int timeoutMs = 30000);
    // Starts one command and returns at once.
    std::unique_ptr<QProcess> launch(const QStringList& arguments);
    const QString& problem() const { return m_problem; }

private:
    QProcessEnvironment m_environment;
    QProcess m_server;
    QString m_problem;
};

} // namespace orbel::bench
