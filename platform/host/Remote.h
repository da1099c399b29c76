// platform/host/Remote.h: the host's side of the remotes: where their input comes from, and what a
// test can see of them; never called by the game.
#pragma once

namespace host {

// The remotes' input, chosen at each field: the input replay while one is loaded and has fields
// left; else the desktop window's mouse and keyboard while a window feeds them; else a remote on
// channel 0 lying still with nothing held and its pointer off the screen. After a replay runs out
// the remote lies still with its pointer where the replay left it.

// Back to the start-up state: no remote library started, channel 0 connected, the others empty, no
// replay; tests call it before each case.
void ResetRemotes();
// A restart of the console: the remote library as at power-on (not started, no callbacks, motors
// off), while the remotes themselves go on: what is connected, the replay and its place in it.
void RestartRemoteLibrary();

// Tests: puts a still remote on a channel, or takes it away.
void SetRemoteConnected(int chan, bool connected);

// Rumble is recorded, not felt.
bool RemoteMotorOn(int chan);
int RemoteMotorStarts(int chan);  // how often the motor was switched from stopped to running

// The acceleration (g) of the shake and twist patterns at a field counted from the press of the key
// (0 for the first field): a swing about every third of a second, and a roll of the wrist forward
// and back again.
void ShakeAcceleration(int field, float out[3]);
void TwistAcceleration(int field, float out[3]);

}  // namespace host
