#include "app/desktop/sound.h"

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstring>

#include "app/desktop/tones.h"
#include "platform/data_dir.h"
#include "platform/log.h"

namespace desktop {

namespace fs = std::filesystem;

namespace {

#if defined(__linux__)
// ALSA reports each step of a failed search for a sound card on standard error (eight lines at
// every start on a machine without one). Its handler is set to drop them before SDL loads the
// library; the game says in one line that it plays silently. The library stays loaded for good,
// so the handler holds whenever SDL opens it.
void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(ErrorHandler);
  void* symbol = dlsym(alsa, "snd_lib_error_set_handler");
  if (!symbol) return;
  SetHandler set = nullptr;
  std::memcpy(&set, &symbol, sizeof set);
  set(DropAlsaError);
}
#else
void QuietAlsa() {}
#endif

constexpr int kRate = 44100;
// How far ahead of the device the mix runs: more than the slowest frame the game asks for
// (the loader runs at 15 frames a second).
constexpr double kAheadSeconds = 0.12;
}  // namespace

void Mixer::AddClip(const std::string& name, std::vector<float> samples) {
  clips_[name] = std::make_shared<const std::vector<float>>(std::move(samples));
}

void Mixer::Apply(const engine::AudioCommand& command) {
  using Kind = engine::AudioCommand::Kind;
  switch (command.kind) {
    case Kind::Play: {
      // A source plays one clip at a time; its one-shots go on.
      std::erase_if(voices_, [&](const Voice& v) { return v.source == command.source && !v.oneShot; });
      auto it = clips_.find(command.clip);
      if (it != clips_.end())
        voices_.push_back(
            {command.source, it->second, 0, command.volume, command.loop, false, command.music});
      break;
    }
    case Kind::PlayOneShot: {
      auto it = clips_.find(command.clip);
      if (it != clips_.end())
        voices_.push_back({command.source, it->second, 0, command.volume, false, true, command.music});
      break;
    }
    case Kind::Stop:
      std::erase_if(voices_, [&](const Voice& v) { return v.source == command.source; });
      break;
    case Kind::Volume:
      for (Voice& v : voices_) {
        if (v.source == command.source && !v.oneShot) v.volume = command.volume;
      }
      break;
  }
}

void Mixer::Mix(float* out, size_t count, const engine::AudioMix& mix, float gain) {
  std::fill(out, out + count, 0.0f);
  const float effects = mix.muted ? 0.0f : mix.effects * gain;
  const float music = mix.muted ? 0.0f : mix.music * gain;
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.samples;
    const float voiceGain = v.music ? music : effects;
    if (s.empty()) {
      v.position = 0;
      continue;
    }
    for (size_t i = 0; i < count; ++i) {
      if (v.position >= s.size()) {
        if (!v.loop) break;
        v.position = 0;
      }
      out[i] += s[v.position++] * v.volume * voiceGain;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.samples->size(); });
  for (size_t i = 0; i < count; ++i)
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

Sound::Sound(std::vector<fs::path> roots, const nlohmann::json& tones, bool muted)
    : roots_(std::move(roots)), tones_(tones), muted_(muted) {
  // With --verbose the libraries' own words stay, and so does SDL's reason.
  const bool verbose = engine::Log::verbose();
  if (!verbose) QuietAlsa();
  auto playSilently = [&] {
    engine::Log::Line(std::string("no sound device found; the game plays silently") +
                      (verbose ? std::string(" (") + SDL_GetError() + ")" : ""));
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    playSilently();
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    playSilently();
    return;
  }
  mixer_ = std::make_unique<Mixer>(kRate);
  SDL_PauseAudioDevice(device_, 0);
}

Sound::~Sound() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Sound::LoadWav(const fs::path& path, std::vector<float>& out) {
  SDL_AudioSpec wav{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.string().c_str(), &wav, &buffer, &length)) return false;
  SDL_AudioStream* stream = SDL_NewAudioStream(wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 1, kRate);
  bool ok = stream && SDL_AudioStreamPut(stream, buffer, static_cast<int>(length)) == 0 &&
            SDL_AudioStreamFlush(stream) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
    ok = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(float))) >= 0;
  }
  if (stream) SDL_FreeAudioStream(stream);
  SDL_FreeWAV(buffer);
  return ok;
}

void Sound::Prepare(const engine::AudioCommand& command, const engine::AudioLibrary& library) {
  if (command.clip.empty() || tried_.count(command.clip)) return;
  tried_[command.clip] = true;
  const engine::AudioClipInfo& info = library.Find(command.clip);
  std::vector<float> samples;
  // A recording wins over a tone of the same name, so real sounds can replace the blips one by one.
  if (!info.file.empty() && engine::DataDirectory::IsSafeName(info.file)) {
    std::error_code ec;
    for (const fs::path& root : roots_) {
      const fs::path path = root / info.file;
      if (!fs::is_regular_file(path, ec)) continue;
      if (LoadWav(path, samples)) {
        mixer_->AddClip(command.clip, std::move(samples));
        return;
      }
      engine::Log::Line("cannot read sound \"" + path.string() + "\": " + SDL_GetError());
      break;
    }
  }
  if (tones_.is_object() && tones_.contains(command.clip)) {
    ToneRecipe recipe;
    std::string error;
    if (ReadToneRecipe(tones_[command.clip], recipe, error)) {
      mixer_->AddClip(command.clip, SynthesizeTone(recipe, info.length > 0 ? info.length : 0.2f, kRate));
      return;
    }
    engine::Log::Line("tones.json: \"" + command.clip + "\": " + error);
  }
  engine::Log::Line("sound \"" + command.clip + "\" has no recording and no tone; it plays as silence");
}

void Sound::Update(engine::AudioOutput& output, const engine::AudioLibrary& library,
                   const engine::AudioMix& mix) {
  std::vector<engine::AudioCommand> commands = output.Take();
  if (!mixer_) return;
  for (const engine::AudioCommand& c : commands) {
    Prepare(c, library);
    mixer_->Apply(c);
  }
  const double queued = static_cast<double>(SDL_GetQueuedAudioSize(device_)) / sizeof(float) / kRate;
  if (queued >= kAheadSeconds) return;
  std::vector<float> buffer(static_cast<size_t>((kAheadSeconds - queued) * kRate));
  mixer_->Mix(buffer.data(), buffer.size(), mix, muted_ ? 0.0f : 1.0f);
  SDL_QueueAudio(device_, buffer.data(), static_cast<Uint32>(buffer.size() * sizeof(float)));
}

}  // namespace desktop
