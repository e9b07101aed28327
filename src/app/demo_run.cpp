// The recorder behind --record and the player behind --play, --verify and
// --timedemo, both at the host's seam: the recorder watches it, the player
// serves the game in its place.
#include "app/demo_run.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/files.h"
#include "base/error_log.h"
#include "base/fs.h"
#include "game/demo.h"
#include "game/game.h"
#include "game/levelstat.h"
#include "game/save.h"
#include "host/sdl_host.h"

namespace {

// ---- the level statistics of a recording or a playback -----------------------------

level_stats stats;
const char* stats_path;  // --levelstat OUT; null when not asked for

// The user pointer has to be an open FILE, because levelstat_lines passes it through untyped;
// write_stats gives it the output file and finish_playback gives it stdout.
void print_stat_line(const char* text, void* user) {
    std::fprintf(static_cast<std::FILE*>(user), "%s\n", text);
}

// False with one line on standard error when OUT cannot be written.
bool write_stats(const char* path) {
    std::FILE* f = fs_open(path, "wb");
    if (!f) {
        print_error("brimwald: %s: cannot write the level statistics (%s)\n", path, std::strerror(errno));
        return false;
    }
    levelstat_lines(&stats, print_stat_line, f);
    // Output is buffered, so a full disk may show only at the flush or at the close. Both are
    // tested, and the file is closed even after a failed flush.
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    if (std::fclose(f) != 0) ok = false;
    if (!ok) print_error("brimwald: %s: cannot write the level statistics\n", path);
    return ok;
}

// ---- recording -------------------------------------------------------------------

struct recorder {
    // Usable only while active is true; stop_if_failed and finish_recording clear that flag as
    // they close it.
    demo_writer writer;
    char path[512];
    bool active;
    uint32_t frames;
    // The state last seen by a hook, kept because the trailer's digest is taken after run_game has
    // returned. Null until the first hook runs.
    const game_state* g;
    // Holds the high scores when the caller brings none; the game keeps a pointer to it, so it
    // lives here and not on record_game's stack.
    high_score table[HIGH_SCORES];
    game_options chained;  // the caller's hooks
};

recorder rec;

// The game a continued recording began from, as the disk held it.
uint8_t kept_bytes[SAVE_MAX_BYTES];

// Reads continue.dat beside the score file: its length, 0 when there is none
// or it would not load (said on standard error).
uint32_t read_kept_game(const asset_set* set, const char* score_path) {
    char path[PATH_SIZE], msg[PATH_SIZE + 128];
    // With no score path there is no folder to look in, which counts as having no kept game.
    if (!score_path || !save_path_beside(score_path, CONTINUE_NAME, path, sizeof path)) return 0;
    bool missing = false;
    long got = read_save_file(path, kept_bytes, sizeof kept_bytes, &missing, msg, sizeof msg);
    if (got < 0) {
        if (!missing) print_error("brimwald: %s\n", msg);
        return 0;
    }
    // Changed from a continue unrecorded, which says "SAVE REFUSED" and plays
    // on: a playback refuses a kept game that does not load, so a refused file
    // stays out of the recording and the game goes on as from none.
    if (!check_save(kept_bytes, size_t(got), path, set, msg, sizeof msg)) {
        print_error("brimwald: %s The game goes on without it.\n", msg);
        return 0;
    }
    return uint32_t(got);
}

// Called after each record put writes. The tap is removed before the writer closes, so no later
// host call reaches a closed file. The hooks stay in place, and the statistics go on.
void stop_if_failed() {
    if (!rec.active || !rec.writer.failed) return;
    print_error("brimwald: %s: the recording stops here (%s); play goes on\n", rec.path, rec.writer.error);
    host_use_tap(nullptr);
    rec.active = false;
    demo_writer_close(&rec.writer);
}

// Each record of the stream but the trailer passes through here. Once recording has stopped it
// does nothing, so the hooks may call it without asking first.
void put(uint8_t kind, uint32_t value = 0, uint64_t digest = 0) {
    if (!rec.active) return;
    demo_record r = {kind, value, digest};
    demo_write(&rec.writer, &r);
    stop_if_failed();
}

void tap_ticks(void*, uint32_t ms) { put(DEMO_CLOCK, ms); }

// A poll that finds nothing is recorded too. The playback answers each poll with one record, so a
// skipped empty poll would hand the game its next event too early.
void tap_poll(void*, bool got, const host_event* e) {
    if (!got)
        put(DEMO_NOTHING);
    else if (e->kind == HOST_QUIT)
        put(DEMO_QUIT);
    else
        put(e->kind == HOST_KEY_DOWN ? DEMO_KEY_DOWN : DEMO_KEY_UP, e->code);
}

void tap_vsync(void*, uint32_t rate) { put(DEMO_VSYNC, rate); }

const host_tap recording_tap = {nullptr, tap_ticks, tap_poll, tap_vsync};

bool record_tick(game_state* g, int mode, void*) {
    rec.g = g;
    // Frames are counted from 1, as check_frame counts them, so both sides reach a check at the
    // same frame. The digest is taken before the caller's hook runs, and frames go on counting
    // after a failed write.
    if (++rec.frames % DEMO_CHECK_FRAMES == 0) put(DEMO_CHECK, rec.frames, game_digest(g));
    return rec.chained.tick_hook ? rec.chained.tick_hook(g, mode, rec.chained.user_data) : false;
}

void record_key_wait(game_state* g, void*) {
    rec.g = g;
    if (rec.chained.key_hook) rec.chained.key_hook(g, rec.chained.user_data);
}

void record_level(const game_state* g, int event, void*) {
    levelstat_level_event(&stats, g, event);
    if (rec.chained.level_hook) rec.chained.level_hook(g, event, rec.chained.user_data);
}

// The game has quit: the statistics and the trailer follow.
void finish_recording() {
    // Written before the active test, since the statistics are wanted even when the recording
    // failed or never opened.
    if (stats_path) {
        levelstat_quit(&stats, rec.g);
        write_stats(stats_path);
        stats_path = nullptr;
    }
    if (!rec.active) return;
    host_use_tap(nullptr);
    // A game that quit before any hook ran has no state, and its digest is written as 0;
    // finish_playback uses the same 0, so the two still agree.
    demo_record end = {DEMO_END, rec.frames, rec.g ? game_digest(rec.g) : 0};
    demo_write(&rec.writer, &end);
    rec.active = false;
    if (!demo_writer_close(&rec.writer))
        print_error("brimwald: %s: the end of the recording could not be written (%s)\n", rec.path,
                     rec.writer.error);
}

// ---- playing back ----------------------------------------------------------------

struct player {
    demo_reader reader;
    char path[512];
    int mode;
    uint32_t frames;
    // 0 means no check has matched yet, and say_since then adds nothing to the message.
    uint32_t matched;  // the last frame whose check matched
    const game_state* g;
    // One record of lookahead: peek fills it and have_next says it is still unanswered.
    // check_frame needs this to look for a check without taking a record that belongs to a host
    // call.
    demo_record next;
    bool have_next;
    // Once set, peek reads no further, so the reader is not asked again after its end or after a
    // bad record.
    bool out_of_data;
    bool bad;       // a bad record was met after the game had quit
    bool finished;  // the game has quit, or the playback ended it
    uint64_t presents;
    bool paced;
    uint32_t first_clock;
    uint32_t real_start;
    std::chrono::steady_clock::time_point started;
};

player pl;

void say_since(char* out, size_t size) {
    if (pl.matched > 0)
        std::snprintf(out, size, " (it last matched at frame %u)", pl.matched);
    else
        out[0] = 0;
}

// Silent outside a timedemo, so callers need not test the mode. The rate counts presented frames,
// not game frames: 3500 presents in 2 seconds print as 1750 a second. The test for zero seconds
// avoids a division by zero.
void say_timedemo() {
    if (pl.mode != DEMO_TIMEDEMO) return;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pl.started).count();
    std::printf("brimwald: %s: timedemo: %llu frames in %.3f s, %.0f frames a second (%u game frames)\n", pl.path,
                (unsigned long long)pl.presents, seconds, seconds > 0 ? double(pl.presents) / seconds : 0.0,
                pl.frames);
}

