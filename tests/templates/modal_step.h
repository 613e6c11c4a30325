#pragma once

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace tarvand::test {

// Runs `step` once on the next modal window of type T, as soon as it is the
// active modal one. Modal screens block the test inside exec(), so this is
// how a test works them: it arms the step, then presses what opens them.
template <typename T> void onNextModal(std::function<void(T *)> step, int attemptsLeft = 200) {
  QTimer::singleShot(0, [step, attemptsLeft] {
    if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
      step(w);
    } else if (attemptsLeft > 0) {
      QTimer::singleShot(10, [step, attemptsLeft] { onNextModal<T>(step, attemptsLeft - 1); });
    }
  });
}

// Types `text` into `w` one key event per character. QTest::keyClicks takes
// ASCII only, and Persian names are what users type here.
inline void typeText(QWidget *w, const QString &text) {
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace tarvand::test
