// Replays of the real game in a child process on a virtual host.
#include "replay.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#ifdef _WIN32
#include <gtest/gtest.h>
#include <windows.h>
#else
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "base/fs.h"
#include "game/game.h"
#include "test_files.h"

// ---- the virtual host ------------------------------------------------------

void virtual_host::reset(uint32_t at) {
    // The script, spin_limit and the callbacks are left as they are, so a caller may set them
    // before or after this call. Only the clock, the place in the script and the counters start
    // afresh.
    start = now = at;
    next = 0;
    polls_since_sleep = 0;
    spun = false;
    presents = 0;
    slept = 0;
    plays = 0;
    stops = 0;
}

// None of these lambdas captures anything: each gets its host back from the user pointer. The host
// must therefore stay at the same address while the backend is in use.
host_backend virtual_host::backend() {
    host_backend b = {};
    b.user = this;
    b.ticks = [](void* u) { return static_cast<virtual_host*>(u)->now; };
    b.sleep = [](void* u, uint32_t ms) {
        auto* h = static_cast<virtual_host*>(u);
        // As the platform's sleep does, the next scripted event ends it.
        auto end_at = [&](uint32_t elapsed) {
            // Host time may wrap past 2^32, so the two times are compared by their signed
            // difference. With start and now at 4294967290 and an elapsed time of 10, at wraps to
            // 4, the difference is still 10, and a sleep of 50 is cut to 10. A time already
            // reached gives zero or less and leaves ms alone.
            uint32_t at = h->start + elapsed;
            if (int32_t(at - h->now) > 0 && at - h->now < ms) ms = at - h->now;
        };
        // Each call can only shorten ms, so the nearer of the two times wins: a sleep of 50 with
        // an event 30 ms off and a look 20 ms off lasts 20.
        if (h->next < h->script.size()) end_at(h->script[h->next].at);
        if (h->look_at) end_at(h->look_at());
        h->now += ms;
        h->slept += ms;
        h->polls_since_sleep = 0;
        if (h->on_sleep) h->on_sleep(ms);
    };
    b.poll = [](void* u, host_event* out) {
        auto* h = static_cast<virtual_host*>(u);
        // The count includes this poll, so with a limit of 100000 it is the 100001st poll without
        // a sleep that sets spun.
        if (++h->polls_since_sleep > h->spin_limit) {
            h->spun = true;
            h->now++;
        }
        // The watcher runs before the script is looked at, so a dump due at the same moment as a
        // key shows the state before that key is delivered. In a replay child this call may end
        // the process.
        if (h->on_poll) h->on_poll();
        // Just the event at next is looked at, so the script has to be in rising order of time: an
        // early event placed behind a later one waits for it. Events that share a time come out in
        // script order, over successive polls.
        if (h->next < h->script.size() && h->script[h->next].at <= h->elapsed()) {
            const replay_key& k = h->script[h->next++];
            if (k.code == REPLAY_CLOSE)
                *out = {HOST_QUIT, 0};
            else
                *out = {k.down ? HOST_KEY_DOWN : HOST_KEY_UP, k.code};
            return true;
        }
        return false;
    };
    // The palette is ignored, so a present that changes nothing but colours counts as a present
    // yet gives the same frame hash.
    b.present = [](void* u, const uint8_t* frame, const palette*) {
        auto* h = static_cast<virtual_host*>(u);
        h->presents++;
        if (h->on_present) h->on_present(frame);
    };
    b.play = [](void* u, const tone*, int, uint8_t) { static_cast<virtual_host*>(u)->plays++; };
    b.stop = [](void* u) { static_cast<virtual_host*>(u)->stops++; };
    return b;
}

// ---- the dump --------------------------------------------------------------

uint32_t frame_hash(const uint8_t* frame) {
    uint32_t h = 2166136261u;
    for (int i = 0; i < PAGE_BYTES; i++) h = (h ^ frame[i]) * 16777619u;
    return h;
}