// Ends the game from inside a host call, with the status the playback ends
// with; finish_playback then stays quiet.
[[noreturn]] void end_playback(int status) {
    // Status 0 during a timedemo comes from a recording that ran out of records, and its timing is
    // still worth printing. The finished flag has to be set before end_game, because
    // play_recording reads it to skip finish_playback.
    if (!pl.finished && status == 0) say_timedemo();
    pl.finished = true;
    std::fflush(stdout);
    std::fflush(stderr);
    end_game(status);
}

[[noreturn]] void went_another_way(const char* what) {
    char since[64];
    say_since(since, sizeof since);
    print_error("brimwald: %s: the playback went another way than the recording at frame %u: %s%s\n",
                 pl.path, pl.frames, what, since);
    end_playback(1);
}

void say_no_end() {
    std::fprintf(stderr,
                 "brimwald: %s: the recording stops at frame %u without its end (cut short, or the game stopped "
                 "while recording); what it holds matched, the rest cannot be checked\n",
                 pl.path, pl.frames);
}

// A missing end fails a verification, which promises to have checked the whole recording. The
// other modes have shown all there was and end with status 0.
[[noreturn]] void out_of_records() {
    if (pl.mode == DEMO_VERIFY) {
        say_no_end();
        end_playback(1);
    }
    // Played to its last record: the game quits.
    print_error("brimwald: %s: the recording stops at frame %u without its end\n", pl.path, pl.frames);
    end_playback(0);
}

