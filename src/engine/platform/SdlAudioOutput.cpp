#include "engine/platform/SdlAudioOutput.h"

#include <SDL.h>
#include <dlfcn.h>

namespace ember {
namespace {

// ALSA's library prints its own lines on standard error when there is no sound card,
// before SDL gets to say so in one; its error handler is reached at run time because SDL
// loads the library itself, by this name, and the two loads share one copy.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    static const bool done = [] {
        // Kept loaded, so that the handler stays set for SDL's copy.
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!lib) return true;  // no ALSA here: SDL will not use it either
        using SetHandler = int (*)(AlsaErrorHandler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler")))
            set(&ignoreAlsaError);
        return true;
    }();
    (void)done;
}

}  // namespace

std::shared_ptr<SdlAudioOutput> SdlAudioOutput::open(std::string& error) {
    quietAlsa();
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
