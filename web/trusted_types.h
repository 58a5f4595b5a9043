// SPDX-License-Identifier: MIT
// How the page may register its service worker under the Content-Security-
// Policy that its host sends. A host that requires Trusted Types for scripts
// refuses a worker's address given as plain text, with an error on the
// console: there the address goes through a policy of the page's own, unless
// the host restricts the policies a page may make too, in which case making
// one is refused the same way, and the page registers no worker. Standard
// library only.
#pragma once

#include <string_view>

namespace web {

// The name of the page's own Trusted Types policy, which a host lists in its
// trusted-types directive to allow it.
inline constexpr std::string_view kTrustedTypesPolicy = "relations-exercise";

enum class WorkerRegistration {
    Plain,          // the address as text: the host requires no Trusted Types
    ThroughPolicy,  // the address made by the page's own policy
    None,           // no worker: the host allows no policy of the page's
};

// policies: the host's Content-Security-Policy, one or more policies split
// by commas (as a response's headers give several of them), enforced and
// report-only ones alike, as a browser reports a breach of either on the
// console.
WorkerRegistration workerRegistrationUnder(std::string_view policies);

}  // namespace web
