#include "app/SharedState.h"

// Constant-initialized: the initial values hold before any code runs, so no
// window's construction can see the variables unset.
constinit TSharedState SharedState{};

static_assert(sizeof(bool) == 1, "the shared flags are designed as 8-bit flags");
