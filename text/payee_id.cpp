/*
 * Picks the check by digit count: eleven means company, anything else person.
 */
#include "text/payee_id.h"

namespace tarvand::nationalid {

Check checkPayee(const QString &text) {
  return latinDigits(text).size() == 11 ? checkCompany(text) : checkPerson(text);
}

} // namespace tarvand::nationalid
