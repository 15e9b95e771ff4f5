#pragma once
// Frame time. The world advances it once per frame; headless runs and tests use
// a fixed frame time so runs repeat exactly.
namespace engine {

struct TimeState {
    float deltaTime = 0.0f;          // scaled frame time of the current frame
    float unscaledDeltaTime = 0.0f;
    float time = 0.0f;               // scaled time since start, at the start of this frame
    float unscaledTime = 0.0f;
    float timeScale = 1.0f;
    long frameCount = 0;
};

struct Time {
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeSinceStart();
    static float UnscaledTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static long FrameCount();
};

}  // namespace engine
