#pragma once
// Shows the pin of a problem: it becomes the selection and the map is centred on it (the zoom
// stays). A background problem selects nothing and moves nothing.

#include "core/checks/checks.h"
#include "core/main_cubit.h"

// True when the problem's pin was found in the current lists.
bool revealProblem(MainCubit& mainCubit, const CheckProblem& problem);
