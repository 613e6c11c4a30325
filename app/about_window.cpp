/*
 * Builds a modal about box with a large bold product name, the version text and a support line in
 * one centred right-to-left column. A single back button closes it.
 */
#include "app/about_window.h"

#include "app/shell_texts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvand {

TAbout::TAbout(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TAbout"));
  setLayoutDirection(Qt::RightToLeft);
  setWindowTitle(texts::kLblAbout);
  auto *layout = new QVBoxLayout(this);
  auto *name = new QLabel(QStringLiteral("ترونـد — چاپ چک"), this);
  QFont big = name->font();
  big.setPointSize(16);
  big.setBold(true);
  name->setFont(big);
  name->setAlignment(Qt::AlignCenter);
  auto *version = new QLabel(texts::kAboutVersion, this);
  version->setObjectName(QStringLiteral("VersionLabel"));
  version->setAlignment(Qt::AlignCenter);
  auto *contact = new QLabel(
      QStringLiteral("پشتيباني: از طريق فروشنده برنامه\nنشاني اينترنتي و تلفن در راهنماي برنامه"), this);
  contact->setAlignment(Qt::AlignCenter);
  auto *back = new QPushButton(texts::kAboutBack, this);
  back->setObjectName(QStringLiteral("sBitBtn1"));
  // The back button closes through reject(), so exec() returns Rejected for both the button and
  // Esc.
  connect(back, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(name);
  layout->addWidget(version);
  layout->addWidget(contact);
  layout->addWidget(back, 0, Qt::AlignCenter);
  // QDialog already turns Esc into reject().
}

} // namespace tarvand
