#pragma once
// Work killed midway, as a crash or a kill would stop it: the work runs in a child process, which
// says through a pipe when it has reached the moment the test wants (HaltHere) and is killed
// there. No sleep: the parent waits for the child's word.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace nimbel::test {

// In the child: tells the parent on `fd` that the moment has come, then waits to be killed.
inline void HaltHere(int fd)
{
    const char byte = 1;
    if (write(fd, &byte, 1) != 1)
        _exit(2);
    pause();
}

// Runs `work(fd)` in a child and kills it once it has called HaltHere(fd); `killed` gets the
// child's process id. Fails the test when the child ends without getting there.
inline void KillMidway(const std::function<void(int fd)>& work, pid_t* killed = nullptr)
{
    int halfway[2];
    ASSERT_EQ(pipe(halfway), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(halfway[0]);
        try {
            work(halfway[1]);
        } catch (...) {
        }
        _exit(3); // never reached when killed midway
    }
    close(halfway[1]);
    char byte = 0;
    const ssize_t told = read(halfway[0], &byte, 1);
    close(halfway[0]);
    kill(child, SIGKILL); // a child that ended before the moment is gone already
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(told, 1) << "the child ended before the moment it was to be killed at";
    ASSERT_TRUE(WIFSIGNALED(status));
    if (killed)
        *killed = child;
}

} // namespace nimbel::test
