// SPDX-License-Identifier: MIT
// The exercise without any window: its texts and its answer check.
#pragma once

#include "answer_check.h"
#include "texts.h"