std::string replay_dump(const game_state* g, uint32_t t, int wait, uint32_t presents, uint32_t hash,
                        uint32_t plays, uint32_t stops) {
    // Indexed by the wait values: 0 to 2 and 4 are the header's enum, and 3 is REPLAY_POLL below,
    // which fills the gap the enum leaves. A new kind of wait needs an entry here at its own
    // number.
    static const char* const WAITS[] = {"tick0", "tick1", "key", "poll", "exit"};
    const object* p = &g->objects[PLAYER_SLOT];
    char line[400];
    std::snprintf(line, sizeof line,
                  "t=%u at=%s level=%u x=%d y=%d pose=%u kind=%d energy=%u lives=%u score=%d exit=%u "
                  "objects=%u tick=%u scroll=%d mode=%s smooth=%u fps=%u presents=%u frame=%08x "
                  "plays=%u stops=%u",
                  t, WAITS[wait], g->level, p->x, p->y, p->frame, p->kind, p->energy, g->lives,
                  g->score, g->exit_reason, g->object_count, g->tick_counter, g->scroll_column,
                  g->original ? "original" : "improved", g->smooth, g->pacer.fps, presents, hash,
                  plays, stops);
    return line;
}

// ---- the child -------------------------------------------------------------

namespace {

constexpr int REPLAY_POLL = 3;  // a dump taken between two hooks, from inside a wait

// The hooks and callbacks are plain functions or lambdas without captures, so what they share
// during a replay is kept here and reached through the child pointer.
struct child_run {
    virtual_host host;
    const replay_options* options;
    fs_file fd;
    const game_state* g = nullptr;  // the live state, as the hooks last saw it
    size_t dumps_taken = 0;
    uint32_t last_frame = 0;
    bool waited = false;
};

// Set by run_child before the game starts. The functions below that write lines or take dumps
// dereference it unchecked, so they belong to the playing process and not to the parent.
child_run* child = nullptr;

void say(const std::string& line) {
    std::string out = line + "\n";
    fs_write_all(child->fd, out.data(), out.size());
}

// The exit status 0 carries no meaning here: read_child puts a dump or a message line ahead of the
// status. _Exit skips the destructors of statics and the atexit handlers, so this may be called
// from deep inside a wait of the game.
[[noreturn]] void finish(const std::string& line) {
    say(line);
    std::_Exit(0);
}

std::string dump_line(const game_state* g, int wait) {
    const virtual_host& h = child->host;
    std::string line = replay_dump(g, h.elapsed(), wait, h.presents, child->last_frame, h.plays, h.stops);
    // The text from describe must hold no newline: read_child would cut the dump there and take
    // the rest for a message about how the child ended.
    if (child->options->describe) line += ' ' + child->options->describe(g);
    return line;
}

// Called from the tick hook, the key hook and the poll callback. Each call also renews the state
// pointer that later polls dump from.
void dump_if_due(const game_state* g, int wait) {
    child->g = g;
    const replay_options* o = child->options;
    if (!o->dumps_at.empty()) {
        size_t& n = child->dumps_taken;
        // If one wait passes several of the times, each still gets its line, taken from the same
        // state: with times 100 and 110 and the first check at 120, both lines say t=120. Since n
        // refers to dumps_taken, the count carries over to the next call.
        for (; n < o->dumps_at.size() && child->host.elapsed() >= o->dumps_at[n]; n++)
            say("dump " + dump_line(g, wait));
        // The last of the listed times ends the child, even when dump_at or dump_when is set as
        // well.
        if (n == o->dumps_at.size()) std::_Exit(0);
    }
    // dump_when is not asked during polls, which may come in the middle of a wait; dump_at is
    // honoured at any of the three places.
    bool due = child->host.elapsed() >= o->dump_at || (o->dump_when && wait != REPLAY_POLL && o->dump_when(g, wait));
    if (due) finish("dump " + dump_line(g, wait));
}

// The copy leaves every wait before its hook would run.
void check_live(const game_state* g) {
    if (g->lookahead)
        finish("lookahead: a wait's hook ran in the lookahead copy at t=" + std::to_string(child->host.elapsed()));
}

bool on_tick_wait(game_state* g, int mode, void*) {
    // This has to come before dump_if_due, which stores g: otherwise later polls would dump the
    // lookahead copy instead of the live game.
    check_live(g);
    dump_if_due(g, mode == 1 ? REPLAY_TICK_TITLE : REPLAY_TICK_PLAY);
    return child->options->on_tick ? child->options->on_tick(g, mode) : false;
}

void on_key_wait(game_state* g, void*) {
    check_live(g);
    dump_if_due(g, REPLAY_KEY_WAIT);
}

void on_poll() {
    // The line is sent once, at the first poll. It lets describe_end tell a child that hung before
    // any wait from one that hung after it.
    if (!child->waited) {
        child->waited = true;
        say("waited");
    }
    if (child->host.spun)
        finish("spinning: " + std::to_string(child->host.spin_limit) + " polls without a sleep at t=" +
               std::to_string(child->host.elapsed()));
    // The limit is tested ahead of the dump, so a dump time equal to virtual_limit is not served
    // from a poll: the run ends with the limit's message instead.
    if (child->host.elapsed() >= child->options->virtual_limit)
        finish("virtual limit: no dump by t=" + std::to_string(child->host.elapsed()));
    // Until a tick or key hook has run there is no state to dump, and a dump time that has passed
    // is served at the first hook.
    if (child->g) dump_if_due(child->g, REPLAY_POLL);
}

[[noreturn]] void run_child(const std::vector<replay_key>& script, const replay_options& o,
                            const asset_set* set, const char* score_path, fs_file fd) {
    static child_run run;
    child = &run;
    // Options and script's owner live in the caller's frames. Keeping a pointer is enough because
    // this function never returns to them.
    run.options = &o;
    run.fd = fd;
    run.host.script = script;
    run.host.reset(o.start);
    run.host.on_poll = on_poll;
    // The dumps are taken at their times, not at the first poll after them.
    run.host.look_at = [] {
        // Gives the nearest of the virtual limit, the next listed dump time and dump_at. With
        // dump_at 3000, a sleep of 33 begun at 2990 ends at 3000, so the dump says t=3000 and not
        // t=3023. A time that passed before any state was known is still returned, and the sleep
        // then ignores it.
        const replay_options* opt = child->options;
        uint32_t at = opt->virtual_limit;
        if (child->dumps_taken < opt->dumps_at.size() && opt->dumps_at[child->dumps_taken] < at)
            at = opt->dumps_at[child->dumps_taken];
        if (opt->dump_at < at) at = opt->dump_at;
        return at;
    };
    // Hashing at the present, rather than at the dump, records what was last shown. Before the
    // first present a dump gives the hash as 0.
    run.host.on_present = [](const uint8_t* frame) { child->last_frame = frame_hash(frame); };
    static host_backend backend;
    backend = run.host.backend();
    host_use_backend(&backend);

    game_options options = {};
    options.seed = o.seed;
    options.score_path = score_path;
    options.key_repeat = 1;
    options.original = o.original;
    options.smooth = o.smooth;
    options.smooth_stepping = o.smooth_stepping;
    options.fps = o.fps;
    options.start_level = o.start_level;
    options.start_entry = {o.start_x, o.start_y, POSE_STAND_RIGHT};
    options.scores_read_only = o.scores_read_only;
    options.continue_game = o.continue_game;
    options.tick_hook = on_tick_wait;
    options.key_hook = on_key_wait;
    options.setting_hook = o.setting_hook;
    options.setting_user = o.setting_user;
    int status = (o.entry ? o.entry : run_game)(set, &options);
    // The game quit and returned: the process ends as the program's does.
    if (o.dump_at_exit && child->g) say("exit " + dump_line(child->g, REPLAY_EXIT));
    std::exit(status);
}

// How a child ended, in the terms of either system.
struct child_end {
    bool timed_out = false;
    bool signaled = false;  // the value is a signal (on Windows: abort's)
    int value = 0;          // else the exit status
    std::string failure;    // no child ran its replay, and why
    std::string how;        // an end neither of those says
};

std::string describe_end(const child_end& e, bool waited, uint32_t real_limit) {
    // The timeout comes first because a child killed for it also reports an end of its own: after
    // SIGKILL the status would read as signal 9 and hide the real cause.
    if (e.timed_out)
        return std::string("timeout: ") + (waited ? "the child stopped calling the host" : "no wait reached") +
               " within " + std::to_string(real_limit) + " ms";
    if (!e.how.empty()) return e.how;
    if (e.signaled) return "signal " + std::to_string(e.value);
    return "exit " + std::to_string(e.value);
}

struct child_output {
    std::vector<std::string> dumps;
    std::string end;  // how the child ended when no dump ended it
};

// Sorts the child's lines by their prefix. The end is the failure to run if there was one, else
// the child's own message, such as the one about spinning, else the process status with the exit
// dump behind it.
child_output read_child(const std::string& received, const child_end& e, const replay_options& o) {
    child_output out;
    if (!e.failure.empty()) {
        out.end = e.failure;
        return out;
    }
    bool waited = false;
    std::string message, exit_line;
    size_t from = 0;
    // Only lines closed by a newline count, so one cut short when the child was killed is dropped
    // rather than taken for a dump.
    for (size_t nl; (nl = received.find('\n', from)) != std::string::npos; from = nl + 1) {
        std::string line = received.substr(from, nl - from);
        if (line == "waited")
            waited = true;
        else if (line == "started")
            ;  // a re-spawned child's first line
        else if (line.rfind("exit ", 0) == 0)
            exit_line = line.substr(5);
        else if (line.rfind("dump ", 0) == 0)
            out.dumps.push_back(line.substr(5));
        else
            message = line;
    }
    out.end = message;
    if (out.end.empty()) {
        out.end = describe_end(e, waited, o.real_limit_ms);
        if (!exit_line.empty()) out.end += ": " + exit_line;
    }
    return out;
}

#ifndef _WIN32

// A forked child plays; its lines come through a pipe.
child_end start_child(const std::vector<replay_key>& script, const replay_options& o, const asset_set* set,
                      const std::string& score_path, std::string* received) {
    child_end e;
    int fds[2];
    if (pipe(fds) != 0) {
        e.failure = "pipe failed";
        return e;
    }
    std::fflush(nullptr);  // the child must not print the parent's buffered output again
    // In the child, run_child never returns, so everything after the branch runs in the parent
    // alone.
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        run_child(script, o, set, score_path.c_str(), fds[1]);
    }
    // The parent must give up its own write end: while it stayed open, read would never report the
    // end of the pipe, and each replay would last until its real-time limit.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        e.failure = "fork failed";
        return e;
    }

    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(o.real_limit_ms);
    for (;;) {
        // Worked out again on each turn, so a child that keeps writing lines cannot stretch the
        // limit. The cast drops fractions, so less than a whole millisecond left counts as none.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            e.timed_out = true;
            break;
        }
        pollfd p = {fds[0], POLLIN, 0};
        int ready = poll(&p, 1, int(left.count()));
        // An interrupted poll is simply tried again; the deadline is checked anew at the top of
        // the loop.
        if (ready < 0) continue;
        if (ready == 0) {
            e.timed_out = true;
            break;
        }
        char buf[512];
        ssize_t n = read(fds[0], buf, sizeof buf);
        // Zero means that the write end is closed, as it is once the child has ended. Lines may be
        // split between reads, so they are joined here and parsed afterwards.
        if (n <= 0) break;
        received->append(buf, size_t(n));
    }
    close(fds[0]);
    // The kill has to precede waitpid, which would otherwise block on a child that hangs. waitpid
    // runs in either case, so no zombie is left behind.
    if (e.timed_out) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        e.value = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        e.signaled = true, e.value = WTERMSIG(status);
    else
        e.how = "ended with status " + std::to_string(status);
    return e;
}

