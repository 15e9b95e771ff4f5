#include "engine/core/Log.h"
int main() { engine::Log::Info("Repair Bench"); return 0; }
