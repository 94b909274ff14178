#pragma once

namespace Korvex {

// Makes the calling thread yield to the window's thread: a search that keeps
// every core busy must not leave the window waiting for one. Best effort; the
// thread runs on unchanged when the system refuses.
void LowerCurrentThreadPriority();

} // namespace Korvex
