#pragma once
// The full-screen message window of the pages, and the two routines that show it.

#include "core/prompt.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace nimbel::gui {

class TFMetroMessage : public QDialog {
    Q_OBJECT
public:
    enum Result { ResultFirst = 1, ResultSecond = 7 };

    // With buttons; the second one shows for the kinds "SUCCESS" and "INFO" only.
    TFMetroMessage(const QString& kind, const QString& title, const QString& detail, const QString& okCaption,
        const QString& cancelCaption, QWidget* parent = nullptr);
    // Without: "&Ok" only.
    TFMetroMessage(
        const QString& kind, const QString& title, const QString& detail, QWidget* parent = nullptr);

    QWidget* P_Message;
    QLabel* L_Logo;
    QLabel* L_Titre;
    QPlainTextEdit* M_Detail;
    QPushButton* AMB_Ok;
    QPushButton* AMB_Annuler;

    // The background of a kind ("ERREUR", "SUCCESS", "DANGER", "INFO"), empty for any other.
    static QString KindColor(const QString& kind);

    void done(int result) override; // fades out first

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build(const QString& kind, const QString& title, const QString& detail, bool secondButton);
    void CentrePanel();

    bool closing_ = false;
};

// A question with two buttons (kind "INFO"); Esc answers with the second.
ButtonPressed AskConfirmation(const QString& title, const QString& detail, const QString& okCaption,
    const QString& cancelCaption, QWidget* parent = nullptr);

// An error with one button (kind "ERREUR").
void ShowError(const QString& title, const QString& detail, QWidget* parent = nullptr);

// What a completed action did, with one button (kind "SUCCESS").
void ShowInformation(const QString& title, const QString& detail, QWidget* parent = nullptr);

} // namespace nimbel::gui
