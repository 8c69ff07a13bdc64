#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle("Zudirevivav");
    w.resize(320, 80);
    w.show();
    return app.exec();
}