constexpr bool in_respawned_child() { return false; }
constexpr bool loads_assets() { return true; }  // before the fork, for the child

#else

// Windows has no fork: the test program starts itself again on the same test
// alone (as GoogleTest's death tests do there), with BRIMWALD_REPLAY_CHILD
// saying which replay of the test it plays and where the exchange folder is.
// Every earlier replay of the test returns in the child what it returned here,
// read from the folder's record, so the test takes the same path up to the
// one that plays. The child writes its lines to the folder's file "out".

constexpr int ABORT_STATUS = 128 + SIGABRT;  // abort's own exit status, 3, is an ordinary one
constexpr int POSIX_SIGABRT = 6;             // an abort reads the same on both systems

struct respawned {
    bool on = false;
    int call = 0;  // the replay to play, from 1
    int calls_seen = 0;
    std::string folder, score_path;
    std::vector<child_output> earlier;
};

// A file that cannot be opened reads as empty text. The parent relies on this while it polls for
// an output file the child has not yet created.
std::string read_all(const std::string& path) {
    std::string text;
    std::FILE* f = fs_open(path.c_str(), "rb");
    if (!f) return text;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    return text;
}

respawned read_respawned() {
    respawned r;
    const char* v = std::getenv("BRIMWALD_REPLAY_CHILD");
    if (!v) return r;
    char* rest = nullptr;
    r.on = true;
    // The variable holds the replay's number, a space and the folder. For "3 C:/some dir" strtol
    // stops at the first space, giving 3, and the rest is the path with its own spaces intact.
    r.call = int(std::strtol(v, &rest, 10));
    r.folder = *rest == ' ' ? rest + 1 : rest;
    std::string record = read_all(r.folder + "/record");
    size_t from = 0;
    for (size_t nl; (nl = record.find('\n', from)) != std::string::npos; from = nl + 1) {
        std::string line = record.substr(from, nl - from);
        // The record holds the score path, then for each earlier replay a "call" line, its dumps
        // and its end. A dump or end line ahead of any "call" is ignored, as there is no entry to
        // put it in.
        if (line.rfind("score ", 0) == 0)
            r.score_path = line.substr(6);
        else if (line == "call")
            r.earlier.emplace_back();
        else if (line.rfind("dump ", 0) == 0 && !r.earlier.empty())
            r.earlier.back().dumps.push_back(line.substr(5));
        else if (line.rfind("end ", 0) == 0 && !r.earlier.empty())
            r.earlier.back().end = line.substr(4);
    }
    return r;
}

