// The gate in front of every present: an unchanged picture is not presented
// again until it changes (page, palette or notice) or the window loses it,
// however long that takes; the game's vertical-blank pacing lets every
// present through.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/clock.h"
#include "game/input.h"
#include "host/host.h"
#include "render/text.h"
#include "virtual_game.h"

namespace {

// Puts counting backends and a simulated clock behind host_present and compares the times of the
// presents that got through with the times expected. A recorder hands its own address to the
// backend as the user pointer, so it must stay where it is while that backend is installed. The
// first two tests install the backend, present, and take it out again with nullptr; the gated_game
// fixture reaches the same gate through tick_wait. The last test opens a real window on SDL's
// dummy driver and pushes events at it. Counts from host_presents are compared as differences
// between two readings, so earlier presents do not matter.
struct recorder {
    uint32_t now = 0;
    std::vector<uint32_t> at;        // time of each present that arrived
    std::vector<uint8_t> last;       // its pixels
    host_backend backend(uint8_t gate) {
        host_backend b = {};
        b.user = this;
        b.ticks = [](void* u) { return static_cast<recorder*>(u)->now; };
        // Sleeping moves the clock on at once, so simulated minutes cost no real time.
        b.sleep = [](void* u, uint32_t ms) { static_cast<recorder*>(u)->now += ms; };
        b.poll = [](void*, host_event*) { return false; };
        b.present = [](void* u, const uint8_t* page, const palette*) {
            auto* r = static_cast<recorder*>(u);
            r->at.push_back(r->now);
            // The pixels are copied, so they can still be compared after the caller's page has
            // changed.
            r->last.assign(page, page + SCREEN_W * SCREEN_H);
        };
        b.gate = gate;
        return b;
    }
};

}  // namespace

TEST(PresentGate, AnUnchangedPictureWaitsForAChangeOrALossHoweverLong) {
    std::vector<uint8_t> a(SCREEN_W * SCREEN_H, 3), a_copy = a, b = a;
    // Offset 199 * 320 + 319 is 63999, so a comparison that stopped even one byte short would miss
    // this change.
    b[SCREEN_W * 199 + 319] = 4;  // one pixel, the last
    palette pal;
    palette_reset(&pal);
    palette other = pal;
    other.rgb[200][2] = 1;  // an entry no pixel uses still counts
    // The rows run in order against one remembered picture, so whether a row arrives depends on
    // the rows before it.
    const struct {
        uint32_t at;
        const uint8_t* page;
        const palette* pal;
        bool lost;
        bool arrives;
    } steps[] = {
        {0, a.data(), &pal, false, true},  // the first after the backend came in
        {5, a.data(), &pal, false, false},
        {10, a_copy.data(), &pal, false, false},  // another buffer, the same pixels
        {20, b.data(), &pal, false, true},
        {30, b.data(), &other, false, true},
        {35, b.data(), &other, false, false},
        {40, b.data(), &other, true, true},
        {90, b.data(), &other, false, false},
        {60040, b.data(), &other, false, false},  // a minute on
        {0xFFFFFFF0u, b.data(), &other, false, false},
        {5, a.data(), &other, false, true},  // past the clock's wrap
        {6, a.data(), &other, true, true},
        {7, a.data(), &other, false, false},
    };
    for (uint8_t gate : {HOST_EVERY_PRESENT, HOST_WINDOW_GATE, HOST_WINDOW_GATE_VSYNC}) {
        SCOPED_TRACE(testing::Message() << "gate " << int(gate));
        recorder r;
        host_backend backend = r.backend(gate);
        host_use_backend(&backend);
        host_present_counts before = host_presents();
        std::vector<uint32_t> want;
        // With HOST_WINDOW_GATE 6 of the 13 steps arrive and 7 are skipped; with the other two
        // gates all 13 arrive.
        for (const auto& s : steps) {
            r.now = s.at;
            // The loss is reported before the present of the same step, which is the one that has
            // to go through.
            if (s.lost) host_picture_lost();
            host_present(s.page, s.pal);
            if (s.arrives || gate != HOST_WINDOW_GATE) want.push_back(s.at);
        }
        host_present_counts after = host_presents();
        // The backend points at r, which ends with this round, so it is taken out first.
        host_use_backend(nullptr);
        EXPECT_EQ(r.at, want);
        EXPECT_EQ(after.shown - before.shown, want.size());
        EXPECT_EQ(after.skipped - before.skipped, std::size(steps) - want.size());
    }
}

TEST(PresentGate, ANoticeComingAndGoingIsAChangedPicture) {
    test_art art;
    auto g = std::make_unique<game_state>();
    g->assets = art.set.get();
    recorder r;
    host_backend backend = r.backend(HOST_WINDOW_GATE);
    host_use_backend(&backend);
    show_notice(g.get(), "ORIGINAL");  // at 0, for 1500 ms
    const uint8_t* page = visible_frame(&g->screen);
    std::vector<uint8_t> last_with_notice;
    // Makes 161 presents of one page; the gate lets through the one that brings the notice and the
    // one at 1500 that drops it.
    for (r.now = 0; r.now <= 1600; r.now += 10) {
        // Taken before this round's present, but nothing has arrived since 0, so these are the
        // pixels presented at time 0.
        if (r.now == 1490) last_with_notice = r.last;
        present_frame(g.get(), page);
    }
    host_use_backend(nullptr);
    // With the notice, and without it once it went.
    EXPECT_EQ(r.at, (std::vector<uint32_t>{0, 1500}));
    EXPECT_EQ(last_with_notice[24 * 320 + 67], 15) << "a dot of the notice's O";
    // Once the notice has gone the presented picture is the plain page again, byte for byte.
    EXPECT_EQ(std::memcmp(r.last.data(), page, SCREEN_W * SCREEN_H), 0);
}

