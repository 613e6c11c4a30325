// A send run of 500 ticked cheques against a gateway on the loopback address:
// how long the run takes, and how steadily the event loop (the window) keeps
// answering meanwhile.

#include "messages/reminder_run.h"
#include "messages/sms_gateway.h"
#include "tests/messages/fake_web_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace tarvand;

namespace {

constexpr int kTicked = 500;

void BM_SendRun500(benchmark::State &state) {
  test::FakeWebServer server;
  QList<ChequeForReminder> cheques;
  for (int i = 0; i < kTicked; ++i)
    cheques.append({solar::toText(solar::addDays({1404, 1, 10}, i % 300)), QStringLiteral("1,250,000"),
                    QStringLiteral("شرکت نمونه %1").arg(i), QStringLiteral("خريد کالا")});
  ReminderSettings settings;
  settings.tell = QStringLiteral("09121234567");
  const SolarDate today{1404, 1, 1};
  qint64 longestGapMs = 0;
  for (auto _ : state) {
    SmsGateway gateway(
        {server.root(), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("98100020003000")});
    // A 10 ms timer stands for the window: the longest wait between two of
    // its ticks is how long the window would not answer.
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longestGapMs = std::max(longestGapMs, sinceTick.restart()); });
    tick.start(10);
    const ReminderRunResult r = runReminders(cheques, settings, today, gateway,
                                             [](const ChequeForReminder &, const ReminderOutcome &) {});
    benchmark::DoNotOptimize(r.units);
  }
  state.counters["longest_ui_gap_ms"] = double(longestGapMs);
}
BENCHMARK(BM_SendRun500)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
