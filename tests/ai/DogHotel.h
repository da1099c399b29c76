// tests/ai/DogHotel.h: the sample disc's hotel with its dogs living on their own, for the dogs' soak
// test and benchmark: its rooms and navigation, its gadgets standing in their rooms, the people
// standing by, and dogs enough to the count asked for (the sample's own first, then more of the same
// kinds).
#pragma once
#include <cstdint>
#include <string>

class DogHotel {
public:
    // Boots the console over the disc folder and sets the hotel up at the chapter stage; error() says
    // what failed when it could not.
    DogHotel(const std::string& discDir, int dogs, int stage);
    ~DogHotel();
    DogHotel(const DogHotel&) = delete;
    DogHotel& operator=(const DogHotel&) = delete;

    const std::string& error() const { return failure; }
    // One frame of kFrameMs: every character's actor and goals, then the particles. 0 when the
    // particle manager fails.
    int Frame();
    // Every character's root renewed and every particle system gone: what the hotel holds when no
    // dog is doing anything.
    void Rest();
    // The bytes the goals' heap and the current heap hold.
    static uint32_t GoalHeapBytes();
    static uint32_t CurrentHeapBytes();

    int DogCount() const { return dogCount; }
    // The dogs whose need is current now.
    int NeedyDogs() const;

    static constexpr int kFrameMs = 100;  // the longest frame the game loop measures
    static constexpr int kFramesAnHour = 3600000 / kFrameMs;

private:
    std::string failure;
    int dogCount = 0;
};
