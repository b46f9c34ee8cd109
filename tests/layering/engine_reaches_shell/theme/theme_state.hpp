#pragma once

#include "window_shell/window_shell.hpp"
