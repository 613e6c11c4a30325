#include "masterdata/company_details.h"

#include "data/dataset.h"
#include "masterdata/master_texts.h"

#include <QBuffer>
#include <QImageReader>

namespace tarvand::company {

CompanyDetails load(Dataset &ADOLogo) {
  ADOLogo.close();
  ADOLogo.setParams({});
  ADOLogo.setSql(mdtexts::kCompanyQuery);
  ADOLogo.open();
  CompanyDetails d;
  if (ADOLogo.isEmpty()) return d;
  ADOLogo.first();
  d.name = ADOLogo.field(QStringLiteral("ComanyN"));
  d.regNo = ADOLogo.field(QStringLiteral("SNCompany"));
  d.tell = ADOLogo.field(QStringLiteral("Tell"));
  d.address = ADOLogo.field(QStringLiteral("Adress"));
  d.logo = ADOLogo.fieldValue(QStringLiteral("Logo")).toByteArray();
  return d;
}

void save(Dataset &ADOLogo, const CompanyDetails &details) {
  if (!ADOLogo.isOpen()) ADOLogo.open();
  if (ADOLogo.isEmpty()) {
    ADOLogo.append();
  } else {
    ADOLogo.first();
    ADOLogo.edit();
  }
  try {
    ADOLogo.setField(QStringLiteral("ComanyN"), details.name);
    ADOLogo.setField(QStringLiteral("SNCompany"), details.regNo);
    ADOLogo.setField(QStringLiteral("Tell"), details.tell);
    ADOLogo.setField(QStringLiteral("Adress"), details.address);
    ADOLogo.setField(QStringLiteral("Logo"), details.logo.isEmpty() ? QVariant() : QVariant(details.logo));
    ADOLogo.post();
  } catch (...) {
    ADOLogo.cancel();
    throw;
  }
}

DecodedLogo decodeJpeg(const QByteArray &data) {
  DecodedLogo out;
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  // Only the JPEG decoder is asked: a PNG renamed to .jpg is not a logo the
  // printed forms can carry.
  QImageReader reader(&buffer, "jpeg");
  reader.setDecideFormatFromContent(false);
  QImage image = reader.read();
  if (image.isNull()) {
    out.error = reader.errorString();
    return out;
  }
  // libjpeg only warns about a file that stops before its end marker and
  // fills the rest with grey; such a picture is damaged, and this is the
  // decoder's own text for it.
  if (!data.trimmed().endsWith(QByteArray("\xFF\xD9", 2))) {
    out.error = QStringLiteral("Premature end of JPEG file");
    return out;
  }
  out.image = std::move(image);
  return out;
}

} // namespace tarvand::company
