// nimbel-cli: the program's work without a screen.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nimbel-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NIMBEL_VERSION));
    QTextStream err(stderr);
    err << "nimbel-cli " << NIMBEL_VERSION << ": no command is available yet.\n";
    return 2;
}
