// nimbel: the desktop program.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nimbel"));
    QLabel placeholder(QStringLiteral("Nimbel project V3"));
    placeholder.show();
    return QApplication::exec();
}