respawned& child_mode() {
    // The environment is read once, at the first call. The reference lets count_call advance
    // calls_seen in the same object.
    static respawned r = read_respawned();
    return r;
}

bool in_respawned_child() { return child_mode().on; }
// The parent needs no assets: the child loads its own.
bool loads_assets() { return child_mode().on; }

// The replays of the test being run so far, and what they returned.
struct test_record {
    const testing::TestInfo* test = nullptr;
    int calls = 0;
    std::string lines;
};
test_record record;

// Numbers the replays of a test from 1, in the parent and in the re-spawned child alike; the child
// finds the replay it must play by this number. In the parent a change of test restarts the count
// and clears the recorded lines.
int count_call() {
    if (child_mode().on) return ++child_mode().calls_seen;
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    if (t != record.test) record = {t, 0, ""};
    return ++record.calls;
}

void note_result(const child_output& out) {
    if (child_mode().on) return;
    record.lines += "call\n";
    for (const std::string& d : out.dumps) record.lines += "dump " + d + "\n";
    record.lines += "end " + out.end + "\n";
}

std::wstring widen(const std::string& s) {
    // The length -1 makes the count include the closing null, which the resize takes off again:
    // "ab" gives 3, then a string of 2. A failed conversion gives 0 and ends as an empty string.
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(size_t(n > 0 ? n : 1), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), n);
    w.resize(w.size() - 1);
    return w;
}

