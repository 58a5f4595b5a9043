// SPDX-License-Identifier: MIT
// What a screen reader finds under the exercise window: the controls that the
// window shows, and the verdict notification. The hidden list of definitions
// has no accessible object, so that no definition can be read before it is
// earned; the window still reads the list's items itself.
#pragma once

namespace window {

// Installs the accessible interfaces of the window and its notification; to
// be called before the window's own interface is first asked for.
void installAccessibleTree();

}  // namespace window
