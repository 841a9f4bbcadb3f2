#include "platform/detached_spawn.h"

#include <QFile>

#include <thread>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

// posix_spawn's attributes and file actions, released on every path.
struct SpawnSetup {
    posix_spawnattr_t attributes{};
    posix_spawn_file_actions_t actions{};
    bool attributesMade = false;
    bool actionsMade = false;

    ~SpawnSetup()
    {
        if (actionsMade)
            posix_spawn_file_actions_destroy(&actions);
        if (attributesMade)
            posix_spawnattr_destroy(&attributes);
    }

    bool make(int workingFolder, int standardInput)
    {
        attributesMade = posix_spawnattr_init(&attributes) == 0;
        actionsMade = posix_spawn_file_actions_init(&actions) == 0;
        if (!attributesMade || !actionsMade)
            return false;
        // What a program expects at its start: no blocked signal, SIGPIPE at its default
        // (this process may ignore it), and a session of its own.
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        const short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (posix_spawnattr_setsigmask(&attributes, &none) != 0
            || posix_spawnattr_setsigdefault(&attributes, &defaults) != 0
            || posix_spawnattr_setflags(&attributes, flags) != 0)
            return false;
        // Through the descriptor, not a path: the folder's name may lead elsewhere by now.
        // First, before the standard streams take their numbers (the descriptor may hold one).
        if (workingFolder >= 0 && posix_spawn_file_actions_addfchdir_np(&actions, workingFolder) != 0)
            return false;
        // The input given is put in place first too, for the same reason.
        if (standardInput >= 0
            && posix_spawn_file_actions_adddup2(&actions, standardInput, STDIN_FILENO) != 0)
            return false;
        for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
            if (stream == STDIN_FILENO && standardInput >= 0)
                continue;
            const int mode = stream == STDIN_FILENO ? O_RDONLY : O_WRONLY;
            if (posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", mode, 0) != 0)
                return false;
        }
        // A descriptor opened without close-on-exec elsewhere in the program (a socket, a
        // pipe) would otherwise live as long as the child.
        return posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0;
    }
};

} // namespace

bool spawnDetached(const QString &program, const QStringList &arguments, int workingFolder, int standardInput)
{
    // A descriptor duplicated onto its own number keeps its close-on-exec flag where the C
    // library predates POSIX 2024: this process's own input is never what a caller hands on.
    if (standardInput == STDIN_FILENO)
        return false;
    SpawnSetup setup;
    if (!setup.make(workingFolder, standardInput))
        return false;
    // The strings outlive the call: argv points into them.
    std::vector<QByteArray> strings;
    strings.reserve(std::size_t(arguments.size()) + 1);
    strings.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        strings.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    argv.reserve(strings.size() + 1);
    for (QByteArray &string : strings)
        argv.push_back(string.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawn(
            &child, strings.front().constData(), &setup.actions, &setup.attributes, argv.data(), environ)
        != 0)
        return false;
    // The child is ours until it ends: without a wait it would stay behind as a zombie.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    }).detach();
    return true;
}

} // namespace platform
