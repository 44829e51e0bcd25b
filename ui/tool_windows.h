// The tools of the "Инструменты" menu: windows beside the main window that
// work on the design session. Each opens once beside the session's home
// window and is brought to the front again.
#pragma once

namespace quenmar::ui {

class DesignSession;

// "Подбор сердечника": every library core x material x stack, ranked.
void OpenCorePicker(DesignSession& session);
// "Намотка и нагрев": the winding build, losses, temperature, tolerance corners.
void OpenWindingAnalysis(DesignSession& session);
// "Графики": waveforms, flux, roll-off and core-loss curves.
void OpenPlots(DesignSession& session);
// "Определение кольца": an unlabelled ring's parameters and material.
void OpenRingIdentification(DesignSession& session);
// "Моделирование": the design simulated by ngspice against the calculation.
void OpenSimulation(DesignSession& session);

}  // namespace quenmar::ui
