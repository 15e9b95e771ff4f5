#pragma once

namespace app {

// Registers every component type that content may name and routes model
// loading through prefabs. Safe to call more than once.
void RegisterContentTypes();

}  // namespace app
