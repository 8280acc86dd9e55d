#pragma once
// A message box a test opens and waits in (its exec()), answered from the
// event loop once it is up.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <utility>

namespace gmdss::testing {

// Once the event loop runs, does `answer` to the active modal message box:
// its checks (QVERIFY and the like) and the click or key that closes it.
// No box, a check failed, or a box still open after the answer: the failure
// is recorded and the box closed anyway, so that the test fails at once
// instead of waiting for its time limit with the box open.
inline void AnswerModalBox(std::function<void(QMessageBox& box)> answer) {
    QTimer::singleShot(0, [answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            answer(*box);
            if (!QTest::currentTestFailed() && box->isVisible())
                QTest::qFail("the answer left the message box open", __FILE__, __LINE__);
        } else {
            QTest::qFail("no message box is up", __FILE__, __LINE__);
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
}

// Runs the modal `box`, answered as AnswerModalBox says.
inline int ExecAnswered(QMessageBox& box, std::function<void(QMessageBox& box)> answer) {
    AnswerModalBox(std::move(answer));
    return box.exec();
}

}  // namespace gmdss::testing
