// ai/actions/ActionGoals.cpp: the atomic action goals.
#include "ai/actions/ActionGoals.h"

#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/sound/Sound.h"

void GoalWait::Update() {
    remaining -= updateRate;
    if (remaining <= 0) {
        status = GOAL_COMPLETED;
    }
}

int GoalPlaySound::Activate() {
    if (ResourceHandle(RSID(soundId))) {
        SoundPlayResource(unsigned(soundId), static_cast<unsigned char>(volume & 0xFF), 1);
    }
    return 1;
}

int GoalSendMessageCharacter::Activate() {
    Message::SendCharacter(target, message);
    return 1;
}
