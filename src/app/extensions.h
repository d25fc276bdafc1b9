#pragma once
// Where the app's pieces add what scenarios can check (`expect record ...` and the like):
// one RegisterExpectationSource call each, made once before a scenario is read.
void RegisterScenarioExtensions();
