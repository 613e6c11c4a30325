#pragma once

#include <QDialog>

namespace tarvand {

// The about window: product, version and contact lines; Esc goes back.
class TAbout final : public QDialog {
  Q_OBJECT

public:
  explicit TAbout(QWidget *parent = nullptr);
};

} // namespace tarvand