// True when pl.next holds an unanswered record. Calling it again reads nothing new until take or
// check_frame clears have_next.
bool peek() {
    if (pl.have_next) return true;
    if (pl.out_of_data) return false;
    char msg[512];
    demo_read_result r = demo_read(&pl.reader, &pl.next, msg, sizeof msg);
    if (r == DEMO_READ_BAD) {
        print_error("brimwald: %s\n", msg);
        // While the game runs, this call does not return. After the quit there is no game left to
        // end, so the fault is only noted in bad, for finish_playback to turn into status 1.
        if (!pl.finished) end_playback(1);
        pl.out_of_data = pl.bad = true;
        return false;
    }
    if (r == DEMO_READ_END_OF_DATA) {
        pl.out_of_data = true;
        return false;
    }
    pl.have_next = true;
    return true;
}

// The next record, which must answer what the game asked for.
demo_record take(const char* asked, bool (*answers)(uint8_t kind)) {
    // Neither failure here returns, so a caller always gets a record of a kind it accepts. This is
    // what keeps game and recording in step: the first host call out of order ends the playback.
    if (!peek()) out_of_records();
    if (!answers(pl.next.kind)) {
        char what[160];
        if (pl.next.kind == DEMO_END)
            std::snprintf(what, sizeof what, "the game asked for %s after the recording's end", asked);
        else
            std::snprintf(what, sizeof what, "the game asked for %s where the recording holds %s", asked,
                          demo_record_name(pl.next.kind));
        went_another_way(what);
    }
    // Clearing the flag consumes the record; its contents stay in pl.next until peek reads the
    // next one.
    pl.have_next = false;
    return pl.next;
}

// Escape and the close button end a playback; other keys do nothing.
void read_player_keys() {
    // Asks the platform directly, since the game's own polls are answered from the recording. The
    // loop empties the queue, so ignored keys do not pile up.
    host_event e;
    while (platform_poll(&e))
        if (e.kind == HOST_QUIT || (e.kind == HOST_KEY_DOWN && e.code == KEY_ESCAPE)) end_playback(0);
}

// The game always gets the recorded reading; only --play first waits until as much real time has
// passed. With a first reading of 1000, a reading of 1250 is held back until 250 ms after the
// first was served. Verification and timedemo return at once.
uint32_t played_ticks(void*) {
    demo_record r = take("a clock reading", [](uint8_t k) { return k == DEMO_CLOCK; });
    if (pl.mode == DEMO_PLAY) {
        if (!pl.paced) {
            pl.paced = true;
            pl.first_clock = r.value;
            pl.real_start = platform_ticks();
        }
        // At the recording's own pace.
        uint32_t due = r.value - pl.first_clock;
        // Both differences are unsigned 32-bit, so a clock that wraps still gives the right span:
        // from 4294967290 to 4 is 10 ms. Sleeping at most 5 ms at a time lets Escape be noticed
        // during a long wait.
        for (;;) {
            uint32_t passed = platform_ticks() - pl.real_start;
            if (passed >= due) break;
            read_player_keys();
            uint32_t left = due - passed;
            platform_sleep(left < 5 ? left : 5);
        }
    }
    return r.value;
}

