#pragma once
// What a scenario can look at and how it compares: values of any object by a field path
// ("SidePanel.amount", "position.x", "items[0].name"), read through each component type's one
// description; comparisons of JSON values with the game's own number types in mind; and named
// sources of further values that the app registers ("record Player.Gold").
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class DataDirectory;
class GameObject;
class World;
}  // namespace engine

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Approx };
bool ParseCompareOp(const std::string& token, CompareOp& out);
const char* CompareOpText(CompareOp op);

// Whether `actual OP expected` holds. Whole numbers compare exactly; as soon as one side has a
// fraction both are compared as 32-bit floats, the precision the game keeps them in, so
// `== 0.1` matches a float field set to 0.1. Approx compares numbers (and lists of numbers,
// element by element) within `tolerance`. Ordering needs numbers on both sides.
bool CompareValues(const nlohmann::json& actual, CompareOp op, const nlohmann::json& expected,
                   double tolerance);

// A value as a person reads it: floats in their shortest form, strings quoted.
std::string FormatValue(const nlohmann::json& value);

// A value of an object by field path. The first part names a field of the object's components
// (the first that has it), a component type followed by its field ("Camera.orthographicSize",
// "AudioSource[1].volume", "Camera.enabled"), or one of the object's own values: name, tag,
// layer, active, activeInHierarchy, position, localPosition, rotation, localRotation, localScale,
// lossyScale, childCount, components. Further parts go into the value: ".x" ".y" ".z" ".w" (or
// ".r" ".g" ".b" ".a") of vectors and colours, "[i]" of lists, ".count" of lists, ".key" of objects.
std::optional<nlohmann::json> ReadObjectValue(const engine::GameObject& object, const std::string& fieldPath,
                                              std::string& error);
// Sets a configurable field ("SidePanel.amount" or "amount") or one of active, position,
// localPosition, localScale, rotation, localRotation; references resolve from the object.
bool WriteObjectValue(engine::GameObject& object, const std::string& fieldPath, const nlohmann::json& value,
                      std::string& error);
// Calls a described method ("Farm.Harvesting" or "Harvesting"), with an argument when it takes one.
bool CallObjectMethod(engine::GameObject& object, const std::string& methodPath,
                      const nlohmann::json* argument, std::string& error);

// A named source of values for `expect NAME PATH OP VALUE`. Nothing (nullopt) means there is no
// value at that path, which fails the expectation with a clear message.
using ExpectationSource =
    std::function<std::optional<nlohmann::json>(engine::World& world, const std::string& path)>;
void RegisterExpectationSource(const std::string& name, ExpectationSource source);
const ExpectationSource* FindExpectationSource(const std::string& name);

// A source that reads only the data directory ("record"): it answers while the app is closed
// too (before the start, after a kill or a restart), and on the world's directory while it runs.
using DataExpectationSource =
    std::function<std::optional<nlohmann::json>(const engine::DataDirectory& data, const std::string& path)>;
void RegisterDataExpectationSource(const std::string& name, DataExpectationSource source);
const DataExpectationSource* FindDataExpectationSource(const std::string& name);
