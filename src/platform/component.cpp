/*
 * Connects a component to its world: enabling is reported to the world, and delayed calls go to
 * its scheduler under the component and a method name. The overloads that take just a name find
 * the method by reflection and pass a callback to the others.
 */
#include "platform/component.h"

#include "platform/world.h"

namespace engine {

int Component::LookUpExecutionOrder() const {
  const TypeInfo* info = GetTypeInfo();
  order_ = info ? info->executionOrder : 0;
  orderKnown_ = true;
  return order_;
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // A component without an object has no world to tell, and world() would dereference null.
  if (gameObject) world().OnEnabledChanged(*this);
}

void Component::Invoke(const std::string& method, float delay) {
  const TypeInfo* info = GetTypeInfo();
  const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
  // The scheduled callback passes no argument, so a method that takes one is refused like an
  // unknown name.
  if (!m || m->arity != 0) Fatal("Invoke: " + TypeName() + " has no method \"" + method + "\"");
  Invoke(
      method,
      [this, m] {
        std::string error;
        m->call(this, nullptr, error);
      },
      delay);
}

void Component::Invoke(const std::string& method, std::function<void()> fn, float delay) {
  world().scheduler.Schedule(this, method, std::move(fn), world().clock.time + delay, -1);
}

void Component::InvokeRepeating(const std::string& method, float delay, float interval) {
  const TypeInfo* info = GetTypeInfo();
  const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
  if (!m || m->arity != 0) Fatal("InvokeRepeating: " + TypeName() + " has no method \"" + method + "\"");
  InvokeRepeating(
      method,
      [this, m] {
        std::string error;
        m->call(this, nullptr, error);
      },
      delay, interval);
}

void Component::InvokeRepeating(const std::string& method, std::function<void()> fn, float delay,
                                float interval) {
  // Invoke passes -1 in this place for a single call, so a zero or negative interval goes in as 0
  // and stays distinct from it.
  world().scheduler.Schedule(this, method, std::move(fn), world().clock.time + delay,
                             interval > 0 ? interval : 0.0);
}

void Component::CancelInvoke() {
  world().scheduler.Cancel(this);
}
void Component::CancelInvoke(const std::string& method) {
  world().scheduler.Cancel(this, method);
}
bool Component::IsInvoking(const std::string& method) const {
  return world().scheduler.IsScheduled(this, method);
}
bool Component::IsInvoking() const {
  return world().scheduler.IsScheduled(this);
}

std::string Component::TypeName() const {
  const TypeInfo* info = GetTypeInfo();
  return info ? info->name : std::string(typeid(*this).name());
}

}  // namespace engine
