/*
 * Builds the right-to-left update offer: a question icon beside the offer text in bold, slightly
 * larger type, a row with Update and Not now, and a footer with a warning icon under a sunken
 * line. Update disables itself and then emits updateRequested, but it leaves the dialog open; Not
 * now rejects it. UpdateButtons reuses the same dialog for each offer and re-enables Update only
 * while no Downloader download is running.
 */
#include "updates/update_offer_dialog.h"

#include "updates/update_texts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvand {

UpdateOfferDialog::UpdateOfferDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("UpdateOffer"));
  setWindowTitle(texts::kOfferTitle);
  setLayoutDirection(Qt::RightToLeft);

  auto *icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("QuestionIcon"));
  icon->setPixmap(QIcon::fromTheme(QStringLiteral("dialog-question")).pixmap(32, 32));
  auto *text = new QLabel(texts::kOfferText, this);
  text->setObjectName(QStringLiteral("OfferText"));
  QFont big = text->font();
  // The inherited size is scaled by 1.15, so 9 pt becomes 10.35 pt.
  big.setPointSizeF(big.pointSizeF() * 1.15);
  big.setBold(true);
  text->setFont(big);
  text->setWordWrap(true);

  auto *top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addWidget(text, 1);

  mUpdate = new QPushButton(texts::kOfferUpdate, this);
  mUpdate->setObjectName(QStringLiteral("UpdateButton"));
  mUpdate->setIcon(QIcon::fromTheme(QStringLiteral("cloud-download")));
  // As the default button, Update is pressed by Enter.
  mUpdate->setDefault(true);
  mNotNow = new QPushButton(texts::kOfferNotNow, this);
  mNotNow->setObjectName(QStringLiteral("NotNowButton"));
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(mUpdate);
  // The stretch pushes the two buttons to opposite edges.
  buttons->addStretch(1);
  buttons->addWidget(mNotNow);

  auto *line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto *warning = new QLabel(this);
  warning->setObjectName(QStringLiteral("FooterIcon"));
  warning->setPixmap(QIcon::fromTheme(QStringLiteral("dialog-warning")).pixmap(22, 22));
  auto *footer = new QLabel(texts::kOfferFooter, this);
  footer->setObjectName(QStringLiteral("FooterText"));
  auto *foot = new QHBoxLayout;
  foot->addWidget(warning);
  foot->addWidget(footer, 1);

  setMinimumWidth(420);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  layout->addWidget(line);
  layout->addLayout(foot);

  connect(mUpdate, &QPushButton::clicked, this, [this] {
    // Disabled before the emit, so a second click cannot start a second download while the first
    // is being set up.
    mUpdate->setEnabled(false);
    Q_EMIT updateRequested();
  });
  connect(mNotNow, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace tarvand
