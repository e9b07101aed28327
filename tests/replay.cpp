// Replays of the real game in a child process on a virtual host.
#include "replay.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/game.h"
#include "test_files.h"

// ---- the virtual host ------------------------------------------------------

void virtual_host::reset(uint32_t at) {
    start = now = at;
    next = 0;
    polls_since_sleep = 0;
    spun = false;
    presents = 0;
    slept = 0;
    plays = 0;
    stops = 0;
}

host_backend virtual_host::backend() {
    host_backend b = {};
    b.user = this;
    b.ticks = [](void* u) { return static_cast<virtual_host*>(u)->now; };
    b.sleep = [](void* u, uint32_t ms) {
        auto* h = static_cast<virtual_host*>(u);
        h->now += ms;
        h->slept += ms;
        h->polls_since_sleep = 0;
        if (h->on_sleep) h->on_sleep(ms);
    };
    b.poll = [](void* u, host_event* out) {
        auto* h = static_cast<virtual_host*>(u);
        if (++h->polls_since_sleep > h->spin_limit) {
            h->spun = true;
            h->now++;
        }
        if (h->on_poll) h->on_poll();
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

struct child_run {
    virtual_host host;
    const replay_options* options;
    int fd;
    const game_state* g = nullptr;  // the live state, as the hooks last saw it
    size_t dumps_taken = 0;
    uint32_t last_frame = 0;
    bool waited = false;
};

child_run* child = nullptr;

void say(const std::string& line) {
    std::string out = line + "\n";
    const char* p = out.data();
    size_t left = out.size();
    while (left > 0) {
        ssize_t n = write(child->fd, p, left);
        if (n <= 0) break;
        p += n, left -= size_t(n);
    }
}

[[noreturn]] void finish(const std::string& line) {
    say(line);
    _exit(0);
}

std::string dump_line(const game_state* g, int wait) {
    const virtual_host& h = child->host;
    std::string line = replay_dump(g, h.elapsed(), wait, h.presents, child->last_frame, h.plays, h.stops);
    if (child->options->describe) line += " " + child->options->describe(g);
    return line;
}

void dump_if_due(const game_state* g, int wait) {
    child->g = g;
    const replay_options* o = child->options;
    if (!o->dumps_at.empty()) {
        size_t& n = child->dumps_taken;
        for (; n < o->dumps_at.size() && child->host.elapsed() >= o->dumps_at[n]; n++)
            say("dump " + dump_line(g, wait));
        if (n == o->dumps_at.size()) _exit(0);
    }
    bool due = child->host.elapsed() >= o->dump_at || (o->dump_when && wait != REPLAY_POLL && o->dump_when(g, wait));
    if (due) finish("dump " + dump_line(g, wait));
}

// The copy leaves every wait before its hook would run.
void check_live(const game_state* g) {
    if (g->lookahead)
        finish("lookahead: a wait's hook ran in the lookahead copy at t=" + std::to_string(child->host.elapsed()));
}

bool on_tick_wait(game_state* g, int mode, void*) {
    check_live(g);
    dump_if_due(g, mode == 1 ? REPLAY_TICK_TITLE : REPLAY_TICK_PLAY);
    return child->options->on_tick ? child->options->on_tick(g, mode) : false;
}

void on_key_wait(game_state* g, void*) {
    check_live(g);
    dump_if_due(g, REPLAY_KEY_WAIT);
}

void at_exit() {
    if (child->g) say("exit " + dump_line(child->g, REPLAY_EXIT));
}

void on_poll() {
    if (!child->waited) {
        child->waited = true;
        say("waited");
    }
    if (child->host.spun)
        finish("spinning: " + std::to_string(child->host.spin_limit) + " polls without a sleep at t=" +
               std::to_string(child->host.elapsed()));
    if (child->host.elapsed() >= child->options->virtual_limit)
        finish("virtual limit: no dump by t=" + std::to_string(child->host.elapsed()));
    if (child->g) dump_if_due(child->g, REPLAY_POLL);
}

[[noreturn]] void run_child(const std::vector<replay_key>& script, const replay_options& o,
                            const asset_set* set, const char* score_path, int fd) {
    static child_run run;
    child = &run;
    run.options = &o;
    run.fd = fd;
    run.host.script = script;
    run.host.reset(o.start);
    run.host.on_poll = on_poll;
    run.host.on_present = [](const uint8_t* frame) { child->last_frame = frame_hash(frame); };
    static host_backend backend;
    backend = run.host.backend();
    host_use_backend(&backend);
    if (o.dump_at_exit) std::atexit(at_exit);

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
    options.tick_hook = on_tick_wait;
    options.key_hook = on_key_wait;
    options.setting_hook = o.setting_hook;
    options.setting_user = o.setting_user;
    (o.entry ? o.entry : run_game)(set, &options);
    finish("returned: the entry came back, which run_game never does");
}

std::string describe_end(int status, bool waited, bool timed_out, uint32_t real_limit) {
    if (timed_out)
        return std::string("timeout: ") + (waited ? "the child stopped calling the host" : "no wait reached") +
               " within " + std::to_string(real_limit) + " ms";
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "ended with status " + std::to_string(status);
}

struct child_output {
    std::vector<std::string> dumps;
    std::string end;  // how the child ended when no dump ended it
};

child_output run_and_collect(const std::vector<replay_key>& script, const replay_options& o) {
    asset_set* loaded = nullptr;
    const asset_set* set = o.set;
    if (!set) {
        char msg[LOAD_MESSAGE_SIZE];
        const char* folder = o.assets ? o.assets : BRIMWALD_BUILD_DIR "/assets";
        loaded = load_assets(folder, LEVEL_TILE_SETS, msg, sizeof msg);
        if (!loaded || !check_asset_counts(loaded, msg, sizeof msg)) {
            free_assets(loaded);
            return {{}, std::string("assets: ") + msg};
        }
        set = loaded;
    }
    temp_folder scores;
    std::string score_path = o.score_path ? o.score_path : scores.file("score.dat");

    int fds[2];
    if (pipe(fds) != 0) {
        free_assets(loaded);
        return {{}, "pipe failed"};
    }
    std::fflush(nullptr);  // the child must not print the parent's buffered output again
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        run_child(script, o, set, score_path.c_str(), fds[1]);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        free_assets(loaded);
        return {{}, "fork failed"};
    }

    std::string received, dump;
    bool waited = false, timed_out = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(o.real_limit_ms);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        pollfd p = {fds[0], POLLIN, 0};
        int ready = poll(&p, 1, int(left.count()));
        if (ready < 0) continue;
        if (ready == 0) {
            timed_out = true;
            break;
        }
        char buf[512];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        received.append(buf, size_t(n));
    }
    close(fds[0]);
    if (timed_out) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    free_assets(loaded);

    child_output out;
    std::string message, exit_line;
    size_t from = 0;
    for (size_t nl; (nl = received.find('\n', from)) != std::string::npos; from = nl + 1) {
        std::string line = received.substr(from, nl - from);
        if (line == "waited")
            waited = true;
        else if (line.rfind("exit ", 0) == 0)
            exit_line = line.substr(5);
        else if (line.rfind("dump ", 0) == 0)
            out.dumps.push_back(line.substr(5));
        else
            message = line;
    }
    out.end = message;
    if (out.end.empty()) {
        out.end = describe_end(status, waited, timed_out, o.real_limit_ms);
        if (!exit_line.empty()) out.end += ": " + exit_line;
    }
    return out;
}

}  // namespace

std::string run_replay(const std::vector<replay_key>& script, const replay_options& o) {
    child_output out = run_and_collect(script, o);
    return out.dumps.empty() ? out.end : out.dumps.back();
}

std::vector<std::string> run_replay_dumps(const std::vector<replay_key>& script, const replay_options& o) {
    child_output out = run_and_collect(script, o);
    if (out.dumps.size() < o.dumps_at.size()) out.dumps.push_back(out.end);
    return out.dumps;
}