fs_file start_out() {
    fs_file out = fs_create((child_mode().folder + "/out").c_str());
    // Without the file the child can say nothing. The parent then finds no "started" line and
    // reports the status 2 in its failure text.
    if (out == FS_NO_FILE) std::_Exit(2);
    fs_write_all(out, "started\n", 8);
    return out;
}

// What ends the replay before the game starts, as the parent would say it.
[[noreturn]] void child_says(const std::string& line) {
    fs_file out = start_out();
    fs_write_all(out, (line + "\n").data(), line.size() + 1);
    std::_Exit(0);
}

[[noreturn]] void play_here(const std::vector<replay_key>& script, const replay_options& o, const asset_set* set) {
    fs_file out = start_out();
    signal(SIGABRT, [](int) { std::_Exit(ABORT_STATUS); });
    run_child(script, o, set, child_mode().score_path.c_str(), out);
}

child_end start_child(const std::vector<replay_key>& script, const replay_options& o, const asset_set* set,
                      const std::string& score_path, std::string* received) {
    // In a re-spawned child, run_and_collect has already answered the earlier replays from the
    // record, so this is the one to play, and the call does not return.
    if (child_mode().on) play_here(script, o, set);
    child_end e;
    if (!record.test) {
        e.failure = "no test is running to start again";
        return e;
    }
    temp_folder exchange;
    // Written before the process is made, since the child reads it at its first replay. It holds
    // the results of earlier replays alone: note_result adds this one's after it has been played.
    write_text(exchange.file("record"), "score " + score_path + "\n" + record.lines);
    std::string out_path = exchange.file("out");

    std::vector<wchar_t> exe(32768);
    if (!GetModuleFileNameW(nullptr, exe.data(), DWORD(exe.size()))) {
        e.failure = "GetModuleFileNameW failed";
        return e;
    }
    std::wstring command = L"\"" + std::wstring(exe.data()) + L"\" " +
                           widen(std::string("--gtest_filter=") + record.test->test_suite_name() + "." +
                                 record.test->name());
    // The child's standard output would only hold GoogleTest's own lines;
    // its standard error is the test's, as a forked child's is.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE nowhere = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, nullptr);
    HANDLE errors = nullptr;
    // The duplicate is made inheritable, which the original handle need not be. If this fails,
    // errors stays null and the child's error output goes to NUL.
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(), &errors, 0, TRUE,
                    DUPLICATE_SAME_ACCESS);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nowhere;
    si.hStdOutput = nowhere;
    si.hStdError = errors ? errors : nowhere;
    PROCESS_INFORMATION pi = {};
    // CreateProcessW is given no environment block, so the child inherits this process's own. The
    // variable is set just for that call and removed after it, so that processes started later do
    // not take themselves for replay children.
    SetEnvironmentVariableW(L"BRIMWALD_REPLAY_CHILD", widen(std::to_string(record.calls) + " " + exchange.path).c_str());
    BOOL made = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableW(L"BRIMWALD_REPLAY_CHILD", nullptr);
    if (nowhere != INVALID_HANDLE_VALUE) CloseHandle(nowhere);
    if (errors) CloseHandle(errors);
    if (!made) {
        e.failure = "CreateProcessW failed with error " + std::to_string(GetLastError());
        return e;
    }
    CloseHandle(pi.hThread);

    // The real-time limit counts from the child's replay on, not from its
    // start, which under Wine can take longer than a short limit.
    using clock = std::chrono::steady_clock;
    const auto start_limit = std::chrono::seconds(60);
    auto deadline = clock::now() + start_limit;
    bool started = false;
    for (;;) {
        // The exit is tested before the deadline, so a child that has ended is not reported as
        // timed out, however late this turn comes.
        if (WaitForSingleObject(pi.hProcess, 10) == WAIT_OBJECT_0) break;
        if (!started && read_all(out_path).rfind("started\n", 0) == 0) {
            started = true;
            deadline = clock::now() + std::chrono::milliseconds(o.real_limit_ms);
        }
        if (clock::now() >= deadline) {
            e.timed_out = true;
            TerminateProcess(pi.hProcess, 1);
            // TerminateProcess only starts the end. Waiting for it means the child has stopped
            // writing before its output is read and the exchange folder goes away.
            WaitForSingleObject(pi.hProcess, INFINITE);
            break;
        }
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    *received = read_all(out_path);
    // Without the first line the child never came to its replay, so its exit status says nothing
    // about the game and goes into the failure text instead. A child that started and then timed
    // out keeps timed_out, which describe_end looks at first.
    if (received->rfind("started\n", 0) != 0)
        e.failure = e.timed_out ? "timeout: the child reached no replay within 60 s"
                                : "the child ended (status " + std::to_string(code) + ") before replay " +
                                      std::to_string(record.calls) + " of its test";
    else if (code == ABORT_STATUS)
        e.signaled = true, e.value = POSIX_SIGABRT;
    else
        e.value = int(code);
    return e;
}

