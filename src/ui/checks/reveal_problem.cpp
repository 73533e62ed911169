/*
 * Finds the problem's pin by kind and index in the current snapshot's lists; any other kind or an
 * index out of range gives no pin and false.
 */
#include "ui/checks/reveal_problem.h"

bool revealProblem(MainCubit& mainCubit, const CheckProblem& problem) {
  PinPtr pin;
  // The index >= 0 tests keep a negative index from being cast into a huge value and compared.
  const auto index = static_cast<std::size_t>(problem.index);
  if (problem.pinKind == CheckPinKind::contents && problem.index >= 0 &&
      index < mainCubit.state().contentsPinList->size())
    pin = (*mainCubit.state().contentsPinList)[index];
  else if (problem.pinKind == CheckPinKind::miniMap && problem.index >= 0 &&
           index < mainCubit.state().miniMapPinList->size())
    pin = (*mainCubit.state().miniMapPinList)[index];
  if (!pin) return false;
  // The view change rides along with the selection's snapshot, as a pan does.
  mainCubit.updateMapOrgPt(pin->bound.center());
  mainCubit.setSelPin(pin);
  return true;
}
