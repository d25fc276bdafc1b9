#pragma once
// Animation state machines, configured by content. An Animator holds named parameters (bool,
// int, float, trigger), states and transitions between them:
//
//   "parameters":  [{"name": "Stage", "type": "Int"}, {"name": "Idle", "type": "Trigger"}],
//   "states": [
//     {"name": "Rest"},
//     {"name": "Idle", "length": 1.5, "events": [{"time": 1.5, "method": "FinishAnim"}]},
//     {"name": "Grown", "effects": [{"target": "Sprite/Crop", "active": true,
//                                    "sprite": "algae_{PlantType}_3"}]}],
//   "transitions": [
//     {"from": "*", "to": "Grown", "conditions": ["Stage == 3"]},
//     {"from": "Rest", "to": "Idle", "conditions": ["trigger Idle"]},
//     {"from": "Idle", "to": "Rest", "exitTime": 1}]
//
// Conditions: "Name" (true / non-zero), "!Name" (false / zero), "trigger Name", and comparisons
// "Name == 3", "!=", ">", "<", ">=", "<=". A transition whose conditions all hold (and, with an
// exit time, once the state has run that many lengths) is taken; the triggers it tested are used
// up. Transitions from "*" (any state) are tried first and never re-enter the current state
// unless `canTransitionToSelf`. At most one transition is taken per update.
//
// Entering a state applies its effects on the object or its children (activate, swap the sprite
// — "{Param}" in the name is replaced by the parameter's value, and follows it while the state
// lasts — tint, flip). Events fire as the state's time passes their time (every loop when the
// state loops) and call the named method, through the type registry, on every component of this
// object that has it, as animation events do. The machine updates after the game's Update, with
// the scheduled calls and tweens of the frame already run; changes show in the next update.
#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace engine {

enum class AnimatorParameterType { Bool, Int, Float, Trigger };
template <>
struct EnumNames<AnimatorParameterType> {
  static constexpr std::array<const char*, 4> names{"Bool", "Int", "Float", "Trigger"};
};

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  double value = 0;  // bools and triggers are 0 or 1
  static void Describe(StructFields<AnimatorParameter>& f);
};

struct AnimatorCondition {
  enum class Op { True, False, Equals, NotEquals, Greater, Less, GreaterEqual, LessEqual };
  std::string parameter;
  Op op = Op::True;
  double threshold = 0;
  std::string text;  // as written, for messages
  // False with a message when the text is not a condition.
  static bool Parse(const std::string& text, AnimatorCondition& out, std::string& error);
  bool Holds(double value) const;
};
template <>
struct Codec<AnimatorCondition> {
  static bool Read(const json& v, AnimatorCondition& out, FieldContext& ctx) {
    if (!v.is_string()) return detail::TypeError(ctx, "a condition such as \"Stage == 3\"", v);
    std::string error;
    if (!AnimatorCondition::Parse(v.get<std::string>(), out, error)) {
      ctx.Fail(error);
      return false;
    }
    return true;
  }
  static json Write(const AnimatorCondition& v) { return v.text; }
  static std::string Name() { return "condition"; }
};

struct StateEffect {
  std::string target;  // child path; "" is the object itself
  std::optional<bool> active;
  std::optional<std::string> sprite;  // may hold "{Param}" placeholders
  std::optional<Color> color;
  std::optional<bool> flipX;
  static void Describe(StructFields<StateEffect>& f);
};

struct AnimationEventSpec {
  float time = 0;
  std::string method;
  // At most one argument, passed to methods that take one.
  std::optional<int> intParameter;
  std::optional<float> floatParameter;
  std::optional<std::string> stringParameter;
  static void Describe(StructFields<AnimationEventSpec>& f);
};

struct AnimatorState {
  std::string name;
  float length = 0;  // seconds; 0 is a state without a clip
  bool loop = false;
  float speed = 1;
  std::vector<StateEffect> effects;
  std::vector<AnimationEventSpec> events;
  static void Describe(StructFields<AnimatorState>& f);
};

struct AnimatorTransition {
  std::string from = "*";
  std::string to;
  std::vector<AnimatorCondition> conditions;
  std::optional<float> exitTime;  // in state lengths
  bool canTransitionToSelf = false;
  static void Describe(StructFields<AnimatorTransition>& f);
};

class Animator : public Component {
 public:
  SEABED_COMPONENT(Animator)
  static void Describe(Fields<Animator>& f);

  std::vector<AnimatorParameter> parameters;  // declared with their defaults; live values after
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // "" is the first state
  float speed = 1;
  // When false, disabling the machine sends it back to its default state (parameters stay).
  bool keepStateOnDisable = false;

  // Parameters: setting one that was not declared declares it.
  void SetBool(const std::string& name, bool value);
  void SetInteger(const std::string& name, int value);
  void SetFloat(const std::string& name, float value);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool GetBool(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  bool HasParameter(const std::string& name) const { return Find(name) != nullptr; }

  // Enters the state at once, whatever the transitions say; unknown names are logged.
  void Play(const std::string& state);
  const std::string& currentStateName() const;
  bool IsInState(const std::string& state) const { return currentStateName() == state; }
  float stateTime() const { return static_cast<float>(time_); }
  // Time in the state divided by its length (0 for a state without a length).
  float normalizedTime() const;

  // One update of `dt` seconds (times `speed`): events, then at most one transition.
  void Step(float dt);

  void LateUpdate() override;
  void OnDisable() override;

 private:
  const AnimatorParameter* Find(const std::string& name) const;
  AnimatorParameter& Declare(const std::string& name, AnimatorParameterType type);
  int StateIndex(const std::string& name) const;
  void Enter(int index);
  void ApplyEffects(bool placeholdersOnly);
  void FireEvents(double from, double to);
  void Fire(const AnimationEventSpec& e);
  void FireCopy(const AnimationEventSpec& e);
  bool TryTransitions();
  bool Allowed(const AnimatorTransition& t) const;
  std::string Resolve(const std::string& text) const;
  void Warn(const std::string& message);

  int current_ = -1;
  // Scratch lists kept from one event to the next, so firing events allocates nothing. Taken
  // (swapped out) while in use: an event that fires another animator's events gets its own.
  struct DueEvent {
    double at;
    size_t index;
  };
  std::vector<DueEvent> dueScratch_;
  std::vector<Ref<Component>> receiversScratch_;
  AnimationEventSpec eventScratch_;
  int entries_ = 0;  // counts state entries, so events stop when one of them changes the state
  double time_ = 0;
  std::vector<std::string> applied_;  // resolved sprite names of the current state's effects
  std::vector<std::string> warned_;
};

}  // namespace engine
