// What the template designer makes a user wait for: opening a template
// (reading its row and laying the canvas out from it) and one step of a drag
// of an item with the move/resize frame, repaint included. Runs offscreen on
// a new database holding only the sample template. Run on demand:
// bench_templates

#include "data/tdm_1.h"
#include "templates/cheque_canvas.h"
#include "templates/cheque_designer_window.h"
#include "templates/font_substitution.h"
#include "templates/mover_widget.h"
#include "templates/sample_template.h"
#include "templates/template_loader.h"
#include "templates/template_row.h"
#include "templates/template_texts.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

using namespace tarvand;
using namespace tarvand::templates;
namespace tx = tarvand::templates::texts;

namespace {

// One working folder and database for the whole run: making them is not what
// the designer's user waits for.
const QString &databasePath() {
  static QTemporaryDir home;
  static const QString path = [] {
    qputenv("TARVAND_HOME", QFile::encodeName(home.path()));
    const QString p = home.filePath(QStringLiteral("Date/Cheek.mdb"));
    createDatabaseWithSample(p);
    return p;
  }();
  return path;
}

// The designer's load on show, without its widgets: the row re-queried by
// name and applied to the canvas column by column, the amount laid out and
// the leaf picture decoded. Opened from the chooser, as the user opens it.
void BM_LoadTemplateOntoCanvas(benchmark::State &state) {
  TDM_1 dm;
  dm.connectTo(databasePath());
  ChequeCanvas canvas;
  for (auto _ : state) {
    LoadContext ctx;
    ctx.fromChooser = true;
    ctx.lastAmount = tx::kSampleAmount;
    const std::optional<TemplateRow> row = TemplateRow::fetch(*dm.xy(), tx::kSampleTemplateName);
    if (!row) {
      state.SkipWithError("no sample template");
      break;
    }
    const LeafSize leaf = loadTemplate(*row, canvas, LoadKind::OnShow, ctx);
    benchmark::DoNotOptimize(leaf.width);
  }
}
BENCHMARK(BM_LoadTemplateOntoCanvas)->Unit(benchmark::kMillisecond);

// The designer on screen showing the sample with the payee selected and its
// frame pressed, ready to be dragged.
struct DesignerOnScreen {
  TDM_1 dm;
  std::unique_ptr<TCheekDesighn> designer;
  MoverShape *frame = nullptr;
  bool exposed = false;
  static constexpr QPoint kPress{2, 2};

  DesignerOnScreen() {
    dm.connectTo(databasePath());
    dm.openDatasets();
    designer = std::make_unique<TCheekDesighn>(dm);
    designer->setTemplateName(tx::kSampleTemplateName);
    designer->in_editor_ch = true;
    designer->show();
    exposed = QTest::qWaitForWindowExposed(designer.get());
    QTest::mouseClick(designer->itemWidget(ItemId::Payee), Qt::LeftButton, {}, QPoint(3, 3));
    frame = designer->mover()->cerceve();
    QTest::mousePress(frame, Qt::LeftButton, {}, kPress);
  }
  ~DesignerOnScreen() { QTest::mouseRelease(frame, Qt::LeftButton, {}, kPress); }

  // One mouse move of the held frame by (d, d) pixels, straight to the
  // frame's handler (what the window system would deliver), through the
  // mover and the designer's move callback.
  void step(int d) {
    const QPointF at = kPress + QPoint(d, d);
    QMouseEvent move(QEvent::MouseMove, at, frame->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &move);
  }
};

// One drag step and the picture area painted again at once: the leaf, the
// labels and the frame. The dragged label itself is hidden while its frame
// is held, so the area is what the user sees move.
void BM_DesignerDragStep(benchmark::State &state) {
  DesignerOnScreen s;
  if (!s.exposed) state.SkipWithError("designer never appeared");
  QWidget *area = s.designer->pictureArea();
  int n = 0;
  for (auto _ : state) {
    // Back and forth by one pixel, so the frame stays where the user left it.
    s.step((n++ & 1) ? -1 : 1);
    area->repaint();
  }
}
BENCHMARK(BM_DesignerDragStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  databasePath(); // built before anything is timed
  fonts::loadWorkingFolderFonts();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
