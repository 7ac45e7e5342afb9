#pragma once
// The kit's AI character as the missions need it: an enemy points the objective arrows at
// itself when it starts (a townsperson, isPublic, leaves them alone); its death is counted
// once, as soon as its health is 1 or less, as a kill or, for a townsperson, a civilian
// death, and the body is removed 5 s later; flames take 1 health each and slow it by 1 %,
// and from the 71st hit on freeze it blue for 5 s; it holds still while the game is paused.

#include "engine/kits/character/AICharacter.h"

namespace ember {

class GamePlayManager;

class GameAICharacter : public AICharacter {
    EMBER_COMPONENT(GameAICharacter, AICharacter)

  public:
    static constexpr int kFreezeAfter = 70;  // flame hits before each further one freezes
    static constexpr float kFlameSlowdown = 0.01f;
    static constexpr float kDeleteDelay = 5;
    static constexpr float kFreezeTime = 5;

    bool isPublic = false;
    int fireCount = 0;
    bool oneTimeCheck = false;

    void start() override;
    void update() override;
    void onParticleCollision(GameObject& other) override;

    void deleteChar();
    void resumePlay();

  protected:
    bool movementAllowed() const override;

  private:
    Ref<GamePlayManager> gpm_;
};

}  // namespace ember
