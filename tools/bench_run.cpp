// Runs a program for a number of seconds, then asks it to quit (SIGTERM) and
// reports what the whole process cost: CPU time, peak memory, the wall time,
// and the monotonic time at which it was started.
//
//     bench_run SECONDS PROGRAM [ARGS...]
//
// Prints one line, "bench_run start_ns=... wall_ms=... user_ms=... sys_ms=...
// peak_kb=... status=...", after whatever the program printed.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

long long monotonic_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: bench_run SECONDS PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    double seconds = std::atof(argv[1]);
    std::fflush(nullptr);
    long long start = monotonic_ns();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        std::perror("bench_run: exec");
        _exit(127);
    }
    if (pid < 0) {
        std::perror("bench_run: fork");
        return 1;
    }
    long long deadline = start + (long long)(seconds * 1e9);
    int status = 0;
    rusage usage = {};
    bool ended = false;
    bool asked = false;
    while (!ended) {
        pid_t r = wait4(pid, &status, WNOHANG, &usage);
        if (r == pid) {
            ended = true;
            break;
        }
        long long now = monotonic_ns();
        if (!asked && now >= deadline) {
            kill(pid, SIGTERM);
            asked = true;
            deadline = now + 5000000000LL;  // then five seconds to quit
        } else if (asked && now >= deadline) {
            kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    long long wall = monotonic_ns() - start;
    std::fflush(nullptr);
    std::printf("bench_run start_ns=%lld wall_ms=%lld user_ms=%.3f sys_ms=%.3f peak_kb=%ld status=%d\n", start,
                wall / 1000000, usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3,
                usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3, usage.ru_maxrss,
                WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}
