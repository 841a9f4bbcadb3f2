/*
 * Turns the command line into one of three outcomes: help, a refusal with its reason, or the
 * options to serve with. Arguments are read left to right as pairs of an option and its value. The
 * first help flag, unknown option or bad value stops the reading. A repeated option overrides the
 * earlier one.
 */
#include "localbackend/program/options.h"

#include <QFile>

namespace localbackend_program {

Asked readArguments(int argc, char **argv)
{
    ServeOptions options;
    for (int i = 1; i < argc; ++i) {
        // Decoded with the file-name encoding, the same one used for the path values below.
        const QString name = QFile::decodeName(argv[i]);
        // Help wins only when it comes before any refusal: "--port x --help" is refused, while
        // "--help --port x" prints help.
        if (name == QLatin1String("--help") || name == QLatin1String("-h"))
            return ShowHelp{};
        const bool known = name == QLatin1String("--data") || name == QLatin1String("--model")
            || name == QLatin1String("--port") || name == QLatin1String("--port-file")
            || name == QLatin1String("--parent");
        if (!known)
            return Refused{QStringLiteral("unknown option '%1'").arg(name)};
        // A value-taking option in last place is refused. The value is not checked for a leading
        // dash, so "--data --port" takes "--port" as the folder.
        if (i + 1 >= argc)
            return Refused{QStringLiteral("option '%1' needs a value").arg(name)};
        const QString value = QFile::decodeName(argv[++i]);
        bool number = false;
        if (name == QLatin1String("--data")) {
            options.dataDir = value;
        } else if (name == QLatin1String("--model")) {
            options.modelFile = value;
        } else if (name == QLatin1String("--port-file")) {
            options.portFile = value;
        } else if (name == QLatin1String("--port")) {
            const uint port = value.toUInt(&number);
            // 0 is accepted and means any free port; 65536 and above are refused.
            if (!number || port > 65535)
                return Refused{QStringLiteral("'%1' is not a port number").arg(value)};
            options.port = quint16(port);
        } else {
            const qint64 pid = value.toLongLong(&number);
            if (!number || pid <= 0)
                return Refused{QStringLiteral("'%1' is not a process id").arg(value)};
            options.parent = pid;
        }
    }
    return options;
}

// `main` prints this to standard output for help, and to standard error after the reason for a
// refusal.
QString usage()
{
    return QStringLiteral(
        "Usage: parlio-local-backend [--data DIR] [--model FILE] [--port N] [--port-file FILE]\n"
        "                            [--parent PID]\n"
        "\n"
        "Serves Parlio's backend for this computer on 127.0.0.1 until SIGINT or SIGTERM.\n"
        "\n"
        "  --data DIR        the folder of the account, its tokens and statistics\n"
        "                    (default: \"backend-local\" in Parlio's data folder)\n"
        "  --model FILE      the whisper.cpp model to transcribe with (default: PARLIO_LOCAL_MODEL,\n"
        "                    else the on-device model Parlio downloaded)\n"
        "  --port N          the port to listen on (default: any free port)\n"
        "  --port-file FILE  where to write the port once it serves (also printed)\n"
        "  --parent PID      the process that started it: its end stops the backend\n"
        "  --help            print this help and exit\n");
}

} // namespace localbackend_program
