#pragma once

#include <QWidget>

#include "core/main_cubit.h"
#include "core/main_state.h"

class LeftWidget : public QWidget {
  Q_OBJECT
 public:
  explicit LeftWidget(MainCubit& mainCubit, QWidget* parent = nullptr);
  // Refreshes the panel in place from a snapshot.
  void setState(const MainState& state);

 private:
  MainCubit& mainCubit_;
};