// The recorded clock readings already set the pace in played_ticks, so sleeping here as well would
// slow the playback down.
void played_sleep(void*, uint32_t) {}

bool played_poll(void*, host_event* out) {
    // Read before the record is taken, so the window can be closed even if the game polls without
    // asking for the time.
    if (pl.mode == DEMO_PLAY) read_player_keys();
    demo_record r = take("an event", [](uint8_t k) {
        return k == DEMO_NOTHING || k == DEMO_QUIT || k == DEMO_KEY_DOWN || k == DEMO_KEY_UP;
    });
    if (r.kind == DEMO_NOTHING) return false;
    if (r.kind == DEMO_QUIT)
        *out = {HOST_QUIT, 0};
    else
        *out = {r.kind == DEMO_KEY_DOWN ? HOST_KEY_DOWN : HOST_KEY_UP, uint8_t(r.value)};
    return true;
}

void played_present(void*, const uint8_t* page, const palette* pal) {
    // Counted in every mode, though only say_timedemo uses the number; a verification draws
    // nothing.
    pl.presents++;
    if (pl.mode != DEMO_VERIFY) platform_present(page, pal);
}

uint32_t played_vsync(void*, uint32_t fps) {
    demo_record r = take("a vertical-blank choice", [](uint8_t k) { return k == DEMO_VSYNC; });
    // The window waits for its own blank; the game keeps the recording's.
    if (pl.mode == DEMO_PLAY) platform_choose_vsync(fps);
    return r.value;
}

// Runs once a game tick and expects a check exactly when the frame is a multiple of
// DEMO_CHECK_FRAMES. Going by the recorder's order, the check is the next record at that moment,
// ahead of those for later host calls.
void check_frame(game_state* g) {
    pl.g = g;
    pl.frames++;
    bool due = pl.frames % DEMO_CHECK_FRAMES == 0;
    if (!peek()) {
        // Running out of records between checks is no fault by itself: the game goes on until a
        // host call or the next due check needs one.
        if (due) out_of_records();
        return;
    }
    // A record of another kind is left unconsumed, since it answers a host call still to come.
    if (pl.next.kind != DEMO_CHECK) {
        if (due) went_another_way("the recording holds no check of this frame");
        return;
    }
    if (pl.next.value != pl.frames) {
        char what[96];
        std::snprintf(what, sizeof what, "the recording checks frame %u here", pl.next.value);
        went_another_way(what);
    }
    pl.have_next = false;
    if (pl.next.digest != game_digest(g)) {
        char since[64];
        say_since(since, sizeof since);
        print_error("brimwald: %s: the state no longer matched the recording at frame %u%s\n", pl.path,
                     pl.frames, since);
        end_playback(1);
    }
    pl.matched = pl.frames;
}

bool played_tick(game_state* g, int, void*) {
    check_frame(g);
    // The same answer record_tick gives when the caller had no tick hook.
    return false;
}

// Keeps the state current while the game waits for a key, so a quit from there is compared on the
// state the recorder also used.
void played_key_wait(game_state* g, void*) { pl.g = g; }

void played_level(const game_state* g, int event, void*) { levelstat_level_event(&stats, g, event); }

