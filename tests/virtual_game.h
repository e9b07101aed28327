// A game state on the virtual host, for tests that run the waits and the input
// pump in their own process.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/game.h"
#include "replay.h"
#include "test_art.h"

constexpr uint8_t KEY_A = 30;
constexpr uint8_t KEY_B = 48;

// The first host millisecond of BIOS tick n.
inline uint32_t tick_begins(uint32_t n) {
    uint32_t ms = uint32_t(uint64_t(n) * 65536000 / PIT_CLOCK_HZ);
    while (ms > 0 && bios_ticks(ms - 1) >= n) ms--;
    while (bios_ticks(ms) < n) ms++;
    return ms;
}

struct virtual_game : testing::Test {
    test_art art;  // only its palette is presented
    std::unique_ptr<game_state> g = std::make_unique<game_state>();
    virtual_host host;
    host_backend backend = {};
    std::vector<uint32_t> sleeps;  // each sleep's length
    std::vector<uint32_t> shown;   // virtual time of each present
    uint32_t polls = 0;

    void SetUp() override {
        g->assets = art.set.get();
        g->key_repeat = 1;
        g->smooth = 1;
        pacer_init(&g->pacer, 30, 0, 0);
        host.on_sleep = [this](uint32_t ms) { sleeps.push_back(ms); };
        host.on_present = [this](const uint8_t*) { shown.push_back(host.elapsed()); };
        host.on_poll = [this] { polls++; };
        backend = host.backend();
        host_use_backend(&backend);
    }
    void TearDown() override { host_use_backend(nullptr); }

    // Virtual time 0 is host time `at`; what was recorded so far is forgotten.
    void start_at(uint32_t at) {
        host.reset(at);
        sleeps.clear();
        shown.clear();
        polls = 0;
    }
    void key(uint32_t at, uint8_t code, bool down = true) { host.script.push_back({at, code, down}); }
    void close_window(uint32_t at) { host.script.push_back({at, REPLAY_CLOSE, true}); }
};
