/*
 * Computes the moment of the March equinox for a Gregorian year and, from it, the Julian Day
 * Number of Nowruz, the first day of the Solar year. A mean-equinox polynomial is corrected with
 * the periodic terms to a Julian Ephemeris Day. That moment is then shifted by ΔT to Universal
 * Time and then to Iran Standard Time. nowruzJulianDay takes the civil day of that moment when it
 * falls before noon, and the next day otherwise.
 */
#include "text/vernal_equinox.h"

#include <cmath>

namespace tarvand::equinox {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
// Iran Standard Time is UT + 3h30m, the mean time of 52.5°E.
constexpr double kIranOffsetDays = 3.5 / 24.0;
// A Solar year starts in the Gregorian year 621 later.
constexpr int kYearShift = 621;

// Each term adds a * cos(b + c * t) to the sum in marchEquinoxJde, with b in degrees and c in
// degrees per Julian century.
struct PeriodicTerm {
  double a, b, c;
};

// Meeus, table 27.C.
constexpr PeriodicTerm kTerms[24] = {
    {485, 324.96, 1934.136}, {203, 337.23, 32964.467}, {199, 342.08, 20.186},   {182, 27.85, 445267.112},
    {156, 73.14, 45036.886}, {136, 171.52, 22518.443}, {77, 222.54, 65928.934}, {74, 296.72, 3034.906},
    {70, 243.58, 9037.513},  {58, 119.81, 33718.147},  {52, 297.17, 150.678},   {50, 21.02, 2281.226},
    {45, 247.54, 29929.562}, {44, 325.15, 31555.956},  {29, 60.93, 4443.417},   {18, 155.12, 67555.328},
    {17, 288.79, 4562.452},  {16, 198.04, 62894.029},  {14, 199.76, 31436.921}, {12, 95.39, 14577.848},
    {12, 287.11, 31931.756}, {12, 320.81, 34777.259},  {9, 227.73, 1222.114},   {8, 15.45, 16859.074},
};

// Both polynomials run in millennia, counted from year 0 below the year 1000 and from 2000
// otherwise, and the result is a Julian Ephemeris Day.
double meanMarchEquinox(int year) {
  // Meeus, tables 27.A and 27.B.
  if (year < 1000) {
    const double y = year / 1000.0;
    return 1721139.29189 + y * (365242.13740 + y * (0.06134 + y * (0.00111 - y * 0.00071)));
  }
  const double y = (year - 2000) / 1000.0;
  return 2451623.80984 + y * (365242.37404 + y * (0.05169 + y * (-0.00411 - y * 0.00057)));
}

// Sums each coefficient times a rising power of x, lowest power first, so poly(2, {1, 3, 5}) = 1 +
// 6 + 20 = 27.
double poly(double x, std::initializer_list<double> coefficients) {
  double result = 0;
  double power = 1;
  for (double c : coefficients) {
    result += c * power;
    power *= x;
  }
  return result;
}

} // namespace

double marchEquinoxJde(int gregorianYear) {
  const double jde0 = meanMarchEquinox(gregorianYear);
  // t is in Julian centuries from the epoch JDE 2451545.0.
  const double t = (jde0 - 2451545.0) / 36525.0;
  // The angle is built in degrees and converted to radians for std::cos.
  const double w = (35999.373 * t - 2.47) * kDegree;
  const double dLambda = 1 + 0.0334 * std::cos(w) + 0.0007 * std::cos(2 * w);
  double s = 0;
  for (const PeriodicTerm &term : kTerms)
    s += term.a * std::cos((term.b + term.c * t) * kDegree);
  // The periodic sum is scaled to days and divided by the dLambda factor before it corrects the
  // mean equinox.
  return jde0 + 0.00001 * s / dLambda;
}

// Takes a decimal year, not a whole one, and returns the difference TT − UT in seconds. Each
// branch is a polynomial over its own span of years.
double deltaTSeconds(double y) {
  // Espenak and Meeus, "Five Millennium Canon of Solar Eclipses" (NASA, 2006).
  if (y < -500) {
    const double u = (y - 1820) / 100;
    return -20 + 32 * u * u;
  }
  if (y < 500)
    return poly(y / 100, {10583.6, -1014.41, 33.78311, -5.952053, -0.1798452, 0.022174192, 0.0090316521});
  if (y < 1600)
    return poly((y - 1000) / 100,
                {1574.2, -556.01, 71.23472, 0.319781, -0.8503463, -0.005050998, 0.0083572073});
  if (y < 1700) return poly(y - 1600, {120, -0.9808, -0.01532, 1.0 / 7129});
  if (y < 1800) return poly(y - 1700, {8.83, 0.1603, -0.0059285, 0.00013336, -1.0 / 1174000});
  if (y < 1860)
    return poly(y - 1800, {13.72, -0.332447, 0.0068612, 0.0041116, -0.00037436, 0.0000121272, -0.0000001699,
                           0.000000000875});
  if (y < 1900) return poly(y - 1860, {7.62, 0.5737, -0.251754, 0.01680668, -0.0004473624, 1.0 / 233174});
  if (y < 1920) return poly(y - 1900, {-2.79, 1.494119, -0.0598939, 0.0061966, -0.000197});
  if (y < 1941) return poly(y - 1920, {21.20, 0.84493, -0.076100, 0.0020936});
  if (y < 1961) return poly(y - 1950, {29.07, 0.407, -1.0 / 233, 1.0 / 2547});
  if (y < 1986) return poly(y - 1975, {45.45, 1.067, -1.0 / 260, -1.0 / 718});
  if (y < 2005) return poly(y - 2000, {63.86, 0.3345, -0.060374, 0.0017275, 0.000651814, 0.00002373599});
  if (y < 2050) return poly(y - 2000, {62.92, 0.32217, 0.005589});
  // The linear term falls to zero at 2150, so this branch joins the parabola used after it.
  if (y < 2150) {
    const double u = (y - 1820) / 100;
    return -20 + 32 * u * u - 0.5628 * (2150 - y);
  }
  const double u = (y - 1820) / 100;
  return -20 + 32 * u * u;
}

double marchEquinoxIranTime(int gregorianYear) {
  const double jde = marchEquinoxJde(gregorianYear);
  // A year's 0.22 is about 80 days after January 1, near the equinox, so ΔT is taken at the
  // equinox's own date. Dividing by 86400 turns seconds into days.
  const double jdUt = jde - deltaTSeconds(gregorianYear + 0.22) / 86400.0;
  return jdUt + kIranOffsetDays;
}

qint64 nowruzJulianDay(int solarYear) {
  // A Julian Date counts days from noon, so the civil day of a moment is
  // floor(jd + 0.5) and "before noon" means jd below that day's number.
  const double local = marchEquinoxIranTime(solarYear + kYearShift);
  // For example, local 2460388.7 gives day 2460389. Since 2460388.7 is below 2460389, the moment
  // is before noon of that day and Nowruz is 2460389. Local 2460389.4 gives the same day but falls
  // after its noon, so Nowruz is 2460390.
  const auto day = static_cast<qint64>(std::floor(local + 0.5));
  return local < static_cast<double>(day) ? day : day + 1;
}

// Returns the equinox's signed minutes from noon of its civil day. A fraction of −0.3 day gives
// −432 minutes, which is 07:12 local time.
double minutesFromNoon(int solarYear) {
  const double local = marchEquinoxIranTime(solarYear + kYearShift);
  const double day = std::floor(local + 0.5);
  return (local - day) * 24 * 60;
}

} // namespace tarvand::equinox
