/*
 * Runs a state machine that sets the sprites, colours, flips and active flags of an object and its
 * children. Each LateUpdate goes through Step, which enters the default state when none is
 * current, or else advances the time and fires the events it passed; then it tries the transitions
 * and, if none is taken, refreshes the sprites whose names depend on parameters. Conditions and
 * sprite names read the parameters, which are kept as doubles whatever their type. Events call
 * methods that may change the machine itself, so Enter counts entries and the firing loops compare
 * that count after each call.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/log.h"
#include "platform/render/sprite.h"
#include "platform/world.h"

namespace engine {

// Descriptions --------------------------------------------------------------------------------------

void AnimatorParameter::Describe(StructFields<AnimatorParameter>& f) {
  f.add("name", &AnimatorParameter::name);
  f.add("type", &AnimatorParameter::type);
  f.add("value", &AnimatorParameter::value);
}

void StateEffect::Describe(StructFields<StateEffect>& f) {
  f.add("target", &StateEffect::target);
  f.add("active", &StateEffect::active);
  f.add("sprite", &StateEffect::sprite);
  f.add("color", &StateEffect::color);
  f.add("flipX", &StateEffect::flipX);
}

void AnimationEventSpec::Describe(StructFields<AnimationEventSpec>& f) {
  f.add("time", &AnimationEventSpec::time);
  f.add("method", &AnimationEventSpec::method);
  f.add("intParameter", &AnimationEventSpec::intParameter);
  f.add("floatParameter", &AnimationEventSpec::floatParameter);
  f.add("stringParameter", &AnimationEventSpec::stringParameter);
}

void AnimatorState::Describe(StructFields<AnimatorState>& f) {
  f.add("name", &AnimatorState::name);
  f.add("length", &AnimatorState::length);
  f.add("loop", &AnimatorState::loop);
  f.add("speed", &AnimatorState::speed);
  f.add("effects", &AnimatorState::effects);
  f.add("events", &AnimatorState::events);
}

void AnimatorTransition::Describe(StructFields<AnimatorTransition>& f) {
  f.add("from", &AnimatorTransition::from);
  f.add("to", &AnimatorTransition::to);
  f.add("conditions", &AnimatorTransition::conditions);
  f.add("exitTime", &AnimatorTransition::exitTime);
  f.add("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

void Animator::Describe(Fields<Animator>& f) {
  f.add("parameters", &Animator::parameters);
  f.add("states", &Animator::states);
  f.add("transitions", &Animator::transitions);
  f.add("defaultState", &Animator::defaultState);
  f.add("speed", &Animator::speed);
  f.add("keepStateOnDisable", &Animator::keepStateOnDisable);
  f.property("state", [](const Animator& a) { return a.currentStateName(); });
  f.property("stateTime", [](const Animator& a) { return a.stateTime(); });
  f.method("SetTrigger", &Animator::SetTrigger);
  f.method("ResetTrigger", &Animator::ResetTrigger);
  f.method("Play", &Animator::Play);
}

// Conditions ---------------------------------------------------------------------------------------

namespace {
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  // The cast is needed because std::isspace is undefined for negative values, which a plain char
  // can hold for bytes outside ASCII.
  while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
    ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
    --e;
  return s.substr(b, e - b);
}
bool IsName(const std::string& s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}
}  // namespace

// Takes a comparison such as "level >= 3", a bare name, a negated "!ready" or "trigger hit". `out`
// is reset first, so after a failure it names no parameter.
bool AnimatorCondition::Parse(const std::string& text, AnimatorCondition& out, std::string& error) {
  out = AnimatorCondition{};
  out.text = text;
  const std::string t = Trim(text);
  // Two-character operators must be tried before the single ones: a search for ">" in "level >= 3"
  // would leave "= 3" as the number and refuse a good condition.
  static const struct {
    const char* token;
    Op op;
  } ops[] = {{"==", Op::Equals},    {"!=", Op::NotEquals}, {">=", Op::GreaterEqual},
             {"<=", Op::LessEqual}, {">", Op::Greater},    {"<", Op::Less}};
  for (const auto& o : ops) {
    const size_t at = t.find(o.token);
    if (at == std::string::npos) continue;
    const std::string name = Trim(t.substr(0, at));
    const std::string number = Trim(t.substr(at + std::char_traits<char>::length(o.token)));
    char* end = nullptr;
    const double value = number.empty() ? 0 : std::strtod(number.c_str(), &end);
    // The number has to be used up to its end: for "3x" strtod stops at the x, and the condition
    // is refused.
    if (!IsName(name) || number.empty() || !end || *end != '\0') {
      error = "bad condition \"" + text + "\" (expected a parameter, an operator and a number)";
      return false;
    }
    out.parameter = name;
    out.op = o.op;
    out.threshold = value;
    return true;
  }
  std::string name = t;
  // The word is dropped and the operator left as it was, so "trigger hit" tests just what "hit"
  // does. It is the parameter's declared type that makes TryTransitions reset it.
  if (name.rfind("trigger ", 0) == 0) {
    name = Trim(name.substr(8));
  } else if (!name.empty() && name.front() == '!') {
    name = Trim(name.substr(1));
    out.op = Op::False;
  }
  if (!IsName(name)) {
    error = "bad condition \"" + text + "\"";
    return false;
  }
  out.parameter = name;
  return true;
}

bool AnimatorCondition::Holds(double value) const {
  switch (op) {
    case Op::True:
      return value != 0;
    case Op::False:
      return value == 0;
    case Op::Equals:
      // An exact comparison of doubles. It suits whole numbers and bools, but a parameter set from
      // 0.1f does not equal a threshold written as 0.1.
      return value == threshold;
    case Op::NotEquals:
      return value != threshold;
    case Op::Greater:
      return value > threshold;
    case Op::Less:
      return value < threshold;
    case Op::GreaterEqual:
      return value >= threshold;
    case Op::LessEqual:
      return value <= threshold;
  }
  return false;
}

// Parameters ---------------------------------------------------------------------------------------

const AnimatorParameter* Animator::Find(const std::string& name) const {
  for (const auto& p : parameters) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

// Finds the parameter or adds it with value 0, so a setter works for an undeclared name. One that
// exists keeps its type whichever setter is used: SetFloat on an Int stores the fraction and the
// type stays Int. The reference is good only until another parameter is added.
AnimatorParameter& Animator::Declare(const std::string& name, AnimatorParameterType type) {
  for (auto& p : parameters) {
    if (p.name == name) return p;
  }
  parameters.push_back({name, type, 0});
  return parameters.back();
}

void Animator::SetBool(const std::string& name, bool value) {
  Declare(name, AnimatorParameterType::Bool).value = value ? 1 : 0;
}
void Animator::SetInteger(const std::string& name, int value) {
  Declare(name, AnimatorParameterType::Int).value = value;
}
void Animator::SetFloat(const std::string& name, float value) {
  Declare(name, AnimatorParameterType::Float).value = value;
}
void Animator::SetTrigger(const std::string& name) {
  Declare(name, AnimatorParameterType::Trigger).value = 1;
}
void Animator::ResetTrigger(const std::string& name) {
  Declare(name, AnimatorParameterType::Trigger).value = 0;
}

bool Animator::GetBool(const std::string& name) const {
  const AnimatorParameter* p = Find(name);
  return p && p->value != 0;
}
int Animator::GetInteger(const std::string& name) const {
  const AnimatorParameter* p = Find(name);
  // Rounds to the nearest whole number, halves away from zero: 2.5 reads as 3. An unknown name
  // reads as 0.
  return p ? static_cast<int>(std::lround(p->value)) : 0;
}
float Animator::GetFloat(const std::string& name) const {
  const AnimatorParameter* p = Find(name);
  return p ? static_cast<float>(p->value) : 0.0f;
}

// States -------------------------------------------------------------------------------------------

int Animator::StateIndex(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i) {
    // With duplicate names the first state wins; the later ones cannot be reached by name.
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const std::string& Animator::currentStateName() const {
  // The result is a reference, so the empty answer needs a string that outlives the call.
  static const std::string none;
  return current_ >= 0 && current_ < static_cast<int>(states.size())
             ? states[static_cast<size_t>(current_)].name
             : none;
}

float Animator::normalizedTime() const {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return 0;
  const float length = states[static_cast<size_t>(current_)].length;
  // Not wrapped for loops: a state of length 2 that has run for 5 seconds gives 2.5. A state
  // without length gives 0.
  return length > 0 ? static_cast<float>(time_ / length) : 0.0f;
}

void Animator::Warn(const std::string& message) {
  // Each message is logged once per animator, since a fault met in Step would otherwise be logged
  // again every frame.
  if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
  warned_.push_back(message);
  Log::Line("Animator " + gameObject->Path() + ": " + message);
}

// Playing the state that is already current starts it over, with its effects and its time-0
// events. An unknown name changes nothing but the log.
void Animator::Play(const std::string& state) {
  const int index = StateIndex(state);
  if (index < 0) {
    Warn("no state \"" + state + "\"");
    return;
  }
  Enter(index);
}

void Animator::Enter(int index) {
  // The event lists get their room with the first state (as the town starts), not at the first
  // event, frames later.
  if (dueScratch_.capacity() == 0) {
    dueScratch_.reserve(8);
    receiversScratch_.reserve(8);
  }
  current_ = index;
  // Changes even when a state is entered again, which current_ alone would not show to a loop that
  // has just called a method.
  ++entries_;
  time_ = 0;
  // One slot for each effect, holding the sprite name last written for it. Clearing the strings
  // keeps their memory for the next names.
  applied_.resize(states[static_cast<size_t>(index)].effects.size());
  for (std::string& name : applied_)
    name.clear();
  // Comes before the events, so a method called on entry already finds the object looking as the
  // state sets it.
  ApplyEffects(false);
  // Events at time 0 belong to the entry. A called method may edit the states: each event is
  // copied before it fires.
  const int entry = entries_;
  for (size_t i = 0; i < states[static_cast<size_t>(index)].events.size(); ++i) {
    // The state is looked up by index each time and no reference is kept, because a called method
    // may resize the list. The check after the call stops the loop if another entry happened or
    // this state is gone.
    if (states[static_cast<size_t>(index)].events[i].time > 0) continue;
    FireCopy(states[static_cast<size_t>(index)].events[i]);
    if (entries_ != entry || static_cast<size_t>(index) >= states.size()) return;
  }
}

// Replaces each "{name}" with that parameter's value: "walk_{dir}" with dir at 3 gives "walk_3".
// Floats are written with %g, so 0.5 stays "0.5"; other types are rounded to whole numbers and an
// unknown name gives 0. A brace that is not closed stays as text, with all that follows it.
std::string Animator::Resolve(const std::string& text) const {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find('{', i);
    if (open == std::string::npos) break;
    const size_t close = text.find('}', open);
    if (close == std::string::npos) break;
    out += text.substr(i, open - i);
    const AnimatorParameter* p = Find(text.substr(open + 1, close - open - 1));
    if (p && p->type == AnimatorParameterType::Float) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", p->value);
      out += buf;
    } else {
      out += std::to_string(p ? std::lround(p->value) : 0L);
    }
    i = close + 1;
  }
  return out + text.substr(i);
}

// A full pass writes everything as a state is entered. The per-frame refresh takes only sprites
// with a placeholder, so a colour, flip or active flag that other code sets afterwards lasts until
// the next entry.
void Animator::ApplyEffects(bool placeholdersOnly) {
  if (current_ < 0) return;
  const AnimatorState& state = states[static_cast<size_t>(current_)];
  for (size_t i = 0; i < state.effects.size(); ++i) {
    const StateEffect& e = state.effects[i];
    const bool hasPlaceholder = e.sprite && e.sprite->find('{') != std::string::npos;
    if (placeholdersOnly && !hasPlaceholder) continue;
    GameObject* target = e.target.empty() ? gameObject : gameObject->Find(e.target);
    if (!target) {
      Warn("state \"" + state.name + "\": no child \"" + e.target + "\"");
      continue;
    }
    if (!placeholdersOnly && e.active) target->SetActive(*e.active);
    // An effect that only switches its target on or off ends here, so such a target needs no
    // SpriteRenderer and gives no warning.
    if (!e.sprite && !e.color && !e.flipX) continue;
    auto* renderer = target->GetComponent<SpriteRenderer>();
    if (!renderer) {
      Warn("state \"" + state.name + "\": \"" + target->Path() + "\" has no SpriteRenderer");
      continue;
    }
    if (e.sprite) {
      // Names are assigned into the strings already there: a state change allocates nothing.
      std::string resolved;
      if (hasPlaceholder) resolved = Resolve(*e.sprite);
      const std::string& name = hasPlaceholder ? resolved : *e.sprite;
      // A refresh writes only when the resolved name differs from the one last written here, so a
      // sprite set by other code stays until the parameter changes.
      if (!placeholdersOnly || name != applied_[i]) renderer->sprite.name.assign(name);
      applied_[i].assign(name);
    }
    if (placeholdersOnly) continue;
    if (e.color) renderer->color = *e.color;
    if (e.flipX) renderer->flipX = *e.flipX;
  }
}

// Updating -----------------------------------------------------------------------------------------

void Animator::LateUpdate() {
  // On its way out with its children: they are no longer found, and nothing it shows is seen.
  if (gameObject->IsDestroying()) return;
  Step(world().clock.deltaTime);
}

void Animator::OnDisable() {
  // With -1 the next Step enters the default state afresh, time-0 events included. The parameters
  // keep their values.
  if (!keepStateOnDisable) current_ = -1;
}

void Animator::Step(float dt) {
  if (states.empty()) return;
  // Also covers an index left past the end after the states were edited. The frame that enters a
  // state adds no time to it.
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) {
    const int start = defaultState.empty() ? 0 : StateIndex(defaultState);
    if (start < 0) {
      Warn("no default state \"" + defaultState + "\"");
      // A wrong default name falls back to the first state, so the object still animates.
      Enter(0);
    } else {
      Enter(start);
    }
  } else {
    const AnimatorState& state = states[static_cast<size_t>(current_)];
    const double from = time_;
    // Time grows past the length and is not wrapped; FireEvents works out the passes of a loop
    // from it.
    time_ += static_cast<double>(dt) * speed * state.speed;
    FireEvents(from, time_);
  }
  // A transition has already applied every effect through Enter, so the refresh is needed only
  // when none was taken.
  if (!TryTransitions()) ApplyEffects(true);
}

void Animator::FireEvents(double from, double to) {
  if (current_ < 0) return;
  const AnimatorState& state = states[static_cast<size_t>(current_)];
  // Events fire only as time moves forward: a speed of 0 or below raises none here, nor does a
  // state without length.
  if (state.events.empty() || state.length <= 0 || to <= from) return;
  using Due = DueEvent;
  std::vector<Due> due;
  // Takes the kept buffer for the length of this call, so a called method that steps this animator
  // again cannot overwrite the list being walked.
  due.swap(dueScratch_);
  due.clear();
  const double length = state.length;
  if (state.loop) {
    // Each pass over the clip fires its events again; a huge step fires at most a few passes.
    const long first = static_cast<long>(std::floor(from / length));
    const long last = std::min(static_cast<long>(std::floor(to / length)), first + 100);
    // With length 2, an event at 0.5 and a step from 1.8 to 2.7, passes 0 and 1 give the times 0.5
    // and 2.5, and only 2.5 is due. The start is left out and the end counted, so an event exactly
    // on a frame's time fires once.
    for (long k = first; k <= last; ++k) {
      for (size_t i = 0; i < state.events.size(); ++i) {
        const double at = static_cast<double>(state.events[i].time) + static_cast<double>(k) * length;
        if (at > from && at <= to && state.events[i].time > 0 && state.events[i].time <= length)
          due.push_back({at, i});
        // The time-0 event of the next pass fires as that pass begins.
        if (k > 0 && state.events[i].time <= 0 && at > from && at <= to) due.push_back({at, i});
      }
    }
  } else {
    for (size_t i = 0; i < state.events.size(); ++i) {
      const double at = state.events[i].time;
      // The small margin lets an event placed at the very end fire even if its time came out
      // slightly above the length.
      if (at > from && at <= to && at <= length + 1e-6) due.push_back({at, i});
    }
  }
  // In time order, stable. A frame's few are sorted in place: std::stable_sort takes a buffer from
  // the heap even for two.
  auto earlier = [](const Due& a, const Due& b) { return a.at < b.at; };
  if (due.size() > 32) {
    std::stable_sort(due.begin(), due.end(), earlier);
  } else {
    // An insertion sort: upper_bound finds the place behind equal times in the sorted front part
    // and rotate moves the item there, so events at the same time keep their listed order.
    for (auto it = due.begin(); it != due.end(); ++it)
      std::rotate(std::upper_bound(due.begin(), it, *it, earlier), it, it + 1);
  }
  const int entry = entries_;
  const int current = current_;
  for (const Due& d : due) {
    // A called method may edit the states: each event is copied before it fires.
    const std::vector<AnimationEventSpec>& events = states[static_cast<size_t>(current)].events;
    if (d.index >= events.size()) break;
    FireCopy(events[d.index]);
    if (entries_ != entry || current_ < 0) break;  // the method moved the machine on
  }
  due.clear();
  // A nested call may have left a buffer of its own in the meantime; the larger of the two is
  // kept.
  if (dueScratch_.capacity() < due.capacity()) dueScratch_.swap(due);
}

void Animator::FireCopy(const AnimationEventSpec& e) {
  // Copied into a kept event (its strings keep their room); a call that fires inside this one
  // takes the kept event, so this one fires from its own.
  AnimationEventSpec event = std::move(eventScratch_);
  event = e;
  Fire(event);
  eventScratch_ = std::move(event);
}

void Animator::Fire(const AnimationEventSpec& e) {
  json argument;
  // One argument at most is passed on: the int goes before the float, and the float before the
  // string.
  if (e.intParameter) {
    argument = *e.intParameter;
  } else if (e.floatParameter) {
    argument = *e.floatParameter;
  } else if (e.stringParameter) {
    argument = *e.stringParameter;
  }
  // Every component of the object that has the method hears it, as animation events do.
  std::vector<Ref<Component>> receivers;
  // The receivers are gathered as references first, because a called method may add or remove
  // components while the loop runs. One destroyed by an earlier receiver reads as null and is
  // skipped.
  receivers.swap(receiversScratch_);
  receivers.clear();
  for (const auto& c : gameObject->components())
    receivers.emplace_back(c.get());
  bool heard = false;
  for (const Ref<Component>& ref : receivers) {
    Component* c = ref.get();
    if (!c) continue;
    const TypeInfo* info = c->GetTypeInfo();
    const MethodInfo* m = info ? info->FindMethod(e.method) : nullptr;
    if (!m) continue;
    heard = true;
    std::string error;
    // The argument goes only to a method that takes one parameter; otherwise a null pointer is
    // passed. A failed call is logged and the remaining receivers are still called.
    if (!m->call(c, m->arity == 1 && !argument.is_null() ? &argument : nullptr, error)) {
      Warn("event \"" + e.method + "\": " + error);
    }
  }
  receivers.clear();
  if (receiversScratch_.capacity() < receivers.capacity()) receiversScratch_.swap(receivers);
  if (!heard) Warn("event \"" + e.method + "\" has no receiver");
}

// All conditions must hold, and an unknown parameter counts as 0, so "!ready" holds before
// anything has set ready. A transition with neither conditions nor an exit time is allowed at
// once.
bool Animator::Allowed(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const AnimatorParameter* p = Find(c.parameter);
    if (!c.Holds(p ? p->value : 0)) return false;
  }
  if (t.exitTime) {
    const float length = states[static_cast<size_t>(current_)].length;
    // The exit time is a fraction of the length: with length 2 and exitTime 0.75 the transition
    // waits until 1.5 seconds. As time is not wrapped, 2.5 waits for 5 seconds. A state without
    // length ignores it.
    if (length > 0 && time_ / length + 1e-6 < *t.exitTime) return false;
  }
  return true;
}

bool Animator::TryTransitions() {
  if (current_ < 0) return false;
  const std::string& here = states[static_cast<size_t>(current_)].name;
  // Transitions from any state are tried first, then those from the current one, each in listed
  // order. The first that is allowed wins, so a call changes state at most once.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : transitions) {
      const bool fromAny = t.from == "*" || t.from.empty();
      if (pass == 0 ? !fromAny : (fromAny || t.from != here)) continue;
      // Without this a condition that stays true would enter its own target again every frame and
      // hold it at time 0.
      if (fromAny && t.to == here && !t.canTransitionToSelf) continue;
      if (!Allowed(t)) continue;
      const int target = StateIndex(t.to);
      if (target < 0) {
        Warn("transition to unknown state \"" + t.to + "\"");
        // Skipped before the triggers are reset, so they remain set for another transition.
        continue;
      }
      // Only the transition taken uses up its triggers, and before Enter: a method called by an
      // entry event can set the same trigger again without losing it.
      for (const AnimatorCondition& c : t.conditions) {
        for (auto& p : parameters) {
          if (p.name == c.parameter && p.type == AnimatorParameterType::Trigger) p.value = 0;
        }
      }
      Enter(target);
      // Returns at once, because the events fired in Enter may have edited the lists that `here`
      // and `t` refer to.
      return true;
    }
  }
  return false;
}

}  // namespace engine
