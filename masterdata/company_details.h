#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tarvand {

class Dataset;

// The company details the printed forms carry: the first row of Logo.
struct CompanyDetails {
  QString name;    // ComanyN
  QString regNo;   // SNCompany
  QString tell;    // Tell
  QString address; // Adress
  QByteArray logo; // JPEG data as the file held it; empty when none
};

// A logo as read from a file: the picture, or the decoder's error text.
struct DecodedLogo {
  QImage image;
  QString error; // empty when the picture is good
};

namespace company {

// Sets the company dataset's query to the whole Logo table, opens it and
// returns the first row (all empty when the table is empty).
CompanyDetails load(Dataset &ADOLogo);

// Writes `details` into the first row, making it when the table is empty.
// The dataset must be open on Logo (load() does that).
void save(Dataset &ADOLogo, const CompanyDetails &details);

// Decodes `data` as a JPEG picture. Anything else, or a JPEG that is cut
// short or damaged, gives the decoder's error text and no picture, so that
// it never reaches the database.
DecodedLogo decodeJpeg(const QByteArray &data);

} // namespace company

} // namespace tarvand
