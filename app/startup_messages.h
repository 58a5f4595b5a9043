// SPDX-License-Identifier: MIT
// Qt's messages while the application connects to the screen.
#pragma once

namespace startup {

// Holds back the messages that Qt gives while QApplication is being built.
// When no screen can be reached (no DISPLAY, an X server that does not
// answer, a platform plugin that cannot start), Qt would end the program with
// an abort; instead the pupil or teacher reads one line that says so, then
// Qt's own messages, its reason for giving up last, and the program exits
// with status 1. Once the application stands, release() hands the held
// messages on as usual.
class MessageGuard {
public:
    MessageGuard();
    ~MessageGuard();
    MessageGuard(const MessageGuard&) = delete;
    MessageGuard& operator=(const MessageGuard&) = delete;

    void release();
};

}  // namespace startup
