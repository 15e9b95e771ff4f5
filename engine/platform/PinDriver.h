#pragma once
// Keeps the GL driver's libraries loaded until the process ends.
//
// SDL unloads the driver when the last GL window goes (every off-screen test
// does this). The driver's libraries keep per-thread storage, and a thread's
// table of that storage still names the freed blocks after the unload; the
// leak checker walks those tables at exit and crashed on them now and then.
// Pinning the libraries that have such storage also saves reloading the
// driver for the next window.
namespace engine {

// Call after a GL context was created; a no-op where there is nothing to pin.
void PinDriverLibraries();

}  // namespace engine
