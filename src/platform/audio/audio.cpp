/*
 * Keeps a library of clips read from JSON and turns calls on audio sources into a queue of
 * commands for the front end. No sound is made here: a source judges whether it is still playing
 * from the clip's length and the world clock, while AudioOutput holds the commands until Take
 * empties it. Library and output are services of the world, shared by its sources. Clips should be
 * loaded before a source plays them, since the end time is fixed when playback starts.
 */
#include "platform/audio/audio.h"

#include <algorithm>

#include "platform/world.h"

namespace engine {

void AudioClipInfo::Describe(StructFields<AudioClipInfo>& f) {
  f.add("name", &AudioClipInfo::name);
  f.add("file", &AudioClipInfo::file);
  f.add("length", &AudioClipInfo::length);
}

namespace {
// Clip entries are read outside a world, so object names resolve to nothing, template names pass
// and deferred work is dropped.
struct PlainContext final : FieldContext {
  GameObject* ResolveObject(const std::string&) override { return nullptr; }
  bool HasTemplate(const std::string&) override { return true; }
  void Defer(std::function<void()>) override {}
};

// Stops at the first bad entry, leaving in `out` those read before it.
bool ReadClips(const json& doc, std::vector<AudioClipInfo>& out, std::string& error) {
  if (!doc.is_object()) {
    error = "audio.json: expected an object with \"clips\"";
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() != "clips") {
      error = "audio.json: unknown key \"" + it.key() + "\"";
      return false;
    }
  }
  if (!doc.contains("clips")) return true;
  const json& clips = doc["clips"];
  if (!clips.is_object()) {
    error = "audio.json: clips: expected an object of clip names to entries";
    return false;
  }
  for (auto it = clips.begin(); it != clips.end(); ++it) {
    AudioClipInfo info;
    PlainContext ctx;
    if (!Codec<AudioClipInfo>::Read(it.value(), info, ctx)) {
      error = "audio.json: " + it.key() + ": " + ctx.error;
      return false;
    }
    // Set after the entry is read, so the key wins over a "name" written inside it.
    info.name = it.key();
    std::string why;
    if (!AudioLibrary::CheckEntry(info, why)) {
      error = "audio.json: " + it.key() + ": " + why;
      return false;
    }
    out.push_back(std::move(info));
  }
  return true;
}
}  // namespace

// A length of 0 is refused because such a clip would end at the instant it starts.
bool AudioLibrary::CheckEntry(const AudioClipInfo& clip, std::string& why) {
  if (!clip.file.empty() && clip.length > 0) return true;
  why = "needs a file and a length in seconds above 0";
  return false;
}

bool AudioLibrary::Check(const json& document, std::string& error) {
  std::vector<AudioClipInfo> clips;
  return ReadClips(document, clips, error);
}

// Entries ahead of a bad one are still added: if the third of five fails, two go in and the result
// is false.
bool AudioLibrary::Load(const json& document, std::string& error) {
  std::vector<AudioClipInfo> clips;
  const bool ok = ReadClips(document, clips, error);
  for (AudioClipInfo& c : clips)
    Add(std::move(c));
  return ok;
}

bool AudioLibrary::Has(const std::string& name) const {
  return clips_.count(name) != 0;
}

size_t AudioLibrary::size() const {
  return clips_.size();
}

void AudioLibrary::Add(AudioClipInfo clip) {
  clip.missing = false;
  std::erase(missingNames_, clip.name);
  std::string key = clip.name;
  clips_[key] = std::move(clip);
}

// An unknown name yields a placeholder marked missing, kept so the reference stays valid, and is
// listed once however often it is asked for. Real clips are looked up first, so a later Add takes
// over from the placeholder.
const AudioClipInfo& AudioLibrary::Find(const std::string& name) const {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  auto [it, added] = missing_.try_emplace(name);
  if (added) {
    it->second.name = name;
    it->second.missing = true;
    missingNames_.push_back(name);
  }
  return it->second;
}

std::vector<AudioCommand> AudioOutput::Take() {
  std::vector<AudioCommand> out(pending_.begin(), pending_.end());
  pending_.clear();
  return out;
}