#endif

child_output play_replay(const std::vector<replay_key>& script, const replay_options& o) {
    asset_set* loaded = nullptr;
    const asset_set* set = o.set;
    // A set passed in the options is used as it is and stays the caller's; loaded then remains
    // null. Otherwise the set is loaded here and freed below, once the child has ended.
    if (!set && loads_assets()) {
        char msg[LOAD_MESSAGE_SIZE];
        const char* folder = o.assets ? o.assets : BRIMWALD_BUILD_DIR "/assets";
        loaded = load_assets(folder, LEVEL_TILE_SETS, msg, sizeof msg);
        if (!loaded || !check_asset_counts(loaded, msg, sizeof msg)) {
            free_assets(loaded);
            std::string why = std::string("assets: ") + msg;
#ifdef _WIN32
            if (in_respawned_child()) child_says(why);
#endif
            return {{}, why};
        }
        set = loaded;
    }
    // Holds the temporary folder until this function returns, after the child has ended. Each
    // replay without a score_path gets its own, so no scores pass from one replay to the next.
    std::optional<temp_folder> scores;
    std::string score_path;  // a re-spawned child takes its parent's
    if (o.score_path)
        score_path = o.score_path;
    else if (!in_respawned_child())
        score_path = scores.emplace().file("score.dat");
    std::string received;
    child_end e = start_child(script, o, set, score_path, &received);
    free_assets(loaded);
    return read_child(received, e, o);
}

