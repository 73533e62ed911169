// Opening a project by a path given at start or by dropping its file on the window.

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "support/fake_host.h"
#include "support/pin_fixtures.h"
#include "support/ui_test_helpers.h"
#include "ui/input_widget/input_widget.h"
#include "ui/main_widget.h"
#include "ui/open_by_path/open_by_path.h"
#include "ui/right_widget/right_widget.h"

namespace open_by_path_test {

const std::string kProject =
    std::string("{\"uuid\": \"") + kProjectFormatTag + R"(", "background": {"width": 20, "height": 10, "image": ""}})";

class OpenByPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.files[native("/maps/b.json")] = kProject;
    widget.resize(1000, 700);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  }

  static QMimeData* files(const QStringList& urls) {
    auto* mime = new QMimeData;
    QList<QUrl> list;
    for (const QString& u : urls) list.push_back(QUrl(u));
    mime->setUrls(list);
    return mime;
  }
  static QString fileUrl(const std::string& posix) {
    return QUrl::fromLocalFile(QString::fromStdString(native(posix))).toString();
  }

  // A drag entering `target` and, if it was taken, dropped there. Answers whether the drag
  // was taken. The open runs once the event loop turns, as after a real drop.
  bool dropOn(QWidget* target, QMimeData* mime) {
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    const bool taken = enter.isAccepted();
    if (taken) {
      QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(target, &drop);
    }
    QCoreApplication::processEvents();
    delete mime;
    return taken;
  }

  FakeHost host;
  MainCubit cubit{&host};
  MainWidget widget{cubit};
};

TEST_F(OpenByPathTest, DroppedProjectFileOpensAfterTheUnsavedChangesQuestion) {
  EXPECT_TRUE(dropOn(&widget, files({fileUrl("/maps/b.json")})));
  EXPECT_EQ(cubit.filePath(), native("/maps/b.json"));
  ASSERT_NE(widget.panelRow(), nullptr);
  EXPECT_TRUE(widget.panelRow()->isVisible());

  // With a change pending, "취소" in the save question keeps everything; a drop on a text
  // field counts as a drop on the window, not as text for the field.
  addContents(cubit, Rect{1.0, 1.0, 5.0, 5.0});  // selected: the property fields show
  host.files[native("/maps/c.json")] = kProject;
  auto* field = widget.rightWidget()->findChild<InputWidget*>();
  ASSERT_NE(field, nullptr);
  const QString fieldText = field->lineEdit()->text();
  host.saveConfirmAnswers = {-1};
  EXPECT_TRUE(dropOn(field->lineEdit(), files({fileUrl("/maps/c.json")})));
  EXPECT_EQ(host.shown, (std::vector<std::string>{"saveConfirm"}));
  EXPECT_EQ(cubit.filePath(), native("/maps/b.json"));
  EXPECT_EQ(cubit.state().contentsPinList->size(), 1u);
  EXPECT_EQ(field->lineEdit()->text(), fieldText);

  host.saveConfirmAnswers = {0};
  EXPECT_TRUE(dropOn(field->lineEdit(), files({fileUrl("/maps/c.json")})));
  EXPECT_EQ(cubit.filePath(), native("/maps/c.json"));
  EXPECT_TRUE(cubit.state().contentsPinList->empty());
}

TEST_F(OpenByPathTest, OtherDropsAreRefusedAndChangeNothing) {
  const struct {
    const char* what;
    QStringList urls;
  } cases[] = {
      {"an image", {fileUrl("/maps/map.png")}},
      {"a name without the extension", {fileUrl("/maps/json")}},
      {"two projects", {fileUrl("/maps/b.json"), fileUrl("/maps/b.json")}},
      {"a web address", {"https://example.com/b.json"}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(dropOn(&widget, files(c.urls))) << c.what;
    EXPECT_TRUE(host.shown.empty()) << c.what;
    EXPECT_EQ(cubit.filePath(), "") << c.what;
  }
  // Upper-case extensions are project files too.
  host.files[native("/maps/B.JSON")] = kProject;
  EXPECT_TRUE(dropOn(&widget, files({fileUrl("/maps/B.JSON")})));
  EXPECT_EQ(cubit.filePath(), native("/maps/B.JSON"));
}

TEST_F(OpenByPathTest, PathGivenAtStartOpensOnceTheEventLoopRuns) {
  open_by_path::openLater(cubit, QString::fromStdString(native("/maps/b.json")), &widget);
  EXPECT_EQ(cubit.filePath(), "");  // not before the window is up
  QCoreApplication::processEvents();
  EXPECT_EQ(cubit.filePath(), native("/maps/b.json"));

  open_by_path::openLater(cubit, QString::fromStdString(native("/maps/missing.json")), &widget);
  QCoreApplication::processEvents();
  EXPECT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(cubit.filePath(), native("/maps/b.json"));
}

}  // namespace open_by_path_test
