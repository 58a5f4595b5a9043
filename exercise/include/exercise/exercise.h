// SPDX-License-Identifier: MIT
// The exercise without any window: its texts, its answer check, the count
// of the kinds answered right, and the layout table that every edition's
// window is made from.
#pragma once

#include "answer_check.h"
#include "kinds_answered.h"
#include "layout.h"
#include "texts.h"
