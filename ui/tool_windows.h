// The tools of the "Инструменты" menu: windows beside the main window that
// work on its design. Each opens once and is brought to the front again.
#pragma once

namespace quenmar::ui {

class CQuenmarDlg;

// "Подбор сердечника": every library core x material x stack, ranked.
void OpenCorePicker(CQuenmarDlg& main);
// "Намотка и нагрев": the winding build, losses, temperature, tolerance corners.
void OpenWindingAnalysis(CQuenmarDlg& main);
// "Графики": waveforms, flux, roll-off and core-loss curves.
void OpenPlots(CQuenmarDlg& main);

}  // namespace quenmar::ui
