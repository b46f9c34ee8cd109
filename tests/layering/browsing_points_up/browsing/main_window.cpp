// The browsing layer reaching up into the composition root for a drop
// handler: the check must refuse this tree.
#include "browsing/main_window.hpp"
#include "shell/page_integration_calls.hpp"
