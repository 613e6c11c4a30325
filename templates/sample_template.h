#pragma once

#include <QByteArray>

namespace tarvand {
class Database;
}

namespace tarvand::templates {

// A generic blank cheque leaf of 168 x 85 mm at 96 DPI (635 x 321 pixels),
// drawn by our own code: a frame, the usual ruled lines and boxes and no
// bank's artwork, as PNG bytes.
QByteArray sampleLeafPng();

// Adds the template "چک نمونه" with that leaf and every item at its default
// place, so that a new user can open the designer and print at once. Does
// nothing when a template of that name exists.
void insertSampleTemplate(Database &db);

// Creates a new database at `path` with every table and the sample template.
void createDatabaseWithSample(const QString &path);

} // namespace tarvand::templates
