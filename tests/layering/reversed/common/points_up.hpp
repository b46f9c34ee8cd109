#pragma once

// A lower layer reaching up into the composition root: the check must refuse
// this tree.
#include "common/labels.hpp"
#include "shell/entry.hpp"
