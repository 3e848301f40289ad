#pragma once
// Runs the built `skonto` as a user runs it (no shell): its exit code and
// what it wrote to standard output and standard error.
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

extern char** environ;

struct Outcome {
    int exit = -1;
    std::string out;
    std::string err;
};

// Runs the command with `args` (no shell), stdout and stderr into files;
// with `stderrTerminal` standard error is a pseudo terminal instead; `exe`
// is the program to run.
inline Outcome Skonto(const std::vector<std::string>& args, bool stderrTerminal = false,
                      const std::string& exe = SKONTO_EXE)
{
    TempDir dir("skonto-run");
    const std::string outPath = dir.Path("out"), errPath = dir.Path("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int master = -1, slave = -1;
    if (stderrTerminal && ::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0)
        posix_spawn_file_actions_adddup2(&actions, slave, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Outcome run;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    const Bytes out = ReadAll(outPath), err = ReadAll(errPath);
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    if (master >= 0) {
        ::close(slave);
        char buf[4096];
        for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
            run.err.append(buf, std::size_t(n));
        ::close(master);
    }
    return run;
}

// Starts the command with `args`, its output thrown away, and kills it
// (SIGKILL) after `after`, as a crash or a power cut would stop it.
inline void KillAfter(const std::vector<std::string>& args, std::chrono::microseconds after)
{
    std::vector<std::string> all{SKONTO_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, SKONTO_EXE, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_TRUE(started);
    std::this_thread::sleep_for(after);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

inline QJsonObject Json(const std::string& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

inline std::string Str(const QJsonValue& v)
{
    return v.toString().toStdString();
}
