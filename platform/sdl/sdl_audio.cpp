// platform/sdl/sdl_audio.cpp -- the PC speaker's square-wave tone on an SDL audio device.
#include <SDL.h>

#include <atomic>
#include <cstdint>

#include "hw/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace sdl {

namespace {

// The tone asked for, in Hz (0 = silence); written by the program, read by the audio thread.
std::atomic<uint16_t> tone_hz{0};

SDL_AudioDeviceID device = 0;
bool audio_subsystem_open = false;
// The device is opened at a tone and closed after this long in silence: an open device's thread
// wakes every buffer (about 190 times a second) even to play silence.
constexpr uint64_t kSilenceBeforeCloseUs = 3'000'000;
uint64_t silent_since_us = 0;
// No device could be opened: the program runs silent rather than trying at every tone.
bool device_unavailable = false;

// State of the audio thread only.
struct Oscillator {
    double rate = 48000.0;  // samples a second on the device
    double phase = 0.0;     // 0..1 through the current period
    double hz = 0.0;        // frequency being played (kept while fading out)
    double gain = 0.0;      // 0..1, ramped to soften the clicks at tone on and off
};
Oscillator oscillator;

// About 15 % of full scale: a beep, not a blast.
constexpr double kAmplitude = 0.15 * 32767.0;
// The ramp takes 2 ms from silence to full volume and back.
constexpr double kRampSeconds = 0.002;

void fill_audio(void* /*userdata*/, Uint8* stream, int length) {
    auto* samples = reinterpret_cast<int16_t*>(stream);
    const int count = length / static_cast<int>(sizeof(int16_t));
    const uint16_t asked = tone_hz.load(std::memory_order_relaxed);
    Oscillator& osc = oscillator;
    if (asked != 0) osc.hz = asked;
    const double target = asked != 0 ? 1.0 : 0.0;
    const double ramp_step = 1.0 / (kRampSeconds * osc.rate);
    // Above half the sample rate a square wave is only noise; keep the period at 2 samples.
    const double step = osc.hz < osc.rate / 2 ? osc.hz / osc.rate : 0.5;
    for (int i = 0; i < count; ++i) {
        if (osc.gain < target) {
            osc.gain = osc.gain + ramp_step < target ? osc.gain + ramp_step : target;
        } else if (osc.gain > target) {
            osc.gain = osc.gain - ramp_step > target ? osc.gain - ramp_step : target;
        }
        if (osc.gain == 0.0) {
            samples[i] = 0;
            osc.phase = 0.0;
            continue;
        }
        const double level = osc.phase < 0.5 ? kAmplitude : -kAmplitude;
        samples[i] = static_cast<int16_t>(level * osc.gain);
        osc.phase += step;
        if (osc.phase >= 1.0) osc.phase -= 1.0;
    }
}

void open_device() {
    // Sound starts only when the program first makes one, so that it costs the start-up
    // nothing. Sound libraries write their own complaints while SDL probes for a device it may
    // not find; without one the program runs silent.
    const int saved_stderr = silence_stderr();
    if (!audio_subsystem_open) audio_subsystem_open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audio_subsystem_open) {
        restore_stderr(saved_stderr);
        device_unavailable = true;
        return;
    }
    oscillator = Oscillator{};
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    // The tone is switched per buffer: 256 samples (5.3 ms) keep a 50 ms beep within a tenth.
    want.samples = 256;
    want.callback = fill_audio;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    restore_stderr(saved_stderr);
    if (device == 0) {
        device_unavailable = true;
        return;
    }
    oscillator.rate = have.freq > 0 ? have.freq : 48000.0;
    SDL_PauseAudioDevice(device, 0);
}

void close_device() {
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    device = 0;
}

}  // namespace

void open_audio() {
    tone_hz.store(0);
    device_unavailable = false;
}

void idle_audio(uint64_t now_us) {
    if (device == 0) return;
    if (tone_hz.load(std::memory_order_relaxed) != 0) {
        silent_since_us = now_us;
    } else if (now_us - silent_since_us >= kSilenceBeforeCloseUs) {
        close_device();
    }
}

void close_audio() {
    close_device();
    if (audio_subsystem_open) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio_subsystem_open = false;
    }
    tone_hz.store(0);
}

}  // namespace sdl

namespace hw {

void platform_tone(uint16_t hz) {
    sdl::tone_hz.store(hz, std::memory_order_relaxed);
    if (hz == 0 || sdl::device_unavailable) return;
    // Opened before the caller times the tone, so a beep keeps its length.
    if (sdl::device == 0) sdl::open_device();
    sdl::silent_since_us = platform_now_us();
}

}  // namespace hw
