#include <QApplication>

#include "ui/my_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  MyApp app;
  return application.exec();
}
