#pragma once

#include <QtGlobal>

namespace tarvand::equinox {

// The Solar year starts on the day of the March equinox when the equinox
// falls before noon at the Iran Standard Time meridian (52.5°E, UTC+3:30),
// otherwise on the next day. We compute the equinox ourselves so that the
// calendar follows the official one and not an arithmetic cycle that drifts
// from it (1403 is a leap year, 1404 is not).
//
// Accuracy: the mean-equinox series with the 24 periodic terms of
// J. Meeus, "Astronomical Algorithms" (2nd ed., ch. 27), with ΔT from the
// Espenak-Meeus polynomials; about a minute for the years we print cheques in.

// Julian Ephemeris Day (TT) of the March equinox of a Gregorian year.
double marchEquinoxJde(int gregorianYear);
// ΔT = TT - UT in seconds for a decimal year.
double deltaTSeconds(double decimalYear);
// The moment of the equinox as a Julian Date in Iran Standard Time (UT+3:30).
double marchEquinoxIranTime(int gregorianYear);
// Julian Day Number of 1 Farvardin of Solar year `solarYear`.
qint64 nowruzJulianDay(int solarYear);
// Minutes between the equinox and the noon that decides the year start;
// negative before noon. Lets us see how close a year is to the edge.
double minutesFromNoon(int solarYear);

} // namespace tarvand::equinox
