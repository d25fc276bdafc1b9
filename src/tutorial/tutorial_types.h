#pragma once
// The tutorial and its dialogue box: the state machine that walks a new player through the
// game and the gate every interactive part asks while it runs.
namespace engine {
class TypeRegistry;
}

void RegisterTutorialTypes(engine::TypeRegistry& registry);
