// The windows drawn with Qt Charts ("Графики", "Моделирование") live in a
// module of their own, loaded when one of them is first opened: the program
// starts, and the main window shows, without the charts library. A program
// that links them in (the window tests, the screenshot tools) says so once.
#pragma once

#include <QString>
#include <QStringList>

#include "common/failure.h"

namespace quenmar::ui {

class DesignSession;

struct ChartWindowEntries {
  const char* version = nullptr;  // the program version the windows were built with
  void (*openPlots)(DesignSession&) = nullptr;
  void (*openSimulation)(DesignSession&) = nullptr;
};

// The entries of the windows built in this program, when it links them in.
void LinkChartWindows(const ChartWindowEntries& entries);

enum class ChartModuleReason {
  NotFound,      // none of the candidates is there
  NotLoaded,     // the file is there, the system would not load it (detail: its words)
  NoEntries,     // the file loads but is not the module
  OtherVersion,  // the module belongs to another version (detail: its version)
};
using ChartModuleFailure = common::Failure<ChartModuleReason>;

// The module's places, the first found is taken: beside the installed
// program's libraries, then beside the program (a build folder).
QStringList ChartModuleCandidates();
// Loads the first candidate that exists and takes its entries; they stay
// valid for the rest of the run.
common::Result<ChartWindowEntries, ChartModuleReason> LoadChartModule(const QStringList& candidates);
// The Russian text of a failure, for the message box.
QString ChartModuleMessage(const ChartModuleFailure& failure);

// The menu's commands: the linked windows, else the module's, loaded once;
// a module that cannot be loaded is told in a message box over the session's
// window, and asked again at the next try.
void OpenPlotsWindow(DesignSession& session);
void OpenSimulationWindow(DesignSession& session);

}  // namespace quenmar::ui