// The oldest commands give way when the queue is full: with a capacity of 3, a fourth push drops
// the first. Even a capacity of 0 keeps the newest one.
void AudioOutput::Push(AudioCommand command) {
  ++total_;
  pending_.push_back(std::move(command));
  while (pending_.size() > std::max<size_t>(1, capacity)) {
    pending_.pop_front();
    ++dropped_;
  }
}

// AudioSource --------------------------------------------------------------------------------------

void AudioSource::Describe(Fields<AudioSource>& f) {
  f.add("clip", &AudioSource::clip);
  f.add("volume", &AudioSource::volume);
  f.add("loop", &AudioSource::loop);
  f.add("playOnAwake", &AudioSource::playOnAwake);
  f.add("mute", &AudioSource::mute);
  f.add("music", &AudioSource::music);
  f.property("isPlaying", [](const AudioSource& s) { return s.isPlaying(); });
  f.method("Play", &AudioSource::Play);
  f.method("Stop", &AudioSource::Stop);
  f.method("PlayOneShot", &AudioSource::PlayOneShotClip);
}

double AudioSource::now() const {
  return gameObject->world().clock.time;
}

AudioCommand AudioSource::Command(AudioCommand::Kind kind, const std::string& clipName, float vol) const {
  AudioCommand c;
  c.kind = kind;
  c.source = GetInstanceID();
  c.clip = clipName;
  // Stop passes no clip name; looking up the empty one would list it as missing.
  if (!clipName.empty()) c.file = gameObject->world().Get<AudioLibrary>().Find(clipName).file;
  c.volume = mute ? 0.0f : vol;
  c.loop = loop;
  c.music = music;
  c.time = now();
  return c;
}

void AudioSource::Play() {
  // Playing replaces what the source was playing; with no clip there is nothing to play.
  if (clip.empty()) return;
  const AudioClipInfo& info = world().Get<AudioLibrary>().Find(clip.name);
  playing_ = true;
  startedAt_ = now();
  endsAt_ = startedAt_ + info.length;
  sentVolume_ = volume;
  world().Get<AudioOutput>().Push(Command(AudioCommand::Kind::Play, clip.name, volume));
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
  if (oneShot.empty()) return;
  const AudioClipInfo& info = world().Get<AudioLibrary>().Find(oneShot.name);
  // Keeps the latest end: a 3 s one-shot at time 10 ends at 13, and a 1 s one at 11 leaves that
  // unchanged.
  oneShotsEndAt_ = std::max(oneShotsEndAt_, now() + info.length);
  sentVolume_ = volume;
  AudioCommand c = Command(AudioCommand::Kind::PlayOneShot, oneShot.name, volume * volumeScale);
  c.loop = false;
  world().Get<AudioOutput>().Push(std::move(c));
}

void AudioSource::Stop() {
  // Stopping ends the clip and the one-shots over it.
  const bool wasPlaying = isPlaying();
  // These resets must follow the isPlaying call above, or no Stop command would ever be pushed.
  playing_ = false;
  oneShotsEndAt_ = -1;
  if (wasPlaying) world().Get<AudioOutput>().Push(Command(AudioCommand::Kind::Stop, std::string(), volume));
}

bool AudioSource::isPlaying() const {
  if (!gameObject) return false;
  const double t = now();
  // Nothing clears `playing_` when a clip runs out; the clock comparison alone ends it, and a
  // looping clip lasts until Stop.
  const bool main = playing_ && (loop || t < endsAt_);
  return main || t < oneShotsEndAt_;
}

float AudioSource::time() const {
  if (!playing_ || !isPlaying()) return 0;
  const double elapsed = now() - startedAt_;
  const double length = endsAt_ - startedAt_;
  // Whole loops are taken off: 10 s into a 4 s clip, 2 loops have passed and the result is 2. The
  // length test avoids dividing by zero.
  if (loop && length > 0)
    return static_cast<float>(elapsed -
                              length * static_cast<double>(static_cast<long long>(elapsed / length)));
  return static_cast<float>(elapsed);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::LateUpdate() {
  // Volume is a plain field (tweens fade it); the front end hears of each change once.
  if (isPlaying() && volume != sentVolume_) {
    sentVolume_ = volume;
    world().Get<AudioOutput>().Push(Command(AudioCommand::Kind::Volume, clip.name, volume));
  }
}

}  // namespace engine
