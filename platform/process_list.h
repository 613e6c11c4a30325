#pragma once

#include <QString>

namespace tarvand {

// How many running processes of the current user have an executable whose
// file name equals `fileName` (compared without letter case). Other users'
// copies on a shared machine do not count: each user may run one copy.
int count_process(const QString &fileName);

} // namespace tarvand
