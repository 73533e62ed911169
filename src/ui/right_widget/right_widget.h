#pragma once
// The property panel: the fields of the one selected pin. Every committed field text becomes
// a replacement record that MainCubit swaps in (one history entry when it changed anything).

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/main_cubit.h"
#include "core/main_state.h"

class InputWidget;
class QVBoxLayout;

class RightWidget : public QWidget {
  Q_OBJECT
 public:
  explicit RightWidget(MainCubit& mainCubit, QWidget* parent = nullptr);
  ~RightWidget() override;
  // Refreshes the panel in place from a snapshot.
  void setState(const MainState& state);

  // The block on screen (nullptr while the panel is empty) and its fields in screen order.
  QWidget* block() const { return block_; }
  const std::vector<InputWidget*>& fields() const { return fieldWidgets_; }
  // The field with this caption, or nullptr.
  InputWidget* field(const QString& label) const;

  // The pin record the block's commits currently derive from; shared with the fields'
  // callbacks, which may outlive the block (a pick dialog runs its own event loop).
  struct Binding {
    PinPtr shown;
    std::size_t position = 0;
  };

 private:
  enum class Kind { none, contents, miniMap };
  // Builds the replacement record for a committed text.
  using MakeFn = std::function<PinPtr(const PinPtr& shown, const std::string& text)>;
  using ShowFn = std::function<std::string(const Pin& pin)>;
  struct FieldDef {
    QString label;
    ShowFn show;
    MakeFn make;
    bool imagePath = false;  // carries the pick and open buttons
  };

  void buildContentsObj();
  void buildMiniMapObj();
  QWidget* buildGroup(const std::vector<FieldDef>& defs, Kind kind);
  void clearBlock();
  void refreshFields();

  MainCubit& mainCubit_;
  MainState state_;
  QVBoxLayout* layout_ = nullptr;
  Kind kind_ = Kind::none;
  std::shared_ptr<Binding> binding_;
  QWidget* block_ = nullptr;
  std::vector<InputWidget*> fieldWidgets_;
  std::vector<ShowFn> fieldShows_;
};
