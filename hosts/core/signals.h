// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGINT, SIGTERM and SIGHUP end a run as the program's own end does: a recording in progress is
// finished, the trace is closed, and the exit code is 128 + the signal's number. The hosts look
// for a signal where they pass time or wait, and end the run from there. A second signal while
// the first is being seen to ends the program at once, leaving the files it was writing
// unwritten (their earlier contents, if any, stay as they were).
namespace hosts::signals {

// From now on the signals are taken by a thread of their own, which calls `wake` (if any) when
// the first comes, so that a host asleep on its events sees it. Called before any other thread
// is started, so that every thread leaves the signals to that one.
void watch(void (*wake)() = nullptr);
// Who to wake, once the host knows how.
void setWake(void (*wake)());

// The signal that came, or 0.
int pending();
// Throws ProgramExit{128 + the signal} once one has come.
void endIfSignalled();

}  // namespace hosts::signals
