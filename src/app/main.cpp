#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qelvano"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Qelvano"));
    window.show();
    return app.exec();
}
