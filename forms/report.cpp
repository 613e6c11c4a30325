/*
 * Implements the report template's page arithmetic and its name lookups. Both find overloads share
 * one case-insensitive search: page objects first, then each band's objects in order. The setters
 * go through that search and refuse an object of the wrong kind.
 */
#include "forms/report.h"

#include "core/error.h"

#include <QStringList>

namespace tarvand::forms {

QSizeF PageSetup::printableSize() const {
  const QSizeF p = pageSize();
  // With the default upright paper and 10 mm margins this gives 210 - 20 by 297 - 20, that is 190
  // by 277 mm.
  return {p.width() - marginLeft - marginRight, p.height() - marginTop - marginBottom};
}

ReportObject *Report::find(const QString &name) {
  // The non-const overload reuses the const search; the pointer it returns points into this
  // report's own lists.
  return const_cast<ReportObject *>(std::as_const(*this).find(name));
}

const ReportObject *Report::find(const QString &name) const {
  // An empty name matches nothing, so unnamed free objects are never found this way.
  if (name.isEmpty()) return nullptr;
  for (const ReportObject &o : objects)
    if (o.name.compare(name, Qt::CaseInsensitive) == 0) return &o;
  for (const Band &b : bands)
    for (const ReportObject &o : b.objects)
      if (o.name.compare(name, Qt::CaseInsensitive) == 0) return &o;
  return nullptr;
}

const Band *Report::band(BandKind kind) const {
  for (const Band &b : bands)
    if (b.kind == kind) return &b;
  return nullptr;
}

QStringList Report::missing(const QStringList &names) const {
  QStringList gone;
  for (const QString &n : names)
    if (!find(n)) gone << n;
  return gone;
}

void Report::setText(const QString &name, const QString &text) {
  ReportObject *o = find(name);
  if (!o || o->kind != ObjectKind::Memo)
    throw Error(QStringLiteral("گزارش نوشته اي به نام «%1» ندارد").arg(name));
  o->text = text;
}

void Report::setPicture(const QString &name, const QByteArray &bytes) {
  ReportObject *o = find(name);
  if (!o || o->kind != ObjectKind::Picture)
    throw Error(QStringLiteral("گزارش تصويري به نام «%1» ندارد").arg(name));
  o->picture = bytes;
}

} // namespace tarvand::forms
