#pragma once
// Game time. Scaled time stops while the time scale is 0; fixed steps run on scaled time.

namespace ember {

class Time {
public:
    float time() const { return static_cast<float>(time_); }
    double timeExact() const { return time_; }
    // Frame time; the fixed step while fixed updates run; 0 while paused.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    double unscaledTimeExact() const { return unscaledTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    // 0 while the time is held.
    float timeScale() const { return holds_ > 0 ? 0 : timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    long frameCount() const { return frameCount_; }
    // An overlay that stops the game (a full-screen ad) holds its time: the scale reads 0
    // while any hold lasts, and the scale the game sets meanwhile (a pause) is what it
    // finds afterwards.
    void hold() { ++holds_; }
    void release() {
        if (holds_ > 0) --holds_;
    }
    bool held() const { return holds_ > 0; }
    // A long stall counts as at most this much game time.
    float maximumDeltaTime() const { return maximumDeltaTime_; }

private:
    friend class World;
    double time_ = 0;
    double unscaledTime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    double fixedAccumulator_ = 0;
    long frameCount_ = 0;
    int holds_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace ember
