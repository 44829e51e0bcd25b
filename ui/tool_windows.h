// The tools of the "Инструменты" menu: windows beside the main window that
// work on its design. Each opens once and is brought to the front again.
#pragma once

namespace quenmar::ui {

class MainWindow;

// "Подбор сердечника": every library core x material x stack, ranked.
void OpenCorePicker(MainWindow& main);
// "Намотка и нагрев": the winding build, losses, temperature, tolerance corners.
void OpenWindingAnalysis(MainWindow& main);
// "Графики": waveforms, flux, roll-off and core-loss curves.
void OpenPlots(MainWindow& main);

}  // namespace quenmar::ui
