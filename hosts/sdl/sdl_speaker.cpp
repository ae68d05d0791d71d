// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/sdl/sdl_speaker.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "hosts/sdl/quiet_stderr.h"

namespace hosts::sdl {

namespace {
// Square waves are harsh: about an eighth of full scale is loud enough.
constexpr std::int16_t kToneLevel = 4000;
}  // namespace

struct SdlSpeaker::Wave {
    std::atomic<int> hz{0};
    SquareWave wave{48000, kToneLevel};  // only the audio thread touches it once playing

    static void callback(void* self, Uint8* stream, int len) {
        auto& speaker = *static_cast<Wave*>(self);
        const int hz = speaker.hz.load(std::memory_order_relaxed);
        std::array<std::int16_t, 256> chunk{};
        auto bytes = static_cast<std::size_t>(std::max(len, 0));
        while (bytes > 0) {
            const std::size_t n = std::min(chunk.size(), bytes / sizeof(std::int16_t));
            if (n == 0) {  // an odd trailing byte, which a 16-bit format never leaves
                std::memset(stream, 0, bytes);
                break;
            }
            speaker.wave.fill(std::span(chunk.data(), n), hz);
            std::memcpy(stream, chunk.data(), n * sizeof(std::int16_t));
            stream += n * sizeof(std::int16_t);
            bytes -= n * sizeof(std::int16_t);
        }
    }
};

SdlSpeaker::SdlSpeaker() : wave_(std::make_unique<Wave>()) {}

SdlSpeaker::~SdlSpeaker() { close(); }

void SdlSpeaker::open() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;  // about 10 ms: a short note should not wait for a long buffer
    want.callback = &Wave::callback;
    want.userdata = wave_.get();
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    wave_->wave = SquareWave(have.freq, kToneLevel);
    SDL_PauseAudioDevice(device_, 0);
}

void SdlSpeaker::close() {
    if (device_ == 0) return;
    QuietStderr quiet;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void SdlSpeaker::setTone(int hz) { wave_->hz.store(std::max(hz, 0), std::memory_order_relaxed); }

}  // namespace hosts::sdl
