#pragma once

#include <QProcessEnvironment>

#include <fcntl.h>
#include <spawn.h>

#include <string>
#include <vector>

namespace orbel::bench {

// Starts a peer program with posix_spawn, which any thread may call, in an environment built
// once; its output is thrown away.
class QuietSpawn {
public:
    void setEnvironment(const QProcessEnvironment& environment) {
        m_environment.clear();
        m_environ.clear();
        for (const QString& entry : environment.toStringList())
            m_environment.push_back(entry.toStdString());
        for (std::string& entry : m_environment)
            m_environ.push_back(entry.data());
        m_environ.push_back(nullptr);
    }

    // The program is looked for on PATH; its process id, or -1.
    pid_t spawn(std::vector<std::string> arguments) {
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        pid_t process = -1;
        if (posix_spawnp(&process, argv[0], &files, nullptr, argv.data(), m_environ.data()) != 0)
            process = -1;
        posix_spawn_file_actions_destroy(&files);
        return process;
    }

private:
    std::vector<std::string> m_environment;
    std::vector<char*> m_environ;
};

} // namespace orbel::bench
