// tests/ai/HotelFixture.h: helpers for the goal tests' small hotels: a room's definition line, a room's
// navigation, a character stood in a room, and a particle effect that starts and stays.
#pragma once
#include <string>

class Character;

namespace aitest {

// One line of the room definitions: a box from left to right, 140 high from floor, 300 deep.
std::string RoomLine(int id, const char* name, float left, float floor, float right);
// The room's navigation read from body (its "Circle:", "Link:", "Graph Node:" and "Branch:" lines).
void Navigate(const char* name, const std::string& body);
// The character in the room (none: null) at (x, y) on its floor, facing heading, with no path.
void Place(Character* c, const char* room, float x, float y, float heading = 0.0f);
// Definition n of the particle table: a few particles born at the origin and held in a sphere of 1000.
void DefineTestEffect(int n);

}  // namespace aitest
