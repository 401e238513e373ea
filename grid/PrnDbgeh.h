#pragma once
// The grid printing unit in one include: page parameters, running heads,
// formatted texts and TPrintDBGridEh.

#include "grid/PrnDbgeh/PageParams.h"
#include "grid/PrnDbgeh/PrintDBGrid.h"
