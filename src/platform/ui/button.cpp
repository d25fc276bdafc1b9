/*
 * Runs a button's click: Press first calls the bindings in list order, then the onClick event. A
 * binding names a target object, an optional component, a method and an optional argument; Bind
 * turns the names into a component and marks the binding as settled. Bindings read from JSON are
 * settled in a step deferred through the field context, those made in code at the first press that
 * gets through.
 */
#include "platform/ui/button.h"

#include "platform/fields.h"
#include "platform/ui/canvas.h"
#include "platform/world.h"

namespace engine {

namespace {

// Finds the component a binding calls and checks that its method takes what the binding gives.
bool Bind(ClickBinding& binding, GameObject& target, std::string& error) {
  // With no component named, the first component of the target that has the method is taken.
  const TypeInfo* wanted = nullptr;
  if (!binding.component.empty()) {
    wanted = TypeRegistry::Global().Find(binding.component);
    if (!wanted) {
      error = "unknown component \"" + binding.component + "\"";
      return false;
    }
  }
  for (const auto& owned : target.components()) {
    Component* c = owned.get();
    if (wanted && !wanted->isInstance(c)) continue;
    const TypeInfo* info = c->GetTypeInfo();
    const MethodInfo* method = info ? info->FindMethod(binding.method) : nullptr;
    if (!method) continue;
    // An argument for a method without parameters ends the search with an error; later components
    // are not tried.
    if (method->arity == 0 && !binding.argument.empty()) {
      error = "\"" + binding.method + "\" takes no argument";
      return false;
    }
    binding.resolved = c;
    binding.bound = true;
    return true;
  }
  error = "\"" + binding.target + "\" has no " +
          (binding.component.empty() ? "component" : binding.component) + " with a method \"" +
          binding.method + "\"";
  return false;
}

}  // namespace

template <>
struct Codec<ClickBinding> {
  static bool Read(const json& v, ClickBinding& out, FieldContext& ctx) {
    if (!v.is_object()) return detail::TypeError(ctx, "a binding {target, component, method, argument}", v);
    out = ClickBinding{};
    for (auto it = v.begin(); it != v.end(); ++it) {
      const std::string& key = it.key();
      if (key == "argument") {
        // Kept as JSON text, so that a value of whatever type can wait for the press: the string
        // hud is stored with its quotes, the number 3 as 3, and a binding without an argument
        // keeps empty text.
        out.argument = it.value().dump();
        continue;
      }
      std::string* text = key == "target"      ? &out.target
                          : key == "component" ? &out.component
                          : key == "method"    ? &out.method
                                               : nullptr;
      if (!text) {
        ctx.Fail("unknown binding field \"" + key + "\"");
        return false;
      }
      if (!it.value().is_string()) return detail::TypeError(ctx, "a string", it.value());
      *text = it.value().get<std::string>();
    }
    if (out.method.empty()) {
      ctx.Fail("a binding needs a method");
      return false;
    }
    if (out.target.empty()) out.target = ".";
    // The deferred step holds these addresses, so the binding must not move, nor the context go
    // away, before it runs. A true result from Read says that the binding is well formed, not that
    // its target exists.
    ClickBinding* slot = &out;
    FieldContext* context = &ctx;
    ctx.Defer([slot, context] {
      GameObject* target = context->ResolveObject(slot->target);
      if (!target) {
        context->Fail("dangling reference \"" + slot->target + "\"");
        return;
      }
      std::string error;
      if (!Bind(*slot, *target, error)) context->Fail(error);
    });
    return true;
  }
  static json Write(const ClickBinding& v) {
    json o = json::object();
    o["target"] = v.target;
    if (!v.component.empty()) o["component"] = v.component;
    o["method"] = v.method;
    if (!v.argument.empty()) o["argument"] = json::parse(v.argument, nullptr, false);
    return o;
  }
  static std::string Name() { return "click binding"; }
};

void Button::Describe(Fields<Button>& f) {
  f.add("interactable", &Button::interactable);
  // The content field onClick fills clickBindings; the member onClick is the event that Press
  // raises last.
  f.add("onClick", &Button::clickBindings);
  f.property("IsInteractable", [](const Button& b) { return b.IsInteractable(); });
  f.method("Press", &Button::Press);
}

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupsAllowInteraction(*gameObject);
}

void Button::Press() {
  if (!IsInteractable()) return;
  // Bindings made in code are resolved when first used.
  for (ClickBinding& binding : clickBindings) {
    if (binding.bound) continue;
    // An empty path becomes "." first, as front() needs a character. A leading slash searches the
    // world, anything else starts from this object.
    const std::string path = binding.target.empty() ? "." : binding.target;
    GameObject* target = path.front() == '/' ? world().FindObject(path) : gameObject->Find(path);
    // Stands for the missing object; Bind replaces it when the object is there but the method
    // cannot be bound.
    std::string error = "no object \"" + path + "\"";
    if (!target || !Bind(binding, *target, error)) {
      Log::Line(gameObject->Path() + ": click binding " + binding.method + ": " + error);
      binding.bound = true;  // reported once
    }
  }
  // A binding may change the list (a screen rebuilding itself): call the ones present now.
  const std::vector<ClickBinding> bindings = clickBindings;
  for (const ClickBinding& binding : bindings) {
    Component* target = binding.resolved.get();
    if (!target) continue;  // unresolved, or its object is gone
    // The binding keeps only the component, so the method is looked up by name again at each
    // press.
    const TypeInfo* info = target->GetTypeInfo();
    const MethodInfo* method = info ? info->FindMethod(binding.method) : nullptr;
    if (!method) continue;
    std::string error;
    if (binding.argument.empty()) {
      method->call(target, nullptr, error);
    } else {
      const json argument = json::parse(binding.argument, nullptr, false);
      method->call(target, &argument, error);
    }
    // A failed call is logged and the remaining bindings still run.
    if (!error.empty()) Log::Line(gameObject->Path() + ": click binding " + binding.method + ": " + error);
  }
  onClick.Invoke();
}

}  // namespace engine
