#pragma once
// The main window on screen with a new, empty project open (its path answered through the
// fake host), as the window tests of the find bar and the bulk edit start.

#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "support/fake_host.h"
#include "support/ui_test_helpers.h"
#include "ui/main_widget.h"

inline void openNewProjectWindow(MainWidget& widget, FakeHost& host, MainCubit& cubit) {
  widget.resize(1200, 800);
  widget.show();
  ASSERT_TRUE(waitActive(&widget));
  host.saveFileAnswers = {native("/maps/a/site.json")};
  ASSERT_TRUE(cubit.reset());
}
