#include "messages/date_leave_check_widget.h"

#include "core/error.h"
#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"
#include "widgets/message_dialog.h"

#include <QLineEdit>
#include <QTimer>

namespace tarvand {

void checkDateWhenLeft(QWidget *screen, DateMaskEdit *field) {
  QObject::connect(field, &QLineEdit::editingFinished, screen, [screen, field] {
    if (field->isBlank()) return;
    DateCheck check;
    try {
      check = checkDate(field->text());
    } catch (const Error &e) {
      check.messages = {e.message()};
    }
    if (check.accepted) return;
    for (const QString &m : std::as_const(check.messages))
      ui::inform(screen, m);
    // The focus is still on its way to the next control; send it back after.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
  });
}

} // namespace tarvand
