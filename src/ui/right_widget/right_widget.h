#pragma once

#include <QWidget>

#include "core/main_cubit.h"
#include "core/main_state.h"

class RightWidget : public QWidget {
  Q_OBJECT
 public:
  explicit RightWidget(MainCubit& mainCubit, QWidget* parent = nullptr);
  // Refreshes the panel in place from a snapshot.
  void setState(const MainState& state);

 private:
  MainCubit& mainCubit_;
};
