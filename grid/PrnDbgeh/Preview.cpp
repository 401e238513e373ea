#include "grid/PrnDbgeh/PrintDBGrid.h"

// Placeholder until the preview recorder is built.
void TPrintDBGridEh::Preview() {}
