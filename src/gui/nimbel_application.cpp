#include "gui/nimbel_application.h"

#include "core/app/program_version.h"
#include "core/app/text_forms.h"
#include "core/exceptions.h"

#include <QMessageBox>

namespace nimbel::gui {

NimbelApplication::NimbelApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("nimbel"));
    // Window titles end with the display name: the home window's caption is that name alone,
    // and a page's title reads "<page> - Nimbel 3".
    setApplicationDisplayName(app::AppCaptionOf(app::CompiledVersion()));
    setApplicationVersion(QStringLiteral(NIMBEL_VERSION));
}

QString NimbelApplication::Title()
{
    return QStringLiteral("Nimbel project V3");
}

QString NimbelApplication::StandardErrorText(const QString& message)
{
    // A full stop after a letter, a digit or a closing mark that sorts after '.'; a message that
    // ends its sentence already keeps its own mark.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return app::EndSentence(message, QStringLiteral("."));
    return message;
}

void NimbelApplication::ShowStandardError(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, Title(), StandardErrorText(message), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("StandardErrorBox"));
    box.exec();
}

bool NimbelApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception& e) {
        ShowStandardError(e.message());
    } catch (const std::exception& e) {
        ShowStandardError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace nimbel::gui
