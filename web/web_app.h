// SPDX-License-Identifier: MIT
// The web app manifest's file name, beside the page: written at build time
// by relations-web-app-files and linked by the page at run time.
#pragma once

namespace web {

inline constexpr const char* kManifestFile = "relations-exercise.webmanifest";

}  // namespace web
