#pragma once
// Sound. Audio sources play named clips from the audio library (clip name -> file relative to
// content/ and length in seconds). The game never touches a device: every play, one-shot, stop
// and volume change becomes a command in the AudioOutput queue, which the desktop front end
// drains to make the sound. Headless, the queue only records (tests and the runner read it), and
// a machine without an audio device is no error. Whether a source is playing follows the game
// clock: a clip plays for its length unless it loops.
//
// InstallContent fills the world's audio library from the content's audio.json:
//   {"clips": {"click": {"file": "audio/click.wav", "length": 0.25}, ...}}
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/fields.h"

namespace engine {

struct AudioClipInfo {
  std::string name;
  std::string file;  // relative to content/
  float length = 0;  // seconds
  bool missing = false;
  static void Describe(StructFields<AudioClipInfo>& f);
};

class AudioLibrary {
 public:
  // Reads a library document (the format above); false with a message at the first fault.
  bool Load(const json& document, std::string& error);
  static bool Check(const json& document, std::string& error);
  // What a clip must hold beyond well-typed fields (a file and a length); false with what is
  // wrong. The content check at start applies it to every clip.
  static bool CheckEntry(const AudioClipInfo& clip, std::string& why);

  void Add(AudioClipInfo clip);
  bool Has(const std::string& name) const;
  // The clip, or a "missing" one of length 0 (it plays as silence and ends at once).
  const AudioClipInfo& Find(const std::string& name) const;
  const std::vector<std::string>& missingNames() const { return missingNames_; }
  size_t size() const;

 private:
  std::unordered_map<std::string, AudioClipInfo> clips_;
  mutable std::unordered_map<std::string, AudioClipInfo> missing_;
  mutable std::vector<std::string> missingNames_;
};

struct AudioCommand {
  enum class Kind { Play, PlayOneShot, Stop, Volume };
  Kind kind = Kind::Play;
  int source = 0;  // the source's instance id
  std::string clip;
  std::string file;  // empty for a missing clip
  float volume = 1;  // the source's volume (times the one-shot's scale)
  bool loop = false;
  bool music = false;  // from a source on the music channel (see AudioMix)
  double time = 0;     // game clock
};

// The player's mix over every source's own volume: the effects' and the music's volume (0 to 1)
// and a mute for both. The game sets it (the settings screen, the M key); the front end applies
// it to what it hears, so a change reaches sounds that are playing already.
struct AudioMix {
  float effects = 1;
  float music = 1;
  bool muted = false;
};

class AudioOutput {
 public:
  // Hands the waiting commands over (the front end, once a frame).
  std::vector<AudioCommand> Take();
  const std::deque<AudioCommand>& pending() const { return pending_; }
  // Every command ever queued, and how many were dropped because nobody drained the queue.
  long long total() const { return total_; }
  long long dropped() const { return dropped_; }
  void Push(AudioCommand command);

  // A queue nobody drains (headless) keeps only the latest commands.
  size_t capacity = 4096;

 private:
  std::deque<AudioCommand> pending_;
  long long total_ = 0;
  long long dropped_ = 0;
};

class AudioSource : public Component {
 public:
  SEABED_COMPONENT(AudioSource)
  static void Describe(Fields<AudioSource>& f);

  AudioClipRef clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  // On the music channel of the mix rather than the effects'.
  bool music = false;

  void Play();
  void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1);
  void PlayOneShotClip(AudioClipRef oneShot) { PlayOneShot(oneShot, 1); }
  void Stop();
  bool isPlaying() const;
  // Seconds into the current clip (0 when not playing).
  float time() const;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  AudioCommand Command(AudioCommand::Kind kind, const std::string& clipName, float vol) const;
  double now() const;
  bool playing_ = false;  // the main clip
  double startedAt_ = 0;
  double endsAt_ = 0;
  double oneShotsEndAt_ = -1;
  float sentVolume_ = -1;
};

}  // namespace engine
