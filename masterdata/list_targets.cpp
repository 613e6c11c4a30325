#include "masterdata/list_targets.h"

namespace tarvand {

void ListTargets::add(int number, Receiver receiver) {
  mReceivers[number] = std::move(receiver);
}

void ListTargets::remove(int number) {
  mReceivers.erase(number);
}

bool ListTargets::handOver(const PickedRow &row) {
  const auto it = mReceivers.find(mIR);
  if (it == mReceivers.end() || !it->second) return false;
  // Copy first: a receiver may re-register itself while it runs.
  const Receiver receiver = it->second;
  const int target = mIR;
  receiver(row);
  if (target != 0) mIR = 0;
  return true;
}

} // namespace tarvand
