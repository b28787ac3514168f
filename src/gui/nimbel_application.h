#pragma once
// The application object: shows an exception that no page handler caught in the standard error
// box and carries on with the next user action.

#include <QApplication>

namespace nimbel::gui {

class NimbelApplication : public QApplication {
    Q_OBJECT
public:
    NimbelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // "Nimbel project V3".
    static QString Title();
    // The box's text: the message, with "." added when its last character sorts after "." and
    // does not already end the sentence ("!", "?").
    static QString StandardErrorText(const QString& message);
    static void ShowStandardError(const QString& message);
};

} // namespace nimbel::gui
