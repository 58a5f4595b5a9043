// SPDX-License-Identifier: MIT
#include "trusted_types.h"

#include <algorithm>
#include <string>

namespace web {

namespace {

constexpr std::string_view kBlanks = " \t\r\n\f";

// The next piece of text up to separator, taken off it.
std::string_view take(std::string_view& text, char separator)
{
    const std::size_t end = text.find(separator);
    const std::string_view piece = text.substr(0, end);
    text.remove_prefix(end == text.npos ? text.size() : end + 1);
    return piece;
}

// The next word of text, split at blanks, taken off it; empty at the end.
std::string_view word(std::string_view& text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    text.remove_prefix(first == text.npos ? text.size() : first);
    const std::size_t end = std::min(text.find_first_of(kBlanks), text.size());
    const std::string_view found = text.substr(0, end);
    text.remove_prefix(end);
    return found;
}

// Directive names and keywords ('script', 'none') are ASCII, whatever their case.
std::string lowered(std::string_view text)
{
    std::string low(text);
    std::transform(low.begin(), low.end(), low.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return low;
}

struct Policy {
    bool requiresTypes = false;
    bool restrictsPolicies = false;
};

// One policy's directives, each by the first of its name, as a browser reads them.
Policy policyOf(std::string_view policy)
{
    Policy found;
    bool requirementSeen = false;
    bool typesSeen = false;
    while (!policy.empty()) {
        std::string_view directive = take(policy, ';');
        const std::string name = lowered(word(directive));
        if (name == "require-trusted-types-for" && !requirementSeen) {
            requirementSeen = true;
            for (auto value = word(directive); !value.empty(); value = word(directive)) {
                found.requiresTypes = found.requiresTypes || lowered(value) == "'script'";
            }
        } else if (name == "trusted-types" && !typesSeen) {
            typesSeen = true;
            found.restrictsPolicies = true;
            for (auto value = word(directive); !value.empty(); value = word(directive)) {
                found.restrictsPolicies
                    = found.restrictsPolicies && value != kTrustedTypesPolicy && value != "*";
            }
        }
    }
    return found;
}

}  // namespace

WorkerRegistration workerRegistrationUnder(std::string_view policies)
{
    bool required = false;
    bool restricted = false;
    while (!policies.empty()) {
        const Policy policy = policyOf(take(policies, ','));
        required = required || policy.requiresTypes;
        restricted = restricted || policy.restrictsPolicies;
    }
    if (!required) {
        return WorkerRegistration::Plain;
    }
    return restricted ? WorkerRegistration::None : WorkerRegistration::ThroughPolicy;
}

}  // namespace web
