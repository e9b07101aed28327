// The audio host on SDL's own drivers: the disk driver records what the game
// played, and a driver that cannot open leaves the game silent. Each case runs
// in a fresh child process, since the stream is opened once per process.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/game.h"
#include "host/host.h"

namespace {

constexpr int RATE = AUDIO_RATE;

long file_size(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 ? long(st.st_size) : 0;
}

// The disk driver writes as fast as it can; the child waits for the file to
// grow by that many sample frames, or gives up with status 2.
void wait_for_frames(const char* path, long frame_bytes, long frames) {
    long target = file_size(path) + frame_bytes * frames;
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (file_size(path) < target) {
        if (std::chrono::steady_clock::now() > give_up) std::_Exit(2);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

std::vector<tone> effect_list(std::initializer_list<int> effects) {
    std::vector<tone> out;
    for (int e : effects) {
        tone t[3];
        int n = effect_tones(e, EFFECT_REPEAT_LENGTH, t);
        out.insert(out.end(), t, t + n);
    }
    return out;
}

int samples_of(const std::vector<tone>& list) {
    uint64_t ticks = 0;
    for (const tone& t : list) ticks += uint64_t(t.repeats) * t.length;
    return int((ticks * RATE + PIT_HZ - 1) / PIT_HZ);
}

std::vector<int16_t> made(const std::vector<tone>& list, bool loop, int n) {
    auto p = std::make_unique<tone_player>();
    p->soft = 1;
    tone_player_load(p.get(), list.data(), int(list.size()), loop);
    std::vector<int16_t> out(static_cast<size_t>(n));
    tone_player_make(p.get(), RATE, out.data(), n);
    return out;
}

std::vector<tone> title_tune() {
    std::vector<tone> t(HOST_MAX_TONES);
    t.resize(size_t(tune_tones(TUNE_TITLE, t.data())));
    return t;
}

// The child: IMPROVED sound, effects 0 and 6 from one game frame, a pause, the
// title tune for about two seconds, a stop, and the teardown.
[[noreturn]] void play_through_disk(const char* path) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "disk", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, path, SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_TIMESCALE, "0", SDL_HINT_OVERRIDE);
    auto g = std::make_unique<game_state>();
    g->sound_on = 1;
    audio_set_soft(1);
    queue_sound(g.get(), SOUND_SHOT);
    queue_sound(g.get(), SOUND_EXTRA_LIFE);
    play_queued_sounds(g.get());
    // The file holds the device's own format, to which SDL converts the stream.
    SDL_AudioSpec device = {};
    int device_frames = 0;
    if (!SDL_GetAudioDeviceFormat(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &device, &device_frames)) std::_Exit(3);
    std::FILE* f = std::fopen((std::string(path) + ".format").c_str(), "w");
    if (!f) std::_Exit(3);
    std::fprintf(f, "%d %d %d\n", int(device.format), device.channels, device.freq);
    std::fclose(f);
    const long frame_bytes = long(SDL_AUDIO_FRAMESIZE(device));
    wait_for_frames(path, frame_bytes, samples_of(effect_list({0, 6})) + RATE);
    play_tune(g.get(), TUNE_TITLE);
    wait_for_frames(path, frame_bytes, 2 * RATE);
    stop_sound(g.get());
    wait_for_frames(path, frame_bytes, RATE);
    host_teardown();
    std::exit(0);
}

// The child: no device can open; the game plays on and says so once.
[[noreturn]] void play_without_a_device() {
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    auto g = std::make_unique<game_state>();
    g->sound_on = 1;
    audio_set_soft(1);
    queue_sound(g.get(), SOUND_EXTRA_LIFE);
    play_queued_sounds(g.get());
    bool ok = g->jingle_playing == 1 && g->sound_queue_count == 0;
    play_tune(g.get(), TUNE_HIGH_SCORE);
    ok = ok && g->tune_playing == 1;
    stop_sound(g.get());
    ok = ok && g->tune_playing == 0;
    std::vector<tone> sweep = effect_list({3});
    audio_play(sweep.data(), int(sweep.size()), 0);
    audio_set_soft(0);
    audio_stop();
    host_teardown();
    std::fprintf(stderr, "played on\n");
    std::exit(ok ? 0 : 1);
}

TEST(AudioHost, DiskDriverRecordsTheGamesSamples) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = BRIMWALD_BUILD_DIR "/audio_host_test.raw";
    std::remove(path.c_str());
    EXPECT_EXIT(play_through_disk(path.c_str()), testing::ExitedWithCode(0), "");

