// The least window a Qt program shows: a dialog with one label, titled as
// the program's main window so that window_startup.sh finds it the same way.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Quenmar - label"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("Quenmar")));
  dialog.show();
  return app.exec();
}