child_output run_and_collect(const std::vector<replay_key>& script, const replay_options& o) {
#ifdef _WIN32
    // Must be called once for every replay, in both processes, or their numbers would drift apart.
    // In the child for replay 3, calls 1 and 2 return their recorded results and the third one
    // plays.
    int call = count_call();
    respawned& r = child_mode();
    if (r.on && call < r.call)
        return size_t(call) <= r.earlier.size() ? r.earlier[size_t(call) - 1] : child_output{{}, "no record"};
    child_output out = play_replay(script, o);
    note_result(out);
    return out;
#else
    return play_replay(script, o);
#endif
}

}  // namespace

std::string run_replay(const std::vector<replay_key>& script, const replay_options& o) {
    child_output out = run_and_collect(script, o);
    // With several dumps the last one is returned, and how the child ended is shown only when
    // there is none.
    return out.dumps.empty() ? out.end : out.dumps.back();
}

std::vector<std::string> run_replay_dumps(const std::vector<replay_key>& script, const replay_options& o) {
    child_output out = run_and_collect(script, o);
    // With three times and a child that quit after the first, the result is two lines: that dump
    // and the end. When all the dumps were taken, the end is left out.
    if (out.dumps.size() < o.dumps_at.size()) out.dumps.push_back(out.end);
    return out.dumps;
}
