// tests/game/ui/UiFixture.h: the game as the screen loop leaves it before its first mode: the sample
// disc's archive with the pre-game pictures and fonts loaded, ramHeap2, the shared pools and the
// pointer bound to channel 0; frames run as the game loop runs them.
#pragma once
#include <string>
#include <vector>

#include "tests/game/GameFixture.h"

class GameMode;

class UiTest : public GameTest {
protected:
    void SetUp() override;
    // Fails the test when a callback slot is still held or the game is still paused.
    void TearDown() override;
    std::vector<uint8_t> DiscArchive() override;

    // n frames of the game loop: controls, the pointer, input, update, drawing, the game clock.
    void Frames(int n);
    // Aims at (x, y) for three frames so the pointer settles there, presses A for one, then lets go
    // for another.
    void Click(int x, int y);
    // The whole of the last presented frame, opaque.
    std::vector<uint32_t> Screenshot() const;
    // Compares the last presented frame with the golden of that name in tests/game/golden.
    void ExpectScreen(const std::string& golden) const;
};