// ---- the game's waits -----------------------------------------------------------

struct gated_game : virtual_game {
    // Sets the same starting state for each gate so that the returned times can be compared
    // between runs.
    std::vector<uint32_t> run_smooth_wait(uint8_t gate) {
        backend.gate = gate;
        host_use_backend(&backend);
        g->original = 0;
        g->smooth = 1;
        g->last_tick = uint8_t(40);
        start_at(tick_begins(40));
        // Comes after start_at because the pacer takes its starting time from host.now.
        pacer_init(&g->pacer, 30, 0, host.now);
        host_present_counts before = host_presents();
        tick_wait(g.get(), 1);
        skipped = host_presents().skipped - before.skipped;
        return shown;
    }
    // Overwritten by each run, so it has to be read before the next one.
    uint64_t skipped = 0;
};

TEST_F(gated_game, ASmoothWaitOverAStillPageSkipsTheRepeatsUnlessTheBlankPacesThem) {
    // Nothing recorded: every due frame at 30 a second presents the visible page.
    std::vector<uint32_t> every = run_smooth_wait(HOST_EVERY_PRESENT);
    // With three or more due frames the gated run has at least two repeats to skip, and every[0]
    // below exists.
    ASSERT_GE(every.size(), 3u);
    EXPECT_EQ(skipped, 0u);
    EXPECT_EQ(run_smooth_wait(HOST_WINDOW_GATE_VSYNC), every) << "presents that wait for the blank all go";

    // The first shows the page to the window; the rest repeat it.
    EXPECT_EQ(run_smooth_wait(HOST_WINDOW_GATE), std::vector<uint32_t>{every[0]});
    EXPECT_EQ(skipped, every.size() - 1);
}

// ---- the SDL window ---------------------------------------------------------------

TEST(PresentGate, AWindowThatLostItsPictureIsDrawnAgainAndOnlyThen) {
    // The hint has to be set before the video system starts in host_open, or SDL would choose its
    // driver without it.
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
    char msg[256] = "";
    ASSERT_TRUE(host_open("Brimwald test", msg, sizeof msg)) << msg;
    host_event e;
    // Empties the queue of events left by opening the window; one that counts as a loss would
    // upset the counts below.
    while (host_poll(&e)) {
    }
    palette pal;
    palette_reset(&pal);
    std::vector<uint8_t> page(SCREEN_W * SCREEN_H, 9);
    host_present_counts start = host_presents();
    host_present(page.data(), &pal);
    host_present(page.data(), &pal);
    host_present_counts now = host_presents();
    EXPECT_EQ(now.shown - start.shown, 1u) << "the first present of a new window goes through";
    EXPECT_EQ(now.skipped - start.skipped, 1u);
    const struct {
        SDL_EventType type;
        bool lost;
    } events[] = {
        {SDL_EVENT_WINDOW_EXPOSED, true},
        {SDL_EVENT_WINDOW_RESIZED, true},
        {SDL_EVENT_WINDOW_DISPLAY_CHANGED, true},
        {SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED, true},
        {SDL_EVENT_WINDOW_MINIMIZED, false},
        {SDL_EVENT_WINDOW_RESTORED, true},
        {SDL_EVENT_WINDOW_HIDDEN, false},
        {SDL_EVENT_WINDOW_SHOWN, true},
        {SDL_EVENT_WINDOW_ENTER_FULLSCREEN, true},
        {SDL_EVENT_WINDOW_LEAVE_FULLSCREEN, true},
        {SDL_EVENT_RENDER_TARGETS_RESET, true},
        {SDL_EVENT_RENDER_DEVICE_RESET, true},
        {SDL_EVENT_WINDOW_MOVED, false},
        {SDL_EVENT_WINDOW_FOCUS_LOST, false},
        {SDL_EVENT_WINDOW_FOCUS_GAINED, false},
        {SDL_EVENT_WINDOW_MOUSE_ENTER, false},
    };
    for (const auto& event : events) {
        SCOPED_TRACE(testing::Message() << "event 0x" << std::hex << event.type);
        // Only the type is filled in, so the type alone must decide whether the picture is lost.
        SDL_Event ev = {};
        ev.type = event.type;
        ASSERT_TRUE(SDL_PushEvent(&ev)) << SDL_GetError();
        // Polling has to come before the presents: it takes the event off the queue, and that is
        // where a loss can be noticed.
        EXPECT_FALSE(host_poll(&e)) << "the game never sees it";
        start = host_presents();
        // Two presents show that a loss is used up by one of them: 1 shown and 1 skipped after a
        // loss, 0 and 2 otherwise.
        host_present(page.data(), &pal);
        host_present(page.data(), &pal);
        now = host_presents();
        EXPECT_EQ(now.shown - start.shown, event.lost ? 1u : 0u);
        EXPECT_EQ(now.skipped - start.skipped, event.lost ? 1u : 2u);
    }
    host_teardown();
}
