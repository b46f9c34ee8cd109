#pragma once

// An engine file reaching the window shell through a theme header that may
// use it: the check must refuse this tree, though each include on its own
// keeps to the layers.
#include "theme/theme_state.hpp"
