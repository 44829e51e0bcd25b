// The module of the windows drawn with Qt Charts: the program loads it when
// "Графики" or "Моделирование" is first opened and takes their entries here.
// Everything else the windows use (the engine, the session, the frame) is
// the program's own.
#include <QtGlobal>

#include "ui/chart_windows.h"
#include "ui/tool_windows.h"

extern "C" Q_DECL_EXPORT const quenmar::ui::ChartWindowEntries* quenmar_chart_windows() {
  static const quenmar::ui::ChartWindowEntries entries{QUENMAR_VERSION, &quenmar::ui::OpenPlots,
                                                       &quenmar::ui::OpenSimulation};
  return &entries;
}