// The game quit as the recording did: its end must follow, and agree. The
// status the playback ends with.
int finish_playback() {
    // Taken before anything else, as both the comparison with the trailer and the printed result
    // need it.
    uint64_t digest = pl.g ? game_digest(pl.g) : 0;
    int status = 0;
    if (!peek()) {
        // peek has already printed what was wrong with the record.
        if (pl.bad) return 1;
        if (pl.mode == DEMO_VERIFY) {
            say_no_end();
            status = 1;
        }
    } else if (pl.next.kind != DEMO_END) {
        // --play lets a quit with records left over pass without a word; the other two modes count
        // it as a difference.
        if (pl.mode != DEMO_PLAY) {
            char since[64];
            say_since(since, sizeof since);
            std::fprintf(stderr,
                         "brimwald: %s: the playback went another way than the recording at frame %u: the game "
                         "quit where the recording holds %s%s\n",
                         pl.path, pl.frames, demo_record_name(pl.next.kind), since);
            status = 1;
        }
    } else if (pl.next.value != pl.frames || pl.next.digest != digest) {
        char since[64];
        say_since(since, sizeof since);
        std::fprintf(stderr,
                     "brimwald: %s: the state no longer matched the recording at its end, frame %u (the "
                     "recording ends at frame %u with state %016llx, the playback with %016llx)%s\n",
                     pl.path, pl.frames, pl.next.value, (unsigned long long)pl.next.digest,
                     (unsigned long long)digest, since);
        status = 1;
    }
    if (status == 0 && pl.mode == DEMO_VERIFY) {
        std::printf("brimwald: %s: %u frames, level %u, score %ld, state %016llx: as recorded\n", pl.path, pl.frames,
                    pl.g ? unsigned(pl.g->level) : 0u, pl.g ? long(pl.g->score) : 0L, (unsigned long long)digest);
        // Closes the statistics before they are printed, in the order finish_recording uses, and
        // only once the whole recording has matched.
        levelstat_quit(&stats, pl.g);
        levelstat_lines(&stats, print_stat_line, stdout);
        if (stats_path && !write_stats(stats_path)) status = 1;
    }
    say_timedemo();
    std::fflush(stdout);
    std::fflush(stderr);
    return status;
}

}  // namespace

int record_game(const asset_set* set, const game_options* options, const char* path, const char* levelstat_path) {
    // A copy, because the hooks and the kept game are replaced below; the caller's hooks stay in
    // rec.chained, and the recorder's hooks call them in turn.
    game_options o = *options;
    rec.chained = *options;
    // The table has to be known before the game starts, because the header stores it and the
    // playback must begin from the same scores.
    if (!o.high_scores) {
        load_high_scores(rec.table, o.score_path);
        o.high_scores = rec.table;
    }
    demo_header h = {};
    h.original = o.original;
    h.smooth = o.smooth;
    h.smooth_stepping = o.smooth_stepping;
    h.key_repeat = o.key_repeat;
    h.no_sound = o.no_sound;
    h.fps = o.fps;
    h.seed = o.seed;
    if (o.start_level != 0) {
        h.start_level = o.start_level;
        h.start_x = o.start_entry.x, h.start_y = o.start_entry.y, h.start_pose = o.start_entry.pose;
    }
    asset_set_digest(set, h.assets_digest);
    std::memcpy(h.high_scores, o.high_scores, sizeof h.high_scores);
    // The kept game goes into the recording, so that its playback reads no file.
    h.continued = o.continue_game;
    // The continued flag is stored even when no kept game could be read. The playback then also
    // asks to continue with a null kept game, and so takes the same course.
    uint32_t kept = o.continue_game ? read_kept_game(set, o.score_path) : 0;
    o.kept_game = kept ? kept_bytes : nullptr;
    o.kept_game_size = kept;
    std::snprintf(rec.path, sizeof rec.path, "%s", path);
    char msg[512];
    levelstat_start(&stats);
    stats_path = levelstat_path;
    if (demo_writer_open(&rec.writer, path, &h, msg, sizeof msg, kept_bytes, kept)) {
        rec.active = true;
        // Installed only once the file is open and its header written, and before run_game, so the
        // first host call of the game is already recorded.
        host_use_tap(&recording_tap);
    } else {
        print_error("brimwald: %s; play goes on without it\n", msg);
    }
    // The statistics come from the game itself: finish_recording writes them even when the recording is not.
    o.tick_hook = record_tick;
    o.key_hook = record_key_wait;
    o.saves_in_memory = 1;
    o.level_hook = record_level;
    int status = run_game(set, &o);
    finish_recording();
    return status;
}

