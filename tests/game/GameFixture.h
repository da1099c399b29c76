// tests/game/GameFixture.h: a console brought up as start-up leaves it before the health-and-safety
// screen, on a small disc: the HOME sign, seven health-and-safety pictures of one colour each, the
// HOME menu's files and the particle definition groups (empty, loaded); remote input from replay
// texts and the console's exits recorded.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/SystemExit.h"
#include "tests/fixtures/ConsoleTest.h"
#include "tests/fixtures/TestDisc.h"

namespace gametest {

// the colour of health-and-safety picture m (R | G << 8 | B << 16 | A << 24)
uint32_t PictureColor(int member);
constexpr int kSignId = 204;
constexpr int kPictureSize = 64;

// The resource table, the frame loop, text output, the HOME menu, the game loop, start-up and the
// setup file as at power-on.
void ResetGameState();

}  // namespace gametest

class GameTest : public ConsoleTest {
public:
    std::vector<host::SystemExit> exits;  // every exit the console asked for, in order

protected:
    void SetUp() override;
    void TearDown() override;

    // The archive the disc holds; the small one unless a test wants another.
    virtual std::vector<uint8_t> DiscArchive();

    // The remote plays this replay text from the next field on; ASSERTs on a bad text.
    void Replay(const std::string& text);
    // The pixel of the last presented field.
    uint32_t Presented(int x, int y) const;

    std::unique_ptr<fixtures::TestDisc> disc;
};
