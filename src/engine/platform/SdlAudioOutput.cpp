#include "engine/platform/SdlAudioOutput.h"

#include <SDL.h>

namespace ember {

std::shared_ptr<SdlAudioOutput> SdlAudioOutput::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound: ") + SDL_GetError();
        return nullptr;
    }
    std::shared_ptr<SdlAudioOutput> out(new SdlAudioOutput());

    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 11 ms a buffer
    want.callback = &SdlAudioOutput::callback;
    want.userdata = out.get();
    SDL_AudioSpec have{};
    // SDL converts to whatever the device takes; the mixer always sees its own format.
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (out->device_ == 0) {
        error = std::string("no sound: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Made only once there is a device to hear them; the device stays paused till then, so
    // the callback never runs without a mixer.
    out->mixer_ = std::make_unique<AudioMixer>(SoundBank::synthesised(kSampleRate));
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ == 0) return;
    // Waits for a running callback, so the mixer outlives every call into it.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioOutput::driver() const {
    const char* d = SDL_GetCurrentAudioDriver();
    return d ? d : "";
}

void SdlAudioOutput::callback(void* self, std::uint8_t* stream, int bytes) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    out->mixer_->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace ember