// Has to succeed before play_recording, which takes the header and kept game from pl.reader. Each
// refusal after the reader opens closes it again and leaves the reason in msg.
bool open_recording(const char* path, const asset_set* set, char* msg, size_t size) {
    std::snprintf(pl.path, sizeof pl.path, "%s", path);
    if (!demo_reader_open(&pl.reader, pl.path, msg, size)) return false;
    uint8_t here[DEMO_DIGEST_BYTES];
    // The same inputs lead to the same game only on the same assets, so a different digest is
    // refused here instead of showing up later as a mismatch at some frame.
    asset_set_digest(set, here);
    if (std::memcmp(here, pl.reader.header.assets_digest, sizeof here) != 0) {
        char theirs[2 * DEMO_DIGEST_BYTES + 1], ours[2 * DEMO_DIGEST_BYTES + 1];
        digest_hex(pl.reader.header.assets_digest, theirs);
        digest_hex(here, ours);
        std::snprintf(msg, size,
                      "%s was recorded on other assets (digest %s) than the ones loaded (digest %s)", path, theirs,
                      ours);
        demo_reader_close(&pl.reader);
        return false;
    }
    const demo_header& h = pl.reader.header;
    if (h.start_level != 0) {
        int32_t columns = set->levels[h.start_level - 1].width;
        // Two x units make one tile column, so a map 20 columns wide allows 0 to 39. Vertically
        // there are 16 units a row: with 10 rows, -16 to 160 is accepted, one row above the map
        // down to its lower edge.
        if (h.start_x < 0 || h.start_x >= 2 * columns || h.start_y < -16 || h.start_y > 16 * MAP_ROWS) {
            std::snprintf(msg, size, "%s starts on level %u at %d,%d, which is not on its map", path,
                          unsigned(h.start_level), int(h.start_x), int(h.start_y));
            demo_reader_close(&pl.reader);
            return false;
        }
    }
    if (h.continued && pl.reader.kept_size > 0) {
        char name[sizeof pl.path + 32];
        std::snprintf(name, sizeof name, "%s: the kept game it holds", path);
        if (!check_save(pl.reader.kept, pl.reader.kept_size, name, set, msg, size)) {
            // A recording's sentences end without a full stop.
            size_t n = std::strlen(msg);
            if (n > 0 && msg[n - 1] == '.') msg[n - 1] = 0;
            demo_reader_close(&pl.reader);
            return false;
        }
    }
    return true;
}

int play_recording(const asset_set* set, int mode, const char* levelstat_path) {
    pl.mode = mode;
    levelstat_start(&stats);
    stats_path = levelstat_path;
    const demo_header& h = pl.reader.header;
    game_options o = {};
    o.seed = h.seed;
    o.score_path = "score.dat";  // neither read nor written: the table comes with the recording
    // Points into pl.reader, as kept_game does below, so the reader may be closed only after
    // run_game has returned.
    o.high_scores = h.high_scores;
    o.scores_read_only = 1;
    o.key_repeat = h.key_repeat;
    o.no_sound = h.no_sound;
    o.original = h.original;
    o.smooth = h.smooth;
    o.smooth_stepping = h.smooth_stepping;
    o.fps = h.fps;
    o.start_level = h.start_level;
    o.start_entry = {h.start_x, h.start_y, h.start_pose};
    o.continue_game = h.continued;
    o.kept_game = pl.reader.kept_size ? pl.reader.kept : nullptr;
    o.kept_game_size = pl.reader.kept_size;
    o.tick_hook = played_tick;
    o.key_hook = played_key_wait;
    o.saves_in_memory = 1;
    o.level_hook = played_level;

    // Static, so the pointer given to host_use_backend stays valid after this function returns. It
    // is cleared on each call, which leaves play and stop null unless this run is a --play.
    static host_backend backend;
    backend = {};
    backend.ticks = played_ticks;
    backend.sleep = played_sleep;
    backend.poll = played_poll;
    backend.present = played_present;
    if (mode == DEMO_PLAY) {
        backend.play = [](void*, const tone* tones, int count, uint8_t loop) { platform_audio_play(tones, count, loop); };
        backend.stop = [](void*) { platform_audio_stop(); };
    }
    backend.gate = mode == DEMO_PLAY ? HOST_WINDOW_GATE : HOST_EVERY_PRESENT;
    backend.choose_vsync = played_vsync;
    // Taken right before the game starts, so the time spent opening and checking the recording
    // does not count in a timedemo.
    pl.started = std::chrono::steady_clock::now();
    host_use_backend(&backend);
    int status = run_game(set, &o);
    // A quit the recording holds; the playback's own ends have said theirs.
    if (!pl.finished) {
        // Set before finish_playback, because its peek may meet a bad record and would otherwise
        // call end_playback for a game that has already ended.
        pl.finished = true;
        status = finish_playback();
    }
    demo_reader_close(&pl.reader);
    return status;
}