    // The device plays 16-bit samples at our rate, in as many channels as it
    // likes; each channel carries our one.
    int format = 0, channels = 0, freq = 0;
    std::FILE* f = std::fopen((path + ".format").c_str(), "r");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fscanf(f, "%d %d %d", &format, &channels, &freq), 3);
    std::fclose(f);
    std::remove((path + ".format").c_str());
    ASSERT_EQ(format, int(SDL_AUDIO_S16LE));
    ASSERT_EQ(freq, RATE);
    ASSERT_GE(channels, 1);
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    auto value = [&](size_t i) { return int16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8); };
    std::vector<int16_t> file(bytes.size() / 2 / size_t(channels));
    for (size_t i = 0; i < file.size(); i++) {
        file[i] = value(i * size_t(channels));
        for (int c = 1; c < channels; c++) ASSERT_EQ(value(i * size_t(channels) + size_t(c)), file[i]) << i;
    }
    auto next_sound = [&](size_t from) {
        while (from < file.size() && file[from] == 0) from++;
        return from;
    };

    // Silence, then the effects exactly as the sample maker makes them: the
    // sweep at full amplitude, the jingle with soft edges.
    const std::vector<tone> effects = effect_list({0, 6});
    const int effect_samples = samples_of(effects);
    std::vector<int16_t> want = made(effects, false, effect_samples);
    size_t at = next_sound(0);
    ASSERT_LE(at + size_t(effect_samples), file.size()) << "the effects never sounded";
    for (int k = 0; k < effect_samples; k++)
        ASSERT_EQ(file[at + size_t(k)], want[size_t(k)]) << "effect sample " << k;
    at += size_t(effect_samples);

    // Silence again, then the looping tune from its first sample (whose soft
    // edge is 0) until the stop, a fall to silence within 4 ms, and silence
    // to the end.
    std::vector<int16_t> tune = made(title_tune(), true, 20 * RATE);
    ASSERT_EQ(tune[0], 0);
    ASSERT_NE(tune[1], 0);
    size_t tune_start = next_sound(at) - 1;
    ASSERT_LT(tune_start + 1, file.size()) << "the tune never sounded";
    ASSERT_GE(tune_start, at);
    size_t heard = 0;
    while (tune_start + heard < file.size() && heard < tune.size() && file[tune_start + heard] == tune[heard])
        heard++;
    EXPECT_GE(heard, size_t(RATE)) << "less than a second of the tune";
    size_t stopped = tune_start + heard;
    constexpr size_t FALL = RATE * 4 / 1000;
    for (size_t k = stopped; k < stopped + FALL && k < file.size(); k++)
        EXPECT_LE(std::abs(file[k]), int(stopped + FALL + 1 - k) * AUDIO_AMPLITUDE / int(FALL) + 1) << k;
    EXPECT_EQ(next_sound(stopped + FALL), file.size()) << "sound after the stop at sample " << stopped;
    EXPECT_GE(file.size() - stopped, size_t(RATE / 2));
}

TEST(AudioHost, DriverThatCannotOpenSaysSoOnceAndTheGamePlaysOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(play_without_a_device(), testing::ExitedWithCode(0),
                "^brimwald: no sound: [^\n]+\nplayed on\n$");
}

}  // namespace
