#include "gui/task_dialogs.h"

#include <QMessageBox>
#include <QPushButton>

namespace nimbel::gui {

namespace {

bool IsSilent(const QString& text)
{
    return text.trimmed() == QLatin1String("PasDeMessage");
}

} // namespace

int ErrorDialog(const QString& text, QWidget* owner)
{
    if (IsSilent(text))
        return 1;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Erreur"), text + QStringLiteral(" !"),
        QMessageBox::NoButton, owner);
    box.setObjectName(QStringLiteral("ErrorDialog"));
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
    return 1;
}

int ErrorOrQuitDialog(const QString& text, QWidget* owner)
{
    if (IsSilent(text))
        return 1;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Erreur"), text + QStringLiteral(" !"),
        QMessageBox::NoButton, owner);
    box.setObjectName(QStringLiteral("ErrorOrQuitDialog"));
    QPushButton* carryOn = box.addButton(QStringLiteral("Continuer"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Forcer l'arrêt de l'application"), QMessageBox::DestructiveRole);
    box.setDefaultButton(carryOn);
    box.setEscapeButton(carryOn);
    box.setDetailedText(
        QStringLiteral("Appuyer sur \"Continuer\" pour reprendre l'application\r\n\r\n"
                       "Appuyer sur \"Forcer l'arrêt\" pour terminer immédiatement l'application"));
    // The expander reads "Plus d'informations", whatever Qt's own translation says.
    for (QAbstractButton* b : box.buttons()) {
        if (box.buttonRole(b) == QMessageBox::ActionRole)
            b->setText(QStringLiteral("Plus d'informations"));
    }
    box.exec();
    return box.clickedButton() == carryOn || box.clickedButton() == nullptr ? 1 : 3;
}

int YesNoDialog(const QString& text, QWidget* owner)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmation"), text + QStringLiteral(" ?"),
        QMessageBox::NoButton, owner);
    box.setObjectName(QStringLiteral("YesNoDialog"));
    QPushButton* yes = box.addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Non"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? 6 : 7;
}

} // namespace nimbel::gui
