#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;

namespace tarvand {

// The update offer: a question with the title, the text, a footer under a
// warning sign and two buttons. "Update" asks for the download (and is
// disabled from then on, so it cannot start twice); "Not now" closes.
class UpdateOfferDialog final : public QDialog {
  Q_OBJECT
public:
  explicit UpdateOfferDialog(QWidget *parent = nullptr);

  QPushButton *updateButton() const { return mUpdate; }
  QPushButton *notNowButton() const { return mNotNow; }

Q_SIGNALS:
  void updateRequested();

private:
  QPushButton *mUpdate;
  QPushButton *mNotNow;
};

} // namespace tarvand
